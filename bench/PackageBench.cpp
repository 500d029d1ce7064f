// The year's data package for the superior unit over the statement year (VUK_BENCH_LINES lines,
// default 1,000,000), in the program folder of BenchUnit, with what each step reads: the reward fund,
// the funds' spending (661181 among it), objects of group 27 on 661211's debits and, for the reports
// shipped without lines (B07-H, F02-4H part I), lines declared as a unit would. A step writing no row
// fails the run:
//   steps    the 22 report steps of datapkg::Exporter for the year into a copy of EXP.FDB (no backup,
//            no delivery), each step within 2x its floor and the whole within 2x of the floors' sum.
//            A floor is plain SQL returning the step's own rows (what it writes into EXP.FDB) in its
//            order with its texts, each journal read pinned to an account index (or, for the trial
//            balance, the year's natural pass) with the voucher by key, plus one prepared INSERT per
//            row into a fresh copy of EXP.FDB, all floors in one transaction; every statement is
//            prepared before the clock starts, as the engine keeps a procedure compiled. The report
//            lines' steps take their SQL compiled from the lines (PackageFloors.h). Before any timing
//            each floor writes its rows once and they must be the step's, row for row and column for
//            column; a floor that differs, throws or cannot be written fails the run. F02-6H writes no
//            log line, so its time is counted with the step before it (and so are their floors).
//   backup   TVukDMDFORM::Backup of the working database beside the same work done plainly: the
//            in-process service manager's backup of it with the options the program's backup gives
//            (no garbage collection, past limbo), zipped, <= 2x; the two archives within 10% in size;
//   archive  archive::Zip::write of the package copy beside a plain copy of the same bytes.
// A case or floor that throws, refuses or leaves no file fails the run and is not compared. Wall,
// CPU, peak resident memory so far and the load on every line; run it at two sizes to see the memory stay
// flat in the lines. Best of VUK_BENCH_RUNS (default 2) runs. VUK_BENCH_KEEP=1 keeps the folder;
// VUK_BENCH_DB=<its DATA/VUK.FDB> runs on that year again without generating it.
//   cmake -DVUK_BUILD_BENCH=ON ... && QT_QPA_PLATFORM=offscreen build-bench/bin/package_bench
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "BenchUnit.h"
#include "BookYear.h"
#include "CaseRun.h"
#include "PackageFloors.h"
#include "RowCheck.h"
#include "Verdict.h"
#include "admin/AdminHooks.h"
#include "admin/DataPackage.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Catalog.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace {

constexpr int kYear = 2024;
// A step beside a floor that writes its rows.
constexpr double kStepLimit = 2.0;
const char* const kFirst = "2024-01-01";
const char* const kLast = "2024-12-31";

// Where a step's rows land (a package table, the rows of one report code or all) and the floor's plain
// SQL returning them in the table's columns and the step's order.
struct Output {
    QString table, code;
    QByteArray sql;
};

struct StepFloor {
    const char* name;
    std::vector<Output> outs;
    QString error = {};  // a floor that could not be written from the year's layout
};

// PF021A1's rows of report `code` for the period: each line with its texts and figure, the line count
// on every row, in line order.
Output formLines(fb::Connection& db, const QString& code, const pkgfloor::Period& pd, QString& error)
{
    const pkgfloor::Compiled c = pkgfloor::compile(pkgfloor::layout(db, code), pd, false);
    if (!c.error.isEmpty()) error = code + QStringLiteral(": ") + c.error;
    return {QStringLiteral("EF021A1"), code,
            QStringLiteral(
                "SELECT CAST(NULL AS VARCHAR(20)), L.MA_BC, L.MA_COT, L.TEN_HIEU, L.MA_HIEU, L.KIEUIN, "
                "L.STT, L.CHITIET, %1, (SELECT COUNT(*) FROM MF021 C WHERE C.MA_BC = '%2') FROM (%3) V "
                "LEFT JOIN MF021 L ON L.MA_BC = '%2' ORDER BY L.MA_COT")
                .arg(pkgfloor::pick(c.amount), code, c.values)
                .toUtf8()};
}

QString setting(fb::Connection& db, const char* name)
{
    const auto row =
        db.selectOne(QStringLiteral("SELECT TRIM(VARVALUE) FROM SYSVAR WHERE NAM = :NAM AND NAME = :N"),
                     {{"NAM", kYear}, {"N", QString::fromLatin1(name)}});
    return row ? row->value(0).toString() : QString();
}

// PF021A4's rows of lines `ps` (the period) and `lk` (from 01/01) of report `code` per budget item
// (the item group's code on the measured side), the items with a figure placed in their path
// (heading, sub-group and its group, each named), a row per level in print order with the totals
// on every row, the amounts without an item last.
Output itemLines(fb::Connection& db, const QString& code, const QString& ps, const QString& lk,
                 const pkgfloor::Period& pd, QString& error)
{
    const QString g = setting(db, "NHOM_MUCC"), gn = setting(db, "NHOM_NTN");
    const pkgfloor::Compiled c = pkgfloor::compile(pkgfloor::layout(db, code), pd, false, g, {ps, lk});
    if (!c.error.isEmpty()) error = code + QStringLiteral(": ") + c.error;
    if (!pkgfloor::isCode(gn)) error = QStringLiteral("group ") + gn;
    const QString psv = c.amount.count(ps) ? c.amount.at(ps) : QStringLiteral("0");
    const QString lkv = c.amount.count(lk) ? c.amount.at(lk) : QStringLiteral("0");
    const QString items =
        QStringLiteral("SELECT V.G AS TM, %1 AS PS, %2 AS LK FROM (%3) V WHERE %1 <> 0 OR %2 <> 0")
            .arg(psv, lkv, c.values);
    const QString placed =
        QStringLiteral(
            "SELECT I.*, IIF(I.TN IS NULL, NULL, COALESCE((SELECT NULLIF(TRIM(P.MA_HIEU1), '') FROM DM P "
            "WHERE P.NAM = :NAM AND P.STT_NH = '%1' AND P.MA_HIEU = I.TN), I.TN)) AS NH FROM (SELECT "
            "I0.TM, I0.PS, I0.LK, IIF(I0.TM IS NULL, NULL, FMUC(:NAM, '%2', I0.TM)) AS MUC, "
            "NULLIF(TRIM(D.NHOM_TN), '') AS TN FROM (%3) I0 LEFT JOIN DM D ON D.NAM = :NAM AND "
            "D.STT_NH = '%2' AND D.MA_HIEU = I0.TM) I")
            .arg(gn, g, items);
    const QString levels =
        QStringLiteral(
            "SELECT S.N AS LV, J.NH AS NHOM, IIF(S.N >= 2, J.TN, NULL) AS TIEU_NHOM, IIF(S.N >= 3, J.MUC, "
            "NULL) AS MUC, IIF(S.N = 4, J.TM, NULL) AS TIEU_MUC, SUM(J.PS) AS PS, SUM(J.LK) AS LK FROM "
            "(%1) J CROSS JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
            "UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE) S WHERE (S.N = "
            "1 AND J.NH IS NOT NULL) OR (S.N = 2 AND J.TN IS NOT NULL) OR (S.N = 3 AND J.TM IS NOT NULL) "
            "OR S.N = 4 GROUP BY 1, 2, 3, 4, 5")
            .arg(placed);
    return {QStringLiteral("EF021A2"), code,
            QStringLiteral(
                "SELECT CAST(NULL AS VARCHAR(20)), '%1', L.NHOM, L.TIEU_NHOM, L.MUC, L.TIEU_MUC, "
                "CAST(NULL AS VARCHAR(20)), N.TEN_HIEU, L.PS, L.LK, IIF(L.LV <= 2, 1, 0), DECODE(L.LV, "
                "1, 'N', 2, 'TN', 3, 'M', 'TM'), SUM(IIF(L.LV = 4, L.PS, 0)) OVER (), SUM(IIF(L.LV = 4, "
                "L.LK, 0)) OVER () FROM (%2) L LEFT JOIN DM N ON N.NAM = :NAM AND N.STT_NH = IIF(L.LV "
                "<= 2, '%3', '%4') AND N.MA_HIEU = DECODE(L.LV, 1, L.NHOM, 2, L.TIEU_NHOM, 3, L.MUC, "
                "L.TIEU_MUC) ORDER BY IIF(L.TIEU_MUC IS NULL AND L.LV = 4, 1, 0), L.NHOM NULLS FIRST, "
                "L.TIEU_NHOM NULLS FIRST, L.MUC NULLS FIRST, L.TIEU_MUC NULLS FIRST, L.LV")
                .arg(code, levels, gn, g)
                .toUtf8()};
}

// PCHITIEUDT's rows of report `code` per code of `group` on the measured side: each line with a
// figure for a code, named from the group, in line and code order; `columns` picks the step's from R
// (the line, its code G and figure TIEN) and D (the code's names).
Output codeLines(fb::Connection& db, const QString& table, const QString& code, const QString& group,
                 const QString& columns, const QString& also, const pkgfloor::Period& pd, QString& error)
{
    const pkgfloor::Compiled c = pkgfloor::compile(pkgfloor::layout(db, code), pd, false, group);
    if (!c.error.isEmpty()) error = code + QStringLiteral(": ") + c.error;
    return {table,
            {},
            QStringLiteral(
                "SELECT %1 FROM (SELECT L.*, V.G, %2 AS TIEN FROM (%3) V LEFT JOIN MF021 L ON L.MA_BC = "
                "'%4' WHERE V.G <> '') R LEFT JOIN DM D ON D.NAM = :NAM AND D.STT_NH = '%5' AND "
                "D.MA_HIEU = R.G WHERE R.TIEN <> 0%6 ORDER BY R.MA_COT, R.G")
                .arg(columns, pkgfloor::pick(c.amount), c.values, code, group, also)
                .toUtf8()};
}

// The floors below follow the settlement bench's (written there for a quarter), for the package's
// period: kept here as the bench's own so each bench stays whole.
const char* kNotClosing = "COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')";

// A read once a prefix (`read` with %P the prefix), as index ranges OR'ed into one read scan far
// more of the index than the ranges hold.
QString eachPrefix(const QString& read, const QStringList& prefixes)
{
    QStringList out;
    for (const QString& p : prefixes) out << QString(read).replace(QStringLiteral("%P"), p);
    return out.join(QStringLiteral(" UNION ALL "));
}

// The project settlement (PackageFloors.h), written into the step's two tables.
std::vector<Output> projectFloor(const pkgfloor::Period& pd)
{
    const std::vector<QByteArray> sql = pkgfloor::projectSettlement(pd);
    return {{QStringLiteral("EF022P1"), {}, sql[0]}, {QStringLiteral("EF022P2"), {}, sql[1]}};
}

// The settlement of one funding kind (`fund` and its spending `spend`) as PF021H and the step's read
// give it for the period: by sub-section (the last third of the chapter-type-item) and item (the
// accounts' third detail, group 11) with its heading, named: unused at 01/01 (DUKP), received, used and
// reduced from 01/01 and in the period, closing vouchers out. From one pass of each side's account
// index with the voucher by key.
Output fundFloor(const QString& fund, const QString& spend, const pkgfloor::Period& pd)
{
    const QString when = QStringLiteral("H.NGAY_HT <= '%1' AND ").arg(pd.last) + QLatin1String(kNotClosing);
    const QString in = QStringLiteral("IIF(H.NGAY_HT >= '%1', D.TIEN, 0)").arg(pd.first);
    const QString lines =
        "SELECT D.MA_CLK, D.MA_CO3, 0, D.TIEN, " + in +
        ", 0, 0, 0, 0 FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND D.TK_CO "
        "STARTING WITH '" +
        fund + "' AND " + when + " PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) UNION ALL " +
        eachPrefix(
            "SELECT D.MA_CLK, D.MA_NO3, 0, 0, 0, IIF(D.TK_NO STARTING WITH '" + spend +
                "', D.TIEN, 0), IIF(D.TK_NO STARTING WITH '" + spend + "', " + in +
                ", 0), IIF(D.TK_NO STARTING WITH '" + fund + "', D.TIEN, 0), IIF(D.TK_NO STARTING WITH '" +
                fund + "', " + in +
                ", 0) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND D.TK_NO "
                "STARTING WITH '%P' AND " +
                when + " PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))",
            {spend, fund}) +
        " UNION ALL SELECT "
        "MA_CLK, "
        "MA_SO3, -DU, 0, 0, 0, 0, 0, 0 FROM VDUKPDAU WHERE NAM = :NAM AND DU <> 0 AND (TK STARTING WITH '" +
        fund + "' OR TK STARTING WITH '" + spend + "')";
    const QString items =
        "SELECT NULLIF(SUBSTRING(X.CLK FROM 7 FOR 3), '') AS KHOAN, X.ITEM, SUM(X.C01) AS C01, SUM(X.C03) AS "
        "C03, "
        "SUM(X.C04) AS C04, SUM(X.C07) AS C07, SUM(X.C08) AS C08, SUM(X.C09) AS C09, SUM(X.C10) AS C10 FROM "
        "(" +
        lines + ") X (CLK, ITEM, C01, C03, C04, C07, C08, C09, C10) GROUP BY 1, 2";
    return {
        QStringLiteral("EF021H"),
        {},
        ("SELECT I.KHOAN, FMUC(:NAM, '11', I.ITEM), I.ITEM, M.TEN_HIEU, I.C01, I.C03, I.C04, I.C01 + I.C03, "
         "I.C07, I.C08, I.C09, I.C10, I.C01 + I.C03 - I.C07 - I.C09 FROM (" +
         items +
         ") I LEFT JOIN DM M ON M.NAM = :NAM AND M.STT_NH = '11' AND M.MA_HIEU = I.ITEM ORDER BY 1, 2, 3, 4")
            .toUtf8()};
}

// The fee report's items as PF0271 gives them: the lines 01-12 of report F027 per revenue item (the
// revenue group's code on the measured side; a code past four characters a sub-item of the first
// four) with a figure, placed in the item's path (heading, sub-group and its group). `select` reads
// them as P (NH, TN, MUC, TM, TIET, C01..C12).
QByteArray feeItems(fb::Connection& db, const pkgfloor::Period& pd, const QString& select, QString& error)
{
    const QString g = setting(db, "NHOM_MUCT"), gn = setting(db, "NHOM_NTN");
    const pkgfloor::Compiled c =
        pkgfloor::compile(pkgfloor::layout(db, QStringLiteral("F027")), pd, false, g);
    if (!c.error.isEmpty()) error = QStringLiteral("F027: ") + c.error;
    if (!pkgfloor::isCode(gn) || !pkgfloor::isCode(g)) error = QStringLiteral("group ") + g + u' ' + gn;
    QStringList cols, any;
    for (int i = 1; i <= 12; ++i) {
        const QString cot = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString e = c.amount.count(cot) ? c.amount.at(cot) : QStringLiteral("0");
        cols << QStringLiteral("%1 AS C%2").arg(e, cot);
        any << QStringLiteral("ABS(%1)").arg(e);
    }
    const QString items =
        QStringLiteral(
            "SELECT IIF(CHAR_LENGTH(V.G) > 4, LEFT(V.G, 4), V.G) AS TM, "
            "IIF(CHAR_LENGTH(V.G) > 4, SUBSTRING(V.G FROM 5), NULL) AS TIET, %1 FROM "
            "(%2) V WHERE %3 <> 0")
            .arg(cols.join(QStringLiteral(", ")), c.values, any.join(QStringLiteral(" + ")));
    const QString placed =
        QStringLiteral(
            "SELECT IIF(I.TN IS NULL, NULL, COALESCE((SELECT NULLIF(TRIM(P.MA_HIEU1), '') FROM DM P "
            "WHERE P.NAM = :NAM AND P.STT_NH = '%1' AND P.MA_HIEU = I.TN), I.TN)) AS NH, I.* FROM "
            "(SELECT NULLIF(TRIM(D.NHOM_TN), '') AS TN, IIF(I0.TM IS NULL, NULL, FMUC(:NAM, '%2', "
            "I0.TM)) AS MUC, I0.* FROM (%3) I0 LEFT JOIN DM D ON D.NAM = :NAM AND D.STT_NH = '%2' AND "
            "D.MA_HIEU = I0.TM) I")
            .arg(gn, g, items);
    return select.arg(placed).toUtf8();
}

QString startingWith(const char* column, const QStringList& prefixes)
{
    QStringList out;
    for (const QString& p : prefixes) out << QString("%1 STARTING WITH '%2'").arg(QLatin1String(column), p);
    return "(" + out.join(" OR ") + ")";
}

// The activity report as PBCPL02 and the step's read give it: per activity (the activities' group on
// each side) the revenue of 511 and 531 and the costs of 631, 635, 661 and 662 in the period and from
// 01/01, closing vouchers out, under its sector (the catalogue's parent, else itself), named. Each side
// through its account index with the voucher by key.
Output activityFloor(const QString& group, const pkgfloor::Period& pd)
{
    const auto code = [&](const char* side) {
        QString out = QStringLiteral("NULLIF(CASE");
        for (const char* n : {"1", "2", "3"})
            out += QString(" WHEN D.NHOM_%1%2 = '%3' THEN D.MA_%1%2")
                       .arg(QLatin1String(side), QLatin1String(n), group);
        return out + QStringLiteral(" END, '')");
    };
    const QString when = QStringLiteral("H.NGAY_HT BETWEEN '%1' AND '%2' AND ").arg(pd.yearStart(), pd.last) +
                         QLatin1String(kNotClosing);
    const QString in = QStringLiteral("IIF(H.NGAY_HT >= '%1', D.TIEN, 0)").arg(pd.first);
    const QStringList revenue{"511", "531"}, costs{"631", "635", "661", "662"};
    const QString lines =
        eachPrefix(
            "SELECT " + code("CO") + " AS MA, " + in +
                " AS DTP, D.TIEN AS DTL, 0 AS CPP, 0 AS CPL FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = "
                "D.STT_REC WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH '%P' AND " +
                when + " PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))",
            revenue) +
        " UNION ALL " +
        eachPrefix("SELECT " + code("NO") + ", 0, 0, " + in +
                       ", D.TIEN FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND "
                       "D.TK_NO STARTING WITH '%P' AND " +
                       when + " PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))",
                   costs);
    return {
        QStringLiteral("EPL02"),
        {},
        ("SELECT COALESCE(NULLIF(TRIM(M.MA_HIEU1), ''), A.MA), A.MA, M.TEN_HIEU, A.DTP, A.DTL, A.CPP, A.CPL, "
         "A.DTP - A.CPP, A.DTL - A.CPL FROM (SELECT X.MA, SUM(X.DTP) AS DTP, SUM(X.DTL) AS DTL, SUM(X.CPP) "
         "AS "
         "CPP, SUM(X.CPL) AS CPL FROM (" +
         lines + ") X WHERE X.MA IS NOT NULL GROUP BY 1) A LEFT JOIN DM M ON M.NAM = :NAM AND M.STT_NH = '" +
         group + "' AND M.MA_HIEU = A.MA ORDER BY 1, 2, 3")
            .toUtf8()};
}

// The funding report as PBCNGUON gives it, after the sector bench's: a row per posting account under
// the funding prefixes with a figure, its credit balance at the period's start and end, the period's
// and the year's movements, and the credits against 421 (appropriations) and the others, closing
// vouchers left out of those; named. Each side through its account index with the voucher by key.
Output sourcesFloor(const QStringList& prefixes, const pkgfloor::Period& pd)
{
    const QString side = QStringLiteral(
        "SELECT D.%1 AS TK, IIF(H.NGAY_HT < '%7', 0, 1) AS B, %2, IIF(COALESCE(H.MA_CT, "
        "'') IN ('KCP', 'KCQ'), 0, %3) AS TR, IIF(COALESCE(H.MA_CT, '') IN ('KCP', 'KCQ'), "
        "0, %4) AS TK2 FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = "
        ":NAM AND %5 AND H.NGAY_HT <= '%8' PLAN JOIN (D INDEX (%6), H INDEX (PK_CTKT_H))");
    return {
        QStringLiteral("EBCNGUON"),
        {},
        ("SELECT G.TK, T.TEN_HIEU, G.DU1, G.PN, G.PC, G.DU1 + G.PC - G.PN, G.LN, G.LC, G.PTR, G.PTK, G.LTR, "
         "G.LTK FROM (SELECT X.TK, SUM(IIF(X.B = -1, X.C - X.N, 0)) + SUM(IIF(X.B = 0, X.C - X.N, 0)) AS "
         "DU1, "
         "SUM(IIF(X.B = 1, X.N, 0)) AS PN, SUM(IIF(X.B = 1, X.C, 0)) AS PC, SUM(IIF(X.B >= 0, X.N, 0)) AS "
         "LN, "
         "SUM(IIF(X.B >= 0, X.C, 0)) AS LC, SUM(IIF(X.B = 1, X.TR, 0)) AS PTR, SUM(IIF(X.B = 1, X.TK2, 0)) "
         "AS "
         "PTK, SUM(IIF(X.B >= 0, X.TR, 0)) AS LTR, SUM(IIF(X.B >= 0, X.TK2, 0)) AS LTK FROM (" +
         eachPrefix(side.arg("TK_NO", "D.TIEN AS N, 0 AS C", "0", "0", "D.TK_NO STARTING WITH '%P'",
                             "FK_CTKT_D_TK_NO", pd.first, pd.last),
                    prefixes) +
         " UNION ALL " +
         eachPrefix(side.arg("TK_CO", "0, D.TIEN", "IIF(D.TK_NO STARTING WITH '421', D.TIEN, 0)",
                             "IIF(D.TK_NO STARTING WITH '421', 0, D.TIEN)", "D.TK_CO STARTING WITH '%P'",
                             "FK_CTKT_D_TK_CO", pd.first, pd.last),
                    prefixes) +
         " UNION ALL SELECT TK, -1, DU_NO1, DU_CO1, 0, 0 FROM CDTK WHERE NAM = :NAM AND " +
         startingWith("TK", prefixes) +
         ") X GROUP BY 1) G LEFT JOIN DMTK T ON T.NAM = :NAM AND T.MA_HIEU = G.TK WHERE ABS(G.DU1) + "
         "ABS(G.DU1 "
         "+ G.PC - G.PN) + ABS(G.LN) + ABS(G.LC) <> 0 ORDER BY 1")
            .toUtf8()};
}

// The fund report as PBQUY2 on 431 and the step's read give it, after the sector bench's: per object
// of the fund accounts (their first detail) under its parent (the catalogue's, else itself), named,
// the balance at the period's start and end on its account's side, the period's and the year's
// movements and the credits against 421 and the others, closing vouchers in the balances only. Each
// side through its account index.
Output fundReportFloor(const pkgfloor::Period& pd)
{
    // a debit's voucher tells a closing from the rest
    const QString debits =
        QStringLiteral(
            "SELECT D.TK_NO AS TK, COALESCE(D.MA_NO1, '') AS MA, IIF(H.NGAY_HT < '%1', -1, 0) AS B, "
            "IIF(COALESCE(H.MA_CT, '') IN ('KCP', 'KCQ'), 1, 0) AS KC, D.TIEN AS N, 0 AS C, 0 AS TR FROM "
            "CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND D.TK_NO STARTING WITH "
            "'431' AND H.NGAY_HT <= '%2' PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))")
            .arg(pd.first, pd.last);
    // the balances keep the closing vouchers, the movements and the appropriations do not
    const QString figures =
        QStringLiteral(
            "SELECT X.TK, X.MA, SUM(IIF(X.B < 0, X.N - X.C, 0)) AS DU1, SUM(IIF(X.B = 0 AND X.KC = 0, X.N, "
            "0)) AS PSN, SUM(IIF(X.B = 0 AND X.KC = 0, X.C, 0)) AS PSC, SUM(IIF(X.B >= -1 AND X.KC = 0, X.N, "
            "0)) AS LKN, SUM(IIF(X.B >= -1 AND X.KC = 0, X.C, 0)) AS LKC, SUM(X.N - X.C) AS DU2, SUM(IIF(X.B "
            "= 0 AND X.KC = 0, X.TR, 0)) AS PTR, SUM(IIF(X.B = 0 AND "
            "X.KC "
            "= 0, X.C - X.TR, 0)) AS PTK, SUM(IIF(X.B >= -1 AND X.KC = 0, X.TR, 0)) AS LTR, SUM(IIF(X.B >= "
            "-1 AND "
            "X.KC = 0, X.C - X.TR, 0)) AS LTK FROM (%3 UNION ALL SELECT D.TK_CO, COALESCE(D.MA_CO1, ''), "
            "IIF(H.NGAY_HT < '%1', -1, 0), IIF(COALESCE(H.MA_CT, '') IN ('KCP', 'KCQ'), 1, 0), 0, D.TIEN, "
            "IIF(D.TK_NO STARTING WITH '421', D.TIEN, 0) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = "
            "D.STT_REC "
            "WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH '431' AND H.NGAY_HT <= '%2' PLAN JOIN (D INDEX "
            "(FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) UNION ALL SELECT TK, COALESCE(MA_SO1, ''), -2, 0, DU, "
            "0, 0 "
            "FROM VSODUDAU WHERE NAM = :NAM AND TK STARTING WITH '431') X GROUP BY 1, 2")
            .arg(pd.first, pd.last, debits);
    const QString objects =
        "SELECT F.*, COALESCE(NULLIF(TRIM(C.MA_HIEU1), ''), F.MA) AS ME, C.TEN_HIEU AS TEN, T.TK_DU_NCL AS "
        "SIDE "
        "FROM (" +
        figures +
        ") F JOIN DMTK T ON T.NAM = :NAM AND T.MA_HIEU = F.TK LEFT JOIN DM C ON C.NAM = :NAM AND C.STT_NH = "
        "T.NH_DT AND C.MA_HIEU = F.MA AND F.MA <> ''";
    const auto onSide = [](const char* net) {
        return QString("IIF(B.SIDE = 'N' OR (B.SIDE IS DISTINCT FROM 'C' AND %1 >= 0), %1, 0)")
            .arg(QLatin1String(net));
    };
    return {
        QStringLiteral("EBCQUY"),
        {},
        ("SELECT O.ME, O.MA, O.TEN, SUM(O.DN1), SUM(O.DN1 - O.DU1), SUM(O.PSN), SUM(O.PSC), SUM(O.LKN), "
         "SUM(O.LKC), SUM(O.DN2), SUM(O.DN2 - O.DU2), SUM(O.PTR), SUM(O.PTK), SUM(O.LTR), SUM(O.LTK) FROM "
         "(SELECT B.*, " +
         onSide("B.DU1") + " AS DN1, " + onSide("B.DU2") + " AS DN2 FROM (" + objects +
         ") B) O GROUP BY 1, 2, 3 ORDER BY 1, 2, 3")
            .toUtf8()};
}

// F02-4H part II as PF024H2 gives it, after the B03 bench's: 661's and 662's debits of the period
// but those of closing and year-transfer vouchers, through the account index, per account and detail codes
// first (as the balance engine groups them), then per item (group 11) and object (group 27) from whichever
// detail the account keeps them in, named.
Output spendingFloor(const pkgfloor::Period& pd)
{
    const QString lines =
        eachPrefix(QStringLiteral("SELECT D.TK_NO AS TK, D.MA_NO1 AS S1, D.MA_NO2 AS S2, D.MA_NO3 "
                                  "AS S3, D.TIEN AS T FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = "
                                  "D.STT_REC WHERE D.NAM = :NAM AND D.TK_NO STARTING WITH '%P' "
                                  "AND H.NGAY_HT BETWEEN '%1' AND '%2' AND COALESCE(H.MA_CT, '') "
                                  "NOT IN ('KCP', 'KCQ') PLAN JOIN (D INDEX "
                                  "(FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))")
                       .arg(pd.first, pd.last),
                   {"661", "662"});
    return {
        QStringLiteral("EF024H2"),
        {},
        ("SELECT G.MUC, I.TEN_HIEU, G.OBJ, O.TEN_RG, SUM(G.PS) FROM (SELECT CASE '11' WHEN T.NH_DT THEN X.S1 "
         "WHEN T.NH_KM THEN X.S2 WHEN T.NH_CTK THEN X.S3 END AS MUC, CASE '27' WHEN T.NH_DT THEN X.S1 WHEN "
         "T.NH_KM THEN X.S2 WHEN T.NH_CTK THEN X.S3 END AS OBJ, X.PS FROM (SELECT Y.TK, Y.S1, Y.S2, Y.S3, "
         "SUM(Y.T) AS PS FROM (" +
         lines +
         ") Y GROUP BY 1, 2, 3, 4 HAVING SUM(Y.T) <> 0) X JOIN DMTK T ON T.NAM = :NAM AND T.MA_HIEU = X.TK) "
         "G "
         "LEFT JOIN DM I ON I.NAM = :NAM AND I.STT_NH = '11' AND I.MA_HIEU = G.MUC LEFT JOIN DM O ON O.NAM = "
         ":NAM AND O.STT_NH = '27' AND O.MA_HIEU = G.OBJ GROUP BY 1, 2, 3, 4 HAVING SUM(G.PS) <> 0 ORDER BY "
         "1, 2, "
         "3, 4")
            .toUtf8()};
}

// F02-6H as PF026H gives it: 461's credits of the period per code of the programmes' group on the
// credit side, named, the lines without one last; through the account index.
Output programmeFloor(const pkgfloor::Period& pd)
{
    QString code = QStringLiteral("NULLIF(CASE");
    for (const char* n : {"1", "2", "3"})
        code += QString(" WHEN D.NHOM_CO%1 = '29' THEN D.MA_CO%1").arg(QLatin1String(n));
    code += QStringLiteral(" END, '')");
    return {
        QStringLiteral("EF026H"),
        {},
        QStringLiteral("SELECT X.MA, M.TEN_HIEU, X.PS FROM (SELECT %1 AS MA, SUM(D.TIEN) AS PS FROM CTKT_D D "
                       "JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH "
                       "'461' AND H.NGAY_HT BETWEEN '%2' AND '%3' GROUP BY 1 PLAN JOIN (D INDEX "
                       "(FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))) X LEFT JOIN DM M ON M.NAM = :NAM AND "
                       "M.STT_NH = '29' AND M.MA_HIEU = X.MA ORDER BY IIF(X.MA IS NULL, 1, 0), X.MA")
            .arg(code, pd.first, pd.last)
            .toUtf8()};
}

// The trial balance of the year as PCDTK2 and the step's filter give it: a row per posting account of
// the chart with a figure, from one natural pass of the year's lines grouped on both sides' codes and
// currency, split per side, with the 01/01 balances. Per account, detail codes and currency the
// balances; an account kept on one side nets them there, a two-sided one per account and details on
// the side of each sign; the turnovers of the year; the foreign-currency figures empty where several
// currencies meet; named, in account order. The lines read are the year's alone, so the package's
// period must be the year.
Output trialFloor(const pkgfloor::Period& pd, QString& error)
{
    if (pd.first != pd.yearStart() || pd.last != QString::number(pd.year) + QStringLiteral("-12-31"))
        error = QStringLiteral("the trial balance's floor reads a whole year");
    const QString lines =
        "SELECT D.TK_NO AS TKN, D.TK_CO AS TKC, D.MA_NO1 AS SN1, D.MA_NO2 AS SN2, D.MA_NO3 AS SN3, D.MA_CO1 "
        "AS SC1, "
        "D.MA_CO2 AS SC2, D.MA_CO3 AS SC3, D.MA_TTE AS TTE, SUM(D.TIEN) AS T, SUM(COALESCE(D.TIEN_NT, 0)) AS "
        "NT "
        "FROM CTKT_D D WHERE D.NAM = :NAM GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9 PLAN SORT (D NATURAL)";
    const QString sides =
        "SELECT IIF(S.N = 1, P.TKN, P.TKC) AS TK, IIF(S.N = 1, P.SN1, P.SC1) AS S1, IIF(S.N = 1, P.SN2, "
        "P.SC2) AS "
        "S2, IIF(S.N = 1, P.SN3, P.SC3) AS S3, P.TTE, 0 AS DAU, 0 AS DAUNT, IIF(S.N = 1, P.T, 0) AS N, "
        "IIF(S.N = 2, "
        "P.T, 0) AS C, IIF(S.N = 1, P.NT, 0) AS NN, IIF(S.N = 2, P.NT, 0) AS CN FROM (" +
        lines +
        ") P CROSS JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE) S WHERE "
        "IIF(S.N = "
        "1, P.TKN, P.TKC) IS NOT NULL UNION ALL SELECT O.TK, O.MA_SO1, O.MA_SO2, O.MA_SO3, O.MA_TTE, "
        "COALESCE(O.DU, 0), COALESCE(O.DU_NT, 0), 0, 0, 0, 0 FROM VSODUDAU O WHERE O.NAM = :NAM";
    const QString groups =
        "SELECT G.*, IIF(K.TK_DU_NCL IN ('N', 'C'), 0, 1) AS HB FROM (SELECT E.TK, E.S1, E.S2, E.S3, E.TTE, "
        "SUM(E.DAU) AS D1, SUM(E.DAU + E.N - E.C) AS D2, SUM(E.DAUNT) AS Y1, SUM(E.DAUNT + E.NN - E.CN) AS "
        "Y2, "
        "SUM(E.N) AS N, SUM(E.C) AS C, SUM(E.NN) AS NN, SUM(E.CN) AS CN FROM (" +
        sides + ") E GROUP BY 1, 2, 3, 4, 5) G LEFT JOIN DMTK K ON K.NAM = :NAM AND K.MA_HIEU = G.TK";
    // a two-sided account's balance per account and details (over the currencies) once, on its sign's side
    const QString windowed =
        "SELECT H.*, SUM(IIF(H.HB = 1, H.D1, 0)) OVER (PARTITION BY H.TK, H.S1, H.S2, H.S3) AS W1, "
        "SUM(IIF(H.HB = "
        "1, H.D2, 0)) OVER (PARTITION BY H.TK, H.S1, H.S2, H.S3) AS W2, SUM(IIF(H.HB = 1, H.Y1, 0)) OVER "
        "(PARTITION BY H.TK, H.S1, H.S2, H.S3) AS V1, SUM(IIF(H.HB = 1, H.Y2, 0)) OVER (PARTITION BY H.TK, "
        "H.S1, "
        "H.S2, H.S3) AS V2, ROW_NUMBER() OVER (PARTITION BY H.TK, H.S1, H.S2, H.S3) AS RN FROM (" +
        groups + ") H";
    const auto part = [](const char* v, bool plus) {
        return QStringLiteral("SUM(IIF(U.RN = 1 AND U.%1 %2 0, %3U.%1, 0))")
            .arg(QLatin1String(v), plus ? QStringLiteral(">") : QStringLiteral("<"),
                 plus ? QString() : QStringLiteral("-"));
    };
    const QString accounts =
        "SELECT A.MA_HIEU AS TK, A.TEN_HIEU AS TEN, A.TRONG_BANG AS TB, A.LOAI_TK AS LT, A.TK_DU_NCL AS "
        "SIDE, "
        "SUM(U.N) AS N, SUM(U.C) AS C, SUM(U.NN) AS NN, SUM(U.CN) AS CN, SUM(IIF(U.HB = 0, U.D1, 0)) AS X1, "
        "SUM(IIF(U.HB = 0, U.D2, 0)) AS X2, SUM(IIF(U.HB = 0, U.Y1, 0)) AS Y1, SUM(IIF(U.HB = 0, U.Y2, 0)) "
        "AS Y2, " +
        part("W1", true) + " AS SN1, " + part("W1", false) + " AS SC1, " + part("W2", true) + " AS SN2, " +
        part("W2", false) + " AS SC2, " + part("V1", true) + " AS TN1, " + part("V1", false) + " AS TC1, " +
        part("V2", true) + " AS TN2, " + part("V2", false) +
        " AS TC2, COUNT(DISTINCT IIF(U.Y1 <> 0 OR U.Y2 <> 0 OR U.NN <> 0 OR U.CN <> 0, U.TTE, NULL)) AS NTTE "
        "FROM (" +
        windowed +
        ") U LEFT JOIN (SELECT 1 AS K FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL "
        "SELECT 3 "
        "FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE UNION "
        "ALL "
        "SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 8 FROM "
        "RDB$DATABASE) P "
        "ON P.K <= CHAR_LENGTH(U.TK) LEFT JOIN DMTK A ON A.NAM = :NAM AND A.MA_HIEU = LEFT(U.TK, P.K) AND "
        "A.LOAI_TK = 'C' WHERE A.MA_HIEU IS NOT NULL GROUP BY 1, 2, 3, 4, 5";
    // the debit and credit figure of a balance: the two-sided parts plus the one-sided net on its side
    const auto own = [](const char* x, const char* plus, const char* minus) {
        const QString c = QStringLiteral("Z.SIDE = 'N' OR (Z.SIDE IS DISTINCT FROM 'C' AND Z.%1 >= 0)")
                              .arg(QLatin1String(x));
        return std::pair{
            QStringLiteral("Z.%1 + IIF(%2, Z.%3, 0)").arg(QLatin1String(plus), c, QLatin1String(x)),
            QStringLiteral("Z.%1 + IIF(%2, 0, -Z.%3)").arg(QLatin1String(minus), c, QLatin1String(x))};
    };
    const auto nt = [](const QString& v) { return QStringLiteral("IIF(Z.NTTE > 1, NULL, %1)").arg(v); };
    const auto [n1, c1] = own("X1", "SN1", "SC1");
    const auto [n2, c2] = own("X2", "SN2", "SC2");
    const auto [tn1, tc1] = own("Y1", "TN1", "TC1");
    const auto [tn2, tc2] = own("Y2", "TN2", "TC2");
    const QString money =
        QStringList{"SELECT Z.TK",
                    "Z.TEN",
                    n1,
                    c1,
                    "Z.N",
                    "Z.C",
                    "Z.N",
                    "Z.C",
                    n2,
                    c2,
                    "Z.TB",
                    "CHAR_LENGTH(IIF(Z.TK STARTING WITH 'N', SUBSTRING(Z.TK FROM 2), Z.TK)) - 2",
                    "Z.LT",
                    "Z.SIDE",
                    nt(tn1),
                    nt(tc1),
                    nt("Z.NN"),
                    nt("Z.CN"),
                    nt("Z.NN"),
                    nt("Z.CN"),
                    nt(tn2),
                    nt(tc2),
                    QStringLiteral("ABS(Z.N) + ABS(Z.C) + ABS(%1) + ABS(%2) + ABS(%3) + ABS(%4) AS W")
                        .arg(n1, c1, n2, c2)}
            .join(QStringLiteral(", ")) +
        " FROM (" + accounts + ") Z";
    QStringList cols;
    for (int i = 1; i <= 22; ++i) cols << QStringLiteral("R.C%1").arg(i);
    QStringList names;
    for (int i = 1; i <= 22; ++i) names << QStringLiteral("C%1").arg(i);
    return {QStringLiteral("ECDTK"),
            {},
            ("SELECT " + cols.join(QStringLiteral(", ")) + " FROM (" + money + ") R (" +
             names.join(QStringLiteral(", ")) + ", W) WHERE R.W > 0 ORDER BY R.C1")
                .toUtf8()};
}

std::vector<StepFloor> floors(fb::Connection& db, const QString& b07h2, const QString& activities)
{
    const pkgfloor::Period pd{kYear, QLatin1String(kFirst), QLatin1String(kLast)};
    const QStringList funding{"411", "441", "461", "462", "465", "466"};
    std::vector<StepFloor> f;
    for (const char* code : {"F021A", "10H", "5H1", "5H0", "B07H1", "11H"}) {
        QString error;
        Output o = formLines(db, QLatin1String(code), pd, error);
        f.push_back({code, {o}, error});
    }
    for (const auto& [name, code, ps, lk] :
         {std::tuple{"F021A4", "F021A", "18", "19"}, std::tuple{"5H1/A4", "5H1", "14", "15"},
          std::tuple{"5H0/A4", "5H0", "14", "15"}}) {
        QString error;
        Output o = itemLines(db, QLatin1String(code), QLatin1String(ps), QLatin1String(lk), pd, error);
        f.push_back({name, {o}, error});
    }
    {
        QString error;
        Output o = trialFloor(pd, error);
        f.push_back({"CDTK", {o}, error});
    }
    {
        // B03 per activity: the lines typed for the year (B03H0) land only on the row without one
        QString error;
        if (!pkgfloor::isCode(activities)) error = QStringLiteral("group ") + activities;
        Output o = codeLines(db, QStringLiteral("EB03"), QStringLiteral("B03TC8"), activities,
                             QStringLiteral("R.MA_BC, R.MA_COT, R.G, D.TEN_HIEU, D.TEN_RG, R.TIEN"),
                             QStringLiteral(" AND R.MA_COT <> '00'"), pd, error);
        f.push_back({"B03", {o}, error});
    }
    f.push_back({"PL02", {activityFloor(activities, pd)}});
    f.push_back({"BCQUY", {fundReportFloor(pd)}});
    f.push_back({"BCNGUON", {sourcesFloor(funding, pd)}});
    {
        // B07-H part II: each line with its texts, the period's figure and the one from 01/01
        const pkgfloor::Compiled c = pkgfloor::compile(pkgfloor::layout(db, b07h2), pd, true);
        f.push_back(
            {"B07H2",
             {{"EB07H2",
               {},
               QStringLiteral("SELECT L.MA_BC, L.MA_COT, L.MA_HIEU, TRIM(L.KIEUIN), L.TEN_HIEU, L.STT, "
                              "L.CHITIET, %1, %2 FROM (%3) V LEFT JOIN MF021 L ON L.MA_BC = '%4' ORDER BY "
                              "L.MA_COT")
                   .arg(pkgfloor::pick(c.amount), pkgfloor::pick(c.fromYear), c.values, b07h2)
                   .toUtf8()}},
             !pkgfloor::isCode(b07h2) ? QStringLiteral("report ") + b07h2
             : c.error.isEmpty()      ? QString()
                                      : b07h2 + QStringLiteral(": ") + c.error});
    }
    f.push_back({"F021H", {fundFloor(QStringLiteral("461281"), QStringLiteral("661281"), pd)}});
    f.push_back({"F022", projectFloor(pd)});
    {
        QString error;
        Output o =
            codeLines(db, QStringLiteral("EF024H1"), QStringLiteral("4H"), QStringLiteral("27"),
                      QStringLiteral("R.MA_BC, R.MA_COT, R.TEN_HIEU, R.MA_HIEU, TRIM(R.KIEUIN), R.STT, "
                                     "R.CHITIET, R.G, D.TEN_HIEU, D.TEN_RG, R.TIEN"),
                      {}, pd, error);
        f.push_back({"F024H1", {o}, error});
    }
    f.push_back({"F024H2+F026H", {spendingFloor(pd), programmeFloor(pd)}});
    {
        QString error;
        QStringList sums;
        for (int i = 1; i <= 12; ++i) sums << QStringLiteral("SUM(P.C%1)").arg(i, 2, 10, QLatin1Char('0'));
        const QByteArray sql = feeItems(
            db, pd,
            QStringLiteral("SELECT P.NH, P.TN, P.MUC, P.TM, P.TIET, ") + sums.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM (%1) P GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5"),
            error);
        f.push_back({"F0271", {{QStringLiteral("EF0271"), {}, sql}}, error});
    }
    {
        // F02-7H part II: the items' columns 06-12 by item group, named, the groups with a figure
        QString error;
        QStringList sums, any;
        for (int i = 6; i <= 12; ++i) {
            sums << QStringLiteral("SUM(P.C%1)").arg(i, 2, 10, QLatin1Char('0'));
            any << QStringLiteral("COALESCE(ABS(SUM(P.C%1)), 0)").arg(i, 2, 10, QLatin1Char('0'));
        }
        const QByteArray sql =
            feeItems(db, pd,
                     QStringLiteral("SELECT P.NH, N.TEN_HIEU, ") + sums.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM (%1) P LEFT JOIN DM N ON N.NAM = :NAM AND N.STT_NH = '34' AND "
                                        "N.MA_HIEU = P.NH GROUP BY 1, 2 HAVING ") +
                         any.join(QStringLiteral(" + ")) + QStringLiteral(" > 0 ORDER BY 1, 2"),
                     error);
        f.push_back({"F0272", {{QStringLiteral("EF0272"), {}, sql}}, error});
    }
    return f;
}

// A package table's rows as the steps wrote them (their columns without the computed ones).
struct Rows {
    QString table;
    QStringList columns;
    std::vector<std::vector<fb::Value>> values;
};

Rows readRows(fb::Connection& pkg, const QString& table, const QString& code)
{
    Rows r{table, {}, {}};
    fb::Transaction tr(pkg);
    tr.start();
    for (const fb::CatalogColumn& c : fb::catalogColumns(pkg, table, &tr))
        if (!c.computed()) r.columns << c.name;
    QStringList q;
    for (const QString& c : r.columns) q << fb::quotedName(c);
    fb::Statement st(pkg,
                     QStringLiteral("SELECT ") + q.join(u',') + QStringLiteral(" FROM ") +
                         fb::quotedName(table) +
                         (code.isEmpty() ? QString() : QStringLiteral(" WHERE MA_BC = :C")),
                     &tr);
    if (!code.isEmpty()) st.setParam("C", code);
    st.execute();
    while (st.fetch()) {
        std::vector<fb::Value> row;
        for (int i = 0; i < r.columns.size(); ++i) row.push_back(st.value(i));
        r.values.push_back(std::move(row));
    }
    st.close();
    tr.rollback();
    return r;
}

constexpr double kCallMs = 20;  // a step's fixed cost a call, allowed beside any floor

struct Mark {
    double wall = 0, cpu = 0;
};

// A case whose run or floor failed (`failure`) is named as failed and not compared.
void printLine(const char* what, double wall, double cpu, long long rows, double refWall, double refCpu,
               double limit, const QString& failure = {})
{
    const char* mark = "FAILED";
    if (!failure.isEmpty()) {
        verdict::fail(std::string(what) + ": " + failure.toStdString());
        std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(failure));
        refWall = 0;
        if (wall >= 1e299) wall = cpu = 0;  // no run held
    } else {
        // a step that writes no rows measures nothing
        // A report of a few lines has a floor of next to nothing, while each step pays a fixed few
        // milliseconds a call (the line evaluator empties its work tables): that much is allowed.
        mark = verdict::check(what, limit <= 0 || refWall <= 0 || wall <= refWall * limit + kCallMs, rows);
    }
    if (refWall > 0)
        std::printf("%-14s %10.0f %10.0f %9lld %10.0f %10.0f %7.2f %7.2f %6.1f %10ld  %s %s\n", what, wall,
                    cpu, rows, refWall, refCpu, wall / refWall, refCpu > 0 ? cpu / refCpu : 0.0, limit,
                    caserun::peakKb(), qPrintable(caserun::loadAverage()), mark);
    else
        std::printf("%-14s %10.0f %10.0f %9lld %10s %10s %7s %7s %6s %10ld  %s %s\n", what, wall, cpu, rows,
                    "", "", "", "", "", caserun::peakKb(), qPrintable(caserun::loadAverage()), mark);
}

void header()
{
    std::printf("%-14s %10s %10s %9s %10s %10s %7s %7s %6s %10s  %s\n", "case", "wall ms", "cpu ms", "rows",
                "floor ms", "floor cpu", "ratio", "cpu r.", "limit", "peak kB", "load");
}

void openPackage(fb::Connection& pkg, const QString& path)
{
    pkg.setUser("SYSDBA");
    pkg.setDatabase(path);
    pkg.open();
}

QString freshCopy(const QString& dir, const QString& name)
{
    const QString path = dir + u'/' + name;
    QFile::remove(path);
    QFile::copy(QStringLiteral(VUK_BIN_DIR "/EXP.FDB"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// One run of a piece of work that writes one file: a throw, a refusal or a missing or empty file is a
// failure, never a time to compare.
struct Written {
    Took took;
    qint64 bytes = 0;
    QString error;
};

Written timedWrite(const QString& output, const std::function<QString()>& work)
{
    QFile::remove(output);
    Written w;
    w.took = measure([&] {
        try {
            w.error = work();
        } catch (const fb::Error& e) {
            w.error = e.message();
        } catch (const archive::Error& e) {
            w.error = e.message();
        } catch (const std::exception& e) {
            w.error = QString::fromUtf8(e.what());
        }
    });
    if (w.error.isEmpty()) {
        w.bytes = QFileInfo(output).size();
        if (w.bytes <= 0) w.error = output + QStringLiteral(" missing or empty");
    }
    return w;
}

// The best of the runs that held, and the first failure.
struct Best {
    double wall = 1e300, cpu = 0;
    qint64 bytes = 0;
    QString error;
    void add(const Written& w)
    {
        if (!w.error.isEmpty()) {
            if (error.isEmpty()) error = w.error;
        } else if (w.took.wall < wall) {
            wall = w.took.wall;
            cpu = w.took.cpu;
            bytes = w.bytes;
        }
    }
};

// Why a case cannot be compared with its floor; empty when both held.
QString failure(const Best& ours, const Best& floor, const QString& more = {})
{
    QStringList f;
    if (!ours.error.isEmpty()) f << QStringLiteral("the case: ") + ours.error;
    if (!floor.error.isEmpty()) f << QStringLiteral("the floor: ") + floor.error;
    if (!more.isEmpty()) f << more;
    return f.join(QStringLiteral("; "));
}

Mark now(const QElapsedTimer& t)
{
    return {t.nsecsElapsed() / 1e6, caserun::cpuMs()};
}

// F02-4H part I's lines as a unit declares them: the spending of the period and of the year on
// activities (661) and projects (662), each spread over the objects of the spending's first detail.
void declareSpendingByObject(fb::Connection& db, const QString& code)
{
    db.execute(R"(EXECUTE BLOCK (C VARCHAR(20) = :C) AS
        DECLARE M BIGINT;
        BEGIN
          M = (SELECT COALESCE(MAX(ID0), 0) FROM MF021);
          DELETE FROM MF021 WHERE MA_BC = :C;
          INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET)
            VALUES (:M + 1, :C, '01', 'Chi hoạt động trong kỳ', 'PSN:661', NULL, '1', '01', NULL, 'C');
          INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET)
            VALUES (:M + 2, :C, '02', 'Chi hoạt động luỹ kế từ đầu năm', 'LKN:661', NULL, '2', '02', NULL, 'C');
          INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET)
            VALUES (:M + 3, :C, '03', 'Chi dự án trong kỳ', 'PSN:662', NULL, '3', '03', NULL, 'C');
          INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET)
            VALUES (:M + 4, :C, '04', 'Chi dự án luỹ kế từ đầu năm', 'LKN:662', NULL, '4', '04', NULL, 'C');
          INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET)
            VALUES (:M + 5, :C, '05', 'Tổng số chi luỹ kế từ đầu năm', NULL, '[02]+[04]', '5', '05', 'B', 'C');
        END)",
               {{"C", code}});
}

// The report code B07-H part II is kept under.
QString b07h2Code(fb::Connection& db)
{
    if (const auto row = db.selectOne(QStringLiteral("SELECT MAU_BC FROM BAOCAO WHERE ID = 150092")))
        return row->value(0).toString();
    return QStringLiteral("B07H2");
}

// One run of every floor into `pkg`: the main database read in a snapshot, the package written in one
// transaction, each step's wall and CPU; a floor that throws or returns other columns is named in
// `error` and writes nothing.
struct FloorRun {
    std::vector<double> wall, cpu;
    std::vector<QString> error;
    double totalWall = 0, totalCpu = 0;
};

FloorRun runFloors(fb::Connection& db, fb::Connection& pkg, const std::vector<StepFloor>& fl,
                   const std::vector<std::vector<Rows>>& stepRows)
{
    FloorRun out;
    out.wall.assign(fl.size(), 0);
    out.cpu.assign(fl.size(), 0);
    out.error.resize(fl.size());
    fb::TransactionOptions snapshot;
    snapshot.isolation = fb::TransactionOptions::Isolation::Snapshot;
    fb::Transaction mainTr(db, snapshot), packTr(pkg);
    mainTr.start();
    packTr.start();
    // Every statement prepared before the clock starts, as the engine keeps a procedure compiled.
    struct Prepared {
        std::vector<std::unique_ptr<fb::Statement>> reads, inserts;
    };
    std::vector<Prepared> prep(fl.size());
    for (size_t i = 0; i < fl.size(); ++i) {
        try {
            for (size_t j = 0; j < fl[i].outs.size(); ++j) {
                const Rows& rs = stepRows[i][j];
                QStringList cols, params;
                for (const QString& c : rs.columns) {
                    cols << fb::quotedName(c);
                    params << u':' + c;
                }
                prep[i].inserts.push_back(std::make_unique<fb::Statement>(
                    pkg,
                    QStringLiteral("INSERT INTO ") + fb::quotedName(rs.table) + QStringLiteral(" (") +
                        cols.join(u',') + QStringLiteral(") VALUES (") + params.join(u',') + u')',
                    &packTr));
                prep[i].reads.push_back(
                    std::make_unique<fb::Statement>(db, QString::fromUtf8(fl[i].outs[j].sql), &mainTr));
            }
        } catch (const fb::Error& e) {
            out.error[i] = QStringLiteral("the floor: ") + e.message();
        }
    }
    QElapsedTimer t;
    t.start();
    const Mark start = now(t);
    for (size_t i = 0; i < fl.size(); ++i) {
        const Mark m0 = now(t);
        if (out.error[i].isEmpty()) try {
                pkg.execute(QStringLiteral("SAVEPOINT FLOOR_STEP"), {}, &packTr);
                for (size_t j = 0; j < fl[i].outs.size(); ++j) {
                    const Rows& rs = stepRows[i][j];
                    fb::Statement& ins = *prep[i].inserts[j];
                    const int n = static_cast<int>(rs.columns.size());
                    fb::Statement& st = *prep[i].reads[j];
                    if (st.hasParam("NAM")) st.setParam("NAM", kYear);
                    st.execute();
                    if (static_cast<int>(st.columns().size()) != n)
                        throw std::runtime_error(QStringLiteral("the floor returns %1 columns, %2 has %3")
                                                     .arg(st.columns().size())
                                                     .arg(rs.table)
                                                     .arg(n)
                                                     .toStdString());
                    while (st.fetch()) {
                        for (int c = 0; c < n; ++c) ins.setParam(c, st.value(c));
                        ins.execute();
                    }
                }
                pkg.execute(QStringLiteral("RELEASE SAVEPOINT FLOOR_STEP"), {}, &packTr);
            } catch (const fb::Error& e) {
                out.error[i] = QStringLiteral("the floor: ") + e.message();
            } catch (const std::exception& e) {
                out.error[i] = QStringLiteral("the floor: ") + QString::fromUtf8(e.what());
            }
        if (!out.error[i].isEmpty()) {
            try {
                pkg.execute(QStringLiteral("ROLLBACK TO SAVEPOINT FLOOR_STEP"), {}, &packTr);
            } catch (const fb::Error&) {
            }
        }
        const Mark m1 = now(t);
        out.wall[i] = m1.wall - m0.wall;
        out.cpu[i] = m1.cpu - m0.cpu;
    }
    packTr.commit();
    mainTr.rollback();
    const Mark end = now(t);
    out.totalWall = end.wall - start.wall;
    out.totalCpu = end.cpu - start.cpu;
    return out;
}

// Why the floor's rows are not the step's: the counts, or the first row that differs (decimals by
// value); empty when they agree.
QString differs(const Rows& step, const Rows& floor)
{
    if (step.values.size() != floor.values.size())
        return QStringLiteral("%1: the floor writes %2 rows, the step %3")
            .arg(step.table)
            .arg(floor.values.size())
            .arg(step.values.size());
    for (size_t r = 0; r < step.values.size(); ++r) {
        QStringList a, b;
        for (const fb::Value& v : step.values[r]) a << rowcheck::canonical(v);
        for (const fb::Value& v : floor.values[r]) b << rowcheck::canonical(v);
        if (a != b)
            return QStringLiteral("%1 row %2 differs: floor [%3], step [%4]")
                .arg(step.table)
                .arg(r + 1)
                .arg(b.join(QStringLiteral(" | ")), a.join(QStringLiteral(" | ")));
    }
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = qEnvironmentVariableIntValue("VUK_BENCH_RUNS");
    if (runs <= 0) runs = 2;
    const long long nLines = caserun::benchLines();

    // VUK_BENCH_DB: the DATA/VUK.FDB of a run kept with VUK_BENCH_KEEP=1, its year taken as it is
    const QString kept = qEnvironmentVariable("VUK_BENCH_DB");
    BenchUnit unit(kept);
    installAdminHooks(*unit.dm, nullptr, 0);
    fb::Connection& db = unit.dm->Cnn;
    if (kept.isEmpty()) {
        QElapsedTimer gen;
        gen.start();
        db.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
        generateStatementYear(db, kYear, nLines, 0, false);
        moveToRewardFund(db, kYear);
        // B07-H and F02-4H part I ship without lines: the year's unit declares its own
        declareReportLines(db, QStringLiteral("F021A"), QStringLiteral("B07H1"));
        declareReportLines(db, QStringLiteral("B03TC8"), b07h2Code(db));
        declareSpendingByObject(db, QStringLiteral("4H"));
        giveSpendingObjects(db, kYear);
        addFundLines(db, kYear, std::max(nLines / 50, 100LL));  // the statistics recomputed with them
        std::printf("%lld lines generated in %.1f s; peak %ld kB; load %s\n", nLines, gen.elapsed() / 1e3,
                    caserun::peakKb(), qPrintable(caserun::loadAverage()));
    }
    const QString work = unit.dir.filePath("bench");
    QDir().mkpath(work);
    const datapkg::Period period{kYear, 0};
    datapkg::Inputs in;
    in.loaiDv = unit.dm->M_LOAI_DV;
    // The data module's settings are those of its working year, not the generated one.
    if (const auto row = db.selectOne(QStringLiteral("SELECT FIRST 1 TRIM(VARVALUE) FROM SYSVAR WHERE NAME = "
                                                     "'NHOM_HDSN' AND NAM IN (:NAM, 0) ORDER BY NAM DESC"),
                                      {{"NAM", kYear}}))
        in.nhomHdsn = row->value(0).toString();
    const QString b07h2 = b07h2Code(db);
    // the statistics refresh the data module's open started is waited for outside any time
    unit.dm->waitForStatistics();

    // The steps, best of the runs, with the time of each step from its log line to the next.
    const std::vector<StepFloor> fl = floors(db, b07h2, in.nhomHdsn);
    // VUK_BENCH_SHOW=1 prints each floor's SQL for a look with isql
    if (qEnvironmentVariableIsSet("VUK_BENCH_SHOW"))
        for (const StepFloor& s : fl)
            for (const Output& o : s.outs)
                if (!o.sql.isEmpty())
                    std::fprintf(stderr, "-- %s %s\n%s;\n", s.name, qPrintable(o.table), o.sql.constData());
    std::vector<double> stepWall(fl.size(), 1e300), stepCpu(fl.size(), 0);
    double totalWall = 1e300, totalCpu = 0;
    QString pkgPath;
    QStringList failed;
    for (int r = 0; r < runs; ++r) {
        pkgPath = freshCopy(work, datapkg::copyName(period));
        fb::Connection pkg;
        openPackage(pkg, pkgPath);
        std::vector<Mark> marks;
        QElapsedTimer t;
        t.start();
        const Mark start = now(t);
        failed = datapkg::Exporter(db, pkg, period, in, [&](const QString& title, const QString& text) {
                     if (text.isEmpty())
                         marks.push_back(now(t));
                     else
                         std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
                 }).run();
        const Mark end = now(t);
        pkg.close();
        if (end.wall - start.wall < totalWall) {
            totalWall = end.wall - start.wall;
            totalCpu = end.cpu - start.cpu;
        }
        marks.push_back(end);
        if (marks.size() != fl.size() + 1) {
            std::fprintf(stderr, "%zu step marks, %zu steps expected\n", marks.size() - 1, fl.size());
            continue;
        }
        for (size_t i = 0; i < fl.size(); ++i) {
            stepWall[i] = std::min(stepWall[i], marks[i + 1].wall - marks[i].wall);
            if (stepWall[i] == marks[i + 1].wall - marks[i].wall)
                stepCpu[i] = marks[i + 1].cpu - marks[i].cpu;
        }
    }
    // A failed step is timed as it ran (its error logged above) and named here.
    if (!failed.isEmpty()) {
        std::printf("FAILED steps:\n%s\n", qPrintable(failed.join(u'\n')));
        verdict::fail("the package's steps: " + failed.join(QStringLiteral("; ")).toStdString());
    }

    // The rows each step wrote, taken from the package for the floors to write again.
    std::vector<std::vector<Rows>> rows(fl.size());
    {
        fb::Connection pkg;
        openPackage(pkg, pkgPath);
        for (size_t i = 0; i < fl.size(); ++i)
            for (const Output& o : fl[i].outs) rows[i].push_back(readRows(pkg, o.table, o.code));
    }

    std::vector<long long> stepRows(fl.size(), 0);
    for (size_t i = 0; i < fl.size(); ++i)
        for (const Rows& r : rows[i]) stepRows[i] += static_cast<long long>(r.values.size());

    // Before any timing, each floor writes its rows once into a fresh copy and they must be the step's
    // rows, row for row, in the step's order.
    std::vector<QString> refused(fl.size());
    {
        const QString path = freshCopy(work, QStringLiteral("FLOOR.FDB"));
        fb::Connection pkg;
        openPackage(pkg, path);
        const FloorRun check = runFloors(db, pkg, fl, rows);
        for (size_t i = 0; i < fl.size(); ++i) {
            if (!fl[i].error.isEmpty())
                refused[i] = QStringLiteral("no floor: ") + fl[i].error;
            else if (!check.error[i].isEmpty())
                refused[i] = check.error[i];
            else
                for (size_t j = 0; j < fl[i].outs.size() && refused[i].isEmpty(); ++j)
                    refused[i] = differs(rows[i][j], readRows(pkg, fl[i].outs[j].table, fl[i].outs[j].code));
            if (refused[i].isEmpty())
                std::printf("%s: the floor writes the step's %lld rows\n", fl[i].name, stepRows[i]);
        }
    }

    // The floors timed: all in one transaction of a fresh copy, the main database read in a snapshot.
    std::vector<double> floorWall(fl.size(), 1e300), floorCpu(fl.size(), 0);
    double floorTotal = 1e300, floorTotalCpu = 0;
    for (int r = 0; r < runs; ++r) {
        const QString path = freshCopy(work, QStringLiteral("FLOOR.FDB"));
        fb::Connection pkg;
        openPackage(pkg, path);
        const FloorRun run = runFloors(db, pkg, fl, rows);
        for (size_t i = 0; i < fl.size(); ++i)
            if (run.wall[i] < floorWall[i]) {
                floorWall[i] = run.wall[i];
                floorCpu[i] = run.cpu[i];
            }
        if (run.totalWall < floorTotal) {
            floorTotal = run.totalWall;
            floorTotalCpu = run.totalCpu;
        }
    }

    std::printf("steps (rows: the step's rows written)\n");
    header();
    for (size_t i = 0; i < fl.size(); ++i)
        printLine(fl[i].name, stepWall[i], stepCpu[i], stepRows[i], floorWall[i], floorCpu[i], kStepLimit,
                  refused[i]);
    long long all = 0;
    for (long long n : stepRows) all += n;
    printLine("22 steps", totalWall, totalCpu, all, floorTotal, floorTotalCpu, 2.0);

    // The backup beside the same work done plainly: the service manager's backup of the working
    // database with the options the program's backup gives it, zipped; the connection closed for both.
    std::printf("\nbackup and archive\n");
    header();
    const QString vuk = unit.dir.filePath("DATA/VUK.FDB");
    Best ours, plain;
    for (int r = 0; r < runs; ++r) {
        const QString fbk = work + QStringLiteral("/plain.fbk");
        // a statistics refresh the last reopen started is waited for outside the time of either
        unit.dm->waitForStatistics();
        plain.add(timedWrite(work + QStringLiteral("/plain.zip"), [&]() -> QString {
            db.close();
            QFile::remove(fbk);
            fb::Services(QString(), QStringLiteral("SYSDBA"), QString())
                .backupToLocal(vuk, fbk, {}, {.noGarbageCollect = true, .ignoreLimbo = true});
            if (QFileInfo(fbk).size() <= 0) return fbk + QStringLiteral(" missing or empty");
            archive::Zip::write(work + QStringLiteral("/plain.zip"), {{QStringLiteral("VUK.FBK"), fbk}});
            db.open();
            return {};
        }));
        QFile::remove(fbk);
        if (!db.isOpen()) db.open();
        const QString folder = work + QStringLiteral("/bk");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        unit.dm->waitForStatistics();
        ours.add(timedWrite(folder + QStringLiteral("/VUKBK.ZIP"), [&]() -> QString {
            return unit.dm->Backup(folder, true) ? QString() : unit.dm->adminError;
        }));
        if (!db.isOpen()) db.open();
    }
    // Both archives hold a backup of the same database with the same options: sizes far apart mean
    // one of them did other work.
    QString differs;
    if (ours.bytes > 0 && plain.bytes > 0 && std::abs(ours.bytes - plain.bytes) * 10 > plain.bytes)
        differs = QStringLiteral("the archive is %1 kB, the floor's %2 kB")
                      .arg(ours.bytes / 1024)
                      .arg(plain.bytes / 1024);
    printLine("backup", ours.wall * 1e3, ours.cpu * 1e3, QFileInfo(vuk).size() / 1024, plain.wall * 1e3,
              plain.cpu * 1e3, 2.0, failure(ours, plain, differs));

    // The archive of the package copy beside a plain copy of its bytes.
    Best zipped, copied;
    for (int r = 0; r < runs; ++r) {
        const QString copy = work + QStringLiteral("/plain.FDB");
        copied.add(timedWrite(copy, [&] {
            return QFile::copy(pkgPath, copy) ? QString() : QStringLiteral("no copy of ") + pkgPath;
        }));
        QFile::remove(copy);
        zipped.add(timedWrite(work + u'/' + datapkg::archiveName(QStringLiteral("BENCH"), period), [&] {
            archive::Zip::write(work + u'/' + datapkg::archiveName(QStringLiteral("BENCH"), period),
                                {{datapkg::copyName(period), pkgPath}});
            return QString();
        }));
    }
    printLine("archive", zipped.wall * 1e3, zipped.cpu * 1e3, QFileInfo(pkgPath).size() / 1024,
              copied.wall * 1e3, copied.cpu * 1e3, 0, failure(zipped, copied));
    std::printf("(backup and archive rows: the database's kB)\n");
    return verdict::exitCode();
}
