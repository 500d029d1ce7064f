/*
 * Edits one group row that the opener has already put into insert or edit. The two name boxes are
 * bound to their fields, while the kind and the parent code are carried by hand: FormShow loads
 * them from the row, a click on a kind button or leaving the parent box writes them back.
 * Accepting commits the focused box, checks the input, saves and closes. Leaving in another way
 * ends in done(), which cancels the pending edit so the shared dataset is not left editing. Parent
 * codes are looked up in qDmnh0, apart from the qDmnh row being edited.
 */
#include "catalogs/DmnhEditOneForm.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/QzLookup.h"
#include "platform/data/Query.h"
#include "platform/fb/Error.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

using vuk::dm;
using vuk::saveShown;
using vuk::upperCase;

namespace {
// The parent group's row of the group list, -1 when there is none.
int groupRow(const QString& code)
{
    ds::Query& g = dm().qDmnh0;
    if (!g.isActive()) g.open();
    // The stored code is trimmed and then compared exactly, so callers must pass a code that is
    // already trimmed.
    const int stt = g.field(QStringLiteral("STT_NH")).index();
    for (int r = 0; r < g.recordCount(); ++r)
        if (g.valueAt(r, stt).toString().trimmed() == code) return r;
    return -1;
}
}  // namespace

TDmnhEditOneForm::TDmnhEditOneForm(QWidget* parent) : TBaseForm(parent), ds(&dm().qDmnh)
{
    setObjectName(QStringLiteral("DmnhEditOneForm"));
    // CustomizeWindowHint with only the title hint drops the default close button, so the user
    // leaves through the two buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* form = new QFormLayout(clientArea());
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtTEN_NH = edit("txtTEN_NH");
    txtTEN_NH->setMinimumWidth(300);
    form->addRow(QStringLiteral("Tên nhóm"), txtTEN_NH);
    txtTEN_RG = edit("txtTEN_RG");
    form->addRow(QStringLiteral("Tên rút gọn"), txtTEN_RG);

    rLoai_nh = new QGroupBox(QStringLiteral("Loại nhóm"), clientArea());
    rLoai_nh->setObjectName(QStringLiteral("rLoai_nh"));
    auto* g = new QGridLayout(rLoai_nh);
    kinds_ = new QButtonGroup(this);
    rbVatTu = new QRadioButton(QStringLiteral("Vật tư"), rLoai_nh);
    rbKhac = new QRadioButton(QStringLiteral("Khác"), rLoai_nh);
    rbMlns = new QRadioButton(QStringLiteral("MLNS"), rLoai_nh);
    // These ids are the values stored in LOAI_NH, and showKind finds the button by the same
    // number. Renumbering them would change the meaning of saved rows.
    kinds_->addButton(rbVatTu, 1);
    kinds_->addButton(rbKhac, 2);
    kinds_->addButton(rbMlns, 3);
    g->addWidget(rbVatTu, 0, 0);
    g->addWidget(rbKhac, 0, 1);
    g->addWidget(rbMlns, 1, 0);
    form->addRow(rLoai_nh);
    // idClicked comes from clicks and not from setChecked, so showKind can set a button without
    // writing to the row.
    connect(kinds_, &QButtonGroup::idClicked, this, [this](int id) {
        if (ds->isEditing()) ds->field(QStringLiteral("LOAI_NH")).setInt(id);
    });

    txtSTT_ME = edit("txtSTT_ME");
    upperCase(txtSTT_ME, {}, 2);
    txtSTT_ME->setMaximumWidth(60);
    txtTEN_ME = edit("txtTEN_ME");
    txtTEN_ME->setReadOnly(true);
    txtTEN_ME->setFocusPolicy(Qt::NoFocus);
    auto* h = new QHBoxLayout;
    h->addWidget(txtSTT_ME);
    h->addWidget(txtTEN_ME, 1);
    form->addRow(QStringLiteral("Thuộc nhóm"), h);

    luDmnh = new TQzLookup(this);
    luDmnh->setLookupDataSet(&dm().qDmnh0);
    luDmnh->FormCapTion = QStringLiteral("Chọn nhóm");
    luDmnh->KeyField = luDmnh->SearchField = QStringLiteral("STT_NH");
    luDmnh->DataReadOnly = true;

    ui::bindField(txtTEN_NH, *ds, QStringLiteral("TEN_NH"));
    ui::bindField(txtTEN_RG, *ds, QStringLiteral("TEN_RG"));
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    checks_->add(txtSTT_ME, [this] { return txtSTT_MEExit(); });

    // Drops the connections already made from these buttons to this form, so a click runs only the
    // handlers connected below.
    btChapNhan->disconnect(this);
    btHuyBo->disconnect(this);
    connect(btChapNhan, &QPushButton::clicked, this, &TDmnhEditOneForm::btChapNhanClick);
    connect(btHuyBo, &QPushButton::clicked, this, &TDmnhEditOneForm::btHuyBoClick);
}

void TDmnhEditOneForm::FormShow()
{
    TBaseForm::FormShow();
    // This box is not bound to its field, so it is filled at each show. It must come before
    // showParentName, which reads the code from the box.
    txtSTT_ME->setText(ds->field(QStringLiteral("STT_ME")).asString().trimmed());
    showKind();
    showParentName();
    txtTEN_NH->setFocus();
}

void TDmnhEditOneForm::showKind()
{
    const ds::Field& f = ds->field(QStringLiteral("LOAI_NH"));
    // A null kind, or a number with no button such as 7, ends in the branch that clears the
    // choice; 2 checks rbKhac.
    QAbstractButton* b = f.isNull() ? nullptr : kinds_->button(f.asInt());
    if (b) {
        b->setChecked(true);
    } else {
        // no kind: every button off
        kinds_->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted around this loop.
        for (QAbstractButton* x : kinds_->buttons()) x->setChecked(false);
        kinds_->setExclusive(true);
    }
}

void TDmnhEditOneForm::showParentName()
{
    const int r = groupRow(txtSTT_ME->text().trimmed());
    ds::Query& g = dm().qDmnh0;
    txtTEN_ME->setText(r < 0 ? QString()
                             : g.valueAt(r, g.field(QStringLiteral("TEN_NH")).index()).toString());
}

bool TDmnhEditOneForm::txtSTT_MEExit()
{
    const QString text = txtSTT_ME->text().trimmed();
    ds::Field& me = ds->field(QStringLiteral("STT_ME"));
    // An emptied box means no parent and is stored as null. A field that is already null is left
    // alone.
    if (text.isEmpty()) {
        if (ds->isEditing() && !me.isNull()) me.clear();
    } else {
        QString code = text;
        // A known code passes without the picker. An unknown one opens it with the typed text as
        // the search value, and the chosen code then replaces the typing.
        if (groupRow(text) < 0) {
            luDmnh->SearchValue = text;
            if (!luDmnh->Execute()) {
                txtSTT_ME->setFocus();
                txtSTT_ME->selectAll();
                return false;
            }
            code = luDmnh->chosenValue().trimmed();
            txtSTT_ME->setText(code);
        }
        // The comparison trims the stored value, so a padded "01  " against "01" does not count as
        // a change.
        if (ds->isEditing() && me.asString().trimmed() != code) me.setString(code);
    }
    showParentName();
    return true;
}

bool TDmnhEditOneForm::FormKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape) {
        btHuyBoClick();
        return true;
    }
    // Enter presses the button that has the focus; in other controls the base form decides what it
    // does.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        qobject_cast<QPushButton*>(focusWidget())) {
        static_cast<QPushButton*>(focusWidget())->click();
        return true;
    }
    return TBaseForm::FormKeyDown(key);
}

void TDmnhEditOneForm::btChapNhanClick()
{
    if (!ui::FieldChecks::canLeave(focusWidget())) return;
    // The focused box may hold text that has not reached the row yet, so it is committed before
    // the editing state is tested and the row saved.
    if (QWidget* focus = focusWidget()) ui::commitEditor(focus);
    if (!ds->isEditing()) {
        accept();
        return;
    }
    auto refuse = [](QLineEdit* box, const QString& text) {
        QzMessageBox(mbOK, text, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
        box->setFocus();
    };
    if (txtTEN_NH->text().trimmed().isEmpty()) return refuse(txtTEN_NH, QStringLiteral("Chưa vào tên nhóm"));
    if (txtTEN_RG->text().trimmed().isEmpty())
        return refuse(txtTEN_RG, QStringLiteral("Chưa vào tên rút gọn"));
    // showKind leaves every button off for a row without a kind, so the user has to choose one
    // before the first save.
    if (!kinds_->checkedButton()) {
        QzMessageBox(mbOK, QStringLiteral("Chưa chọn loại nhóm"), mtWarning, {mbOK}, QStringLiteral("Chú ý"));
        rbVatTu->setFocus();
        return;
    }
    if (!saveShown(*ds, this)) {
        txtTEN_NH->setFocus();
        txtTEN_NH->selectAll();
        return;
    }
    accept();
}

void TDmnhEditOneForm::btHuyBoClick()
{
    // After this cancel the row is no longer editing, so done(), reached through reject(), does
    // not cancel a second time.
    if (ds->isEditing()) ds->cancel();
    reject();
}

void TDmnhEditOneForm::done(int r)
{
    if (r != Accepted && ds->isEditing()) ds->cancel();
    TBaseForm::done(r);
}
