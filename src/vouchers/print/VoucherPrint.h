#pragma once
// Printing from the voucher entry form (F9 or the navigator's print button): every paper document the
// voucher on screen calls for, chosen by the accounts its lines debit and credit, each shown in its own
// window one after the other:
//   cash receipt / payment form            REPORTS/PHIEUTHU.FR3, PHIEUCHI.FR3
//   deposit-account treasury forms          XLS/C409KB, C402KBA1, C402KBC1 (.RTF), foreign currency C409KBX,
//                                           C402KBA1X
//   budget-withdrawal forms                 XLS/C202A1, C202B1, C301NS (.RTF)
//   stock receipt / issue forms             XLS/PHIEUNHAP, PHIEUXUAT (.RTF)
//   payment request, advance return form    REPORTS/PHIEUTT.FR3, PHIEUHU.FR3
// The RTF documents are merged from the one-row record mThamSo (unit, signatories, date, payee,
// treasury account, totals and words) and the document's lines, into a file of a private folder that
// the viewer removes when it closes.
#include <QString>
#include <map>
#include <memory>

#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "platform/fb/Decimal.h"

class TCtktForm2;
class TChonInGRFORM;
class TVukDMDFORM;

namespace rpt {
class Report;
}

namespace vuk::vouchers {

// One document the command produced: the routine that made it, its kind argument, the template, and
// either the prepared report or the merged file.
struct PrintedDocument {
    QString routine;
    int kind = 0;
    QString templateName;
    rpt::Report* report = nullptr;
    QString file;
};

// The windows a print shows; the program's own by default. Tests answer them instead.
class PrintOutput {
public:
    virtual ~PrintOutput() = default;
    // The number of copies, asked in the input box: its text when accepted, a null string when the
    // box was cancelled (Esc), which ends the print.
    virtual QString askCopies(const QString& caption, const QString& preset);
    // The budget-withdrawal choices; true on OK.
    virtual bool chooseBudgetForm(TChonInGRFORM& form);
    // A report in the preview, or a merged file in the document viewer (which removes it).
    virtual void show(const PrintedDocument& document);
};

class TCtktPrint {
public:
    TCtktPrint(TCtktForm2& form, PrintOutput& output);
    ~TCtktPrint();

    // The print command.
    void DBQZNavigator1BtnPrint();

    void PrintCashSlip(int kind, const QString& cashAccount);
    void PrintTreasuryForm(int kind, QString templateName);
    void PrintTreasuryFormX(int kind, QString templateName);
    void PrintBudgetForm(int cash, QString templateName, int formKind);
    void PrintStockSlip(int kind, const QString& templateName);
    void PrintPaymentRequest();
    void PrintAdvanceReturnSlip();

    // Clears the merge record and fills the fields every document shares from the voucher; `line` is
    // the voucher line the detail codes come from (the document's first line).
    void FillPrintHeader(int line = 0);

    ds::MemTable mThamSo, mUNC2, mInGr;
    ds::Query qInNX, qPhieuTT, qCheckIn, qInGr, qSum;
    // The test of the budget-withdrawal form being printed (1 to 8, as FINCT_TEST numbers them).
    int budgetTest = 0;

private:
    bool levelOne() const;
    // Lines on screen: a field of line `row`.
    QString lineText(int row, const char* field) const;
    fb::Decimal lineAmount(int row, const char* field) const;
    int lineCount() const;
    bool hasLine(const char* field, const QString& account) const;
    QString header(const char* field) const;
    QString catalogName(const QString& group, const QString& code) const;
    // Asks the copies; 0 (after "Chưa vào Số liên") when none were given.
    int askCopies(const QString& caption);
    bool loadReport(rpt::Report& rp, const QString& name);
    void setSlipVariables(rpt::Report& rp, const QString& tkNo, const QString& tkCo);
    // Merges XLS/<templateName> with mThamSo and `lines` (under `linesName`) and shows it.
    void RunPipeline(const QString& routine, int kind, const QString& templateName, ds::Dataset& lines,
                     const QString& linesName, int moneyDecimals);
    void setTaxBlock(bool vat, const QString& taxpayer, const QString& taxCode, const fb::Decimal& vatTotal);
    void setField(const char* name, const fb::Value& v);

    TCtktForm2& form_;
    PrintOutput& out_;
    // The payee of the header (DMDTTT), read by the header fill.
    std::map<QString, fb::Value> payee_;
};

// The hook the voucher form's print command runs.
void printVoucher(TCtktForm2& form);

// "3118,5111": `account` appended to a comma list unless the list already holds that whole account.
void addToAccountList(QString& list, const QString& account);

}  // namespace vuk::vouchers
