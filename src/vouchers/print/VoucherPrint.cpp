/*
 * Decides from a voucher's accounts which paper forms it needs and produces them one after
 * another. Cash slips, the advance return and the payment request are filled into a report;
 * treasury, budget and stock forms are merged from an RTF template with one header record,
 * mThamSo, and a set of rows. For the merged forms the order is fixed: FillPrintHeader rebuilds
 * the record and payee_, the form then edits in its amounts and tax block and posts, and
 * RunPipeline merges and shows the file. The forms share mThamSo, mUNC2 and payee_, so each one
 * refills what it uses.
 */
#include "vouchers/print/VoucherPrint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>

#include "controls/QZInpuBox.h"
#include "controls/Qzutility.h"
#include "controls/RandomPseudoWord.h"
#include "controls/SaveRunner.h"
#include "data/VoucherDocumentFields.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "forms/base/ViewDocForm.h"
#include "platform/data/Field.h"
#include "platform/docs/Merge.h"
#include "platform/docs/Output.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/Report.h"
#include "vouchers/CtktForm2.h"
#include "vouchers/print/ChonInGRFORM.h"

namespace vuk::vouchers {

using vuk::dm;

namespace {

using FT = fb::FieldType;

void say(const QString& text)
{
    QzMessageBox(mbOK, text, mtWarning, {mbOK}, kCaution);
}

// A prefix test, so "111" covers 1111 and 1112 alike. Where one exact account is meant, the code
// compares with == instead.
bool startsWith(const QString& account, const char* prefix)
{
    return account.startsWith(QLatin1String(prefix));
}

// Empty text is stored as null, so a field with nothing to print is null in the merge record and
// not an empty string.
fb::Value text(const QString& s)
{
    return s.isEmpty() ? fb::Value() : fb::Value(s);
}

// The merge record: the shared document fields and the voucher's own.
void defineMergeRecord(ds::MemTable& t)
{
    vuk::addVoucherDocumentFields(t);
    for (const char* f : {"TIEN_NT", "TIEN_RUT_NT"}) t.addField(QString::fromLatin1(f), FT::Decimal, 0, 4);
    t.addField(QStringLiteral("TM_KB"), FT::Boolean);
}

}  // namespace

// Keeps a comma-separated list of distinct accounts in the order they are met. Blank accounts are
// dropped.
void addToAccountList(QString& list, const QString& account)
{
    const QString a = account.trimmed();
    if (a.isEmpty()) return;
    // Whole entries are compared, not substrings: with "1111,5111" in the list, "1111 " is trimmed
    // and found, while "511" is new and gives "1111,5111,511".
    if (list.split(u',').contains(a)) return;
    if (!list.isEmpty()) list += u',';
    list += a;
}

// --- the program's windows ---

QString PrintOutput::askCopies(const QString& caption, const QString& preset)
{
    TQZInpuBox box;
    box.FormCapTion = caption;
    box.LabelCaption = QStringLiteral("Số liên");
    box.Value = preset;
    // Esc (or the window closed) cancels the print: no number, nothing asked again
    if (!box.Execute()) return QString();
    // An accepted but empty box has to differ from a cancelled one, so a null value becomes an
    // empty, non-null string. TCtktPrint::askCopies stays silent on null and warns on empty.
    return box.Value.isNull() ? QStringLiteral("") : box.Value;
}

bool PrintOutput::chooseBudgetForm(TChonInGRFORM& form)
{
    return form.exec() == QDialog::Accepted;
}

void PrintOutput::show(const PrintedDocument& doc)
{
    // A document is either a prepared report or a merged file. The report belongs to the method
    // that built it and is only borrowed here.
    if (doc.report) {
        rpt::showPreview(doc.report->prepared(), QApplication::activeWindow());
        return;
    }
    TViewDocForm v(QApplication::activeWindow());
    v.FileOffice = doc.file;
    v.FileExt = QStringLiteral("RTF");
    v.exec();
}

// --- the command ---

TCtktPrint::TCtktPrint(TCtktForm2& form, PrintOutput& output)
    : qInNX(dm().Cnn),
      qPhieuTT(dm().Cnn),
      qCheckIn(dm().Cnn),
      qInGr(dm().Cnn),
      qSum(dm().Cnn),
      form_(form),
      out_(output)
{
    mThamSo.setObjectName(QStringLiteral("mThamSo"));
    // The fields are defined once, here; FillPrintHeader opens the table on first use and
    // afterwards only empties it.
    defineMergeRecord(mThamSo);
    mUNC2.setObjectName(QStringLiteral("mUNC2"));
    mUNC2.addField(QStringLiteral("DIEN_GIAI"), FT::String);
    // One row layout serves both treasury forms: PrintTreasuryForm fills TIEN and TIEN_RUT,
    // PrintTreasuryFormX fills TIEN_NT and TIEN_RUT_NT.
    for (const char* f : {"TIEN", "TIEN_VAT", "TIEN_RUT", "TIEN_NT", "TIEN_RUT_NT"})
        mUNC2.addField(QString::fromLatin1(f), FT::Decimal, 0, 4);
    qPhieuTT.setSql(QStringLiteral(
        "select NOI_DUNG, TK_NO, TK_CO, PS_NO, PS_CO, TIEN, LOAI from PPHIEUTT(:PNOCO, :PTK, :PSTT_REC)"));
    // TMPINCT2 holds the rows of one budget form. PrintBudgetForm runs PINGR first and then reads
    // this query and the sums below in the same transaction.
    qInGr.setSql(QStringLiteral(
        "SELECT * FROM TMPINCT2 ORDER BY MA_NV, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, NOI_DUNG"));
    qSum.setSql(QStringLiteral(
        "SELECT SUM(TIEN) AS TIEN, SUM(TIEN_VAT) AS TIEN_VAT, SUM(TIEN_RUT) AS TIEN_RUT FROM TMPINCT2"));
    // The in-memory copy of the rows goes under the name of the query it is loaded from.
    mInGr.setObjectName(QStringLiteral("qInGr"));
}

TCtktPrint::~TCtktPrint() = default;

// The mere presence of CAP1.TXT is the switch; its content is not read. It turns on the 1122 forms
// and the foreign-currency cash slips, and changes the unit's name and code in the merge record.
// The file name is joined to appPath without a separator, so appPath has to end with one.
bool TCtktPrint::levelOne() const
{
    return QFile::exists(dm().appPath + QStringLiteral("CAP1.TXT"));
}

// A closed line dataset counts as no lines, so the loops over the lines simply do not run.
int TCtktPrint::lineCount() const
{
    return form_.qCtkt_d.isActive() ? form_.qCtkt_d.recordCount() : 0;
}

// Reads a line by its zero-based row. An unknown field, a row out of range and a null all give an
// empty string, which lets callers pass row 0 of an empty voucher or -1 for no current line.
QString TCtktPrint::lineText(int row, const char* field) const
{
    const ds::Field* f = form_.qCtkt_d.findField(QString::fromLatin1(field));
    if (!f || row < 0 || row >= lineCount()) return {};
    const fb::Value& v = form_.qCtkt_d.valueAt(row, f->index());
    return v.isNull() ? QString() : v.toString();
}

// The same tolerance as lineText, with zero in place of the empty string, so a missing amount adds
// nothing to a total.
fb::Decimal TCtktPrint::lineAmount(int row, const char* field) const
{
    const ds::Field* f = form_.qCtkt_d.findField(QString::fromLatin1(field));
    if (!f || row < 0 || row >= lineCount()) return {};
    const fb::Value& v = form_.qCtkt_d.valueAt(row, f->index());
    return v.isNull() ? fb::Decimal() : v.toDecimal();
}

// The account has to be equal as a whole: a line on 11111 does not count as one on 1111.
bool TCtktPrint::hasLine(const char* field, const QString& account) const
{
    for (int r = 0; r < lineCount(); ++r)
        if (lineText(r, field) == account) return true;
    return false;
}

QString TCtktPrint::header(const char* field) const
{
    const ds::Field* f = form_.qCtkt_h.findField(QString::fromLatin1(field));
    return f && !form_.qCtkt_h.isEmpty() ? f->asString() : QString();
}

// A catalogue code is identified by working year, group and code together, so the group from the
// same line must come with it. A blank code returns at once without a query, and an unknown one
// gives an empty name.
QString TCtktPrint::catalogName(const QString& group, const QString& code) const
{
    if (code.trimmed().isEmpty()) return {};
    const auto row = dm().Cnn.selectOne(
        QStringLiteral("SELECT TEN_HIEU FROM DM WHERE NAM = :Y AND STT_NH = :G AND MA_HIEU = :M"),
        {{QStringLiteral("Y"), fb::Value(int(dm().M_Nam))},
         {QStringLiteral("G"), fb::Value(group)},
         {QStringLiteral("M"), fb::Value(code.trimmed())}});
    return row ? row->value(0).toString() : QString();
}

// Returns the number of copies, where 0 tells the caller not to print. Cancelling is silent; a
// blank, "abc", "0" or "-1" brings the warning first.
int TCtktPrint::askCopies(const QString& caption)
{
    bool ok = false;
    const QString typed = out_.askCopies(caption, QStringLiteral("2"));
    if (typed.isNull()) return 0;  // cancelled
    const int n = typed.trimmed().toInt(&ok);
    if (!ok || n <= 0) {
        say(QStringLiteral("Chưa vào Số liên"));
        return 0;
    }
    return n;
}

bool TCtktPrint::loadReport(rpt::Report& rp, const QString& name)
{
    // A missing template is told apart from one that fails to load, so that the message can name
    // the path where the file was expected.
    if (rpt::Report::resolveTemplate(name).isEmpty()) {
        QString file = name;
        file.replace(u'\\', u'/');
        // The template folder already stands for "reports", so that part is cut from the name
        // shown: "reports\PHIEUHU.FR3" becomes "reports/PHIEUHU.FR3" and, without its first 8
        // characters, PHIEUHU.FR3.
        if (file.startsWith(QLatin1String("reports/"), Qt::CaseInsensitive)) file = file.mid(8);
        say(QStringLiteral("File: ") + QDir(rpt::Report::templateDir()).filePath(file) +
            QStringLiteral(" không có!"));
        return false;
    }
    if (!rp.load(name)) {
        say(QStringLiteral("Error load:\n") + rp.errorString());
        return false;
    }
    return true;
}

// The record must be in append or edit state. FillPrintHeader ends with a post, so a form calls
// mThamSo.edit() before it sets fields of its own.
void TCtktPrint::setField(const char* name, const fb::Value& v)
{
    mThamSo.field(QString::fromLatin1(name)).setValue(v);
}

void TCtktPrint::DBQZNavigator1BtnPrint()
{
    if (form_.qCtkt_h.isEmpty()) {
        QzMessageBox(mbOK, QStringLiteral("Không in cho loại phiếu này"), mtWarning, {mbOK}, kCaution);
        return;
    }
    // Records that some form applied to the voucher, not that paper came out: a form the user
    // cancels still counts, and the closing message is then not shown.
    bool printed = false;
    // 1. cash forms, from the lines on screen
    struct Cash {
        int kind;
        const char* field;
        const char* account;
    };
    // Kind 1 is a receipt, with cash on the debit side, and kind 2 a payment, with cash on the
    // credit side. The four tests are independent: a line with debit 1112 and credit 1111 gives a
    // receipt for 1112 and then a payment for 1111.
    for (const Cash& c : {Cash{1, "TK_NO", "1111"}, Cash{1, "TK_NO", "1112"}, Cash{2, "TK_CO", "1111"},
                          Cash{2, "TK_CO", "1112"}})
        if (hasLine(c.field, QString::fromLatin1(c.account))) {
            PrintCashSlip(c.kind, QString::fromLatin1(c.account));
            printed = true;
        }
    // 2, 3. treasury forms of the deposit accounts: the lines from the first to the last on the account
    const auto span = [this](const char* field, const QString& account, int* first, int* last) {
        *first = -1;
        // Rows between the first and the last hit may be on other accounts, so the loops that use
        // the span test the account of each row again.
        for (int r = 0; r < lineCount(); ++r)
            if (lineText(r, field) == account) {
                if (*first < 0) *first = r;
                *last = r;
            }
        return *first >= 0;
    };
    int first = 0, last = 0;
    if (span("TK_CO", QStringLiteral("1121"), &first, &last)) {
        bool cash = false, order = false;
        // The debit side splits the withdrawals: 111 means cash drawn, anything else a payment
        // order. One voucher can hold both, for example lines with debit 1111 and debit 3311, and
        // then both forms are printed.
        for (int r = first; r <= last; ++r) {
            if (!startsWith(lineText(r, "TK_CO"), "1121")) continue;
            (startsWith(lineText(r, "TK_NO"), "111") ? cash : order) = true;
        }
        if (cash) PrintTreasuryForm(1, QStringLiteral("C409KB.RTF"));
        // For kind 2 the name given here is replaced inside PrintTreasuryForm, which chooses the
        // template by whether the lines carry tax.
        if (order) PrintTreasuryForm(2, QStringLiteral("C402KB.RTF"));
        printed = printed || cash || order;
    }
    if (span("TK_NO", QStringLiteral("1121"), &first, &last)) {
        bool deposit = false;
        for (int r = first; r <= last; ++r)
            if (startsWith(lineText(r, "TK_NO"), "1121") && startsWith(lineText(r, "TK_CO"), "111"))
                deposit = true;
        // One cash line in the span is enough; PrintTreasuryForm gathers the lines of the form
        // itself.
        if (deposit) {
            PrintTreasuryForm(3, QStringLiteral("C409KB.RTF"));
            printed = true;
        }
    }
    // The level is tested first, so other installations do not look for 1122 at all.
    if (levelOne() && span("TK_CO", QStringLiteral("1122"), &first, &last)) {
        bool cash = false, order = false;
        for (int r = first; r <= last; ++r) {
            if (!startsWith(lineText(r, "TK_CO"), "1122")) continue;
            (startsWith(lineText(r, "TK_NO"), "111") ? cash : order) = true;
        }
        if (cash) PrintTreasuryFormX(1, QStringLiteral("C409KBX.RTF"));
        if (order) PrintTreasuryFormX(2, QStringLiteral("C402KBX.RTF"));
        printed = printed || cash || order;
    }
    // 4. budget-withdrawal forms, from the saved lines
    const fb::Value sttRec(form_.qCtkt_h.field(QStringLiteral("STT_REC")).asInt64());
    qCheckIn.close();
    // FINCT_TEST classes a line by its two accounts. DISTINCT and the set leave one entry per
    // class, so several lines of a class share one form.
    qCheckIn.setSql(
        QStringLiteral("SELECT DISTINCT FINCT_TEST(TK_NO, TK_CO) AS PTEST FROM CTKT_D "
                       "WHERE STT_REC = :PSTT_REC"));
    qCheckIn.setParam(QStringLiteral("PSTT_REC"), sttRec);
    qCheckIn.open();
    std::set<int> tests;
    for (qCheckIn.first(); !qCheckIn.eof(); qCheckIn.next()) tests.insert(qCheckIn.field(0).asInt());
    qCheckIn.close();
    // Classes 1 to 8 have a form, and any other value prints nothing.
    for (int t = 1; t <= 8; ++t) {
        if (!tests.count(t)) continue;
        // PrintBudgetForm reads this member to pass the class to PINGR and to find the form's
        // first saved line, so it has to be set before the call.
        budgetTest = t;
        form_.U_CDDKTT = t >= 5;
        // The class number fixes the form: 5 and above set U_CDDKTT, 1, 2, 5 and 6 are cash, and
        // odd numbers use C202. Class 6 therefore gives U_CDDKTT true, cash, and C301NS.RTF with
        // form kind 2.
        const bool cash = t == 1 || t == 2 || t == 5 || t == 6;
        const bool c202 = t % 2 == 1;
        PrintBudgetForm(cash ? 1 : 0, c202 ? QStringLiteral("C202NS.RTF") : QStringLiteral("C301NS.RTF"),
                        c202 ? 1 : 2);
        printed = true;
    }
    // 5. stock forms, from the saved lines
    const auto savedLine = [&](const char* column) {
        // The underscore in the pattern asks for at least one character after 15, so 152 and 1531
        // both match. A column name cannot be a parameter, so it is put into the text; it comes
        // from the two literals below.
        return dm()
            .Cnn
            .selectOne(QStringLiteral("SELECT FIRST 1 1 FROM CTKT_D WHERE STT_REC = :P AND %1 LIKE '15_%'")
                           .arg(QLatin1String(column)),
                       {{QStringLiteral("P"), sttRec}})
            .has_value();
    };
    // Stock on the credit side is an issue and on the debit side a receipt. A move between two
    // stock accounts meets both tests and prints both slips, the issue first.
    if (savedLine("TK_CO")) {
        PrintStockSlip(2, QStringLiteral("PHIEUXUAT.RTF"));
        printed = true;
    }
    if (savedLine("TK_NO")) {
        PrintStockSlip(1, QStringLiteral("PHIEUNHAP.RTF"));
        printed = true;
    }
    // 6. payment request and advance return form
    if (dm().GetSysvarString(QStringLiteral("INPHIEUTT")) == QLatin1String("C")) {
        PrintPaymentRequest();
        printed = true;
    }
    // The return slip is optional: without its template the step is skipped silently, where
    // loadReport would have shown a message.
    if (!rpt::Report::resolveTemplate(QStringLiteral("reports\\PHIEUHU.FR3")).isEmpty()) {
        for (const char* a : {"341", "312", "3118", "3318"})
            if (hasLine("TK_CO", QString::fromLatin1(a))) {
                PrintAdvanceReturnSlip();
                printed = true;
                // One slip covers the lines of all four accounts, so the first match ends the
                // search.
                break;
            }
    }
    if (!printed)
        QzMessageBox(mbOK, QStringLiteral("Không in cho loại phiếu này"), mtWarning, {mbOK}, kCaution);
}

// --- cash forms ---

void TCtktPrint::setSlipVariables(rpt::Report& rp, const QString& tkNo, const QString& tkCo)
{
    const QDate day = form_.qCtkt_h.field(QStringLiteral("NGAY_CT")).asDate();
    rp.setVariable(QStringLiteral("ThoiGian"),
                   QStringLiteral("Ngày %1 tháng %2 năm %3").arg(day.day()).arg(day.month()).arg(day.year()));
    rp.setVariable(QStringLiteral("So_Ct"), header("SO_CT"));
    rp.setVariable(QStringLiteral("So_CtGOC"), header("SO_CTGOC"));
    rp.setVariable(QStringLiteral("So_Ctgs"), header("SO_CTGS"));
    rp.setVariable(QStringLiteral("Ong_ba"), header("ONG_BA"));
    rp.setVariable(QStringLiteral("Dien_Giai"), header("DIEN_GIAI"));
    QString diaChi = header("DIA_CHI");
    // With no address on the voucher, the name of the unit on the last line stands in for it. A
    // voucher without lines keeps the address blank.
    if (diaChi.trimmed().isEmpty() && lineCount() > 0)
        diaChi = catalogName(lineText(lineCount() - 1, "NHOM_DV"), lineText(lineCount() - 1, "MA_DV"));
    rp.setVariable(QStringLiteral("Dia_Chi"), diaChi);
    rp.setVariable(QStringLiteral("Tk_No"), tkNo);
    rp.setVariable(QStringLiteral("Tk_Co"), tkCo);
    // Pairs of report variable and system setting. The names differ in places: MSNS is read from
    // MSDVSDNS, and the unit's own DIA_CHI goes to DIA_CHIDV because Dia_Chi already holds the
    // address of the payee.
    for (const auto& [var, key] : {std::pair{"Ten_TTDv", "TEN_TTDV"},
                                   {"Ten_KTT", "TEN_KTT"},
                                   {"TTDv", "TTDV"},
                                   {"KTT", "KTT"},
                                   {"Ten_Tq", "TEN_TQ"},
                                   {"Ten_cq2", "M_TEN_CQ2"},
                                   {"MSNS", "MSDVSDNS"},
                                   {"DIA_CHIDV", "DIA_CHI"}})
        rp.setVariable(QString::fromLatin1(var), dm().GetSysvarString(QString::fromLatin1(key)));
    rp.setVariable(QStringLiteral("Ten_NLB"), dm().M_HO_TEN);
}

// Prints one slip for one cash account, with the lines of that account summed and their other
// sides listed. Kind decides which side is the cash side, so the rest of the method is the same
// for receipts and payments.
void TCtktPrint::PrintCashSlip(int kind, const QString& cashAccount)
{
    // On 1112 at level one the slip is in foreign currency: it sums TIEN_NT and spells the total
    // in dollars. Otherwise 1112 is printed from TIEN in đồng, like 1111.
    const bool usd = cashAccount == QLatin1String("1112") && levelOne();
    const char* cashSide = kind == 1 ? "TK_NO" : "TK_CO";
    const char* contraSide = kind == 1 ? "TK_CO" : "TK_NO";
    fb::Decimal total;
    QString contra;
    // Two receipt lines on 1111, 100 from 5111 and 50 from 3111, give a total of 150 and the
    // contra list "5111,3111".
    for (int r = 0; r < lineCount(); ++r) {
        if (lineText(r, cashSide).trimmed() != cashAccount) continue;
        total += lineAmount(r, usd ? "TIEN_NT" : "TIEN");
        addToAccountList(contra, lineText(r, contraSide));
    }
    const int copies = askCopies(kind == 1 ? QStringLiteral("In phiếu thu") : QStringLiteral("In phiếu chi"));
    if (!copies) return;
    rpt::Report rp;
    const QString name = kind == 1 ? QStringLiteral("PHIEUTHU.FR3") : QStringLiteral("PHIEUCHI.FR3");
    if (!loadReport(rp, name)) return;
    // The number of copies is a property of the page; it is set on the first page, provided the
    // template has one.
    if (rp.pageCount() > 0) rp.page(0)->copies = copies;
    // The arguments are debit and then credit, so the cash account and the contra list change
    // places with the kind.
    setSlipVariables(rp, kind == 1 ? cashAccount : contra, kind == 1 ? contra : cashAccount);
    rp.setVariable(QStringLiteral("Tien"), total.toString());
    rp.setVariable(QStringLiteral("DVT_Tien"), usd ? QStringLiteral("USD") : QStringLiteral("đồng"));
    rp.setVariable(QStringLiteral("Tien_chu"), usd ? AmountToWordsUSD(total) : AmountToWords(total));
    if (!rp.prepare()) {
        say(QStringLiteral("Error load:\n") + rp.errorString());
        return;
    }
    // The report is local to this method and is passed by address, so whoever shows it must be
    // done with it before this method returns.
    out_.show({QStringLiteral("PrintCashSlip"), kind, name, &rp, {}});
}

// Sums the lines that credit an advance account into one slip, with the distinct debit accounts
// listed. The voucher is not split by account, unlike the cash slips.
void TCtktPrint::PrintAdvanceReturnSlip()
{
    fb::Decimal total;
    QString debit, credit;
    for (int r = 0; r < lineCount(); ++r) {
        const QString tkCo = lineText(r, "TK_CO");
        credit = tkCo;
        // Lines are taken by prefix, so once the slip is printed a sub-account such as 3412 adds
        // to the total as well.
        if (!startsWith(tkCo, "312") && !startsWith(tkCo, "3118") && !startsWith(tkCo, "341") &&
            !startsWith(tkCo, "3318"))
            continue;
        total += lineAmount(r, "TIEN");
        addToAccountList(debit, lineText(r, "TK_NO"));
    }
    const int copies = askCopies(QStringLiteral("Phiếu hoàn chứng từ"));
    if (!copies) return;
    rpt::Report rp;
    const QString name = QStringLiteral("reports\\PHIEUHU.FR3");
    if (!loadReport(rp, name)) return;
    if (rp.pageCount() > 0) rp.page(0)->copies = copies;
    setSlipVariables(rp, debit, credit.trimmed());
    rp.setVariable(QStringLiteral("Tien"), total.toString());
    rp.setVariable(QStringLiteral("Tien_chu"), AmountToWords(total));
    if (!rp.prepare()) {
        say(QStringLiteral("Error load:\n") + rp.errorString());
        return;
    }
    out_.show({QStringLiteral("PrintAdvanceReturnSlip"), 0, QStringLiteral("PHIEUHU.FR3"), &rp, {}});
}

// --- the merge record ---

void TCtktPrint::FillPrintHeader(int line)
{
    TVukDMDFORM& dm = vuk::dm();
    const QDate day = form_.qCtkt_h.field(QStringLiteral("NGAY_CT")).asDate();
    // The table holds a single record, rebuilt from nothing for each form, so no amount or tax
    // field of the previous form can carry over.
    if (!mThamSo.isActive()) mThamSo.open();
    mThamSo.emptyTable();
    mThamSo.append();
    const auto sys = [&](const char* key) { return text(dm.GetSysvarString(QString::fromLatin1(key))); };
    setField("TEN_CQ1", text(dm.GetSysvarString(QStringLiteral("M_TEN_CQ1")).toUpper()));
    setField("TEN_CQ2", sys("M_TEN_CQ2"));
    setField("MA_DVSDNS", sys("MSNS"));
    setField("DIA_CHIDV", sys("DIA_CHI"));
    for (const char* k : {"NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"}) setField(k, sys(k));
    setField("TEN_NLB", text(dm.M_HO_TEN));
    // Without a valid date these four fields are left unset.
    if (day.isValid()) {
        setField("NGAY", fb::Value(day.day()));
        setField("THANG", fb::Value(day.month()));
        setField("NAM", fb::Value(day.year()));
        setField("NIEN_DO", fb::Value(day.year()));
    }
    // the unit's treasury account, a code of the group NHOM_TK
    const auto kb = dm.Cnn.selectOne(
        QStringLiteral(
            "SELECT MA_HIEU, TEN_HIEU, TEN_DV, MSNS FROM DM WHERE NAM = :Y AND STT_NH = :G AND MA_HIEU = :M"),
        {{QStringLiteral("Y"), fb::Value(int(dm.M_Nam))},
         {QStringLiteral("G"), fb::Value(dm.GetSysvarString(QStringLiteral("NHOM_TK")))},
         {QStringLiteral("M"), fb::Value(header("TK_DV").trimmed())}});
    setField("SO_CT", text(header("SO_CT")));
    setField("SO_CTGS", text(header("SO_CTGS")));
    const ds::Field& goc = form_.qCtkt_h.field(QStringLiteral("SO_CTGOC"));
    // A null is passed on as null; read as a number it could be printed as a count of its own.
    setField("SO_CTGOC", goc.isNull() ? fb::Value() : fb::Value(goc.asInt()));
    setField("TK_KB", kb ? kb->value(0) : fb::Value());
    setField("TEN_KB", kb ? kb->value(1) : fb::Value());
    // This replaces the TEN_CQ2 and MA_DVSDNS set above with those of the treasury account, so it
    // has to come after them. When the account is not in the catalogue, both become null.
    if (levelOne()) {
        setField("TEN_CQ2", kb ? kb->value(2) : fb::Value());
        setField("MA_DVSDNS", kb ? kb->value(3) : fb::Value());
    }
    setField("MA_CO1", text(lineText(line, "MA_CO1")));
    setField("TEN_CO1", text(catalogName(lineText(line, "NHOM_CO1"), lineText(line, "MA_CO1"))));
    setField("DIA_CHI", text(header("DIA_CHI")));
    setField("ONG_BA", text(UpperCaseVN(header("ONG_BA"))));
    payee_.clear();
    const auto payee = dm.Cnn.selectOne(
        QStringLiteral(
            "SELECT MA_QHNS, MA_CTMTDT, MA_NDKT, CHUONG, CQ_THU, MA_CQTHU, KBNN_HT, SO_CMND FROM DMDTTT "
            "WHERE NAM = :Y AND MA_HIEU = :M"),
        {{QStringLiteral("Y"), fb::Value(int(dm.M_Nam))},
         {QStringLiteral("M"), fb::Value(header("MA_DTTT").trimmed())}});
    const char* payeeFields[] = {"MA_QHNS", "MA_CTMTDT", "MA_NDKT", "CHUONG",
                                 "CQ_THU",  "MA_CQTHU",  "KBNN_HT", "SO_CMND"};
    // The array names the columns in the order of the SELECT, so the two must be changed together.
    // All eight keys are entered even when the payee is unknown, with null values.
    for (int i = 0; i < 8; ++i)
        payee_[QString::fromLatin1(payeeFields[i])] = payee ? payee->value(i) : fb::Value();
    setField("MA_CTMT", text(lineText(0, "MA_CTMT")));
    setField("TEN_CTMT", text(catalogName(lineText(0, "NHOM_CTMT"), lineText(0, "MA_CTMT"))));
    setField("SO_TK", text(header("SO_TK")));
    setField("TAI_NH", text(header("TAI_NH")));
    setField("SO_CM", text(header("SO_CM")));
    const ds::Field& ngayCm = form_.qCtkt_h.field(QStringLiteral("NGAY_CM"));
    setField("NGAY_CM", ngayCm.isNull() ? fb::Value() : fb::Value(ngayCm.asDate()));
    setField("MA_QHNS", payee_[QStringLiteral("MA_QHNS")]);
    setField("MA_CTMTDT", payee_[QStringLiteral("MA_CTMTDT")]);
    setField("DIEN_GIAI", text(header("DIEN_GIAI")));
    // The record is left posted; each form opens it again with edit() to add its amounts.
    mThamSo.post();
}

// Fills the tax part of the record, or sets it to null when there is no tax, so that the form
// shows blanks and not zeros. It reads payee_, so FillPrintHeader has to run first.
void TCtktPrint::setTaxBlock(bool vat, const QString& taxpayer, const QString& taxCode,
                             const fb::Decimal& vatTotal)
{
    const auto payee = [&](const char* f) { return vat ? payee_[QString::fromLatin1(f)] : fb::Value(); };
    setField("TEN_DTNT", vat ? text(taxpayer) : fb::Value());
    setField("TIEN_CHU1", vat ? text(AmountToWords(vatTotal)) : fb::Value());
    for (const char* f : {"MA_NDKT", "CHUONG", "CQ_THU", "MA_CQTHU", "KBNN_HT"}) setField(f, payee(f));
    setField("TIEN_VAT", vat ? fb::Value(vatTotal) : fb::Value());
    setField("MST", vat ? text(taxCode) : fb::Value());
}

// The common end of the merged forms: find the template, create the output file, merge, show. The
// caller must have posted mThamSo and opened the rows, and moneyDecimals is 0 for đồng and 2 for
// foreign currency.
void TCtktPrint::RunPipeline(const QString& routine, int kind, const QString& templateName,
                             ds::Dataset& lines, const QString& linesName, int moneyDecimals)
{
    const QDir xls(dm().appPath + QStringLiteral("XLS"));
    QString path = xls.filePath(templateName);
    // The name is matched without regard to case, so C202b1.rtf on disk serves for C202B1.RTF
    // where the file system tells them apart. With no match the plain path stays and is named in
    // the message.
    for (const QFileInfo& f : xls.entryInfoList(QDir::Files))
        if (f.fileName().compare(templateName, Qt::CaseInsensitive) == 0) path = f.filePath();
    if (!QFile::exists(path)) {
        say(QStringLiteral("File: ") + path + QStringLiteral(" không có!"));
        return;
    }
    QString error;
    const QString file = docs::createDocumentFile([] { return QStringLiteral("T") + RandomPseudoWord(19); },
                                                  QStringLiteral("rtf"), &error);
    if (file.isEmpty()) {
        say(error);
        return;
    }
    const rpt::DatasetSource record(mThamSo), rows(lines);
    // The template reaches the data by these names: THAMSO for the single record and linesName for
    // the rows.
    if (!docs::mergeRtf(path, {{QStringLiteral("THAMSO"), &record}, {linesName, &rows}}, {moneyDecimals},
                        file, &error)) {
        // A failed merge leaves no half-written document behind. After a success the file stays,
        // because the viewer is given its path.
        QFile::remove(file);
        say(QStringLiteral("Error load:\n") + error);
        return;
    }
    // The null report sends PrintOutput::show to the document viewer.
    out_.show({routine, kind, templateName, nullptr, file});
}

// --- treasury forms of the deposit account ---

void TCtktPrint::PrintTreasuryForm(int kind, QString templateName)
{
    // The rows are gathered afresh for each form, since one voucher can print several treasury
    // forms in turn from the same table.
    if (!mUNC2.isActive()) mUNC2.open();
    mUNC2.emptyTable();
    fb::Decimal amount, vat;
    int firstTaken = -1;
    for (int r = 0; r < lineCount(); ++r) {
        const QString tkNo = lineText(r, "TK_NO"), tkCo = lineText(r, "TK_CO");
        // Kind 3 is cash paid in: debit 1121, credit 111. Kinds 1 and 2 both credit 1121, and the
        // comparison with (kind == 1) shares those lines out: a debit on 111 goes to kind 1, any
        // other debit to kind 2, so no line is on both forms.
        const bool taken =
            kind == 3 ? tkNo.trimmed() == QLatin1String("1121") && startsWith(tkCo, "111")
                      : tkCo.trimmed() == QLatin1String("1121") && (startsWith(tkNo, "111") == (kind == 1));
        if (!taken) continue;
        if (firstTaken < 0) firstTaken = r;
        const fb::Decimal tien = lineAmount(r, "TIEN"), tienVat = lineAmount(r, "TIEN_VAT");
        const QString noiDung = lineText(r, "NOI_DUNG");
        mUNC2.append();
        // A line without a text of its own is printed with the description of the voucher.
        mUNC2.field(QStringLiteral("DIEN_GIAI"))
            .setValue(text(noiDung.trimmed().isEmpty() ? header("DIEN_GIAI") : noiDung));
        mUNC2.field(QStringLiteral("TIEN")).setValue(fb::Value(tien));
        mUNC2.field(QStringLiteral("TIEN_VAT")).setValue(fb::Value(tienVat));
        // The amount includes the tax: a line of 1,100,000 with 100,000 of tax shows 1,000,000
        // here.
        mUNC2.field(QStringLiteral("TIEN_RUT")).setValue(fb::Value(tien - tienVat));
        mUNC2.post();
        amount += tien;
        vat += tienVat;
    }
    if (kind == 2)
        templateName = vat > fb::Decimal() ? QStringLiteral("C402KBC1.RTF") : QStringLiteral("C402KBA1.RTF");
    // This has to come before the fields below, since it empties the record. If no line was taken,
    // firstTaken is still -1 and row 0 is used.
    FillPrintHeader(std::max(firstTaken, 0));
    mThamSo.edit();
    setField("TIEN_SO", fb::Value(amount));
    setField("TIEN", fb::Value(amount));
    setField("TIEN_RUT", fb::Value(amount - vat));
    setField("TIEN_CHU", text(AmountToWords(amount)));
    setField("TIEN_CHU2", text(AmountToWords(amount - vat)));
    const bool unitPays = kind == 2;
    // On a payment order the unit itself is the taxpayer; on the cash forms it is the payee, with
    // SO_CMND in the place of the tax code.
    setTaxBlock(!vat.isZero(),
                unitPays ? dm().GetSysvarString(QStringLiteral("M_TEN_CQ2")) : UpperCaseVN(header("ONG_BA")),
                unitPays ? dm().GetSysvarString(QStringLiteral("MSDVSDNS"))
                         : payee_[QStringLiteral("SO_CMND")].toString(),
                vat);
    mThamSo.post();
    // Appending left the table on its last row, so it is put back to the first before the merge.
    mUNC2.first();
    RunPipeline(QStringLiteral("PrintTreasuryForm"), kind, templateName, mUNC2, QStringLiteral("UNC2"), 0);
}

// The counterpart of PrintTreasuryForm for account 1122. It works on TIEN_NT and has no tax, so
// the full and the net amount are equal in the rows, the totals and the words.
void TCtktPrint::PrintTreasuryFormX(int kind, QString templateName)
{
    if (!mUNC2.isActive()) mUNC2.open();
    mUNC2.emptyTable();
    fb::Decimal amount;
    int firstTaken = -1;
    for (int r = 0; r < lineCount(); ++r) {
        // Again the debit side decides: kind 1 takes the lines with a debit on 111, kind 2 the
        // others.
        if (lineText(r, "TK_CO").trimmed() != QLatin1String("1122") ||
            startsWith(lineText(r, "TK_NO"), "111") != (kind == 1))
            continue;
        if (firstTaken < 0) firstTaken = r;
        const fb::Decimal nt = lineAmount(r, "TIEN_NT");
        const QString noiDung = lineText(r, "NOI_DUNG");
        mUNC2.append();
        mUNC2.field(QStringLiteral("DIEN_GIAI"))
            .setValue(text(noiDung.trimmed().isEmpty() ? header("DIEN_GIAI") : noiDung));
        mUNC2.field(QStringLiteral("TIEN_NT")).setValue(fb::Value(nt));
        mUNC2.field(QStringLiteral("TIEN_VAT")).setValue(fb::Value(fb::Decimal()));
        mUNC2.field(QStringLiteral("TIEN_RUT_NT")).setValue(fb::Value(nt));
        mUNC2.post();
        amount += nt;
    }
    if (kind == 2) templateName = QStringLiteral("C402KBA1X.RTF");
    FillPrintHeader(std::max(firstTaken, 0));
    mThamSo.edit();
    setField("TIEN_SO", fb::Value(amount));
    setField("TIEN_NT", fb::Value(amount));
    setField("TIEN_RUT_NT", fb::Value(amount));
    setField("TIEN_CHU", text(AmountToWordsUSD(amount)));
    setField("TIEN_CHU2", text(AmountToWordsUSD(amount)));
    // The tax fields are set to null, and with false the other arguments are not used.
    setTaxBlock(false, {}, {}, {});
    mThamSo.post();
    mUNC2.first();
    // Foreign amounts are printed with two decimals, where the đồng forms use none.
    RunPipeline(QStringLiteral("PrintTreasuryFormX"), kind, templateName, mUNC2, QStringLiteral("UNC2"), 2);
}

// --- budget-withdrawal forms ---

void TCtktPrint::PrintBudgetForm(int cash, QString templateName, int formKind)
{
    TVukDMDFORM& dm = vuk::dm();
    const int advance = form_.qCtkt_h.field(QStringLiteral("TAM_UNG")).asInt();
    TChonInGRFORM choice(QApplication::activeWindow());
    choice.chkInBangKe->setChecked(true);
    // Cancelling skips this form alone; the caller goes on to the next class of lines.
    if (!out_.chooseBudgetForm(choice)) return;
    // The marks are copies because the choice may reverse them: with "mark what does not apply",
    // cash 1 and advance 0 become 0 and 1. The cash argument keeps its real value, which the tax
    // block needs further down.
    int cashMark = cash, advanceMark = advance;
    if (choice.opDanhDau.index() == 1) {
        cashMark = cashMark == 0 ? 1 : 0;
        advanceMark = advanceMark == 0 ? 1 : 0;
    }
    const qint64 sttRec = form_.qCtkt_h.field(QStringLiteral("STT_REC")).asInt64();
    fb::Decimal amount, vat;
    // The form's rows are made and read in a transaction of its own, ended before the viewer opens.
    {
        fb::Transaction tr(dm.Cnn);
        // Both queries are closed before they are moved to the new transaction, as a result left
        // open would belong to the old one.
        qInGr.close();
        qSum.close();
        qInGr.setTransaction(&tr);
        qSum.setTransaction(&tr);
        const bool made = vuk::runSave(nullptr, [&] {
            fb::runInTransaction(tr, [&] {
                // The destructor closes both queries when the inner function is left, by return or
                // by exception, and so before the transaction around it is ended.
                struct Close {
                    ds::Query& a;
                    ds::Query& b;
                    ~Close()
                    {
                        a.close();
                        b.close();
                    }
                } close{qInGr, qSum};
                // PINGR has to run before the two queries are opened, and in the same transaction,
                // since they read the rows it makes for this voucher and class.
                dm.Cnn.execute(
                    QStringLiteral("EXECUTE PROCEDURE PINGR(:PLOAI_IN, :PNAM, :PSTT_REC, :PTEST)"),
                    {{QStringLiteral("PLOAI_IN"), fb::Value(choice.opLoai_Dien_Giai.index() == 0 ? 1 : 2)},
                     {QStringLiteral("PNAM"), fb::Value(int(dm.M_Nam))},
                     {QStringLiteral("PSTT_REC"), fb::Value(static_cast<long long>(sttRec))},
                     {QStringLiteral("PTEST"), fb::Value(budgetTest)}},
                    &tr);
                qSum.open();
                amount = qSum.field(QStringLiteral("TIEN")).asDecimal();
                vat = qSum.field(QStringLiteral("TIEN_VAT")).asDecimal();
                qInGr.open();
                // The rows are copied to memory so that they outlast the transaction and can be
                // padded without touching the database.
                mInGr.close();
                mInGr.copyStructure(qInGr);
                mInGr.loadFrom(qInGr);
            });
        });
        // The transaction is destroyed at the end of this block, so the queries must let go of its
        // address first, after a failure too.
        qInGr.setTransaction(nullptr);
        qSum.setTransaction(nullptr);
        if (!made) return;
    }
    // the form's table always has four lines; the padding stays in memory
    while (mInGr.recordCount() < 4) {
        // Two rows from PINGR get two blank ones added; with four or more nothing is added. A
        // blank row carries the voucher key and no amounts.
        mInGr.append();
        mInGr.field(QStringLiteral("STT_REC")).setValue(fb::Value(static_cast<long long>(sttRec)));
        mInGr.post();
    }
    // Form kind 1 has two layouts, chosen by whether the rows add up to any tax; kind 2 keeps the
    // name the caller gave.
    if (formKind == 1)
        templateName = vat > fb::Decimal() ? QStringLiteral("C202B1.RTF") : QStringLiteral("C202A1.RTF");
    FillPrintHeader(0);
    mThamSo.edit();
    // the detail code of the form's first saved line
    const auto first = dm.Cnn.selectOne(QStringLiteral("SELECT FIRST 1 NHOM_CO1, MA_CO1 FROM CTKT_D WHERE "
                                                       "STT_REC = :P AND FINCT_TEST(TK_NO, TK_CO) = :T "
                                                       "ORDER BY STT_REC0"),
                                        {{QStringLiteral("P"), fb::Value(static_cast<long long>(sttRec))},
                                         {QStringLiteral("T"), fb::Value(budgetTest)}});
    setField("MA_CO1", first ? first->value(1) : fb::Value());
    setField("TEN_CO1",
             text(first ? catalogName(first->value(0).toString(), first->value(1).toString()) : QString()));
    // The budget levels are numbered from 1 on the form: the buttons 0, 1 and 2 give 1, 2 and 3.
    setField("MA_CAPNS", fb::Value(choice.opNgan_Sach.index() + 1));
    // Both boxes take the marks as reversed by the user's choice, not the facts themselves.
    setField("TIEN_MAT", fb::Value(cashMark == 1));
    setField("TM_KB", fb::Value(choice.opTienMat.index() == 0));
    setField("TAM_UNG", fb::Value(advanceMark == 1));
    setField("U_CDDKTT", fb::Value(form_.U_CDDKTT));
    setField("TIEN_SO", fb::Value(amount));
    setField("TIEN", fb::Value(amount));
    setField("TIEN_RUT", fb::Value(amount - vat));
    setField("TIEN_CHU", text(AmountToWords(amount)));
    setField("TIEN_CHU2", text(AmountToWords(amount - vat)));
    // With cash the unit is the taxpayer, otherwise the payee. The test uses the argument cash and
    // not cashMark, so reversing the marks does not change who is named.
    setTaxBlock(!vat.isZero(),
                cash == 1 ? dm.GetSysvarString(QStringLiteral("M_TEN_CQ2")) : UpperCaseVN(header("ONG_BA")),
                cash == 1 ? dm.GetSysvarString(QStringLiteral("MSDVSDNS"))
                          : payee_[QStringLiteral("SO_CMND")].toString(),
                vat);
    mThamSo.post();
    mInGr.first();
    RunPipeline(QStringLiteral("PrintBudgetForm"), formKind, templateName, mInGr, QStringLiteral("INGR"), 0);
}

// --- stock forms ---

void TCtktPrint::PrintStockSlip(int kind, const QString& templateName)
{
    TVukDMDFORM& dm = vuk::dm();
    const QString side = kind == 1 ? QStringLiteral("NO") : QStringLiteral("CO");
    // One statement serves both sides: # stands for NO or CO, so MA_#1 becomes MA_NO1 on a receipt
    // and MA_CO1 on an issue. The left joins keep a line whose second or third detail is empty or
    // not in the catalogue, with null names.
    QString sql = QStringLiteral(
        "SELECT ROW_NUMBER() OVER (ORDER BY D.STT_REC0) AS STT, "
        "D.MA_#1 AS MA_SO1, D.MA_#2 AS MA_SO2, D.MA_#3 AS MA_SO3, "
        "M1.TEN_HIEU AS TEN_SO1, M2.TEN_HIEU AS TEN_SO2, M3.TEN_HIEU AS TEN_SO3, "
        "M1.DVT AS DVT1, M2.DVT AS DVT2, M3.DVT AS DVT3, D.SL, D.GIA, D.TIEN, D.TK_NO, D.TK_CO "
        "FROM CTKT_D D "
        "LEFT JOIN DM M1 ON M1.NAM = :PNAM AND M1.STT_NH = D.NHOM_#1 AND M1.MA_HIEU = D.MA_#1 "
        "LEFT JOIN DM M2 ON M2.NAM = :PNAM AND M2.STT_NH = D.NHOM_#2 AND M2.MA_HIEU = D.MA_#2 "
        "LEFT JOIN DM M3 ON M3.NAM = :PNAM AND M3.STT_NH = D.NHOM_#3 AND M3.MA_HIEU = D.MA_#3 "
        "WHERE D.NAM = :PNAM AND D.STT_REC = :PSTT_REC AND D.TK_# LIKE '15_%' ORDER BY D.STT_REC0");
    sql.replace(u'#', side);
    qInNX.close();
    qInNX.setSql(sql);
    // PNAM stands in several places of the statement and is set once for all of them.
    qInNX.setParam(QStringLiteral("PNAM"), fb::Value(int(dm.M_Nam)));
    qInNX.setParam(
        QStringLiteral("PSTT_REC"),
        fb::Value(static_cast<long long>(form_.qCtkt_h.field(QStringLiteral("STT_REC")).asInt64())));
    qInNX.open();
    QString debit, credit;
    fb::Decimal total;
    // Accounts and total come from the saved stock lines, so lines of the voucher on other
    // accounts are not in the sum.
    for (qInNX.first(); !qInNX.eof(); qInNX.next()) {
        addToAccountList(debit, qInNX.field(QStringLiteral("TK_NO")).asString());
        addToAccountList(credit, qInNX.field(QStringLiteral("TK_CO")).asString());
        total += qInNX.field(QStringLiteral("TIEN")).asDecimal();
    }
    FillPrintHeader(0);
    // The loop above ended past the last row; going back to the first one makes the names and
    // codes below those of the first stock line.
    qInNX.first();
    mThamSo.edit();
    setField("TIEN_SO", fb::Value(total));
    setField("TIEN", fb::Value(total));
    setField("TIEN_CHU", text(AmountToWords(total)));
    setField("TK_NO", text(debit));
    setField("TK_CO", text(credit));
    if (!qInNX.isEmpty())
        for (const char* f : {"TEN_SO1", "TEN_SO2", "TEN_SO3", "MA_SO1", "MA_SO2", "MA_SO3"})
            setField(f, qInNX.field(QString::fromLatin1(f)).value());
    mThamSo.post();
    RunPipeline(QStringLiteral("PrintStockSlip"), kind, templateName, qInNX, QStringLiteral("INNX"), 0);
    // The merge reads this query directly, without a copy in memory, so it is closed only after
    // RunPipeline.
    qInNX.close();
}

// --- payment request ---

void TCtktPrint::PrintPaymentRequest()
{
    TVukDMDFORM& dm = vuk::dm();
    const auto gs =
        dm.Cnn.selectOne(QStringLiteral("SELECT NOCO FROM DMCTGS WHERE NAM = :Y AND MA_HIEU = :M"),
                         {{QStringLiteral("Y"), fb::Value(int(dm.M_Nam))},
                          {QStringLiteral("M"), fb::Value(header("SO_CTGS"))}});
    // The side is empty when the voucher's SO_CTGS is not in the catalogue, and the request is
    // then made for the credit side.
    const QString side = gs ? gs->value(0).toString().trimmed() : QString();
    // recNo counts from 1 and the line helpers from 0. With no line dataset the value is -1, for
    // which lineText gives empty text and the account parameter becomes null.
    const int current = form_.qCtkt_d.isActive() ? form_.qCtkt_d.recNo() - 1 : -1;
    qPhieuTT.close();
    qPhieuTT.setParam(QStringLiteral("PNOCO"), fb::Value(side.isEmpty() ? QStringLiteral("C") : side));
    // The account is taken from the line the user stands on, not from the first: its debit account
    // when the side is N, otherwise its credit account.
    qPhieuTT.setParam(QStringLiteral("PTK"),
                      text(lineText(current, side == QLatin1String("N") ? "TK_NO" : "TK_CO")));
    qPhieuTT.setParam(
        QStringLiteral("PSTT_REC"),
        fb::Value(static_cast<long long>(form_.qCtkt_h.field(QStringLiteral("STT_REC")).asInt64())));
    qPhieuTT.open();
    fb::Decimal total;
    for (qPhieuTT.first(); !qPhieuTT.eof(); qPhieuTT.next())
        total += qPhieuTT.field(QStringLiteral("PS_NO")).asDecimal();
    // Row -1 is raised to 0, so the credit detail in the header falls back to the first line.
    FillPrintHeader(std::max(current, 0));
    mThamSo.edit();
    setField("TIEN_CHU", text(AmountToWords(total)));
    mThamSo.post();
    rpt::Report rp;
    if (loadReport(rp, QStringLiteral("reports\\PHIEUTT.FR3"))) {
        qPhieuTT.first();
        // The report reads both datasets while it is prepared, so they stay open until the end of
        // the method.
        rp.setDataSource(QStringLiteral("PHIEUTT"), rpt::datasetSource(qPhieuTT));
        rp.setDataSource(QStringLiteral("THAMSO"), rpt::datasetSource(mThamSo));
        rp.setMemoText(QStringLiteral("TXTDOITUONG"),
                       QStringLiteral("Người thanh toán: ") + header("ONG_BA") + u'\r' +
                           QStringLiteral("Đơn vị: ") +
                           catalogName(lineText(current, "NHOM_DV"), lineText(current, "MA_DV")));
        if (rp.prepare())
            out_.show({QStringLiteral("PrintPaymentRequest"), 0, QStringLiteral("PHIEUTT.FR3"), &rp, {}});
        else
            say(QStringLiteral("Error load:\n") + rp.errorString());
    }
    qPhieuTT.close();
    // Closing the record is harmless to later forms, since FillPrintHeader opens it again when it
    // finds it closed.
    mThamSo.close();
}

// The output is created before the command and so outlives it, as TCtktPrint keeps references to
// both the output and the form.
void printVoucher(TCtktForm2& form)
{
    PrintOutput output;
    TCtktPrint print(form, output);
    print.DBQZNavigator1BtnPrint();
}

}  // namespace vuk::vouchers
