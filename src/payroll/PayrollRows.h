#pragma once
// The payroll's data model as the program sees it.
//
// Every month of the working year holds one row per employee in BLUONG (the retroactive sheet
// BTLINH2L has the same layout plus the month made up). A row says who the employee is, how the pay
// is based (a coefficient HSLUONG times the base wage, or a fixed amount TIENCONG), the days off and
// whether they reduce pay and contributions, the contribution rates of employer (..CQ) and employee
// (..CB), the salary posting with its analytic details, and the figures the payroll runs compute. The
// program never computes a salary: it writes only the entered columns and carries the computed ones.
//
// This unit holds the defaults of a new row and the rules that tie its fields together (the sheet
// applies them as boxes are left and when a row is saved), the payroll's system parameters, and the
// statements that read and write a sheet.
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "platform/fb/Decimal.h"

class TVukDMDFORM;

namespace ds {
class Dataset;
}

namespace vuk::payroll {

// The system parameters the payroll reads (a missing one reads as empty or 0).
struct PayrollParams {
    QString nhomDv, nhomClk, nhomCtmt, nhomPb, nhomMucC, nhomAtm;
    QString dkLuong;      // "C": every row needs a valid salary posting
    QString clkDv;        // chapter-type-item of new rows
    fb::Decimal mltt;     // the statutory base wage
    QString mlttRefused;  // the stored base wage when it is no number (mltt is 0 then)
    int ngayLvOd = 0;     // working days of a month after leave for illness
    int ngayLv = 0;       // working days of a month
    // the message of a stored count of days that is no whole number (the count is 0 then), for
    // NGAYLVOD and NGAYLV; empty when it reads
    QString ngayLvOdRefusal, ngayLvRefusal;

    static PayrollParams read(TVukDMDFORM& dm);
};

// The retroactive run a new row of the retroactive sheet belongs to.
struct RetroRun {
    int month = 0;
    int year = 0;
    fb::Decimal mltt;
};

// Social insurance rates (employer, employee) of a working year.
std::pair<int, int> socialInsuranceRates(int year);

// The defaults of a row just appended (all but the key, which the sheet draws from G_ID).
void applyNewRowDefaults(ds::Dataset& row, int month, int year, const QString& clkDv,
                         const RetroRun* retro = nullptr);

// Pay basis: zeroes the figures of the other basis. True when the pay is a coefficient ('1').
bool applyPayBasis(ds::Dataset& row);
// Leaving the coefficient: the insurance and attraction coefficients of 0 take it.
void applyCoefficient(ds::Dataset& row);
// Leaving the fixed amount: an insurance amount of 0 takes the larger of the amount and the base wage.
void applyFixedAmount(ds::Dataset& row, const fb::Decimal& mltt);
// Days off: with days off, empty flags are filled ('K' for the contributions beyond 13 days) and a
// base of 0 days takes ngayLvOd; without, the base becomes 0. True when there are days off.
bool applyDaysOff(ds::Dataset& row, int ngayLvOd);
// Whether the row has days off (the flags and the base are editable then).
bool hasDaysOff(const ds::Dataset& row);
bool isCoefficientPay(const ds::Dataset& row);

// The detail groups an account carries (NH_DT, NH_KM, NH_CTK of DMTK) and its on-/off-balance
// indicator; all empty for an unknown account.
struct AccountDetails {
    std::array<QString, 3> groups;
    int trongBang = 0;
    bool known = false;
    bool carries(int position) const { return !groups[position - 1].trimmed().isEmpty(); }
};
// At saving: the six stored detail groups follow the accounts; a detail the account does not carry
// is cleared with its group.
void applyDetailGroups(ds::Dataset& row, const AccountDetails& debit, const AccountDetails& credit);
// The group columns of the catalog codes (chapter-type-item, unit, programme, department, bank and
// the four contribution items) from the system parameters; an empty code clears its group.
void applyCodeGroups(ds::Dataset& row, const PayrollParams& params);

// One catalog code of a row and the group column and parameter that go with it.
struct CodeGroup {
    const char* code;
    const char* group;
    QString PayrollParams::*param;
};
const std::vector<CodeGroup>& codeGroups();

// --- statements ---
enum class Sheet { Monthly, Retroactive };
QString sheetTable(Sheet sheet);
// The columns the program writes (key, month, entered columns); the computed ones are never written.
QStringList enteredColumns(Sheet sheet);
const QStringList& computedColumns();
QString selectSql(Sheet sheet);
QString insertSql(Sheet sheet);
// Writes the entered columns of the row read, and only while the database still holds what was read:
// a row another user changed meanwhile is not overwritten (no row is found, the save fails).
QString updateSql(Sheet sheet);
QString deleteSql(Sheet sheet);
QString refreshSql(Sheet sheet);

}  // namespace vuk::payroll
