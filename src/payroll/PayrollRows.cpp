/*
 * Supplies the default values, field rules and SQL statements of a payroll row.
 * applyNewRowDefaults fills a row just appended; the other apply functions adjust a row in place,
 * reaching its fields by name through the small helpers at the top and taking system parameters or
 * account details as arguments. The insert and update statements are built from enteredColumns, so
 * one list decides what is written and what is compared. Nothing but constant tables is kept
 * between calls: the caller decides when each rule runs and when the row is saved.
 */
#include "payroll/PayrollRows.h"

#include "data/VukDMDFORM.h"
#include "platform/data/Dataset.h"
#include "platform/ui/Format.h"

namespace vuk::payroll {
namespace {

const QString C = QStringLiteral("C");
const QString K = QStringLiteral("K");

// A const dataset still hands out a writable field here, so the read helpers, the setters and the
// rules that only look at a row can share this one lookup.
ds::Field& f(const ds::Dataset& row, const char* name)
{
    return row.field(QString::fromLatin1(name));
}

fb::Decimal dec(const ds::Dataset& row, const char* name)
{
    return f(row, name).asDecimal();
}

// Text made only of spaces counts as blank, so the rules that fill empty codes and flags fill such
// a field too.
bool blank(const ds::Dataset& row, const char* name)
{
    return f(row, name).asString().trimmed().isEmpty();
}

void setDec(ds::Dataset& row, const char* name, const fb::Decimal& v)
{
    f(row, name).setDecimal(v);
}

void setText(ds::Dataset& row, const char* name, const QString& v)
{
    f(row, name).setString(v);
}

// The entered columns of both sheets after the key, the year and the month.
const char* const kEntered[] = {
    "MSNV",       "HO_TEN",   "CHUC_VU",    "SO_CMND",  "MSTHUE",     "MA_NGACH", "BC_HD",      "NHOM_PB",
    "MA_PB",      "TKATM",    "NHOM_NH",    "TAI_NH",   "HTLUONG",    "HSLUONG",  "HSLUONG0",   "HSLPCTH",
    "HSLUONGBH",  "TIENCONG", "TIENCONGBH", "HUONG",    "HUONG_CTHT", "SNGTGC",   "SO_NN",      "TLUONG_NN",
    "NGAYLVOD",   "NN_BHXH",  "NN_BHYT",    "NN_KPCD",  "NN_BHTN",    "TLBHXHCQ", "TLBHYTCQ",   "TLKPCDCQ",
    "TLBHTNCQ",   "TLBHXHCB", "TLBHYTCB",   "TLKPCDCB", "TLBHTNCB",   "MUC_BHXH", "NHOM_MBHXH", "MUC_BHYT",
    "NHOM_MBHYT", "MUC_KPCD", "NHOM_MKPCD", "MUC_BHTN", "NHOM_MBHTN", "TK_NO",    "NHOM_NO1",   "MA_NO1",
    "NHOM_NO2",   "MA_NO2",   "NHOM_NO3",   "MA_NO3",   "TK_CO",      "NHOM_CO1", "MA_CO1",     "NHOM_CO2",
    "MA_CO2",     "NHOM_CO3", "MA_CO3",     "NHOM_CLK", "MA_CLK",     "NHOM_DV",  "MA_DV",      "NHOM_CTMT",
    "MA_CTMT",    "NHOM_NV",  "MA_NV"};

// No name here may also stand in kEntered, or saving a row would overwrite a figure of the payroll
// runs. Some names are easy to confuse: HSLPTTH and TLUONGNN are computed, HSLPCTH and TLUONG_NN
// are entered.
const char* const kComputed[] = {
    "TBHXH_CQ",  "TBHYT_CQ",   "TKPCD_CQ", "TBHTN_CQ",  "TBHXH_CB",   "TBHYT_CB",   "TKPCD_CB", "TBHTN_CB",
    "TLUONGTC",  "TLHUONG",    "TLUONGNN", "LUONG",     "TONG_LUONG", "CON_LINH",   "TONG_PC",  "TT_LDTG",
    "TONG_GTRU", "TIEN_TTHUE", "HTBHKPCD", "TDBH_KPCD", "HSLPTTH",    "TONG_TNKHAC"};

}  // namespace

// Nothing is thrown or shown for a bad number: the value keeps its default and the refused text or
// message goes into the matching Refused or Refusal member, for the caller to check. dkLuong is
// also upper-cased, so a stored "c" compares equal to "C".
PayrollParams PayrollParams::read(TVukDMDFORM& dm)
{
    PayrollParams p;
    p.nhomDv = dm.GetSysvarString(QStringLiteral("NHOM_DV")).trimmed();
    p.nhomClk = dm.GetSysvarString(QStringLiteral("NHOM_CLK")).trimmed();
    p.nhomCtmt = dm.GetSysvarString(QStringLiteral("NHOM_CTMT")).trimmed();
    p.nhomPb = dm.GetSysvarString(QStringLiteral("NHOM_PB")).trimmed();
    p.nhomMucC = dm.GetSysvarString(QStringLiteral("NHOM_MUCC")).trimmed();
    p.nhomAtm = dm.GetSysvarString(QStringLiteral("NHOM_ATM")).trimmed();
    p.dkLuong = dm.GetSysvarString(QStringLiteral("DKLUONG")).trimmed().toUpper();
    p.clkDv = dm.GetSysvarString(QStringLiteral("CLK_DV")).trimmed();
    // read exactly: the base wage is money
    const QString mltt = dm.GetSysvarString(QStringLiteral("MLTT")).trimmed();
    // A value of 730000.5 passes and is kept with two decimals; 730000.505 differs from its own
    // rounding, so its text goes to mlttRefused and mltt is left alone.
    if (!mltt.isEmpty()) {
        const std::optional<fb::Decimal> v = ui::parseStoredNumber(mltt);
        // more than two decimals is no wage either: nothing is rounded away
        if (v && v->round(2) == *v)
            p.mltt = v->rescaled(2);
        else
            p.mlttRefused = mltt;
    }
    // a count that is not there is 0; one that is no count is told, never taken as 0
    auto days = [&dm](const char* name, const QString& label, int& count, QString& refusal) {
        const QString stored = dm.GetSysvarString(QString::fromLatin1(name)).trimmed();
        if (stored.isEmpty()) return;
        if (const std::optional<int> v = ui::parseStoredWhole(stored, 0))
            count = *v;
        else
            refusal = ui::invalidValueMessage(stored, label);
    };
    // After a refusal the count still reads 0, just as for a missing parameter; only the refusal
    // text tells the two apart.
    days("NGAYLVOD", QStringLiteral("Số ngày làm việc khi nghỉ ốm"), p.ngayLvOd, p.ngayLvOdRefusal);
    days("NGAYLV", QStringLiteral("Số ngày làm việc"), p.ngayLv, p.ngayLvRefusal);
    return p;
}

// Each pair is the employer's percentage, then the employee's. A year outside 2010 to 2013,
// earlier or later, gets 18 and 8.
std::pair<int, int> socialInsuranceRates(int year)
{
    if (year == 2010 || year == 2011) return {16, 6};
    if (year == 2012 || year == 2013) return {17, 7};
    return {18, 8};
}

// Writes over whatever the fields hold, so it belongs to a fresh row and not to one being edited.
// The group columns are not set here; applyCodeGroups and applyDetailGroups derive them from the
// codes and accounts.
void applyNewRowDefaults(ds::Dataset& row, int month, int year, const QString& clkDv, const RetroRun* retro)
{
    // These three columns are listed for the retroactive sheet only, so retro must stay null for a
    // row of the monthly one.
    if (retro) {
        f(row, "THANG_TL").setInt(retro->month);
        f(row, "NAM_TL").setInt(retro->year);
        setDec(row, "MLTT_TL", retro->mltt);
    }
    f(row, "THANG").setInt(month);
    f(row, "NAM").setInt(year);
    setText(row, "HTLUONG", QStringLiteral("1"));
    f(row, "HUONG").setInt(100);
    f(row, "SO_NN").setInt(0);
    f(row, "HSLUONG").setInt(0);
    f(row, "TIENCONG").setInt(0);
    const auto [cq, cb] = socialInsuranceRates(year);
    f(row, "TLBHXHCQ").setInt(cq);
    f(row, "TLBHXHCB").setInt(cb);
    f(row, "TLBHYTCQ").setInt(3);
    // The rate is 1.5, built from the whole number 15 with one decimal so that it stays exact.
    setDec(row, "TLBHYTCB", fb::Decimal(15, 1));
    f(row, "TLKPCDCQ").setInt(2);
    f(row, "TLKPCDCB").setInt(0);
    f(row, "TLBHTNCQ").setInt(0);
    f(row, "TLBHTNCB").setInt(0);
    setText(row, "TK_NO", QStringLiteral("66121"));
    setText(row, "TK_CO", QStringLiteral("334"));
    setText(row, "MA_NO3", QStringLiteral("6001"));
    setText(row, "MUC_BHXH", QStringLiteral("6301"));
    setText(row, "MUC_BHYT", QStringLiteral("6302"));
    setText(row, "MUC_KPCD", QStringLiteral("6303"));
    setText(row, "MUC_BHTN", QStringLiteral("6304"));
    setText(row, "BC_HD", QStringLiteral("1"));
    setText(row, "MA_CLK", clkDv);
    for (const char* flag : {"TLUONG_NN", "NN_BHXH", "NN_BHYT", "NN_KPCD", "NN_BHTN"}) setText(row, flag, C);
}

bool isCoefficientPay(const ds::Dataset& row)
{
    return f(row, "HTLUONG").asString().trimmed() == QLatin1String("1");
}

// Works from HTLUONG as it stands in the row, so it has to run after that field changes. A figure
// already at 0 is not written again, while a null one becomes a real 0.
bool applyPayBasis(ds::Dataset& row)
{
    const bool coefficient = isCoefficientPay(row);
    const fb::Decimal zero;
    if (coefficient) {
        for (const char* n : {"TIENCONG", "TIENCONGBH"})
            if (dec(row, n) != zero || f(row, n).isNull()) setDec(row, n, zero);
    } else {
        for (const char* n : {"HSLUONG", "HSLUONG0", "HSLUONGBH"})
            if (dec(row, n) != zero || f(row, n).isNull()) setDec(row, n, zero);
    }
    return coefficient;
}

// With HSLUONG 2.34, an HSLUONGBH of 0 becomes 2.34 and one of 3.00 stays. Once filled, the two
// fields no longer follow later changes of HSLUONG.
void applyCoefficient(ds::Dataset& row)
{
    const fb::Decimal hs = dec(row, "HSLUONG");
    for (const char* n : {"HSLUONGBH", "HSLPCTH"})
        if (dec(row, n).isZero() && !hs.isZero()) setDec(row, n, hs);
}

// The pay basis is not checked here: on a coefficient row, where TIENCONG is 0, this would enter
// the base wage. With a base wage of 1000000, an amount of 800000 gives 1000000 and one of 3000000
// gives 3000000.
void applyFixedAmount(ds::Dataset& row, const fb::Decimal& mltt)
{
    if (!dec(row, "TIENCONGBH").isZero()) return;
    const fb::Decimal tc = dec(row, "TIENCONG");
    setDec(row, "TIENCONGBH", tc > mltt ? tc : mltt);
}

bool hasDaysOff(const ds::Dataset& row)
{
    return !dec(row, "SO_NN").isZero();
}

// Only gaps are filled: a flag or base of days already entered is kept, whatever the number of
// days off. Without days off the flags are left as they are and only the base is reset.
bool applyDaysOff(ds::Dataset& row, int ngayLvOd)
{
    if (!hasDaysOff(row)) {
        if (!dec(row, "NGAYLVOD").isZero() || f(row, "NGAYLVOD").isNull()) f(row, "NGAYLVOD").setInt(0);
        return false;
    }
    if (dec(row, "NGAYLVOD").isZero()) f(row, "NGAYLVOD").setInt(ngayLvOd);
    if (blank(row, "TLUONG_NN")) setText(row, "TLUONG_NN", C);
    // The limit itself is still short leave: 13 days fill the contribution flags with C, 14 days
    // with K. TLUONG_NN, filled above, does not depend on the length.
    const bool longLeave = dec(row, "SO_NN") > fb::Decimal::fromInt64(13);
    for (const char* flag : {"NN_BHXH", "NN_BHYT", "NN_KPCD", "NN_BHTN"})
        if (blank(row, flag)) setText(row, flag, longLeave ? K : C);
    return true;
}

// Positions run from 1 to 3, as in the column names. If the debit account carries only groups 1
// and 3, NHOM_NO1 and NHOM_NO3 are set, and NHOM_NO2 and MA_NO2 are cleared. An unknown account
// has three empty groups, so all details of its side are cleared. Fields that already match are
// not written.
void applyDetailGroups(ds::Dataset& row, const AccountDetails& debit, const AccountDetails& credit)
{
    for (int side = 0; side < 2; ++side) {
        const AccountDetails& acc = side == 0 ? debit : credit;
        const char* prefix = side == 0 ? "NO" : "CO";
        for (int pos = 1; pos <= 3; ++pos) {
            const QString group = QStringLiteral("NHOM_%1%2").arg(QLatin1String(prefix)).arg(pos);
            const QString code = QStringLiteral("MA_%1%2").arg(QLatin1String(prefix)).arg(pos);
            ds::Field& g = row.field(group);
            ds::Field& c = row.field(code);
            if (acc.carries(pos)) {
                if (g.asString() != acc.groups[pos - 1].trimmed()) g.setString(acc.groups[pos - 1].trimmed());
            } else {
                if (!g.isNull()) g.clear();
                if (!c.isNull()) c.clear();
            }
        }
    }
}

// Each entry holds a pointer to the PayrollParams member, so the table can be built once and used
// with any set of parameters. The four contribution items share nhomMucC.
const std::vector<CodeGroup>& codeGroups()
{
    static const std::vector<CodeGroup> all = {
        {"MA_CLK", "NHOM_CLK", &PayrollParams::nhomClk},
        {"MA_DV", "NHOM_DV", &PayrollParams::nhomDv},
        {"MA_CTMT", "NHOM_CTMT", &PayrollParams::nhomCtmt},
        {"MA_PB", "NHOM_PB", &PayrollParams::nhomPb},
        {"TAI_NH", "NHOM_NH", &PayrollParams::nhomAtm},
        {"MUC_BHXH", "NHOM_MBHXH", &PayrollParams::nhomMucC},
        {"MUC_BHYT", "NHOM_MBHYT", &PayrollParams::nhomMucC},
        {"MUC_KPCD", "NHOM_MKPCD", &PayrollParams::nhomMucC},
        {"MUC_BHTN", "NHOM_MBHTN", &PayrollParams::nhomMucC},
    };
    return all;
}

// Run it after the codes have their final values, since a group follows whether its code is blank.
// Unlike applyDetailGroups it empties a group with an empty string, not with clear().
void applyCodeGroups(ds::Dataset& row, const PayrollParams& params)
{
    for (const CodeGroup& cg : codeGroups()) {
        ds::Field& g = f(row, cg.group);
        const QString want = blank(row, cg.code) ? QString() : params.*cg.param;
        if (g.asString() != want) g.setString(want);
    }
}

// --- statements ---

QString sheetTable(Sheet sheet)
{
    return sheet == Sheet::Monthly ? QStringLiteral("BLUONG") : QStringLiteral("BTLINH2L");
}

// The sheet's own columns come first, then the shared ones. A column added to kEntered reaches the
// insert and the update of both sheets, so both tables must have it.
QStringList enteredColumns(Sheet sheet)
{
    QStringList cols{QStringLiteral("ID"), QStringLiteral("NAM"), QStringLiteral("THANG")};
    if (sheet == Sheet::Retroactive)
        cols << QStringLiteral("THANG_TL") << QStringLiteral("NAM_TL") << QStringLiteral("MLTT_TL");
    for (const char* c : kEntered) cols << QString::fromLatin1(c);
    return cols;
}

const QStringList& computedColumns()
{
    static const QStringList cols = [] {
        QStringList l;
        for (const char* c : kComputed) l << QString::fromLatin1(c);
        return l;
    }();
    return cols;
}

// The retroactive sheet needs two more parameters, PTHANG_TL and PNAM_TL, because one payroll
// month can hold rows made up for several earlier months. The star also brings the computed
// columns.
QString selectSql(Sheet sheet)
{
    return sheet == Sheet::Monthly ? QStringLiteral("select * from BLUONG WHERE NAM=:PNAM AND THANG=:PTHANG")
                                   : QStringLiteral(
                                         "select * from BTLINH2L WHERE NAM=:PNAM AND THANG=:PTHANG AND "
                                         "THANG_TL=:PTHANG_TL AND NAM_TL=:PNAM_TL");
}

// Columns and parameters come from the same list in the same order, so each value lands in the
// column of its name.
QString insertSql(Sheet sheet)
{
    const QStringList cols = enteredColumns(sheet);
    QStringList params;
    for (const QString& c : cols) params << u':' + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(sheetTable(sheet), cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// The plain parameters carry the new values, the OLD_ ones the values read. ID is left out of both
// lists: it is never changed and is matched on its own.
QString updateSql(Sheet sheet)
{
    QStringList set, same;
    for (const QString& c : enteredColumns(sheet)) {
        if (c == QLatin1String("ID")) continue;
        set << QStringLiteral("%1 = :%1").arg(c);
        // A plain = is not true when both sides are null, so a row with any empty column would
        // never be found; this comparison treats two nulls as equal.
        same << QStringLiteral("%1 IS NOT DISTINCT FROM :OLD_%1").arg(c);
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE ID = :OLD_ID AND %3")
        .arg(sheetTable(sheet), set.join(QStringLiteral(", ")), same.join(QStringLiteral(" AND ")));
}

// Matches by key alone, without the column comparison that updateSql makes.
QString deleteSql(Sheet sheet)
{
    return QStringLiteral("DELETE FROM %1 WHERE ID = :OLD_ID").arg(sheetTable(sheet));
}

// Takes the current key, not the OLD_ one, and reads the computed columns along with the entered
// ones.
QString refreshSql(Sheet sheet)
{
    return QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(sheetTable(sheet));
}

}  // namespace vuk::payroll
