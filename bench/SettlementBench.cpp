// The settlement reports over a large year, each beside a floor of plain SQL fetched whole. The
// statement year (VUK_BENCH_LINES lines, default 1,000,000) with, for these reports: estimates of the
// four kinds on N0081 per chapter-type-item, source and item (posted through the year, kind 0 undated),
// commitments and retained estimates on it, 461211's openings by chapter-type-item and item in DUKP,
// fees and charges by revenue item (addFeeLines) and the fund lines of BookYear.h (a project's and
// another source's spending). Before any timing, PF021H and PSOTDNGUONKP are compared with their
// former bodies (fixtures/) and every floor with its case, row for row.
// The year's settlement runs for the year; the others for quarter 2.
//   Floor/F021A1  the form's rows for the year with their texts and amounts, from one pass of the
//                 estimates, N0081's and the funds' lines and the openings, checked row for row first;
//   F021A1        PF021A1 F021A for the year, <= 2x;
//   Floor/F021A4  lines 18/19 per item as the form prints them (group, sub-group, heading, item, the
//                 items without a code last, totals on every row) from 661211's debits through its
//                 index, named, checked row for row first;
//   F021A4        PF021A4 F021A lines 18/19, <= 1.5x;
//   Floor/F021H   the regular fund's settlement for quarter 2 by sub-section, item heading and item,
//                 named, from one pass of 461211's and 661211's lines and the DUKP openings, checked
//                 row for row against the form's reads first;
//   F021H         PF021H F021HA and the form's three reads of its work table, <= 2x;
//   Floor/F022    the project settlement's rows for quarter 2 per type and sub-section, and 662's
//                 debits by item, named, each side through its account index, checked row for row;
//   F022          PF022 and the form's read of its work table, <= 2x;
//   Floor/F0271   the fee form's rows per revenue item in its path from 5111's and 3332's lines and
//                 openings, checked row for row first; F0271 PF0271 and the form's read, <= 2x;
//   Floor/F0231   N0081's settlement for quarter 2 at the form's four levels, from the estimates, the
//                 commitments and N0081's credits through its index, checked row for row first;
//   F0231         PF0231 on N0081 with the form's levels, <= 2x;
//   Floor/TONGTUKB  N0081's treasury advances for quarter 2 at the form's four levels, from N0081's
//                 credits and advance debits through its indexes and the 01/01 advances, checked row
//                 for row first;
//   TONGTUKB      PTONGTUKB on N0081 with the form's levels, <= 2x.
//   cmake -DVUK_BUILD_BENCH=ON ... && build-bench/bin/settlement_bench [part of a case name]
#include <algorithm>

#include "BookYear.h"
#include "CaseRun.h"
#include "PackageFloors.h"
#include "RowCheck.h"
#include "platform/fb/ScriptRunner.h"

namespace {

constexpr int kYear = 2024;

void fill(fb::Connection& c, long long lines)
{
    generateStatementYear(c, kYear, lines, 0, false);
    addSettlementData(c, kYear, lines);
    caserun::collectGarbage(c);
}

// The code of group g on one side, whichever detail holds it.
QString codeOf(const char* side, const char* g)
{
    QString out = QStringLiteral("CASE");
    for (const char* n : {"1", "2", "3"})
        out += QString(" WHEN D.NHOM_") + side + n + " = '" + g + "' THEN D.MA_" + side + n;
    return out + QStringLiteral(" END");
}

const char* kNotClosing = "COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')";

// F021A's rows for the year as PF021A1 gives them: each line with its texts and amount, the line count
// on every row. The estimates of each kind on N0081; N0081's, N00811's and N00812's credits (those
// restoring an estimate, negative with DIEU_CHINH 'K', apart), 461211's credits, 461211's and
// 661211's debits, closing vouchers left out; both funds' openings. From one pass of each side's
// account index with the voucher by key; the formula lines worked from the others.
QByteArray f021a1Floor()
{
    const QString k = "IIF(D.TIEN < 0 AND D.DIEU_CHINH = 'K', 1, 0)";
    const auto off = [](const char* acc) {
        return QString("(D.TK_CO STARTING WITH 'N%1' OR D.TK_CO STARTING WITH '%1')").arg(QLatin1String(acc));
    };
    QStringList credit;
    for (const char* acc : {"0081", "00811", "00812"})
        credit << QString("IIF(%1 AND %2 = 0, D.TIEN, 0)").arg(off(acc), k);
    credit << QString("IIF(%1 AND %2 = 1, -D.TIEN, 0)").arg(off("0081"), k);
    const QString journal =
        "SELECT 0 AS E0, 0 AS E1, 0 AS E3, " + credit.join(", ") +
        " AS R81, IIF(D.TK_CO STARTING WITH '461211', D.TIEN, 0) AS C461, 0 AS N661, 0 AS N461, 0 AS O "
        "FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND (" +
        off("0081") +
        " OR D.TK_CO STARTING WITH '461211') AND H.NGAY_HT BETWEEN '2024-01-01' AND '2024-12-31' AND " +
        kNotClosing +
        " PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) UNION "
        "ALL "
        "SELECT 0, 0, 0, 0, 0, 0, 0, 0, IIF(D.TK_NO STARTING WITH '661211', D.TIEN, 0), "
        "IIF(D.TK_NO STARTING WITH '461211', D.TIEN, 0), 0 FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = "
        "D.STT_REC "
        "WHERE D.NAM = :NAM AND (D.TK_NO STARTING WITH '661211' OR D.TK_NO STARTING WITH '461211') AND "
        "H.NGAY_HT BETWEEN '2024-01-01' AND '2024-12-31' AND " +
        kNotClosing + " PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))";
    QString estimates;
    for (const char* t : {"DTKP2", "DTKP1"})
        estimates +=
            QString(
                " UNION ALL SELECT SUM(IIF(H.LOAI_DT = '0', T, 0)), SUM(IIF(H.LOAI_DT IN ('1', '2'), T, "
                "0)), SUM(IIF(H.LOAI_DT = '3', T, 0)), 0, 0, 0, 0, 0, 0, 0, 0 FROM (SELECT H.LOAI_DT, "
                "COALESCE(D.QUI1, 0) + COALESCE(D.QUI2, 0) + COALESCE(D.QUI3, 0) + COALESCE(D.QUI4, 0) "
                "AS T FROM %1_H H JOIN %1_D D ON D.CT_ID = H.CT_ID WHERE H.NAM = :NAM AND "
                "(H.TK STARTING WITH 'N0081' OR H.TK STARTING WITH '0081') AND (H.LOAI_DT = '0' OR "
                "H.NGAY_HT IS NULL OR H.NGAY_HT <= '2024-12-31')) H")
                .arg(QLatin1String(t));
    estimates +=
        " UNION ALL SELECT SUM(IIF(LOAI_DT = '0', T, 0)), SUM(IIF(LOAI_DT IN ('1', '2'), T, 0)), "
        "SUM(IIF(LOAI_DT = "
        "'3', T, 0)), 0, 0, 0, 0, 0, 0, 0, 0 FROM (SELECT LOAI_DT, COALESCE(QUI1, 0) + COALESCE(QUI2, 0) + "
        "COALESCE(QUI3, 0) + COALESCE(QUI4, 0) AS T FROM DTKP3 WHERE NAM = :NAM AND (TK STARTING WITH "
        "'N0081' OR "
        "TK STARTING WITH '0081') AND (LOAI_DT = '0' OR NGAY_HT IS NULL OR NGAY_HT <= '2024-12-31'))";
    const QString sums =
        "SELECT SUM(COALESCE(X.E0, 0)) AS E0, SUM(COALESCE(X.E1, 0)) AS E1, SUM(COALESCE(X.E3, 0)) AS E3, "
        "SUM(X.C81) AS C81, SUM(X.C811) AS C811, SUM(X.C812) AS C812, SUM(X.R81) AS R81, SUM(X.C461) AS "
        "C461, "
        "SUM(X.N661) AS N661, SUM(X.N461) AS N461, SUM(X.O) AS O FROM (" +
        journal + estimates +
        " UNION ALL SELECT 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -SUM(DU) FROM VSODUDAU WHERE NAM = :NAM AND "
        "(TK STARTING WITH '461211' OR TK STARTING WITH '661211')) X (E0, E1, E3, C81, C811, C812, R81, "
        "C461, N661, "
        "N461, O)";
    QStringList w;
    const auto line = [&](const char* cot, const char* v) { w << QString("WHEN '%1' THEN %2").arg(cot, v); };
    line("01", "S.E0");
    line("02", "S.E1");
    line("03", "S.E0 + S.E1");
    line("04", "S.C81");
    line("05", "S.C81");
    line("06", "S.R81");
    line("07", "S.R81");
    line("08", "S.E3");
    line("09", "S.E0 + S.E1 - S.C81 + S.R81 - S.E3");
    line("10", "S.C811");
    line("11", "S.C812");
    line("12", "S.O");
    line("13", "S.O");
    line("14", "S.C461");
    line("15", "S.C461");
    line("16", "S.O + S.C461");
    line("17", "S.O + S.C461");
    line("18", "S.N661");
    line("19", "S.N661");
    line("20", "S.N461");
    line("21", "S.N461");
    line("22", "S.O + S.C461 - S.N661 - S.N461");
    return ("SELECT CAST(NULL AS VARCHAR(20)), L.MA_BC, L.MA_COT, L.MA_HIEU, L.KIEUIN, L.TEN_HIEU, L.STT, "
            "L.CHITIET, "
            "CASE L.MA_COT " +
            w.join(' ') +
            " ELSE 0 END, (SELECT COUNT(*) FROM MF021 C WHERE C.MA_BC = 'F021A') FROM MF021 L CROSS JOIN (" +
            sums + ") S WHERE L.MA_BC = 'F021A' ORDER BY L.MA_COT")
        .toUtf8();
}

// F021A's lines 18/19 per budget item as PF021A4 gives them for the year: 661211's debits per item
// (group 11 on the debit side), closing vouchers left out, through the account index; then a row per
// group, sub-group (group 34), item heading and item with their sums and names, the items without a
// code last, the totals on every row, in print order.
QByteArray f021a4Floor()
{
    const QString items =
        "SELECT X.MA AS TM, SUM(X.T) AS PS FROM (SELECT " + codeOf("NO", "11") +
        " AS MA, D.TIEN AS T FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND "
        "D.TK_NO STARTING WITH '661211' AND H.NGAY_HT BETWEEN '2024-01-01' AND '2024-12-31' AND " +
        QLatin1String(kNotClosing) +
        " PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))) X GROUP BY 1 HAVING SUM(X.T) <> 0";
    const QString placed =
        "SELECT I.*, IIF(I.TN IS NULL, NULL, COALESCE((SELECT NULLIF(TRIM(P.MA_HIEU1), '') FROM DM P WHERE "
        "P.NAM = :NAM AND P.STT_NH = '34' AND P.MA_HIEU = I.TN), I.TN)) AS NH FROM (SELECT I0.TM, I0.PS, "
        "FMUC(:NAM, '11', I0.TM) AS MUC, NULLIF(TRIM(D.NHOM_TN), '') AS TN FROM (" +
        items + ") I0 LEFT JOIN DM D ON D.NAM = :NAM AND D.STT_NH = '11' AND D.MA_HIEU = I0.TM) I";
    const QString levels =
        "SELECT S.N AS LV, J.NH AS NHOM, IIF(S.N >= 2, J.TN, NULL) AS TIEU_NHOM, IIF(S.N >= 3, J.MUC, NULL) "
        "AS MUC, "
        "IIF(S.N = 4, J.TM, NULL) AS TIEU_MUC, SUM(J.PS) AS PS FROM (" +
        placed +
        ") J CROSS JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL "
        "SELECT 3 "
        "FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE) S WHERE (S.N = 1 AND J.NH IS NOT NULL) OR "
        "(S.N = 2 AND J.TN IS NOT NULL) OR (S.N = 3 AND J.TM IS NOT NULL) OR S.N = 4 GROUP BY 1, 2, 3, 4, 5";
    return ("SELECT CAST(NULL AS VARCHAR(20)), 'F021A', L.NHOM, L.TIEU_NHOM, L.MUC, L.TIEU_MUC, "
            "CAST(NULL AS VARCHAR(20)), N.TEN_HIEU, L.PS, L.PS, IIF(L.LV <= 2, 1, 0), DECODE(L.LV, 1, 'N', "
            "2, 'TN', "
            "3, 'M', 'TM'), SUM(IIF(L.LV = 4, L.PS, 0)) OVER (), SUM(IIF(L.LV = 4, L.PS, 0)) OVER () FROM (" +
            levels +
            ") L LEFT JOIN DM N ON N.NAM = :NAM AND N.STT_NH = IIF(L.LV <= 2, '34', '11') AND N.MA_HIEU = "
            "DECODE(L.LV, 1, L.NHOM, 2, L.TIEU_NHOM, 3, L.MUC, L.TIEU_MUC) ORDER BY IIF(L.TIEU_MUC IS NULL "
            "AND "
            "L.LV = 4, 1, 0), L.NHOM NULLS FIRST, L.TIEU_NHOM NULLS FIRST, L.MUC NULLS FIRST, L.TIEU_MUC "
            "NULLS "
            "FIRST, L.LV")
        .toUtf8();
}

// The settlement of the regular fund (461211 and its spending 661211) for quarter 2 as the form
// reads PF021H's work table: by sub-section (the last third of the chapter-type-item), by item
// heading and by item (the accounts' third detail, group 11), named: unused at 01/01 (DUKP), received,
// used and reduced from 01/01 and in the quarter, closing vouchers out. From one pass of each side's
// account index with the voucher by key; the three levels from one grouping.
std::vector<QByteArray> regularFundFloor()
{
    const QString when = "H.NGAY_HT <= '2024-06-30' AND " + QLatin1String(kNotClosing);
    const QString in = "IIF(H.NGAY_HT >= '2024-04-01', D.TIEN, 0)";
    const QString lines =
        "SELECT D.MA_CLK, D.MA_CO3, 0, D.TIEN, " + in +
        ", 0, 0, 0, 0 FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND D.TK_CO "
        "STARTING "
        "WITH '461211' AND " +
        when +
        " PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) UNION ALL "
        "SELECT D.MA_CLK, D.MA_NO3, 0, 0, 0, IIF(D.TK_NO STARTING WITH '661211', D.TIEN, 0), "
        "IIF(D.TK_NO STARTING WITH '661211', " +
        in + ", 0), IIF(D.TK_NO STARTING WITH '461211', D.TIEN, 0), IIF(D.TK_NO STARTING WITH '461211', " +
        in +
        ", 0) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND (D.TK_NO STARTING "
        "WITH "
        "'661211' OR D.TK_NO STARTING WITH '461211') AND " +
        when +
        " PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H)) UNION ALL "
        "SELECT MA_CLK, MA_SO3, -DU, 0, 0, 0, 0, 0, 0 FROM VDUKPDAU WHERE NAM = :NAM AND DU <> 0 AND "
        "(TK STARTING WITH '461211' OR TK STARTING WITH '661211')";
    const QString items =
        "SELECT NULLIF(SUBSTRING(X.CLK FROM 7 FOR 3), '') AS KHOAN, X.ITEM, SUM(X.C01) AS C01, SUM(X.C03) AS "
        "C03, "
        "SUM(X.C04) AS C04, SUM(X.C07) AS C07, SUM(X.C08) AS C08, SUM(X.C09) AS C09, SUM(X.C10) AS C10 FROM "
        "(" +
        lines + ") X (CLK, ITEM, C01, C03, C04, C07, C08, C09, C10) GROUP BY 1, 2";
    const QString named = "SELECT I.*, FMUC(:NAM, '11', I.ITEM) AS MUC, M.TEN_HIEU AS ND FROM (" + items +
                          ") I LEFT JOIN DM M ON M.NAM = :NAM AND M.STT_NH = '11' AND M.MA_HIEU = I.ITEM";
    return {
        "SELECT 1 FROM RDB$DATABASE",
        ("SELECT G.N, G.KHOAN, G.MUC, G.TM, IIF(G.N = 2, H.TEN_HIEU, G.ND), G.C01, G.C03, G.C04, G.C01 + "
         "G.C03, "
         "G.C07, G.C08, G.C09, G.C10, G.C01 + G.C03 - G.C07 - G.C09 FROM (SELECT S.N, Y.KHOAN, IIF(S.N >= 2, "
         "Y.MUC, NULL) AS MUC, IIF(S.N = 3, Y.ITEM, NULL) AS TM, IIF(S.N = 3, Y.ND, NULL) AS ND, SUM(Y.C01) "
         "AS "
         "C01, SUM(Y.C03) AS C03, SUM(Y.C04) AS C04, SUM(Y.C07) AS C07, SUM(Y.C08) AS C08, SUM(Y.C09) AS "
         "C09, "
         "SUM(Y.C10) AS C10 FROM (" +
         named +
         ") Y CROSS JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL "
         "SELECT "
         "3 FROM RDB$DATABASE) S WHERE S.N < 3 OR Y.ITEM IS NOT NULL GROUP BY 1, 2, 3, 4, 5) G LEFT JOIN DM "
         "H "
         "ON H.NAM = :NAM AND H.STT_NH = '11' AND H.MA_HIEU = G.MUC AND G.N = 2 ORDER BY 1, 2, 3, 4")
            .toUtf8()};
}

// The project settlement for quarter 2 as PF022 and the form's read give it. Its rows: every line per
// type and sub-section (the second and third thirds of the chapter-type-item) with figures, for the
// period and from 01/01 (the chart keeps neither 462 nor 662 since its start, so the figures since
// the start are those from 01/01): the funds unused at the quarter's start and at 01/01 (462's credit
// balance less 662's debit one), 462's credits and debits against other accounts and 662's debits,
// closing vouchers out of the turnovers. Then 662's debits by type, sub-section and item (its third
// detail), named. Each side through its account index.
std::vector<QByteArray> projectFloor()
{
    return pkgfloor::projectSettlement({kYear, QStringLiteral("2024-04-01"), QStringLiteral("2024-06-30")});
}

// The fee report's rows for quarter 2 as PF0271 and the form's read give them: per revenue item
// (group 12 on the measured side; a code past four characters a sub-item and its section) in its
// path, with the balance of 5111 and 3332 at the quarter's start, the revenue, what is owed, paid,
// kept and otherwise spent, in the quarter and from 01/01 by the counter-accounts the lines keep,
// closing vouchers out of the turnovers; named. Each side through its account index.
std::vector<QByteArray> feeFloor()
{
    const QString in = "IIF(H.NGAY_HT >= '2024-04-01' AND " + QLatin1String(kNotClosing) + ", 1, 0)";
    const QString yr = "IIF(" + QLatin1String(kNotClosing) + ", 1, 0)";
    const QString before = "IIF(H.NGAY_HT < '2024-04-01', 1, 0)";
    const auto pair = [&](const QString& when) {
        return QString("IIF(%1, D.TIEN * %2, 0), IIF(%1, D.TIEN * %3, 0)").arg(when, in, yr);
    };
    const QString credits =
        "SELECT " + codeOf("CO", "12") + ", D.TIEN * " + before + ", " +
        pair("D.TK_CO STARTING WITH '5111' AND D.TK_NO NOT STARTING WITH '333'") + ", " +
        pair("D.TK_CO STARTING WITH '3332' AND D.TK_NO STARTING WITH '5111'") +
        ", 0, 0, 0, 0, 0, 0 FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND "
        "(D.TK_CO STARTING WITH '5111' OR D.TK_CO STARTING WITH '3332') AND H.NGAY_HT <= '2024-06-30' "
        "PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))";
    const QString debits =
        "SELECT " + codeOf("NO", "12") + ", -D.TIEN * " + before + ", 0, 0, 0, 0, " +
        pair("D.TK_NO STARTING WITH '3332' AND D.TK_CO NOT STARTING WITH '5111'") + ", " +
        pair("D.TK_NO STARTING WITH '5111' AND (D.TK_CO STARTING WITH '46' OR D.TK_CO STARTING WITH '44')") +
        ", " +
        pair(
            "D.TK_NO STARTING WITH '5111' AND D.TK_CO NOT STARTING WITH '333' AND D.TK_CO NOT STARTING WITH "
            "'46' "
            "AND D.TK_CO NOT STARTING WITH '44'") +
        " FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND "
        "(D.TK_NO STARTING WITH '5111' OR D.TK_NO STARTING WITH '3332') AND H.NGAY_HT <= '2024-06-30' "
        "PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))";
    const QString openings =
        "SELECT CASE '12' WHEN T.NH_DT THEN O.MA_SO1 WHEN T.NH_KM THEN O.MA_SO2 WHEN T.NH_CTK THEN O.MA_SO3 "
        "END, "
        "-O.DU, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 FROM VSODUDAU O JOIN DMTK T ON T.NAM = O.NAM AND T.MA_HIEU = "
        "O.TK "
        "WHERE O.NAM = :NAM AND (O.TK STARTING WITH '5111' OR O.TK STARTING WITH '3332')";
    const QString items =
        "SELECT X.MA, SUM(X.C01) AS C01, SUM(X.C02) AS C02, SUM(X.C03) AS C03, SUM(X.C04) AS C04, SUM(X.C05) "
        "AS "
        "C05, SUM(X.C06) AS C06, SUM(X.C07) AS C07, SUM(X.C08) AS C08, SUM(X.C09) AS C09, SUM(X.C10) AS C10, "
        "SUM(X.C11) AS C11 FROM (" +
        credits + " UNION ALL " + debits + " UNION ALL " + openings +
        ") X (MA, C01, C02, C03, C04, C05, C06, C07, C08, C09, C10, C11) GROUP BY 1";
    const QString placed =
        "SELECT P.*, IIF(P.TN IS NULL, NULL, COALESCE((SELECT NULLIF(TRIM(G.MA_HIEU1), '') FROM DM G WHERE "
        "G.NAM = :NAM AND G.STT_NH = '34' AND G.MA_HIEU = P.TN), P.TN)) AS NHOM FROM (SELECT I.*, "
        "FMUC(:NAM, '12', I.TM) AS MUC, NULLIF(TRIM(D.NHOM_TN), '') AS TN FROM (SELECT IIF(CHAR_LENGTH(Y.MA) "
        "> 4, "
        "LEFT(Y.MA, 4), Y.MA) AS TM, IIF(CHAR_LENGTH(Y.MA) > 4, SUBSTRING(Y.MA FROM 5), NULL) AS TIET, Y.* "
        "FROM (" +
        items +
        ") Y WHERE ABS(Y.C01) + ABS(Y.C02) + ABS(Y.C03) + ABS(Y.C04) + ABS(Y.C05) + ABS(Y.C06) + ABS(Y.C07) "
        "+ "
        "ABS(Y.C08) + ABS(Y.C09) + ABS(Y.C10) + ABS(Y.C11) + ABS(Y.C01 + Y.C02 - Y.C06 - Y.C08 - Y.C10) <> "
        "0) I "
        "LEFT JOIN DM D ON D.NAM = :NAM AND D.STT_NH = '12' AND D.MA_HIEU = I.TM) P";
    return {"SELECT 1 FROM RDB$DATABASE",
            ("SELECT Z.NHOM, Z.TN, Z.MUC, Z.TM, Z.TIET, N.TEN_HIEU, SUM(Z.C01), SUM(Z.C02), SUM(Z.C03), "
             "SUM(Z.C04), "
             "SUM(Z.C05), SUM(Z.C06), SUM(Z.C07), SUM(Z.C08), SUM(Z.C09), SUM(Z.C10), SUM(Z.C11), "
             "SUM(Z.C01 + Z.C02 - Z.C06 - Z.C08 - Z.C10) FROM (" +
             placed +
             ") Z LEFT JOIN DM N ON N.NAM = :NAM AND N.STT_NH = '12' AND N.MA_HIEU = Z.TM GROUP BY 1, 2, 3, "
             "4, 5, 6 "
             "ORDER BY 1, 2, 3, 4, 5")
                .toUtf8()};
}

const char* kSums0231 =
    "SUM(T.DU_TOAN0), SUM(T.DU_TOAN1), SUM(T.GIAO_DN), SUM(T.GIAO_DNLK), SUM(T.PS_BS), SUM(T.LK_BS), "
    "SUM(T.DSD_TRONGKY), SUM(T.PS_AM), SUM(T.LK_AM), SUM(T.PS_HUY), SUM(T.LK_HUY), SUM(T.PS_CKC), "
    "SUM(T.DU_CKC), SUM(T.DT_GL), SUM(T.DU_TOAN - T.LK_HUY), SUM(T.PS_DT - T.PS_HUY), "
    "SUM(T.DSD_CANAM - T.LK_HUY), SUM(T.PS_RUT - T.PS_AM), SUM(T.LK_RUT - T.LK_AM), "
    "SUM(T.DU_TOAN0 + T.DU_TOAN - T.LK_RUT + T.LK_AM - T.LK_HUY - (T.SO_CKC - T.RUT_CKC))";

// The four levels the source forms print, summed straight from `rows` (MA_NV, KHOAN, MUC, TIEU_MUC
// and the figures `sums` adds up): 1 per source, sub-section, heading and item (with an item only
// when `itemsOnly`), 2 per source, 3 per source and sub-section, 4 those with the heading.
QByteArray fourLevels(const QString& rows, const char* sums, bool itemsOnly)
{
    return ("SELECT S.N, T.MA_NV, IIF(S.N = 2, NULL, T.KHOAN), IIF(S.N IN (1, 4), T.MUC, NULL), IIF(S.N = 1, "
            "T.TIEU_MUC, NULL), " +
            QLatin1String(sums) + " FROM (" + rows +
            ") T CROSS JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL "
            "SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE) S" +
            (itemsOnly ? " WHERE S.N > 1 OR T.TIEU_MUC IS NOT NULL" : "") +
            " GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5")
        .toUtf8();
}

// The form's reads of a work table at those levels as one, in the floor's shape.
QByteArray levelReads(const char* table, const char* sums, bool itemsOnly)
{
    const QString from = QString(" FROM %1 T").arg(QLatin1String(table));
    const QString sum = QLatin1String(sums);
    return ("SELECT 1, T.MA_NV, T.KHOAN, T.MUC, T.TIEU_MUC, " + sum + from +
            (itemsOnly ? " WHERE T.TIEU_MUC IS NOT NULL" : "") +
            " GROUP BY 2, 3, 4, 5 UNION ALL SELECT 2, "
            "T.MA_NV, NULL, NULL, NULL, " +
            sum + from + " GROUP BY 2 UNION ALL SELECT 3, T.MA_NV, T.KHOAN, NULL, NULL, " + sum + from +
            " GROUP BY 2, 3 UNION ALL SELECT 4, T.MA_NV, T.KHOAN, T.MUC, NULL, " + sum + from +
            " GROUP BY 2, 3, 4 ORDER BY 1, 2, 3, 4, 5")
        .toUtf8();
}

// The estimate account N0081's settlement for quarter 2 as PF0231 and the form's levels give it, the
// figures summed straight into the levels (each is a sum of its rows): per source, sub-section, item
// heading and item, then per source, source and sub-section, and those with the heading. The
// estimates of each kind by item, item group or chapter-type-item; N0081's credits drawn and
// restored (negative with DIEU_CHINH 'K'), grouped before their heading is looked up, through the
// account index with the voucher by key; the commitments with what was drawn on them and the retained
// estimates. Closing vouchers never count.
QByteArray drawFloor()
{
    const QString n0081 = "(%1 STARTING WITH 'N0081' OR %1 STARTING WITH '0081')";
    const QString p = "BETWEEN '2024-04-01' AND '2024-06-30'";
    const QString est =
        "SELECT E.MA_NV, E.MA_CLK, E.MUC, E.TM, IIF(E.LOAI_DT = '0', E.T, 0), IIF(E.LOAI_DT = '1', E.T, 0), "
        "IIF(E.LOAI_DT = '1' AND E.NG " +
        p +
        ", E.T, 0), IIF(E.LOAI_DT = '1' AND E.NG <= '2024-06-30', E.T, 0), IIF(E.LOAI_DT = '2' AND E.NG " +
        p +
        ", E.T, 0), IIF(E.LOAI_DT = '2' AND E.NG <= '2024-06-30', E.T, 0), IIF(E.LOAI_DT = '3' AND E.NG " +
        p +
        ", E.T, 0), IIF(E.LOAI_DT = '3' AND E.NG <= '2024-06-30', E.T, 0), 0, 0, 0, 0, 0, 0, 0, 0 FROM ("
        "SELECT H.LOAI_DT, H.MA_NV, H.MA_CLK, FMUC(:NAM, COALESCE(D.NHOM_MUC, '11'), D.MUC) AS MUC, D.MUC AS "
        "TM, "
        "COALESCE(H.NGAY_HT, '2024-01-01') AS NG, COALESCE(D.QUI1, 0) + COALESCE(D.QUI2, 0) + "
        "COALESCE(D.QUI3, 0) "
        "+ COALESCE(D.QUI4, 0) AS T, H.NAM, H.TK FROM DTKP2_H H JOIN DTKP2_D D ON D.CT_ID = H.CT_ID UNION "
        "ALL "
        "SELECT H.LOAI_DT, H.MA_NV, H.MA_CLK, D.MA_NHOM, NULL, COALESCE(H.NGAY_HT, '2024-01-01'), "
        "COALESCE(D.QUI1, 0) + COALESCE(D.QUI2, 0) + COALESCE(D.QUI3, 0) + COALESCE(D.QUI4, 0), H.NAM, H.TK "
        "FROM DTKP1_H H JOIN DTKP1_D D ON D.CT_ID = H.CT_ID UNION ALL "
        "SELECT H.LOAI_DT, H.MA_NV, H.MA_CLK, NULL, NULL, COALESCE(H.NGAY_HT, '2024-01-01'), "
        "COALESCE(H.QUI1, 0) + "
        "COALESCE(H.QUI2, 0) + COALESCE(H.QUI3, 0) + COALESCE(H.QUI4, 0), H.NAM, H.TK FROM DTKP3 H) E "
        "WHERE E.NAM = :NAM AND " +
        n0081.arg("E.TK");
    const QString drawn =
        "SELECT L.MA_NV, L.MA_CLK, IIF(L.TM IS NULL, NULL, FMUC(:NAM, '11', L.TM)), L.TM, 0, 0, 0, 0, 0, 0, "
        "0, 0, "
        "SUM(IIF(L.R = 0 AND L.B = 1, L.TIEN, 0)), SUM(IIF(L.R = 0, L.TIEN, 0)), SUM(IIF(L.R = 1 AND L.B = "
        "1, "
        "-L.TIEN, 0)), SUM(IIF(L.R = 1, -L.TIEN, 0)), 0, 0, 0, 0 FROM (SELECT D.MA_NV, D.MA_CLK, D.MA_CO3 AS "
        "TM, "
        "IIF(H.NGAY_HT >= '2024-04-01', 1, 0) AS B, COALESCE(D.TIEN, 0) AS TIEN, IIF(D.TIEN < 0 AND "
        "D.DIEU_CHINH = "
        "'K', 1, 0) AS R FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND " +
        n0081.arg("D.TK_CO") + " AND H.NGAY_HT <= '2024-06-30' AND " + QLatin1String(kNotClosing) +
        " PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))) L GROUP BY L.MA_NV, "
        "L.MA_CLK, L.TM";
    const QString committed =
        "SELECT C.MA_NV, C.MA_CLK, IIF(C.TM IS NULL, NULL, FMUC(:NAM, C.NH, C.TM)), C.TM, 0, 0, 0, 0, 0, 0, "
        "0, 0, "
        "0, 0, 0, 0, C.CP, C.CL, C.CR, C.GL FROM (SELECT H.MA_NV, H.MA_CLK, D.MUC AS TM, "
        "COALESCE(D.NHOM_MUC, '11') "
        "AS NH, IIF(COALESCE(H.NGAY_HT, '2024-01-01') >= '2024-04-01', COALESCE(D.TIEN, 0), 0) AS CP, "
        "COALESCE(D.TIEN, 0) AS CL, COALESCE((SELECT SUM(L.TIEN) FROM CTKT_D L JOIN CTKT_H LH ON LH.STT_REC "
        "= "
        "L.STT_REC WHERE L.REC0_CKC = D.ID AND LH.NGAY_HT <= '2024-06-30' AND COALESCE(LH.MA_CT, '') NOT IN "
        "('KCP', 'KCQ')), 0) AS CR, 0 AS GL, H.NAM, H.TK, H.NGAY_HT FROM CKC_H H JOIN CKC_D D ON D.CT_ID = "
        "H.CT_ID "
        "UNION ALL SELECT H.MA_NV, H.MA_CLK, D.MUC, COALESCE(D.NHOM_MUC, '11'), 0, 0, 0, COALESCE(D.TIEN, "
        "0), "
        "H.NAM, H.TK, H.NGAY_HT FROM DTGL_H H JOIN DTGL_D D ON D.CT_ID = H.CT_ID) C WHERE C.NAM = :NAM AND "
        "COALESCE(C.NGAY_HT, '2024-01-01') <= '2024-06-30' AND " +
        n0081.arg("C.TK");
    const QString rows =
        "SELECT X.NV AS MA_NV, NULLIF(SUBSTRING(X.CLK FROM 7 FOR 3), '') AS KHOAN, X.MUC, X.TM AS TIEU_MUC, "
        "X.E0 AS DU_TOAN0, X.E1Y AS DU_TOAN1, X.E1P AS GIAO_DN, X.E1L AS GIAO_DNLK, X.E2P AS PS_BS, X.E2L AS "
        "LK_BS, "
        "X.E1P + X.E2P AS PS_DT, X.E1L + X.E2L AS DU_TOAN, X.E3P AS PS_HUY, X.E3L AS LK_HUY, X.E0 + X.E1L + "
        "X.E2L AS "
        "DSD_CANAM, X.E0 + X.E1L - X.E1P + X.E2L - X.E2P - (X.E3L - X.E3P) - (X.RL - X.RP) + (X.AL - X.AP) + "
        "X.E1P "
        "+ X.E2P AS DSD_TRONGKY, X.RP AS PS_RUT, X.RL AS LK_RUT, X.AP AS PS_AM, X.AL AS LK_AM, X.CL AS "
        "SO_CKC, "
        "X.CP AS PS_CKC, X.CR AS RUT_CKC, X.CL - X.CR AS DU_CKC, X.GL AS DT_GL FROM (" +
        est + " UNION ALL " + drawn + " UNION ALL " + committed +
        ") X (NV, CLK, MUC, TM, E0, E1Y, E1P, E1L, E2P, E2L, E3P, E3L, RP, RL, AP, AL, CP, CL, CR, GL)";
    return fourLevels(rows, kSums0231, false);
}

// PF0231 on N0081 for quarter 2, its rows summed per source, sub-section, heading and item as the form
// reads them.
QByteArray f0231Call()
{
    return QString(
               "SELECT T.MA_NV, T.KHOAN, T.MUC, T.TIEU_MUC, %1 FROM PF0231(2, NULL, NULL, NULL, :NAM, "
               "'2024-04-01', "
               "'2024-06-30', NULL, NULL, NULL, NULL, NULL, 'N0081', NULL, NULL) T GROUP BY T.MA_NV, "
               "T.KHOAN, "
               "T.MUC, T.TIEU_MUC ORDER BY T.MA_NV, T.KHOAN, T.MUC, T.TIEU_MUC")
        .arg(QLatin1String(kSums0231))
        .toUtf8();
}

const char* kFilters7 = "NULL, NULL, NULL, NULL, NULL, NULL, NULL";

const char* kF021a4 =
    "SELECT * FROM PF021A4(:NAM, '2024-01-01', '2024-12-31', 'F021A', '18', '19', NULL, NULL, NULL, NULL, "
    "NULL, "
    "NULL, NULL)";

const char* kF0271 =
    "SELECT RCOUNT FROM PF0271(:NAM, '2024-04-01', '2024-06-30', 'F027', NULL, NULL, NULL, NULL, "
    "NULL, NULL, NULL)";

const char* kF0271Rows =
    "SELECT T.NHOM, T.TIEU_NHOM, T.MUC, T.TIEU_MUC, T.TIET, D.TEN_HIEU, SUM(T.COT01), SUM(T.COT02), "
    "SUM(T.COT03), "
    "SUM(T.COT04), SUM(T.COT05), SUM(T.COT06), SUM(T.COT07), SUM(T.COT08), SUM(T.COT09), SUM(T.COT10), "
    "SUM(T.COT11), SUM(T.COT12) FROM TMPF0271 T LEFT JOIN DM D ON D.NAM = :NAM AND D.STT_NH = '12' AND "
    "D.MA_HIEU = T.TIEU_MUC GROUP BY 1, 2, 3, 4, 5, 6 ORDER BY 1, 2, 3, 4, 5";

const char* kF021h =
    "SELECT RCOUNT FROM PF021H(:NAM, '2024-04-01', '2024-06-30', 2, 'F021HA', NULL, NULL, NULL, NULL, NULL, "
    "NULL, "
    "NULL, NULL, NULL, NULL, NULL, NULL)";

// The form's three reads of PF021H's work table as one, in the floor's shape.
const char* kF021hRows =
    "SELECT 1, KHOAN, CAST(NULL AS VARCHAR(20)), CAST(NULL AS VARCHAR(20)), CAST(NULL AS VARCHAR(360)), "
    "SUM(COT01), SUM(COT03), SUM(COT04), SUM(COT01 + COT03), SUM(COT07), SUM(COT08), SUM(COT09), SUM(COT10), "
    "SUM(COT01 + COT03 - COT07 - COT09) FROM TMPSOTDNGUONKPT GROUP BY 2 UNION ALL "
    "SELECT 2, T.KHOAN, T.MUC, NULL, D.TEN_HIEU, SUM(T.COT01), SUM(T.COT03), SUM(T.COT04), SUM(T.COT01 + "
    "T.COT03), "
    "SUM(T.COT07), SUM(T.COT08), SUM(T.COT09), SUM(T.COT10), SUM(T.COT01 + T.COT03 - T.COT07 - T.COT09) FROM "
    "TMPSOTDNGUONKPT T LEFT JOIN DM D ON D.NAM = :NAM AND D.STT_NH = '11' AND D.MA_HIEU = T.MUC GROUP BY 2, "
    "3, 5 "
    "UNION ALL SELECT 3, KHOAN, MUC, TIEU_MUC, NOI_DUNG, SUM(COT01), SUM(COT03), SUM(COT04), SUM(COT01 + "
    "COT03), "
    "SUM(COT07), SUM(COT08), SUM(COT09), SUM(COT10), SUM(COT01 + COT03 - COT07 - COT09) FROM TMPSOTDNGUONKPT "
    "WHERE TIEU_MUC IS NOT NULL GROUP BY 2, 3, 4, 5 ORDER BY 1, 2, 3, 4";

const char* kF022 =
    "SELECT LOAI, KHOAN, MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, SO_PS, SO_LK, SO_LK0 FROM "
    "PF022(:NAM, '2024-04-01', '2024-06-30', 'F022', NULL, NULL, NULL, NULL, NULL, NULL, NULL)";

const char* kF022Rows =
    "SELECT T.LOAI, T.KHOAN, T.MUC, T.TIEU_MUC, T.NOI_DUNG, SUM(T.COT07), SUM(T.COT08), SUM(T.COT09) FROM "
    "TMPSOTDNGUONKPT T GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4";

const char* kF021a1 =
    "SELECT * FROM PF021A1(:NAM, '2024-01-01', '2024-12-31', 'F021A', NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL)";

const char* kSums021H =
    "SUM(COT01) AS COT01, SUM(COT03) AS COT03, SUM(COT04) AS COT04, SUM(COT01 + COT03) AS COT05, "
    "SUM(COT07) AS COT07, SUM(COT08) AS COT08, SUM(COT09) AS COT09, SUM(COT10) AS COT10, "
    "SUM(COT01 + COT03 - COT07 - COT09) AS COT11 FROM TMPSOTDNGUONKPT T";

const char* kSums0232 =
    "SUM(DU_TU0), SUM(DU_TU1), SUM(PS_RUTTU), SUM(LK_RUTTU), SUM(PS_RUTTC), SUM(LK_RUTTC), SUM(PS_TTTU), "
    "SUM(LK_TTTU), SUM(PS_TUNT), SUM(LK_TUNT), SUM(DU_TU2), SUM(PS_TTTU + PS_RUTTC)";

QByteArray q(const QString& s)
{
    return s.toUtf8();
}

// The treasury advances of N0081 (and its sub-accounts) for quarter 2 as PTONGTUKB and the form's
// levels give them: per source, sub-section, heading and item (the accounts' third detail, group
// 11), then per source, source and sub-section, and those with the heading. Lines up to the
// quarter's end, closing vouchers out: the credits of every voucher, the debits of the advance
// vouchers (a line on the account on both sides once, as a credit), each side through its account
// index with the voucher by key, with the advances outstanding at 01/01; grouped per source,
// chapter-type-item and item, groups all zero left out, before the sub-section (the code's last
// three characters) and the heading (the item's parent, else the last heading at or before it) are
// taken, as the procedure takes them.
QByteArray tongtuFloor()
{
    const QString side =
        "SELECT D.MA_NV, D.MA_CLK, D.MA_%1 AS TM, %2 AS CO, H.TAM_UNG AS TU, H.NGAY_HT, D.TIEN, D.TT_TU, "
        "D.NGAY_TT, 0 AS DAU FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND "
        "(D.TK_%3 STARTING WITH 'N0081') AND H.NGAY_HT <= '2024-06-30' AND " +
        QLatin1String(kNotClosing) + "%4 PLAN JOIN (D INDEX (FK_CTKT_D_TK_%3), H INDEX (PK_CTKT_H))";
    const QString lines =
        side.arg("CO3", "1", "CO", "") + " UNION ALL " +
        side.arg("NO3", "0", "NO", " AND H.TAM_UNG = 1 AND D.TK_CO IS DISTINCT FROM D.TK_NO") +
        " UNION ALL SELECT MA_NV, MA_CLK, MA_SO3, NULL, NULL, NULL, 0, NULL, NULL, DU_TU FROM "
        "VDUTUDAU WHERE NAM = :NAM AND TK STARTING WITH 'N0081'";
    const QString b = "'2024-04-01'";
    const auto when = [&](const QString& c) { return QString("SUM(IIF(%1, L.TIEN, 0))").arg(c); };
    const QString groups =
        "SELECT L.MA_NV AS NV, L.MA_CLK AS CLK, L.TM, SUM(L.DAU) AS DAU, " +
        when("L.CO = 1 AND L.TU = 1 AND L.NGAY_HT < " + b) + " AS TU1, " +
        when("L.CO = 1 AND L.TU = 1 AND L.NGAY_HT >= " + b) + " AS TU, " +
        when("L.CO = 1 AND L.TU IS DISTINCT FROM 1 AND L.NGAY_HT < " + b) + " AS TC1, " +
        when("L.CO = 1 AND L.TU IS DISTINCT FROM 1 AND L.NGAY_HT >= " + b) + " AS TC, " +
        when("L.CO = 1 AND L.TU = 1 AND L.TT_TU = 'C' AND L.NGAY_TT < " + b) + " AS TT1, " +
        when("L.CO = 1 AND L.TU = 1 AND L.TT_TU = 'C' AND L.NGAY_TT BETWEEN " + b + " AND '2024-06-30'") +
        " AS TT, " + when("L.CO = 0 AND L.NGAY_HT < " + b) + " AS NT1, " +
        when("L.CO = 0 AND L.NGAY_HT >= " + b) + " AS NT FROM (" + lines +
        ") L (MA_NV, MA_CLK, TM, CO, TU, NGAY_HT, TIEN, TT_TU, NGAY_TT, DAU) GROUP BY 1, 2, 3";
    const QString figures =
        "SELECT G.NV AS MA_NV, IIF(CHAR_LENGTH(G.CLK) > 3, RIGHT(G.CLK, 3), NULL) AS KHOAN, IIF(G.TM IS "
        "NULL, NULL, "
        "COALESCE((SELECT M.MA_HIEU1 FROM DM M WHERE M.NAM = :NAM AND M.STT_NH = '11' AND M.MA_HIEU = "
        "G.TM), (SELECT MAX(M.MA_HIEU) FROM DM M WHERE M.NAM = :NAM AND M.STT_NH = '11' AND M.CHITIET = 'K' "
        "AND M.MA_HIEU <= G.TM), G.TM)) AS MUC, G.TM AS TIEU_MUC, G.DAU AS DU_TU0, G.DAU + G.TU1 - G.TT1 - "
        "G.NT1 AS "
        "DU_TU1, G.TU AS PS_RUTTU, G.TU1 + G.TU AS LK_RUTTU, G.TC AS PS_RUTTC, G.TC1 + G.TC AS LK_RUTTC, "
        "G.TT AS PS_TTTU, G.TT1 + G.TT AS LK_TTTU, G.NT AS PS_TUNT, G.NT1 + G.NT AS LK_TUNT, G.DAU + G.TU1 - "
        "G.TT1 - G.NT1 + G.TU - G.TT - G.NT AS DU_TU2 FROM (" +
        groups +
        ") G WHERE G.DAU <> 0 OR G.DAU + G.TU1 - G.TT1 - G.NT1 <> 0 OR G.DAU + G.TU1 - G.TT1 - G.NT1 + G.TU "
        "- "
        "G.TT - G.NT <> 0 OR G.TU1 + G.TU <> 0 OR G.TC1 + G.TC <> 0 OR G.TT1 + G.TT <> 0 OR G.NT1 + G.NT <> "
        "0";
    return fourLevels(figures, kSums0232, true);
}

// PTONGTUKB on N0081 for quarter 2 as the form calls it, its item rows summed as the form reads them.
QByteArray tongtuCall()
{
    return QString(
               "SELECT MA_NV, KHOAN, MUC, TIEU_MUC, %1 FROM PTONGTUKB(2, :NAM, '2024-04-01', '2024-06-30', "
               "3, "
               "3, NULL, NULL, NULL, NULL, 'N0081', NULL, NULL, NULL, NULL, NULL) WHERE TIEU_MUC IS NOT NULL "
               "GROUP BY MA_NV, KHOAN, MUC, TIEU_MUC ORDER BY MA_NV, KHOAN, MUC, TIEU_MUC")
        .arg(QLatin1String(kSums0232))
        .toUtf8();
}

// The work tables and RCOUNT of PF021H and PSOTDNGUONKP as the bodies they had before PF021H took the
// summary alone (fixtures/PF021H_BEFORE.sql, fixtures/PSOTDNGUONKP_BEFORE.sql) give them: every row,
// every column, the same, on the generated year and on vouchers made here for what it has not (a
// line on the fund and its spending at once, a closing voucher, the period's bounds, a unit, items
// outside the catalog, a long chapter-type-item code), rolled back after.
void sameAsBefore(fb::Connection& db)
{
    for (const char* f : {"PSOTDNGUONKP_BEFORE", "PF021H_BEFORE"})
        fb::ScriptRunner(db).runFile(
            QStringLiteral(VUK_SOURCE_DIR "/bench/fixtures/%1.sql").arg(QLatin1String(f)));
    db.startTransaction();
    db.execute(R"(EXECUTE BLOCK (NAM INTEGER = :NAM) AS
        DECLARE B BIGINT = 9000000000;
        BEGIN
          INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI, MA_DV2)
            VALUES (:B + 1, :NAM, 'CTK', 'S1', '2024-04-01', '2024-04-01', 'Đầu kỳ', 'X');
          INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
            VALUES (:B + 2, :NAM, 'KCP', 'S2', '2024-06-30', '2024-06-30', 'Kết chuyển');
          INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
            VALUES (:B + 3, :NAM, 'CTK', 'S3', '2024-03-30', '2024-03-31', 'Trước kỳ');
          INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
            VALUES (:B + 4, :NAM, 'CTK', 'S4', '2024-06-30', '2024-06-30', 'Cuối kỳ');
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV, TK_NO, NHOM_NO2, MA_NO2,
                              NHOM_NO3, MA_NO3, TK_CO, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN, NOI_DUNG)
            VALUES (:NAM, :B + 1, :B + 11, '01', 'CLK2', '03', '1', '661211', '22', '13', '11', '6001', '461211',
                    '22', '13', '11', '6000', 123.45, 'Nhận và chi');
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, MA_CLK, TK_NO, TK_CO, MA_CO3, TIEN)
            VALUES (:NAM, :B + 1, :B + 12, 'ABCDEFGHIJK', '1121', '461211', '9999', 7.5);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, TK_NO, TK_CO, NHOM_CO3, MA_CO3, TIEN)
            VALUES (:NAM, :B + 2, :B + 21, '01', 'CLK1', '461211', '661211', '11', '6100', 5000);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, TK_NO, NHOM_NO3, MA_NO3, TK_CO, TIEN)
            VALUES (:NAM, :B + 3, :B + 31, '01', 'CLK3', '461211', '11', '6105', '1121', 300);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, TK_NO, MA_NO3, TK_CO, TIEN, NOI_DUNG)
            VALUES (:NAM, :B + 4, :B + 41, '01', 'CLK4', '661211', '6999', '1111', 42, NULL);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, TK_NO, TK_CO, TIEN)
            VALUES (:NAM, :B + 4, :B + 42, '01', 'CLK4', '461211', '1111', 11);
        END)",
               {{"NAM", kYear}});
    // The arguments after the year, as the forms pass them.
    const char* calls[] = {
        "'2024-04-01', '2024-06-30', 2, 'F021HA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, "
        "NULL, NULL",
        "NULL, NULL, 2, 'F021HA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "'2024-04-01', '2024-06-30', 2, 'F021HA', NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL",
        "'2024-01-01', '2024-06-30', 2, 'F021HA', NULL, NULL, 'CLK2', NULL, NULL, '1', NULL, NULL, NULL, "
        "'13', "
        "NULL, NULL",
        "'2024-04-01', '2024-06-30', 2, 'F021HA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, "
        "'6000', NULL",
        "'2024-07-01', '2024-09-30', 2, 'F021H5H1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, "
        "NULL, NULL",
        "'2024-10-01', '2024-12-31', 2, 'STDN46121', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, "
        "NULL, NULL",
        "'2024-04-01', '2024-06-30', 2, 'F022', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL",
    };
    const QByteArray summary =
        "SELECT CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, NOI_DUNG, COT01, COT03, COT04, COT07, COT08, COT09, "
        "COT10 "
        "FROM TMPSOTDNGUONKPT ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13";
    const QByteArray listing =
        "SELECT STT_REC, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, NOI_DUNG, "
        "COT03, "
        "COT07, COT09 FROM TMPSOTDNGUONKPCT ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14";
    // What a call leaves: its RCOUNT, then the tables it fills.
    const auto outcome = [&](const QString& proc, const char* args, bool lines) {
        std::vector<QStringList> out = rowcheck::fetch(
            db, kYear, q(QString("SELECT RCOUNT FROM %1(:NAM, %2)").arg(proc, QLatin1String(args))));
        for (QStringList& r : rowcheck::fetch(db, kYear, summary)) out.push_back(r);
        if (lines) {
            out.push_back({QStringLiteral("lines")});
            for (QStringList& r : rowcheck::fetch(db, kYear, listing)) out.push_back(r);
        }
        return out;
    };
    for (const char* args : calls)
        for (const bool book : {false, true}) {
            const QString proc = book ? QStringLiteral("PSOTDNGUONKP") : QStringLiteral("PF021H");
            const std::vector<QStringList> before = outcome(proc + "_BEFORE", args, book);
            const std::vector<QStringList> now = outcome(proc, args, book);
            std::string why;
            if (before.size() != now.size())
                why = std::to_string(now.size()) + " rows against " + std::to_string(before.size());
            for (size_t i = 0; why.empty() && i < now.size(); ++i)
                if (now[i] != before[i])
                    why = "row " + std::to_string(i + 1) + ": [" + now[i].join(" | ").toStdString() +
                          "] against [" + before[i].join(" | ").toStdString() + "]";
            std::printf("%s(%s): RCOUNT %s, %zu rows, %s\n", qPrintable(proc), args,
                        qPrintable(now.front().value(0)), now.size() - 1,
                        why.empty() ? "as before" : why.c_str());
            if (!why.empty() || now.size() < 2) verdict::fail(qPrintable(proc + " differs from before"));
        }
    db.rollback();
}

std::vector<caserun::Case> cases()
{
    using caserun::run;
    const QString f = QLatin1String(kFilters7);
    const auto levels = [](const char* table, const char* sums, const QStringList& keys) {
        std::vector<QByteArray> out;
        for (const QString& k : keys)
            out.push_back(q(QString("SELECT %1, %2 FROM %3 T GROUP BY %1 ORDER BY %1")
                                .arg(k, QLatin1String(sums), QLatin1String(table))));
        return out;
    };
    std::vector<QByteArray> f021h{
        q("SELECT RCOUNT FROM PF021H(:NAM, '2024-04-01', '2024-06-30', 2, 'F021HA', NULL, NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
        q(QString("SELECT KHOAN, %1 GROUP BY KHOAN ORDER BY KHOAN").arg(QLatin1String(kSums021H))),
        q(QString("SELECT T.KHOAN, T.MUC, D.TEN_HIEU AS NOI_DUNG, %1 LEFT JOIN DM D ON D.NAM = :NAM AND "
                  "D.STT_NH = '11' AND D.MA_HIEU = T.MUC GROUP BY T.KHOAN, T.MUC, D.TEN_HIEU "
                  "ORDER BY T.KHOAN, T.MUC")
              .arg(QLatin1String(kSums021H))),
        q(QString("SELECT KHOAN, MUC, TIEU_MUC, NOI_DUNG, %1 WHERE TIEU_MUC IS NOT NULL "
                  "GROUP BY KHOAN, MUC, TIEU_MUC, NOI_DUNG ORDER BY KHOAN, MUC, TIEU_MUC")
              .arg(QLatin1String(kSums021H)))};
    std::vector<QByteArray> f0231{f0231Call()};
    for (QByteArray& s : levels("TMPF0231", kSums0231, {"MA_NV", "MA_NV, KHOAN", "MA_NV, KHOAN, MUC"}))
        f0231.push_back(s);
    std::vector<QByteArray> tongtu{tongtuCall()};
    for (QByteArray& s : levels("TMPTONGTUKB", kSums0232, {"MA_NV", "MA_NV, KHOAN", "MA_NV, KHOAN, MUC"}))
        tongtu.push_back(s);
    return {
        {"Floor/F021A1", nullptr, 0, run(kYear, {f021a1Floor()})},
        {"F021A1", "Floor/F021A1", 2, run(kYear, {kF021a1})},
        {"Floor/F021A4", nullptr, 0, run(kYear, {f021a4Floor()})},
        {"F021A4", "Floor/F021A4", 1.5, run(kYear, {kF021a4})},
        {"Floor/F021H", nullptr, 0, run(kYear, regularFundFloor())},
        {"F021H", "Floor/F021H", 2, run(kYear, f021h)},
        {"Floor/F022", nullptr, 0, run(kYear, projectFloor())},
        {"F022", "Floor/F022", 2, run(kYear, {kF022, kF022Rows})},
        {"Floor/F0271", nullptr, 0, run(kYear, feeFloor())},
        {"F0271", "Floor/F0271", 2, run(kYear, {q(QString::fromLatin1(kF0271)), kF0271Rows})},
        {"Floor/F0231", nullptr, 0, run(kYear, {drawFloor()})},
        {"F0231", "Floor/F0231", 2, run(kYear, f0231)},
        {"Floor/TONGTUKB", nullptr, 0, run(kYear, {tongtuFloor()})},
        {"TONGTUKB", "Floor/TONGTUKB", 2, run(kYear, tongtu)},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    caserun::Year y(kYear, fill, caserun::benchLines());
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty() || QStringLiteral("Floor/F021H").contains(only)) sameAsBefore(y.db);
    rowcheck::agreeAll(
        y.db, kYear,
        {{"F021A1", f021a1Floor(), kF021a1},
         {"F021A4", f021a4Floor(), kF021a4},
         {"F0271", feeFloor()[1], kF0271Rows, kF0271},
         {"F021H", regularFundFloor()[1], kF021hRows, kF021h},
         {"F022", projectFloor()[0], kF022},
         {"F022 items", projectFloor()[1], kF022Rows, kF022},
         {"F0231", drawFloor(), levelReads("TMPF0231", kSums0231, false), f0231Call()},
         {"TONGTUKB", tongtuFloor(), levelReads("TMPTONGTUKB", kSums0232, true), tongtuCall()}},
        only);
    return caserun::runCases(y.db, cases(), only);
}
