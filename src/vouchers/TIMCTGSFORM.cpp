/*
 * Collects optional search criteria and closes with accept() once they pass; no query runs here,
 * and the entries stay in the public boxes. Dates are checked by txtNgayExit against the working
 * year, while the account goes through a lookup on the shared chart dataset. Both kinds of check
 * hang on the one FieldChecks object, which OK runs again as a whole.
 */
#include "vouchers/TIMCTGSFORM.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FieldChecks.h"

using vuk::dm;

TTIMCTGSFORM::TTIMCTGSFORM(QWidget* parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("TIMCTGSFORM"));
    setWindowTitle(QStringLiteral("Tìm chứng từ ghi sổ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* form = new QFormLayout(clientArea());
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtSO_CTGS = edit("txtSO_CTGS");
    vuk::upperCase(txtSO_CTGS, {}, 10);
    txtNgay1 = new ui::DateBox(clientArea());
    txtNgay1->setObjectName(QStringLiteral("txtNgay1"));
    txtNgay2 = new ui::DateBox(clientArea());
    txtNgay2->setObjectName(QStringLiteral("txtNgay2"));
    txtTK = edit("txtTK");
    vuk::upperCase(txtTK, {}, 8);
    txtNOCO = edit("txtNOCO");
    vuk::upperCase(txtNOCO, QStringLiteral("NC"), 1);
    form->addRow(QStringLiteral("Số CTGS"), txtSO_CTGS);
    form->addRow(QStringLiteral("Từ ngày"), txtNgay1);
    form->addRow(QStringLiteral("Đến ngày"), txtNgay2);
    form->addRow(QStringLiteral("Tài khoản"), txtTK);
    form->addRow(QStringLiteral("Ghi (Nợ:-N;Có-C)"), txtNOCO);

    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    checks_->add(txtNgay1, [this] { return txtNgayExit(txtNgay1); });
    checks_->add(txtNgay2, [this] { return txtNgayExit(txtNgay2); });
    // The lookup and checks_ must both exist before attachLookup, which is given the two of them
    // to serve the account box.
    LuTk = new TQzLookup(this);
    LuTk->setLookupDataSet(&dm().qDmtk);
    LuTk->KeyField = LuTk->SearchField = QStringLiteral("MA_HIEU");
    TLookupCodeBox::Options o;
    o.caption = QStringLiteral("Chọn tài khoản cần nhập");
    o.readOnly = false;
    attachLookup(txtTK, LuTk, *checks_, o);
    // canLeave deals with the box that still has the focus; only if it agrees does runAll go
    // through the registered checks.
    connect(btChapNhan, &QPushButton::clicked, this, [this] {
        // OK can come without leaving the box
        if (!ui::FieldChecks::canLeave(focusWidget()) || !checks_->runAll()) return;
        accept();
    });
}

bool TTIMCTGSFORM::txtNgayExit(ui::DateBox* box)
{
    const auto d = box->date();
    // A blank box gives a null date and passes, since the criterion is optional. With working year
    // 2024, 05/03/2024 passes and 05/03/2023 gets the message and the focus back.
    if (d && (d->isNull() || d->year() == dm().M_Nam)) return true;
    if (!d) return true;  // the box itself refuses what is no date
    vuk::notice(QStringLiteral("Ngày không hợp lệ") + u'\r' + QStringLiteral(" ngày  phải trong năm ") +
                QString::number(dm().M_Nam));
    box->setFocus();
    return false;
}
