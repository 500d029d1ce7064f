/*
 * Edits one user row of the data module's qUSERS through plain boxes. The constructor copies the
 * current row into them, and btChapNhanClick checks the boxes, writes them back and saves.
 * Cancelling or closing drops the pending changes instead. The caller must have put qUSERS on the
 * wanted row, in edit or insert state, before building the form, since the state decides whether
 * the name can be changed. finished_ tells closeEvent that the dataset has already been dealt
 * with.
 */
#include "security/EditUserForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Error.h"
#include "security/Password.h"

namespace {
const QString kLastAdministrator =
    QStringLiteral("Đây là người quản trị hệ thống cuối cùng: phải còn ít nhất một người quản trị");
}

TEditUserForm::TEditUserForm(TVukDMDFORM& dm, QWidget* parent) : TBaseForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("EditUserForm"));
    ds::Query& u = dm_.qUSERS;
    txtUSERNAME = new QLineEdit(clientArea());
    txtUSERNAME->setObjectName(QStringLiteral("txtUSERNAME"));
    txtUSERNAME->setMaxLength(20);
    // textEdited fires for the user's typing only, so setText does not call this again. setText
    // moves the caret to the end, hence the restore: typing b inside AC gives ABC with the caret
    // still after B.
    connect(txtUSERNAME, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = txtUSERNAME->cursorPosition();
        txtUSERNAME->setText(t.toUpper());
        txtUSERNAME->setCursorPosition(pos);
    });
    txtHo_Ten = new QLineEdit(clientArea());
    txtHo_Ten->setObjectName(QStringLiteral("txtHo_Ten"));
    txtHo_Ten->setMaxLength(100);
    cxDBCheckBox1 = new QCheckBox(QStringLiteral("Là quản trị hệ thống"), clientArea());
    cxDBCheckBox1->setObjectName(QStringLiteral("cxDBCheckBox1"));
    cbUserGroup = new QComboBox(clientArea());
    cbUserGroup->setObjectName(QStringLiteral("cbUserGroup"));
    txtUserPass = new QLineEdit(clientArea());
    txtUserPass->setObjectName(QStringLiteral("txtUserPass"));
    txtUserPass->setEchoMode(QLineEdit::Password);
    txtUserPass2 = new QLineEdit(clientArea());
    txtUserPass2->setObjectName(QStringLiteral("txtUserPass2"));
    txtUserPass2->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout(clientArea());
    form->addRow(QStringLiteral("Tên đăng nhập"), txtUSERNAME);
    form->addRow(QStringLiteral("Họ và tên"), txtHo_Ten);
    form->addRow(QString(), cxDBCheckBox1);
    form->addRow(QStringLiteral("Thuộc nhóm"), cbUserGroup);
    form->addRow(QStringLiteral("Mật khẩu"), txtUserPass);
    form->addRow(QStringLiteral("Nhập lại mật khẩu"), txtUserPass2);
    resize(440, 240);

    ds::Query& g = dm_.qUSERGROUPS;
    if (!g.isActive()) g.open();
    // The blank first entry stands for a user with no group or one that is not in the list;
    // btChapNhanClick refuses it.
    cbUserGroup->addItem(QString(), QString());
    // The text shows name and code, but the item data holds the code alone, which is what findData
    // and the save use.
    for (g.first(); !g.eof(); g.next())
        cbUserGroup->addItem(g.field(QStringLiteral("TEN_HIEU")).asString() + QStringLiteral(" - ") +
                                 g.field(QStringLiteral("MA_HIEU")).asString(),
                             g.field(QStringLiteral("MA_HIEU")).asString());

    txtUSERNAME->setText(u.field(QStringLiteral("USERNAME")).asString());
    // A saved user keeps its name: rights rows and the server login hang on it.
    txtUSERNAME->setReadOnly(u.state() == ds::DatasetState::Edit);
    txtHo_Ten->setText(u.field(QStringLiteral("HO_TEN")).asString());
    cxDBCheckBox1->setChecked(u.field(QStringLiteral("USERADMIN")).asInt() == 1);
    const int gi = cbUserGroup->findData(u.field(QStringLiteral("USERGROUP")).asString());
    cbUserGroup->setCurrentIndex(gi < 0 ? 0 : gi);

    connect(btChapNhan, &QPushButton::clicked, this, &TEditUserForm::btChapNhanClick);
    // Drops what the button was already connected to on this form, so that a click runs
    // btHuyBoClick alone and the dataset is cancelled before the dialog closes.
    disconnect(btHuyBo, nullptr, this, nullptr);
    connect(btHuyBo, &QPushButton::clicked, this, &TEditUserForm::btHuyBoClick);
}

void TEditUserForm::fail(const QString& message, QWidget* focus)
{
    vuk::refuse(message, focus);
}

// All checks run before anything is written, so a refusal leaves the dataset as it was. The
// administrator check reads oldValue(), the flag before the edit, and so still applies when an
// earlier attempt has already changed the field.
void TEditUserForm::btChapNhanClick()
{
    // Upper-cased again because the handler on the box sees typed text only, not text set by code.
    const QString name = txtUSERNAME->text().trimmed().toUpper();
    if (name.isEmpty()) return fail(QStringLiteral("Chưa vào tên đăng nhập"), txtUSERNAME);
    if (!isLoginName(name)) return fail(loginNameRefusedText(name), txtUSERNAME);
    if (cbUserGroup->currentText().trimmed().isEmpty())
        return fail(QStringLiteral("Chưa chọn thuộc nhóm"), cbUserGroup);
    ds::Query& u = dm_.qUSERS;
    const QString pass = txtUserPass->text().trimmed();
    const QString pass2 = txtUserPass2->text().trimmed();
    const QString stored = u.field(QStringLiteral("USERPASS")).asString();
    // An empty pair keeps the stored hash; a user without one must get a password.
    const bool keepHash = pass.isEmpty() && pass2.isEmpty() && !stored.isEmpty();
    // With a stored hash, two blank boxes pass. A blank first box with a filled second one stops
    // here, and a filled first box with a blank second one fails the comparison below.
    if (pass.isEmpty() && !keepHash) return fail(QStringLiteral("Chưa nhập mật khẩu"), txtUserPass);
    if (pass != pass2) return fail(QStringLiteral("Mặt khẩu không giống nhau"), txtUserPass);
    // Nobody could manage users any more once the last administrator lost the flag.
    if (u.state() == ds::DatasetState::Edit && !cxDBCheckBox1->isChecked() &&
        u.field(QStringLiteral("USERADMIN")).oldValue().toInt64() == 1 &&
        !otherAdministratorExists(dm_, u.field(QStringLiteral("USERNAME")).asString()))
        return fail(kLastAdministrator, cxDBCheckBox1);

    // When runSave reports failure the form stays open with the boxes unchanged, so the user can
    // correct them and try again.
    if (!vuk::runSave(this, [&] {
            // After a save that failed behind post(), the row is no longer being edited and has to
            // be put in edit again.
            if (!u.isEditing()) u.edit();
            if (u.state() == ds::DatasetState::Insert) u.field(QStringLiteral("USERNAME")).setString(name);
            u.field(QStringLiteral("HO_TEN")).setString(txtHo_Ten->text().trimmed());
            u.field(QStringLiteral("USERADMIN")).setInt(cxDBCheckBox1->isChecked() ? 1 : 0);
            u.field(QStringLiteral("USERGROUP")).setString(cbUserGroup->currentData().toString());
            if (!keepHash) u.field(QStringLiteral("USERPASS")).setString(HashUserPassword(pass));
            u.post();
            // saveCached starts, commits or rolls back its own transaction; a failure keeps what was typed.
            ds::saveCached({&u}, dm_.Trans);
        })) {
        txtUSERNAME->setFocus();
        return;
    }
    // Set before accept() so that a close event does not cancel what was just saved.
    finished_ = true;
    accept();
}

void TEditUserForm::btHuyBoClick()
{
    ds::Query& u = dm_.qUSERS;
    // cancel() drops an edit not yet posted; cancelUpdates() then drops a change that was posted
    // to the cache but never saved, as after a failed save. Without the second step it would stay
    // pending in the shared dataset.
    if (u.isEditing()) u.cancel();
    if (u.updatesPending()) u.cancelUpdates();
    finished_ = true;
    reject();
}

void TEditUserForm::closeEvent(QCloseEvent* e)
{
    // The window's close box and Esc cancel like the button.
    if (!finished_) btHuyBoClick();
    TBaseForm::closeEvent(e);
}
