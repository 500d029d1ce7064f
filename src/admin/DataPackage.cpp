/*
 * Fills the package database with the report rows of one quarter or year and builds the file names
 * and unit code checks that go with it. A table of steps pairs each report's queries with its
 * parameters and target table. Exporter::run() goes through these steps, reading from the main
 * database and inserting into the package database, each connection under one transaction of its
 * own. A savepoint on both sides surrounds each step, so a failing report loses its own rows and
 * the others stay. Titles of failed steps come back to the caller, and an empty list means that
 * every step went through.
 */
#include "admin/DataPackage.h"

#include <map>
#include <memory>
#include <vector>

#include "admin/AdminError.h"
#include "data/VukDMDFORM.h"
#include "platform/fb/Catalog.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace datapkg {

// Quarter 0 stands for the whole year and gives 1 January. Otherwise the month is (quarter - 1) *
// 3 + 1, so quarter 3 starts on 1 July.
QDate Period::first() const
{
    return QDate(year, quarter == 0 ? 1 : (quarter - 1) * 3 + 1, 1);
}

QDate Period::last() const
{
    // The date is built on day 1 first because the length of the month is known only from it:
    // quarter 1 gives March and so 31, quarter 0 gives December.
    const QDate d(year, quarter == 0 ? 12 : quarter * 3, 1);
    return QDate(year, d.month(), d.daysInMonth());
}

QString copyName(const Period& p)
{
    return QStringLiteral("EXP") + p.text() + QStringLiteral(".FDB");
}

// The unit code goes in exactly as given, without a check here; validUnitCode() tells whether it
// keeps to the characters allowed in the name.
QString archiveName(const QString& unitCode, const Period& p)
{
    return QStringLiteral("K_") + unitCode + u'_' + p.text() + QStringLiteral(".ZIP");
}

bool validUnitCode(const QString& code)
{
    // An empty code has no faults to list, so it needs its own test to be refused.
    return !code.isEmpty() && unitCodeFaults(code).isEmpty();
}

// Lists what is wrong with a code, each kind once and in order of appearance. "A B/C D" gives the
// entry for a space and then "/" in quotes; the second space adds nothing. An empty list means no
// fault was found, which is also the answer for an empty code.
QStringList unitCodeFaults(const QString& code)
{
    QStringList out;
    auto add = [&out](const QString& what) {
        if (!out.contains(what)) out << what;
    };
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        // Plain ASCII ranges are used rather than QChar::isLetter(), which would also let accented
        // Vietnamese letters through.
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' ||
            u == '_' || u == '-')
            continue;
        // The space is tested first because isSpace() is true for it as well and would report it
        // as a control character.
        if (u == ' ')
            add(QStringLiteral("dấu cách"));
        else if (c.isSpace() || !c.isPrint())
            add(QStringLiteral("ký tự điều khiển"));
        else
            add(u'"' + QString(c) + u'"');
    }
    // Single dots pass the loop, which sees one character at a time, so a pair of them has to be
    // looked for in the whole code.
    if (code.contains(QStringLiteral(".."))) add(QStringLiteral("\"..\""));
    return out;
}

// The tables a step may write to; insertFor() in run() refuses others. A new report table must be
// added here too, or its step fails. The list is built once and the reference stays valid.
const QStringList& packageTables()
{
    static const QStringList tables{
        QStringLiteral("EF021A1"),  QStringLiteral("EF021A2"), QStringLiteral("ECDTK"),
        QStringLiteral("EB03"),     QStringLiteral("EPL02"),   QStringLiteral("EBCQUY"),
        QStringLiteral("EBCNGUON"), QStringLiteral("EB07H2"),  QStringLiteral("EF021H"),
        QStringLiteral("EF022P1"),  QStringLiteral("EF022P2"), QStringLiteral("EF024H1"),
        QStringLiteral("EF024H2"),  QStringLiteral("EF026H"),  QStringLiteral("EF0271"),
        QStringLiteral("EF0272")};
    return tables;
}

namespace {

// The CAST gives the parameter a type, which Firebird cannot work out for a bare parameter in a
// select list. PMA_SO1 is also passed to the procedure itself.
const char* const kF021A1 =
    "SELECT CAST(:PMA_SO1 AS VARCHAR(20)) AS MA_NKP, MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, "
    "TIEN, "
    "RCOUNT FROM PF021A1(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PCHECKGTGC, :PCHECKTC)";
const char* const kF021A4 =
    "SELECT CAST(:PMA_SO1 AS VARCHAR(20)) AS MA_NKP, MA_BC, NHOM, TIEU_NHOM, MUC, TIEU_MUC, TIET, TEN_CT, "
    "SO_PS, "
    "SO_LK, INHOA, KIEUIN, TONG_PS, TONG_LK FROM PF021A4(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_PS, :PMA_LK, "
    ":PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PCHECKGTGC, "
    ":PCHECKTC)";

// One statement of a step: its rows go to table, or are read and dropped (a procedure that fills a
// work table) when table is empty.
struct Part {
    // Only the pointer is kept, so the text must outlive the step; string literals do.
    const char* sql;
    QString table;
};

// A step succeeds or fails as a whole, with all its parts. A name in params takes precedence over
// the period's value of the same name.
struct Step {
    QString title;
    bool logged = true;
    fb::Params params;
    QStringList workTables;  // emptied before the step: the steps share one transaction
    std::vector<Part> parts;
};

// Builds the steps in the order they run. Only parameter values depend on the arguments; titles,
// queries and targets are fixed, which lets stepTitles() call this with empty inputs.
std::vector<Step> steps(const Inputs& in, const fb::Value& b07h2Code)
{
    const QString t = QStringLiteral("Đang thực hiện kết xuất báo cáo ");
    std::vector<Step> s;
    // Several reports share this query and the table EF021A1, told apart by the PMA_BC code, so
    // their rows add up in one table.
    auto a1 = [&](const char* title, const char* code) {
        s.push_back({t + QString::fromUtf8(title), true, {{"PMA_BC", code}}, {}, {{kF021A1, "EF021A1"}}});
    };
    auto a4 = [&](const char* title, const char* code, const char* ps, const char* lk) {
        s.push_back({t + QString::fromUtf8(title),
                     true,
                     {{"PMA_BC", code}, {"PMA_PS", ps}, {"PMA_LK", lk}},
                     {},
                     {{kF021A4, "EF021A2"}}});
    };
    a1("F02-1A phần I...", "F021A");
    a1("F02-1A phần II...", "10H");
    a1("F05-5H1 phần I...", "5H1");
    a1("F05-H0 phần I...", "5H0");
    a1("B07-H phần I...", "B07H1");
    a1("F02-11H phần I...", "11H");
    a4("F02-1A phần IV...", "F021A", "18", "19");
    a4("F02-5H1 phần II...", "5H1", "14", "15");
    a4("F02-5H0 phần II...", "5H0", "14", "15");
    // Keeps an account when at least one of its six amounts is not zero. ABS stops opposite signs
    // from cancelling: -5 and 5 give 10 and the row stays, where a plain sum would be 0. COALESCE
    // keeps one NULL from making the whole sum NULL and dropping the row.
    s.push_back({t + QStringLiteral("CDTK..."),
                 true,
                 {},
                 {},
                 {{"SELECT * FROM PCDTK2(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV) "
                   "WHERE COALESCE(ABS(DU_NO1), 0) + COALESCE(ABS(DU_CO1), 0) + COALESCE(ABS(PS_NO), 0) "
                   "+ COALESCE(ABS(PS_CO), 0) + COALESCE(ABS(LK_NO), 0) + COALESCE(ABS(LK_CO), 0) > 0 "
                   "AND LOAI_TK = 'C'",
                   "ECDTK"}}});
    // GROUP BY counts select-list positions, here all columns but the sum. A further plain column
    // must be added to that list too. The test MA_DT <> '' also drops rows where it is NULL.
    s.push_back(
        {t + QStringLiteral("B03..."),
         true,
         {{"PLOAI", 6}, {"PSTT_NH", in.nhomHdsn}, {"PMA_BC", "B03TC8"}},
         {},
         {{"SELECT MA_BC, MA_COT, MA_DT, TEN_DT, TEN_RG, SUM(TIEN) AS TIEN FROM PB03(:PLOAI, :PSTT_NH, "
           ":PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1, "
           ":PMA_SO2) WHERE MA_COT <> '00' AND MA_DT <> '' GROUP BY 1, 2, 3, 4, 5",
           "EB03"}}});
    // The first part runs the procedure for what it leaves in TMPBCPL02, the second sums that
    // table, so their order matters. COALESCE inside the differences counts a missing side as 0:
    // 100 against NULL gives 100, while a bare subtraction would give NULL and SUM would skip the
    // row.
    s.push_back(
        {t + QStringLiteral("PL02..."),
         true,
         {},
         {"TMPBCPL02"},
         {{"SELECT RCOUNT FROM PBCPL02(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, "
           ":PMA_NV, :PMA_SO1, :PMA_SO2)",
           {}},
          {"SELECT MA_NGANH, MA_HD, TEN_HD, SUM(DT_PS) AS DT_PS, SUM(DT_LK) AS DT_LK, SUM(CP_PS) AS CP_PS, "
           "SUM(CP_LK) AS CP_LK, SUM(COALESCE(DT_PS, 0) - COALESCE(CP_PS, 0)) AS CL_PS, "
           "SUM(COALESCE(DT_LK, 0) - COALESCE(CP_LK, 0)) AS CLK_LK FROM TMPBCPL02 WHERE MA_HD <> '' "
           "GROUP BY 1, 2, 3",
           "EPL02"}}});
    s.push_back(
        {t + QStringLiteral("quỹ..."),
         true,
         {},
         {"TMPBCQUY"},
         {{"SELECT RCOUNT FROM PBQUY2(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, "
           ":PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3)",
           {}},
          {"SELECT MA_ME, MA_DT, TEN_DT, SUM(DU_NO1) AS DU_NO1, SUM(DU_CO1) AS DU_CO1, SUM(PS_NO) AS PS_NO, "
           "SUM(PS_CO) AS PS_CO, SUM(LK_NO) AS LK_NO, SUM(LK_CO) AS LK_CO, SUM(DU_NO2) AS DU_NO2, "
           "SUM(DU_CO2) AS DU_CO2, SUM(PS_TRICH) AS PS_TRICH, SUM(PS_THUKHAC) AS PS_THUKHAC, "
           "SUM(LK_TRICH) AS LK_TRICH, SUM(LK_THUKHAC) AS LK_THUKHAC FROM TMPBCQUY GROUP BY 1, 2, 3",
           "EBCQUY"}}});
    s.push_back(
        {t + QStringLiteral("nguồn..."),
         true,
         {},
         {},
         {{"SELECT TK, NOI_DUNG, DU_CO1, PS_NO, PS_CO, DU_CO2, LK_NO, LK_CO, PS_TRICH, PS_THUKHAC, LK_TRICH, "
           "LK_THUKHAC FROM PBCNGUON(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, "
           ":PMA_NV, :PMA_SO1, :PMA_SO2) WHERE TK <> ''",
           "EBCNGUON"}}});
    // The report code is not fixed like the others but read from the catalogue by run() and handed
    // in.
    s.push_back(
        {t + QStringLiteral("B07-H phần II..."),
         true,
         {{"PMA_BC", b07h2Code}},
         {},
         {{"SELECT * FROM PB07H2(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, "
           ":PMA_NV, :PMA_SO1, :PMA_SO2)",
           "EB07H2"}}});
    // COT05 and COT11 are worked out here from the other columns. With COT01 = 100, COT03 = 20,
    // COT07 = 30 and COT09 = 10, COT05 is 120 and COT11 is 80.
    s.push_back(
        {t + QStringLiteral("F02-1H..."),
         true,
         {{"PMA_BC", "F021H5H1"}, {"PLOAI_DV", in.loaiDv}},
         {"TMPSOTDNGUONKPT"},
         {{"SELECT RCOUNT FROM PF021H(:PNAM, :PNGAY1, :PNGAY2, :PLOAI_DV, :PMA_BC, :PLISTCOT, :PMA_DV2, "
           ":PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PLISTTK, :PLENLISTTK, :PMA_SO1, :PMA_SO2, :PMUC, "
           ":PLAYTC)",
           {}},
          {"SELECT KHOAN, MUC, TIEU_MUC, NOI_DUNG, SUM(COT01) AS COT01, SUM(COT03) AS COT03, "
           "SUM(COT04) AS COT04, SUM(COALESCE(COT01, 0) + COALESCE(COT03, 0)) AS COT05, SUM(COT07) AS COT07, "
           "SUM(COT08) AS COT08, SUM(COT09) AS COT09, SUM(COT10) AS COT10, "
           "SUM(COALESCE(COT01, 0) + COALESCE(COT03, 0) - COALESCE(COT07, 0) - COALESCE(COT09, 0)) AS COT11 "
           "FROM TMPSOTDNGUONKPT GROUP BY 1, 2, 3, 4",
           "EF021H"}}});
    // Both parts yield package rows. The second reads TMPSOTDNGUONKPT, which the F02-1H step also
    // uses, so it must be emptied first or that report's rows would be summed in here.
    s.push_back(
        {t + QStringLiteral("F02-2H..."),
         true,
         {{"PMA_BC", "F022"}},
         {"TMPSOTDNGUONKPT"},
         {{"SELECT LOAI, KHOAN, MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, SO_PS, SO_LK, SO_LK0 "
           "FROM PF022(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, "
           ":PMA_SO1, :PMA_SO2)",
           "EF022P1"},
          {"SELECT LOAI, KHOAN, MUC, TIEU_MUC, NOI_DUNG, SUM(COT07) AS COT07, SUM(COT08) AS COT08, "
           "SUM(COT09) AS COT09 FROM TMPSOTDNGUONKPT GROUP BY 1, 2, 3, 4, 5",
           "EF022P2"}}});
    s.push_back(
        {t + QStringLiteral("F02-4H phần I..."),
         true,
         {{"PLOAI", 5}, {"PSTT_NH", "27"}, {"PMA_BC", "4H"}},
         {},
         {{"SELECT MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, MA_DT, TEN_DT, TEN_RG, "
           "SUM(TIEN) AS TIEN FROM PF024H1(:PLOAI, :PSTT_NH, :PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, "
           ":PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2) WHERE MA_DT <> '' "
           "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10",
           "EF024H1"}}});
    s.push_back(
        {t + QStringLiteral("F02-4H phần II..."),
         true,
         {},
         {},
         {{"SELECT MA_DONG, TEN_DONG, MA_COT, TEN_RG, SUM(TIEN) AS TIEN FROM PF024H2(:PNAM, :PNGAY1, "
           ":PNGAY2, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PLISTTK, :PLENLISTTK, :PMA_SO1, "
           ":PMA_SO2) GROUP BY 1, 2, 3, 4",
           "EF024H2"}}});
    // Runs without a log line; the title names it only when it fails.
    s.push_back(
        {t + QStringLiteral("F02-6H..."),
         false,
         {{"PTK", "461"}, {"PSTT_NH", "29"}},
         {},
         {{"SELECT MA_DT, TEN_DT, PS_CO FROM PF026H(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, "
           ":PMA_DV, :PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PSTT_NH)",
           "EF026H"}}});
    s.push_back(
        {t + QStringLiteral("F02-7H phần I..."),
         true,
         {{"PMA_BC", "F027"}},
         {"TMPF0271"},
         {{"SELECT RCOUNT FROM PF0271(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, :PMA_CTMT, "
           ":PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2)",
           {}},
          {"SELECT NHOM, TIEU_NHOM, MUC, TIEU_MUC, TIET, SUM(COT01) AS COT01, SUM(COT02) AS COT02, "
           "SUM(COT03) AS COT03, SUM(COT04) AS COT04, SUM(COT05) AS COT05, SUM(COT06) AS COT06, "
           "SUM(COT07) AS COT07, SUM(COT08) AS COT08, SUM(COT09) AS COT09, SUM(COT10) AS COT10, "
           "SUM(COT11) AS COT11, SUM(COT12) AS COT12 FROM TMPF0271 GROUP BY 1, 2, 3, 4, 5",
           "EF0271"}}});
    // Uses the same work table as part I, hence the emptying. The LEFT JOIN keeps a group that has
    // no name in DM. HAVING tests group totals: 5 and -5 within COT06 cancel out, but a COT06
    // total of 5 beside a COT07 total of -5 gives 10 and stays.
    s.push_back(
        {t + QStringLiteral("F02-7H phần II..."),
         true,
         {{"PMA_BC", "F027"}, {"PSTT_NH", "34"}},
         {"TMPF0271"},
         {{"SELECT RCOUNT FROM PF0272(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, :PMA_CTMT, "
           ":PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2)",
           {}},
          {"SELECT T.NHOM, D.TEN_HIEU AS NOI_DUNG, SUM(T.COT06) AS COT06, SUM(T.COT07) AS COT07, "
           "SUM(T.COT08) AS COT08, SUM(T.COT09) AS COT09, SUM(T.COT10) AS COT10, SUM(T.COT11) AS COT11, "
           "SUM(T.COT12) AS COT12 FROM TMPF0271 T LEFT JOIN DM D ON D.NAM = :PNAM AND D.STT_NH = :PSTT_NH "
           "AND D.MA_HIEU = T.NHOM GROUP BY 1, 2 HAVING COALESCE(ABS(SUM(T.COT06)), 0) "
           "+ COALESCE(ABS(SUM(T.COT07)), 0) + COALESCE(ABS(SUM(T.COT08)), 0) "
           "+ COALESCE(ABS(SUM(T.COT09)), 0) + COALESCE(ABS(SUM(T.COT10)), 0) "
           "+ COALESCE(ABS(SUM(T.COT11)), 0) + COALESCE(ABS(SUM(T.COT12)), 0) > 0",
           "EF0272"}}});
    return s;
}

// One prepared INSERT of a package table, naming every column the table has.
struct Insert {
    // Prepared under the package transaction, so it must be destroyed before that transaction
    // ends. Parameter i belongs to columns[i].
    std::unique_ptr<fb::Statement> st;
    QStringList columns;
};

// Prefers the text of an exception raised by the database's own code, and falls back on the full
// message when there is none.
QString errorReason(const fb::Error& e)
{
    const QString own = userExceptionText(e);
    return own.isEmpty() ? e.message() : own;
}

}  // namespace

// The log must be set, since run() calls it without a test; pump may be empty.
Exporter::Exporter(fb::Connection& main, fb::Connection& package, const Period& period, const Inputs& inputs,
                   Log log, std::function<void()> pump)
    : main_(main),
      package_(package),
      period_(period),
      inputs_(inputs),
      log_(std::move(log)),
      pump_(std::move(pump))
{
}

// Includes the title of the step that runs without a log line, as it can still turn up among the
// failed ones.
QStringList Exporter::stepTitles()
{
    QStringList out;
    for (const Step& s : steps({}, {})) out << s.title;
    return out;
}

// Database errors outside the steps, such as in starting, reading the catalogue row or committing,
// are not caught and leave run() as exceptions. Errors within a step end up in the returned list.
QStringList Exporter::run()
{
    fb::TransactionOptions snapshot;
    // Under a snapshot all reports read the same committed state, so their figures agree even if
    // others post entries during the run.
    snapshot.isolation = fb::TransactionOptions::Isolation::Snapshot;
    fb::Transaction mainTr(main_, snapshot), packTr(package_);
    mainTr.start();
    packTr.start();

    const fb::Params period{{"PNAM", period_.year}, {"PNGAY1", period_.first()}, {"PNGAY2", period_.last()}};
    // B07-H part II is the report of its catalogue row.
    fb::Value b07h2;
    // Without such a row the value stays default-constructed and is still passed as PMA_BC.
    if (const auto row =
            main_.selectOne(QStringLiteral("SELECT MAU_BC FROM BAOCAO WHERE ID = 150092"), {}, &mainTr))
        b07h2 = row->value(0);

    // One INSERT for each table, kept across steps that share it. It is declared after the
    // transactions so that, on an exception, the statements are destroyed before them.
    std::map<QString, Insert> inserts;
    // Prepares the INSERT on first use from the columns the package table really has. The returned
    // reference stays good while other tables are added, because std::map does not move its
    // elements.
    auto insertFor = [&](const QString& table) -> Insert& {
        auto it = inserts.find(table);
        if (it != inserts.end()) return it->second;
        if (!packageTables().contains(table)) throw AdminError(QStringLiteral("Bảng không hợp lệ: ") + table);
        Insert ins;
        QStringList names, params;
        for (const fb::CatalogColumn& c : fb::catalogColumns(package_, table, &packTr)) {
            // Firebird does not accept values for computed columns.
            if (c.computed()) continue;
            ins.columns << c.name;
            names << fb::quotedName(c.name);
            params << u':' + c.name;
        }
        // A table missing from the package database shows up as an empty column list.
        if (ins.columns.isEmpty()) throw AdminError(QStringLiteral("Không có bảng ") + table);
        ins.st = std::make_unique<fb::Statement>(package_,
                                                 QStringLiteral("INSERT INTO ") + fb::quotedName(table) +
                                                     QStringLiteral(" (") + names.join(u',') +
                                                     QStringLiteral(") VALUES (") + params.join(u',') + u')',
                                                 &packTr);
        return inserts.emplace(table, std::move(ins)).first->second;
    };

    QStringList failed;
    // A failed step is undone alone; the next one starts from the same snapshot.
    const auto undoStep = [&](const Step& step, const QString& why) {
        // Both sides go back together, so package rows and work tables match the state before the
        // step. The catch inside the loop lets the second rollback run even if the first one
        // fails.
        for (auto [c, tr] : {std::pair{&main_, &mainTr}, std::pair{&package_, &packTr}}) {
            try {
                c->execute(QStringLiteral("ROLLBACK TO SAVEPOINT PACKAGE_STEP"), {}, tr);
            } catch (const fb::Error&) {
            }
        }
        log_(step.title, QStringLiteral("Lỗi: ") + why);
        failed << step.title;
    };
    for (const Step& step : steps(inputs_, b07h2)) {
        if (step.logged) log_(step.title, QString());
        // Gives the caller a turn before each step, which may spend long in a single query.
        if (pump_) pump_();
        try {
            // The name is reused by each step; after a failure the savepoint is still there, and
            // setting it again replaces it.
            main_.execute(QStringLiteral("SAVEPOINT PACKAGE_STEP"), {}, &mainTr);
            package_.execute(QStringLiteral("SAVEPOINT PACKAGE_STEP"), {}, &packTr);
            for (const QString& work : step.workTables)
                main_.execute(QStringLiteral("DELETE FROM ") + fb::quotedName(work), {}, &mainTr);
            for (const Part& part : step.parts) {
                fb::Statement q(main_, QString::fromUtf8(part.sql), &mainTr);
                // Parameters are matched by name, the step's own before the period's. Names found
                // in neither, such as PMA_DV2, are not set here.
                for (int i = 0; i < static_cast<int>(q.paramNames().size()); ++i) {
                    const QString& name = q.paramNames()[static_cast<size_t>(i)];
                    if (step.params.contains(name))
                        q.setParam(i, step.params.value(name));
                    else if (period.contains(name))
                        q.setParam(i, period.value(name));
                }
                q.execute();
                if (part.table.isEmpty()) {
                    // A selectable procedure runs only as far as its rows are fetched, so it must
                    // be read to the end for the work table to be complete.
                    while (q.fetch()) {
                    }
                    continue;
                }
                Insert& ins = insertFor(part.table);
                std::vector<int> from;
                // Source and target columns are paired by name, so their order may differ and
                // extra source columns are ignored. A negative index marks a target column the
                // query lacks; it gets an empty value in every row.
                for (const QString& c : ins.columns) from.push_back(q.columnIndex(c));
                long long n = 0;
                while (q.fetch()) {
                    for (int i = 0; i < static_cast<int>(from.size()); ++i)
                        ins.st->setParam(i, from[static_cast<size_t>(i)] < 0
                                                ? fb::Value()
                                                : q.value(from[static_cast<size_t>(i)]));
                    ins.st->execute();
                    // With 4500 rows the caller gets a turn after rows 2000 and 4000. The count
                    // starts again for each part.
                    if (pump_ && ++n % 2000 == 0) pump_();
                }
            }
            main_.execute(QStringLiteral("RELEASE SAVEPOINT PACKAGE_STEP"), {}, &mainTr);
            package_.execute(QStringLiteral("RELEASE SAVEPOINT PACKAGE_STEP"), {}, &packTr);
        } catch (const fb::Error& e) {
            // By now unwinding has destroyed the step's query, so it is no longer open when the
            // rollback runs.
            undoStep(step, errorReason(e));
        } catch (const AdminError& e) {
            undoStep(step, e.message());
        }
    }
    // The statements must go before the transaction they were prepared under is committed.
    inserts.clear();
    // The commit happens even when steps failed, leaving the rows of the successful ones. The
    // caller must look at the returned list to know whether the package is complete.
    packTr.commit();
    // The steps wrote only work tables of this transaction.
    mainTr.rollback();
    return failed;
}

}  // namespace datapkg
