/*
 * Edits the month's back-pay lines for a changed salary coefficient, with two values worked out by
 * the form: the coefficient difference and the last month of the period. The base form supplies
 * the line table, the grid and the checks, and calls the overridden steps here for binding, a new
 * line and a chosen employee. The exit methods read the table's fields and not the boxes, and act
 * only while a line is being edited. FormCreate must have read the minimum wage before a line is
 * added, since new lines start with it.
 */
#include "payroll/VTLINH1FORM.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "payroll/PayrollRows.h"
#include "platform/ui/Format.h"

using vuk::dm;

namespace {
const QString kCoefficientFormat = QStringLiteral(",0.000;(,0.000)");
}  // namespace

// Returns the last month of a period of the given length, the start month included. "11/2023" with
// 3 months gives c = 13, so month 1 and year 2023 + 12 / 12: "1/2024". The result has no leading
// zero, and text that can't be read gives an empty string.
QString RetroEndMonth(const QString& startMonth, int months)
{
    const QString s = startMonth.trimmed().remove(QLatin1Char(' '));
    // The shortest valid form, such as "1/2024", has six characters.
    if (s.size() < 6) return QString();
    bool okM = false, okY = false;
    // A slash in second place means a one-digit month, so only the first character is read.
    const int m = (s.size() > 1 && s[1] == QLatin1Char('/') ? s.left(1) : s.left(2)).toInt(&okM);
    const int y = s.right(4).toInt(&okY);
    if (!okM || !okY) return QString();
    const int c = m + months - 1;
    const int month = c % 12 == 0 ? 12 : c % 12;
    // Subtracting 1 before the division keeps December in its own year: c = 12 adds 0 years, c =
    // 13 adds 1.
    return QStringLiteral("%1/%2").arg(month).arg(y + (c - 1) / 12);
}

TVTLINH1FORM::TVTLINH1FORM(QWidget* parent)
    : TPayrollMonthForm(parent, QStringLiteral("TVTLINH1FORM"),
                        QStringLiteral("Nhập truy lĩnh hệ số lương, phụ cấp chức vụ, phụ cấp TNVK"),
                        QStringLiteral("BTLINH"), QStringLiteral("IDLUONG"), QStringLiteral("ID"))
{
    mBTLINH.afterInsert = [this](ds::Dataset&) { qBTLINHAfterInsert(); };

    resize(820, 380);
    lay->addStretch(1);
    txtMLTT_TL = edit("txtMLTT_TL");
    txtHSCU = edit("txtHSCU");
    txtHSMOI = edit("txtHSMOI");
    txtHSTL = edit("txtHSTL", true);
    spnSo_Thang = edit("spnSo_Thang");
    spnSo_Thang->setValidator(new QIntValidator(0, 60, spnSo_Thang));
    txtTu_Thang = edit("txtTu_Thang");
    // Accepts months 1 to 12 with or without a leading zero, and years 2000 to 2029.
    txtTu_Thang->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(0?[1-9]|1[012])/(20[0-2][0-9])")), txtTu_Thang));
    txtDen_Thang = edit("txtDen_Thang", true);
    txtMucTL = edit("txtMucTL");
    vuk::upperCase(txtMucTL);
    txtDien_Giai = edit("txtDien_Giai");
    for (QLineEdit* e : {txtMLTT_TL, txtHSCU, txtHSMOI, txtHSTL, spnSo_Thang})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row(2, 0, QStringLiteral("Mức lương tối thiểu"), txtMLTT_TL);
    row(3, 0, QStringLiteral("Hệ số cũ"), txtHSCU);
    row(3, 2, QStringLiteral("Hệ số mới"), txtHSMOI);
    row(4, 0, QStringLiteral("Hệ số truy lĩnh"), txtHSTL);
    row(4, 2, QStringLiteral("Số tháng t.lĩnh"), spnSo_Thang);
    row(5, 0, QStringLiteral("Từ tháng"), txtTu_Thang);
    row(5, 2, QStringLiteral("Đến tháng"), txtDen_Thang);
    row(6, 0, QStringLiteral("Tiểu mục"), txtMucTL);
    row(7, 0, QStringLiteral("Diễn giải"), txtDien_Giai);
    // The description spans the three columns to the right of its label.
    grid->addWidget(txtDien_Giai, 7, 1, 1, 3);

    // Both coefficient boxes run the same check, because the difference depends on either one.
    addCheck(txtHSCU, [this] { return txtHSCUExit(); });
    addCheck(txtHSMOI, [this] { return txtHSCUExit(); });
    addCheck(spnSo_Thang, [this] { return spnSo_ThangExit(); });
    // The end month is worked out only when the start month has passed its own check.
    addCheck(txtTu_Thang, [this] { return txtTu_ThangPropertiesValidate() && txtTu_ThangExit(); });
    addCodeBox(txtMucTL, [this] { return txtMucTLExit(); });
    FormCreate();
}

void TVTLINH1FORM::FormCreate()
{
    TPayrollMonthForm::FormCreate();
    // the minimum wage as a whole number
    const vuk::payroll::PayrollParams p = vuk::payroll::PayrollParams::read(dm());
    // Kept for lineAppended, which copies it into every new line.
    lMLTT = p.mltt.round(0);
    if (!p.mlttRefused.isEmpty())
        QzMessageBox(mbOK, ui::invalidValueMessage(p.mlttRefused, QStringLiteral("Mức lương tối thiểu")),
                     mtWarning, {mbOK}, kCaution);
}

// Labels and formats are set on the fields at each call, while the boxes are tied to their fields
// only when asked for.
void TVTLINH1FORM::bindLines(bool bindBoxes)
{
    mBTLINH.field(QStringLiteral("IDLUONG")).setLabel(QStringLiteral("mã cán bộ"));
    for (const char* f : {"HSCU", "HSMOI", "HSTL"})
        mBTLINH.field(QString::fromLatin1(f)).setDisplayFormat(kCoefficientFormat);
    mBTLINH.field(QStringLiteral("MLTT_TL")).setDisplayFormat(ui::kMoneyFormat);
    if (!bindBoxes) return;
    const std::pair<QLineEdit*, const char*> fields[] = {
        {txtMLTT_TL, "MLTT_TL"},     {txtHSCU, "HSCU"},         {txtHSMOI, "HSMOI"},
        {txtHSTL, "HSTL"},           {spnSo_Thang, "SO_THANG"}, {txtTu_Thang, "TU_THANG"},
        {txtDen_Thang, "DEN_THANG"}, {txtMucTL, "MUCTL"},       {txtDien_Giai, "DIEN_GIAI"}};
    for (const auto& [box, field] : fields) bind(box, QString::fromLatin1(field));
}

// Starts both coefficients at zero; a zero HSMOI is also what lets employeeChosen fill in the
// employee's coefficient.
void TVTLINH1FORM::lineAppended()
{
    mBTLINH.field(QStringLiteral("HSCU")).setDecimal(fb::Decimal());
    mBTLINH.field(QStringLiteral("HSMOI")).setDecimal(fb::Decimal());
    mBTLINH.field(QStringLiteral("MLTT_TL")).setDecimal(lMLTT);
}

// Gives the new line its key and period; lThang must be set by the opener before a line is added.
void TVTLINH1FORM::qBTLINHAfterInsert()
{
    mBTLINH.GetAutoInc(mBTLINH);
    mBTLINH.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
    mBTLINH.field(QStringLiteral("THANG")).setInt(lThang);
}

void TVTLINH1FORM::employeeChosen()
{
    ds::Field& hsMoi = mBTLINH.field(QStringLiteral("HSMOI"));
    // Only a zero coefficient is replaced, so one already typed survives a change of employee.
    if (hsMoi.asDecimal().isZero()) hsMoi.setDecimal(qBLUONG.field(QStringLiteral("HSLUONG")).asDecimal());
}

// Sets HSTL to the rise of the coefficient: 3.000 to 3.330 gives 0.330. It never refuses the exit,
// so the coefficients can be typed in either order.
bool TVTLINH1FORM::txtHSCUExit()
{
    if (!editing()) return true;
    const fb::Decimal diff = mBTLINH.field(QStringLiteral("HSMOI")).asDecimal() -
                             mBTLINH.field(QStringLiteral("HSCU")).asDecimal();
    ds::Field& hstl = mBTLINH.field(QStringLiteral("HSTL"));
    if (diff > fb::Decimal()) {
        // Written only when it differs, so leaving the box without a change does not touch the
        // line.
        if (hstl.isNull() || hstl.asDecimal() != diff) hstl.setDecimal(diff);
    } else if (hstl.asDecimal() > fb::Decimal()) {
        // a coefficient that did not rise pays nothing back
        hstl.setDecimal(fb::Decimal());
    }
    return true;
}

// Holds the user in the box until a number of months is given; outside editing it passes, so
// browsing is not blocked.
bool TVTLINH1FORM::spnSo_ThangExit()
{
    if (!editing()) return true;
    if (mBTLINH.field(QStringLiteral("SO_THANG")).asInt() == 0) {
        QzMessageBox(mbOK, QStringLiteral("Chưa vào số tháng truy lĩnh"), mtWarning, {mbOK}, kCaution);
        spnSo_Thang->setFocus();
        return false;
    }
    return true;
}

bool TVTLINH1FORM::txtTu_ThangPropertiesValidate()
{
    if (!editing()) return true;
    // Catches a half-typed month such as "1/202", which the validator lets stand as unfinished
    // input.
    if (txtTu_Thang->text().trimmed().size() < 6) {
        QzMessageBox(mbOK, QStringLiteral("Nhập sai từ tháng"), mtWarning, {mbOK}, kCaution);
        txtTu_Thang->setFocus();
        return false;
    }
    return true;
}

bool TVTLINH1FORM::txtTu_ThangExit()
{
    if (!editing()) return true;
    const QString end = RetroEndMonth(mBTLINH.field(QStringLiteral("TU_THANG")).asString(),
                                      mBTLINH.field(QStringLiteral("SO_THANG")).asInt());
    ds::Field& den = mBTLINH.field(QStringLiteral("DEN_THANG"));
    // When the start month can't be read, the end month becomes empty.
    if (den.asString() != end) den.setString(end);
    return true;
}
