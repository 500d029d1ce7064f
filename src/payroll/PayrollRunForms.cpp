/*
 * Builds the dialogs that start a month's payroll procedures and runs those procedures. The base
 * dialog lays out the month and the buttons, TPayrollRunForm adds the rounding choice, the key
 * handling and the shared run(), and the two final forms gather the parameters. A click on
 * cxButton1 goes to the form's cxButton1Click, which passes a procedure name and its parameters to
 * run(); that executes it in a new transaction and reports success. The dialog is not closed after
 * a run, so another month can follow.
 */
#include "payroll/PayrollRunForms.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/BaseForm.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "payroll/PayrollRows.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"
#include "platform/ui/Format.h"

using vuk::dm;

namespace {
}

// The month row is the first item of the layout and the button row the last; insertAbove and the
// subclasses' insertions count on this order.
TPayrollMonthDialog::TPayrollMonthDialog(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    lay = new QVBoxLayout(this);
    auto* month = new QHBoxLayout;
    month->addWidget(new QLabel(QStringLiteral("Tháng"), this));
    spnThang = new QSpinBox(this);
    spnThang->setObjectName(QStringLiteral("spnThang"));
    spnThang->setRange(1, 12);
    spnThang->setValue(1);
    month->addWidget(spnThang);
    month->addStretch(1);
    lay->addLayout(month);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("&Quay ra"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (QPushButton* b : {cxButton1, cxButton2}) {
        // In a QDialog push buttons are auto-default, so Enter in a box would press one and could
        // start a run.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);
}

// The last index is that of the button row, so w takes its place and pushes it down. Successive
// calls therefore stack in call order.
void TPayrollMonthDialog::insertAbove(QWidget* w)
{
    lay->insertWidget(lay->count() - 1, w);
}

TPayrollRunForm::TPayrollRunForm(const QString& caption, QWidget* parent)
    : TPayrollMonthDialog(caption, parent)
{
    opLamTron = new QGroupBox(QStringLiteral("Làm tròn"), this);
    opLamTron->setObjectName(QStringLiteral("opLamTron"));
    auto* radios = new QVBoxLayout(opLamTron);
    lamTron = new QButtonGroup(this);
    int id = 0;
    // The ids given here, 0, 1 and 2 in the order of the texts, are what PLAMTRON() switches on;
    // reordering the texts means changing the switch as well.
    for (const char* text : {"Không làm tròn", "Đến hàng trăm", "Đến hàng nghìn"}) {
        auto* r = new QRadioButton(QString::fromUtf8(text), opLamTron);
        radios->addWidget(r);
        lamTron->addButton(r, id++);
    }
    lamTron->button(0)->setChecked(true);
    insertAbove(opLamTron);
    // Esc closes, Enter and Down go to the next box, Up to the previous
    new vuk::forms::KeyPreview(this, [this](QKeyEvent* k) {
        // Enter on a focused button must not reach baseFormKeys, which would treat it as a move to
        // the next box.
        if (qobject_cast<QPushButton*>(focusWidget()) &&
            (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
            return false;
        return baseFormKeys(this, k);
    });
}

// The first choice has id 0 and falls to the default, as would no choice at all (-1), giving 1.
int TPayrollRunForm::PLAMTRON() const
{
    switch (lamTron->checkedId()) {
        case 1:
            return 100;
        case 2:
            return 1000;
        default:
            return 1;
    }
}

// The parameters must be complete and checked before the call. Success is reported only after
// runInNewTransaction has returned, and a failed run returns false without that message.
bool TPayrollRunForm::run(const QString& procedure, const fb::Params& params)
{
    TVukDMDFORM& d = dm();
    ShowBusySplash(QStringLiteral("Đang thực hiện tính lương..."));
    const bool ran = vuk::runSave(this, [&] {
        // The destructor hides the busy window however the lambda is left, by return or by
        // exception, so it is gone before runSave can deal with an error.
        struct Hide {
            ~Hide() { HideBusySplash(); }
        } hide;
        // The transaction is handed to executeProcedure explicitly, so that the procedure's work
        // belongs to it and is committed or rolled back with it.
        fb::runInNewTransaction(d.Cnn,
                                [&](fb::Transaction& tr) { d.Cnn.executeProcedure(procedure, params, &tr); });
    });
    if (!ran) return false;
    QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK}, kCaution);
    return true;
}

TTinhLuongFORM::TTinhLuongFORM(QWidget* parent)
    : TPayrollRunForm(QStringLiteral("Tính số liệu lương tháng"), parent)
{
    setObjectName(QStringLiteral("TTinhLuongFORM"));
    auto* row = new QFormLayout;
    txtMLTT = new QLineEdit(this);
    txtMLTT->setObjectName(QStringLiteral("txtMLTT"));
    txtMLTT->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addRow(QStringLiteral("Mức lương tối thiểu"), txtMLTT);
    // Index 1 lies between the month and the rounding box that the base constructor has already
    // placed.
    lay->insertLayout(1, row);
    connect(cxButton1, &QPushButton::clicked, this, &TTinhLuongFORM::cxButton1Click);
    // Has to come after txtMLTT is created, since it writes into that box.
    FormCreate();
}

// The day counts are taken here and not read again at the click, so a parameter changed while the
// dialog is open does not reach its runs. If both counts are refused, only the message for
// NGAYLVOD is kept.
void TTinhLuongFORM::FormCreate()
{
    const vuk::payroll::PayrollParams p = vuk::payroll::PayrollParams::read(dm());
    MLTT = p.mltt;
    M_NGAYLVOD = p.ngayLvOd;
    M_NGAYLV = p.ngayLv;
    daysRefusal_ = p.ngayLvOdRefusal.isEmpty() ? p.ngayLvRefusal : p.ngayLvOdRefusal;
    // the wage exactly as it is kept; a stored text that is no number is shown for the user to mend
    txtMLTT->setText(p.mlttRefused.isEmpty() ? ui::typedAmount(MLTT) : p.mlttRefused);
}

// The wage typed is passed to this run only; neither MLTT nor the system parameter is updated
// here. Both checks come before run(), so a refusal starts no transaction.
void TTinhLuongFORM::cxButton1Click()
{
    const QString typed = txtMLTT->text().trimmed();
    // An empty box is a valid wage of 0, not an error; only text that cannot be parsed leaves mltt
    // without a value and brings the warning.
    const auto mltt = typed.isEmpty() ? std::optional<fb::Decimal>(fb::Decimal()) : ui::parseNumber(typed);
    if (!mltt) {
        QzMessageBox(mbOK, QStringLiteral("Mức lương tối thiểu không hợp lệ"), mtWarning, {mbOK}, kCaution);
        txtMLTT->setFocus();
        return;
    }
    // a stored count of working days that is no count stops the run until it is mended
    if (!daysRefusal_.isEmpty()) {
        QzMessageBox(mbOK, daysRefusal_, mtWarning, {mbOK}, kCaution);
        return;
    }
    run(QStringLiteral("TINHLUONG"), {{QStringLiteral("PNAM"), fb::Value(int(dm().M_Nam))},
                                      {QStringLiteral("PTHANG"), fb::Value(spnThang->value())},
                                      {QStringLiteral("MLTT"), fb::Value(*mltt)},
                                      {QStringLiteral("PLAMTRON"), fb::Value(PLAMTRON())},
                                      {QStringLiteral("PNGAYLVOD"), fb::Value(M_NGAYLVOD)},
                                      {QStringLiteral("PNGAYLV"), fb::Value(M_NGAYLV)}});
}

TTinhLDTGFORM::TTinhLDTGFORM(QWidget* parent)
    : TPayrollRunForm(QStringLiteral("Tính số liệu làm đêm thêm giờ tháng"), parent)
{
    setObjectName(QStringLiteral("TTinhLDTGFORM"));
    connect(cxButton1, &QPushButton::clicked, this, &TTinhLDTGFORM::cxButton1Click);
}

// Nothing needs checking first: the spin box keeps the month within 1 to 12 and PLAMTRON() yields
// 1, 100 or 1000.
void TTinhLDTGFORM::cxButton1Click()
{
    run(QStringLiteral("TINHLDTG"), {{QStringLiteral("PTHANG"), fb::Value(spnThang->value())},
                                     {QStringLiteral("PNAM"), fb::Value(int(dm().M_Nam))},
                                     {QStringLiteral("PLAMTRON"), fb::Value(PLAMTRON())}});
}
