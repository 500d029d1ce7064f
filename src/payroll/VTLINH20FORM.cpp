/*
 * Lays out a dialog for a month, a year and a minimum wage, and turns them into opening a
 * retroactive sheet or filling it from another month. Both actions go through checkedMltt first,
 * so neither starts without a readable wage other than 0. The boxes name the month made up, while
 * lThang, set by the opener, and the working year M_Nam name the month the entry belongs to. The
 * two transfer buttons share transfer(), where the flag changes only the procedure called and the
 * wording.
 */
#include "payroll/VTLINH20FORM.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/BaseForm.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/QzLookup.h"
#include "payroll/BLUONGForm.h"
#include "payroll/GETTHANGNAMFORM.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"
#include "platform/ui/Format.h"

using vuk::dm;

namespace {
}

TVTLINH20FORM::TVTLINH20FORM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVTLINH20FORM"));
    setWindowTitle(QStringLiteral("Truy lĩnh mức lương tối thiểu"));
    const int year = dm().M_Nam;
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lay->addLayout(form);
    spnThang = new QSpinBox(this);
    spnThang->setObjectName(QStringLiteral("spnThang"));
    spnThang->setRange(1, 12);
    spnThang->setValue(1);
    // the year made up: any year up to the working one, as the month copy offers
    spnNam = new QSpinBox(this);
    spnNam->setObjectName(QStringLiteral("spnNam"));
    // qMax keeps the range valid when the working year lies below 2000: M_Nam = 0 gives
    // 2000..2000, while M_Nam = 2024 gives 2000..2024 with 2024 preset.
    spnNam->setRange(2000, qMax(2000, year));
    spnNam->setValue(qMax(2000, year));
    txtMLTT_TL = new QLineEdit(this);
    txtMLTT_TL->setObjectName(QStringLiteral("txtMLTT_TL"));
    txtMLTT_TL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Tháng"), spnThang);
    form->addRow(QStringLiteral("Năm"), spnNam);
    form->addRow(QStringLiteral("Mức lương tối thiểu truy lĩnh"), txtMLTT_TL);
    cxButton3 = new QPushButton(QStringLiteral("Chuyển số liệu từ bảng lương sang..."), this);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton4 =
        new QPushButton(QStringLiteral("Chuyển số liệu từ bảng truy lĩnh lương tháng khác sang..."), this);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    lay->addWidget(cxButton3);
    lay->addWidget(cxButton4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("&Quay ra"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    lay->addLayout(buttons);
    // QDialog makes its push buttons auto-default, so Enter in a box would press one of them; with
    // that off, Enter is left to the key handler below.
    for (QPushButton* b : {cxButton1, cxButton2, cxButton3, cxButton4}) b->setAutoDefault(false);
    connect(cxButton1, &QPushButton::clicked, this, &TVTLINH20FORM::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TVTLINH20FORM::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TVTLINH20FORM::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TVTLINH20FORM::cxButton4Click);
    // Esc closes, Enter and Down go to the next box, Up to the previous
    new vuk::forms::KeyPreview(this, [this](QKeyEvent* k) {
        // Enter on a focused button is answered with false before baseFormKeys sees it, since
        // there it would mean moving on rather than pressing the button.
        if (qobject_cast<QPushButton*>(focusWidget()) &&
            (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
            return false;
        return baseFormKeys(this, k);
    });
}

bool TVTLINH20FORM::checkedMltt(fb::Decimal& out)
{
    const QString typed = txtMLTT_TL->text().trimmed();
    // An empty box becomes a zero Decimal instead of a failed parse. So a blank box and "0" both
    // end in the message that no wage was entered, and only unreadable text leaves v empty and
    // gets the message that the wage is invalid.
    const auto v = typed.isEmpty() ? std::optional<fb::Decimal>(fb::Decimal()) : ui::parseNumber(typed);
    if (!v || v->isZero()) {
        QzMessageBox(mbOK,
                     v ? QStringLiteral("Chưa vào mức lương tối thiểu truy lĩnh")
                       : QStringLiteral("Mức lương tối thiểu truy lĩnh không hợp lệ"),
                     mtWarning, {mbOK}, kCaution);
        txtMLTT_TL->setFocus();
        return false;
    }
    out = *v;
    return true;
}

void TVTLINH20FORM::cxButton1Click()
{
    fb::Decimal mltt;
    if (!checkedMltt(mltt)) return;
    const int monthTl = spnThang->value(), yearTl = spnNam->value();
    TBLUONGForm sheet(this);
    sheet.setWindowTitle(
        QStringLiteral("Cập nhật truy lĩnh lương tối thiểu tháng %1 năm %2").arg(monthTl).arg(yearTl));
    // With lThang = 5 and 3/2023 in the boxes, the sheet gets entry month 5 and made-up month 3 of
    // 2023. All of it is set before openSheet().
    sheet.lLoai = 2;
    sheet.lThang = lThang;
    sheet.lThang_Tl = monthTl;
    sheet.lNam_Tl = yearTl;
    sheet.lMLTT_TL = mltt;
    sheet.openSheet();
    sheet.exec();
}

// Asks for the source month, has the user confirm, then lets one database procedure do the
// copying. Every early return up to the question comes before the transaction starts, so a cancel
// changes no data.
void TVTLINH20FORM::transfer(bool fromRetroSheet)
{
    fb::Decimal mltt;
    if (!checkedMltt(mltt)) return;
    TVukDMDFORM& d = dm();
    const int year = d.M_Nam;
    const int monthTl = spnThang->value(), yearTl = spnNam->value();
    TGETTHANGNAMFORM g(year, this);
    if (vuk::lookup::runModal(g) != QDialog::Accepted) return;
    const int fromMonth = g.spnThang->value(), fromYear = g.spnNam->value();
    const QString source =
        fromRetroSheet ? QStringLiteral("bảng truy lĩnh lương tháng") : QStringLiteral("bảng lương tháng");
    if (QzMessageBox(
            mbYes,
            QStringLiteral("Bạn có chắc chắn chuyển số liệu từ %1 %2 năm %3 sang bảng lương truy lĩnh tháng "
                           "%4 năm %5")
                .arg(source)
                .arg(fromMonth)
                .arg(fromYear)
                .arg(monthTl)
                .arg(yearTl),
            mtConfirmation, {mbYes, mbNo}, kCaution) != mrYes)
        return;
    int recc = 0;
    ShowBusySplash(QStringLiteral("Đang thực hiện..."));
    const bool ran = vuk::runSave(this, [&] {
        // The destructor takes the splash down on a normal end and also while an exception leaves
        // the lambda, thus before runSave can deal with the error.
        struct Hide {
            ~Hide() { HideBusySplash(); }
        } hide;
        fb::runInNewTransaction(d.Cnn, [&](fb::Transaction& tr) {
            // Only the procedure name is put into the SQL text, chosen from two literals; the
            // values travel as parameters. The OLD pair is the source month, PTHANG and PNAM the
            // entry month, the TL pair the month made up.
            auto r = d.Cnn.selectOne(
                QStringLiteral(
                    "SELECT * FROM %1(:PTHANGOLD, :PNAMOLD, :PTHANG, :PNAM, :PTHANG_TL, :PNAM_TL, :PMLTT_TL)")
                    .arg(fromRetroSheet ? QStringLiteral("TL2TL") : QStringLiteral("LUONG2TL")),
                {{QStringLiteral("PTHANGOLD"), fb::Value(fromMonth)},
                 {QStringLiteral("PNAMOLD"), fb::Value(fromYear)},
                 {QStringLiteral("PTHANG"), fb::Value(lThang)},
                 {QStringLiteral("PNAM"), fb::Value(year)},
                 {QStringLiteral("PTHANG_TL"), fb::Value(monthTl)},
                 {QStringLiteral("PNAM_TL"), fb::Value(yearTl)},
                 {QStringLiteral("PMLTT_TL"), fb::Value(mltt)}},
                &tr);
            // No row counts as 0, the same as a returned RECC of 0; both lead to the message that
            // the source month has no data.
            recc = r ? static_cast<int>(r->value(QStringLiteral("RECC")).toInt64()) : 0;
        });
    });
    if (!ran) return;
    if (recc != 0)
        QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK}, kCaution);
    else
        QzMessageBox(mbOK,
                     QStringLiteral("Không có số liệu %1%2 năm %3").arg(source).arg(fromMonth).arg(fromYear),
                     mtInformation, {mbOK}, kCaution);
}
