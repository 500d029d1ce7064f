/*
 * Lets the user choose a month of the working year dm().M_Nam and opens the payroll sheet on it,
 * copying rows between months on the way. Accepting a month that holds fewer than two rows first
 * fills it from the month before, then passes a fresh TBLUONGForm to openPayrollMonth and runs it
 * modally. The third button asks for a source month, has the copy confirmed and reports the
 * result. Both ways of copying go through CopyPayrollMonth.
 */
#include "payroll/BLUONG0FORM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "lookup/QzLookup.h"
#include "payroll/BLUONGForm.h"
#include "payroll/GETTHANGNAMFORM.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"

using vuk::dm;

namespace {

// COUNT(*) gives one row even for a month without data, so the 0 below only covers a missing
// result.
qint64 monthRows(int month, int year)
{
    auto r = dm().Cnn.selectOne(
        QStringLiteral("SELECT COUNT(*) AS RECC FROM BLUONG WHERE THANG=:PTHANG AND NAM=:PNAM"),
        {{QStringLiteral("PTHANG"), fb::Value(month)}, {QStringLiteral("PNAM"), fb::Value(year)}});
    return r ? r->value(0).toInt64() : 0;
}
}  // namespace

// The stored procedure CHUYENLUONGOLD does the copying and returns the number of rows in RECC.
// Mind the order of the arguments: the source is month then year, the target year then month.
int CopyPayrollMonth(int oldMonth, int oldYear, int year, int month)
{
    TVukDMDFORM& d = dm();
    fb::Transaction tr(d.Cnn);
    fb::TransactionScope scope(tr);
    auto r =
        d.Cnn.selectOne(QStringLiteral("SELECT * FROM CHUYENLUONGOLD(:PNAMOLD, :PTHANGOLD, :PTHANG, :PNAM)"),
                        {{QStringLiteral("PNAMOLD"), fb::Value(oldYear)},
                         {QStringLiteral("PTHANGOLD"), fb::Value(oldMonth)},
                         {QStringLiteral("PTHANG"), fb::Value(month)},
                         {QStringLiteral("PNAM"), fb::Value(year)}},
                        &tr);
    const int recc = r ? static_cast<int>(r->value(QStringLiteral("RECC")).toInt64()) : 0;
    // Reached only when the statement did not throw; a scope left without this commit undoes the
    // copy.
    scope.commit();
    return recc;
}

// The month and the parameters must be in place before openSheet, which reads lThang and opens the
// query. The sheet is expected to be of the monthly kind, as FormCreate leaves it.
void openPayrollMonth(TBLUONGForm& sheet, int month)
{
    const int year = dm().M_Nam;
    sheet.setWindowTitle(QStringLiteral("Cập nhật bảng lương tháng %1 năm %2").arg(month).arg(year));
    sheet.lThang = month;
    sheet.qBLUONG.setParam(QStringLiteral("PTHANG"), fb::Value(month));
    sheet.qBLUONG.setParam(QStringLiteral("PNAM"), fb::Value(year));
    sheet.openSheet();
}

TBLUONG0FORM::TBLUONG0FORM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TBLUONG0FORM"));
    setWindowTitle(QStringLiteral("Chọn tháng cần nhập số liệu lương"));
    auto* lay = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Tháng"), this));
    spnThang = new QSpinBox(this);
    spnThang->setObjectName(QStringLiteral("spnThang"));
    spnThang->setRange(1, 12);
    spnThang->setValue(1);
    row->addWidget(spnThang);
    row->addStretch(1);
    lay->addLayout(row);
    cxButton3 = new QPushButton(QStringLiteral("Chuyển số liệu lương từ tháng khác sang..."), this);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    lay->addWidget(cxButton3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("&Quay ra"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    lay->addLayout(buttons);
    // Buttons in a QDialog are auto-default, so Enter in the month box would press one of them;
    // switched off, Enter starts neither a copy nor a sheet.
    for (QPushButton* b : {cxButton1, cxButton2, cxButton3}) b->setAutoDefault(false);
    connect(cxButton1, &QPushButton::clicked, this, &TBLUONG0FORM::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TBLUONG0FORM::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TBLUONG0FORM::cxButton3Click);
}

void TBLUONG0FORM::cxButton1Click()
{
    const int month = spnThang->value();
    const int year = dm().M_Nam;
    if (monthRows(month, year) < 2) {
        // on a failure the month opens as it is: the user can still type its rows
        vuk::runSave(this, [&] {
            // For month 3 of 2024 the source is 2 of 2024; for month 1 it is 12 of 2023.
            if (month > 1)
                CopyPayrollMonth(month - 1, year, year, month);
            else
                CopyPayrollMonth(12, year - 1, year, 1);
        });
    }
    TBLUONGForm sheet(this);
    openPayrollMonth(sheet, month);
    sheet.exec();
}

void TBLUONG0FORM::cxButton3Click()
{
    const int year = dm().M_Nam;
    const int month = spnThang->value();
    TGETTHANGNAMFORM f(year, this);
    if (vuk::lookup::runModal(f) != QDialog::Accepted) return;
    const int fromMonth = f.spnThang->value(), fromYear = f.spnNam->value();
    if (QzMessageBox(
            mbYes,
            QStringLiteral("Bạn có chắc chắn chuyển số liệu lương tháng %1 năm %2 sang tháng %3 năm %4")
                .arg(fromMonth)
                .arg(fromYear)
                .arg(month)
                .arg(year),
            mtConfirmation, {mbYes, mbNo}, kCaution) != mrYes)
        return;
    // Kept outside the lambda because the closing message needs it: 0 can mean an empty source
    // month or a target that lacked nobody.
    int copied = 0;
    if (!vuk::runSave(this, [&] { copied = CopyPayrollMonth(fromMonth, fromYear, year, month); })) return;
    // nothing copied because every employee is there already is not an empty month
    if (copied > 0 || monthRows(fromMonth, fromYear) > 0)
        QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK}, kCaution);
    else
        QzMessageBox(
            mbOK, QStringLiteral("Không có số liệu bảng lương tháng %1 năm %2").arg(fromMonth).arg(fromYear),
            mtInformation, {mbOK}, kCaution);
}
