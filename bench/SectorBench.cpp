// The sector, fund and funding-account reports and the balances by detail object over a large year,
// each beside a floor of plain SQL fetched whole. The statement year (VUK_BENCH_LINES lines, default
// 1,000,000) with, for these reports: the lines against 312 moved to the fund 4311 (first detail the
// suppliers' group, half of its credits appropriations from 4212), the suppliers under four parents,
// and 152's lines with stock items (group 09) and quantities.
// 461212's credits spread over three sources (group 22), one in five without.
//   Floor/F026H     461212's credits of the year grouped by their source code (group 22), named;
//   F026H           PF026H on 461212 by source, <= 1.5x;
//   Floor/BCPL02    the credits of 511, 531 and debits of 631, 635, 661, 662 grouped by activity and
//                   before or in the period, named with the activity's sector;
//   BCPL02          PBCPL02 for the year and the report's two reads of its work table, <= 1.5x;
//   Floor/BCQUY     the fund report's rows from 431's lines to the end of Q2 and its openings, per
//                   object's parent and per object under another, named, from one pass; checked row for
//                   row against the report's reads first;
//   BCQUY           PBQUY2 on 431 and the report's two reads, <= 2x;
//   Floor/BCNGUON   the same over 411, 441, 461, 462, 465, 466;
//   BCNGUON         PBCNGUON for Q2 as the report reads it, <= 2x; before any timing it must give the
//                   rows its former body (fixtures/PBCNGUON_BEFORE.sql) gives, every column in order, for
//                   Q2, the year and with detail filters, with vouchers made for what the year lacks
//                   (appropriations from 421 and closing vouchers on funding accounts, rolled back);
//   Floor/DUCT3311  3311's lines of Q2 grouped by first detail, side and before or in the period, with
//                   CDTK alike, named;
//   DUCT3311        PDUCT of 3311 by supplier, <= 2x; DUCTME / DUCTME2 PDUCTME (one parent) and
//                   PDUCTME2 (per parent) against it, <= 1.2x;
//   Floor/DUCT152, DUCT152  the same on 152 by stock item with quantities.
//   cmake -DVUK_BUILD_BENCH=ON ... && build-bench/bin/sector_bench [part of a case name]
#include "BookYear.h"
#include "CaseRun.h"
#include "RowCheck.h"
#include "platform/fb/ScriptRunner.h"

namespace {

constexpr int kYear = 2024;

void fill(fb::Connection& c, long long lines)
{
    generateStatementYear(c, kYear, lines);
    c.execute(R"(EXECUTE BLOCK (NAM INTEGER = :NAM) AS
        DECLARE I INTEGER = 1;
        BEGIN
          UPDATE DM SET STT_NH1 = '13', MA_HIEU1 = 'NCC0' || (MOD(CAST(SUBSTRING(MA_HIEU FROM 4) AS INTEGER), 4) + 1)
            WHERE NAM = :NAM AND STT_NH = '13';
          WHILE (I <= 10) DO BEGIN
            UPDATE OR INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, DVT, CHITIET)
              VALUES (:NAM, '09', 'VT' || LPAD(:I, 2, '0'), 'Vật tư ' || :I, 'kg', 'C') MATCHING (NAM, STT_NH, MA_HIEU);
            I = I + 1;
          END
          UPDATE CTKT_D SET NHOM_CO2 = IIF(MOD(STT_REC0 / 7, 5) = 0, NULL, '22'),
                            MA_CO2 = IIF(MOD(STT_REC0 / 7, 5) = 0, NULL, DECODE(MOD(STT_REC0 / 7, 3), 0, '12', 1, '13', '14'))
            WHERE NAM = :NAM AND TK_CO = '461212';
          UPDATE CTKT_D SET NHOM_NO1 = '09', MA_NO1 = 'VT' || LPAD(MOD(STT_REC0 / 7, 10) + 1, 2, '0'),
                            SL = MOD(STT_REC0, 50) + 1
            WHERE NAM = :NAM AND TK_NO = '152';
          UPDATE CTKT_D SET NHOM_CO1 = '09', MA_CO1 = 'VT' || LPAD(MOD(STT_REC0 / 7, 10) + 1, 2, '0'),
                            SL = MOD(STT_REC0, 50) + 1
            WHERE NAM = :NAM AND TK_CO = '152';
        END)",
              {{"NAM", kYear}});
    moveToRewardFund(c, kYear);
    for (const char* ix : {"FK_CTKT_D_TK_NO", "FK_CTKT_D_TK_CO"})
        c.execute(QStringLiteral("SET STATISTICS INDEX ") + QLatin1String(ix));
    caserun::collectGarbage(c);
}

QString startingWith(const char* column, const QStringList& prefixes, const char* also = "")
{
    QStringList out;
    for (const QString& p : prefixes)
        out << QString("(%1%2 STARTING WITH '%3')").arg(QLatin1String(also), QLatin1String(column), p);
    return "(" + out.join(" OR ") + ")";
}

// The lines of the year on one side under the prefixes: the year in each prefix's condition, so that
// the account index is scanned over the prefixes alone (apart, the year is one more scan of it, over
// the whole year, ANDed into theirs).
QString linesUnder(const char* column, const QStringList& prefixes)
{
    return startingWith(column, prefixes, "D.NAM = :NAM AND ");
}

// The code of group g on one side, whichever detail holds it.
QString codeOf(const char* side, const char* g)
{
    QString out = QStringLiteral("CASE");
    for (const char* n : {"1", "2", "3"})
        out += QString(" WHEN D.NHOM_") + side + n + " = '" + g + "' THEN D.MA_" + side + n;
    return out + QStringLiteral(" END");
}

QByteArray f026hFloor()
{
    return QString(
               "SELECT X.MA, M.TEN_HIEU, X.PS FROM (SELECT %1 AS MA, SUM(D.TIEN) AS PS "
               "FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
               "WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH '461212' "
               "AND H.NGAY_HT BETWEEN '2024-01-01' AND '2024-12-31' GROUP BY 1 "
               "PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))) X "
               "LEFT JOIN DM M ON M.NAM = :NAM AND M.STT_NH = '22' AND M.MA_HIEU = X.MA "
               "ORDER BY IIF(X.MA IS NULL, 1, 0), X.MA")
        .arg(codeOf("CO", "22"))
        .toUtf8();
}

// The activity report's rows: the procedure's own, then a row per sector and one per activity with the
// period's and the year's revenue and costs, both levels from one scan of the lines (each activity's sums
// counted once for its sector and once for itself), named.
QByteArray bcpl02Floor()
{
    return QString(
               "SELECT Z.N, Z.NGANH, Z.MA, CAST(COALESCE(D.TEN_HIEU, '') AS VARCHAR(360)), Z.DTP, Z.DTL, "
               "Z.CPP, "
               "Z.CPL, Z.DTP - Z.CPP, Z.DTL - Z.CPL FROM ("
               "SELECT S.N, G.NGANH, IIF(S.N = 2, G.MA, NULL) AS MA, SUM(G.DTP) AS DTP, SUM(G.DTL) AS DTL, "
               "SUM(G.CPP) AS CPP, SUM(G.CPL) AS CPL FROM ("
               "SELECT COALESCE(M.MA_HIEU1, A.MA) AS NGANH, A.MA, SUM(IIF(A.B = 1, A.DT, 0)) AS DTP, "
               "SUM(A.DT) AS DTL, SUM(IIF(A.B = 1, A.CP, 0)) AS CPP, SUM(A.CP) AS CPL FROM ("
               "SELECT %1 AS MA, IIF(H.NGAY_HT < '2024-01-01', 0, 1) AS B, D.TIEN AS DT, 0 AS CP "
               "FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE %3 "
               "AND H.NGAY_HT <= '2024-12-31' AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ') "
               "PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) UNION ALL "
               "SELECT %2, IIF(H.NGAY_HT < '2024-01-01', 0, 1), 0, D.TIEN "
               "FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE %4 "
               "AND H.NGAY_HT <= '2024-12-31' AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ') "
               "PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO), "
               "H INDEX (PK_CTKT_H))) A "
               "LEFT JOIN DM M ON M.NAM = :NAM AND M.STT_NH = '06' AND M.MA_HIEU = A.MA "
               "WHERE A.MA IS NOT NULL GROUP BY 1, 2) G "
               "CROSS JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE) S "
               "GROUP BY 1, 2, 3) Z "
               "LEFT JOIN DM D ON D.NAM = :NAM AND D.STT_NH = '06' AND D.MA_HIEU = COALESCE(Z.MA, Z.NGANH) "
               "ORDER BY 1, 2, 3")
        .arg(codeOf("CO", "06"), codeOf("NO", "06"), linesUnder("D.TK_CO", {"511", "531"}),
             linesUnder("D.TK_NO", {"631", "635", "661", "662"}))
        .toUtf8();
}

// A row per posting account under the funding prefixes with a figure, as the funding report gives:
// its credit balance at the quarter's start and end, the quarter's and the year's movements, and the
// credits against 421 (appropriations) and the others, closing vouchers left out of those; named.
// Each side through its account index with the voucher by key.
QByteArray sourcesFloor(const QStringList& prefixes)
{
    const QString side =
        "SELECT D.%1 AS TK, IIF(H.NGAY_HT < '2024-04-01', 0, 1) AS B, %2, "
        "IIF(COALESCE(H.MA_CT, '') IN ('KCP', 'KCQ'), 0, %3) AS TR, "
        "IIF(COALESCE(H.MA_CT, '') IN ('KCP', 'KCQ'), 0, %4) AS TK2 FROM CTKT_D D JOIN CTKT_H H ON "
        "H.STT_REC = D.STT_REC WHERE %5 AND H.NGAY_HT <= '2024-06-30' "
        "PLAN JOIN (D INDEX (%6), H INDEX (PK_CTKT_H))";
    QStringList ixNo, ixCo;
    for (int i = 0; i < prefixes.size(); ++i) ixNo << "FK_CTKT_D_TK_NO", ixCo << "FK_CTKT_D_TK_CO";
    return ("SELECT G.TK, T.TEN_HIEU, G.DU1, G.PN, G.PC, G.DU1 + G.PC - G.PN, G.LN, G.LC, G.PTR, G.PTK, "
            "G.LTR, "
            "G.LTK FROM (SELECT X.TK, SUM(IIF(X.B = -1, X.C - X.N, 0)) + SUM(IIF(X.B = 0, X.C - X.N, 0)) AS "
            "DU1, "
            "SUM(IIF(X.B = 1, X.N, 0)) AS PN, SUM(IIF(X.B = 1, X.C, 0)) AS PC, SUM(IIF(X.B >= 0, X.N, 0)) AS "
            "LN, "
            "SUM(IIF(X.B >= 0, X.C, 0)) AS LC, SUM(IIF(X.B = 1, X.TR, 0)) AS PTR, SUM(IIF(X.B = 1, X.TK2, "
            "0)) AS "
            "PTK, SUM(IIF(X.B >= 0, X.TR, 0)) AS LTR, SUM(IIF(X.B >= 0, X.TK2, 0)) AS LTK FROM (" +
            side.arg("TK_NO", "D.TIEN AS N, 0 AS C", "0", "0", linesUnder("D.TK_NO", prefixes),
                     ixNo.join(", ")) +
            " UNION ALL " +
            side.arg("TK_CO", "0, D.TIEN", "IIF(D.TK_NO STARTING WITH '421', D.TIEN, 0)",
                     "IIF(D.TK_NO STARTING WITH '421', 0, D.TIEN)", linesUnder("D.TK_CO", prefixes),
                     ixCo.join(", ")) +
            " UNION ALL SELECT TK, -1, DU_NO1, DU_CO1, 0, 0 FROM CDTK WHERE NAM = :NAM AND " +
            startingWith("TK", prefixes) +
            ") X GROUP BY 1) G LEFT JOIN DMTK T ON T.NAM = :NAM AND T.MA_HIEU = G.TK "
            "WHERE ABS(G.DU1) + ABS(G.DU1 + G.PC - G.PN) + ABS(G.LN) + ABS(G.LC) <> 0 ORDER BY 1")
        .toUtf8();
}

// A row per first detail of one account, as the detail book gives one for each object: its opening
// (the 01/01 balance and the lines before the quarter) and the quarter's debits and credits, in money
// and quantity, named; each side through its account index with the voucher by key.
QByteArray objectFloor(const char* tk, const char* group)
{
    return QString(
               "SELECT G.MA, M.TEN_HIEU, M.DVT, G.DU, G.DUL, G.PN, G.PC, G.LN, G.LC FROM ("
               "SELECT X.MA, SUM(IIF(X.B = 0, X.N - X.C, 0)) AS DU, SUM(IIF(X.B = 0, X.NL - X.CL, 0)) AS "
               "DUL, "
               "SUM(IIF(X.B = 1, X.N, 0)) AS PN, SUM(IIF(X.B = 1, X.C, 0)) AS PC, "
               "SUM(IIF(X.B = 1, X.NL, 0)) AS LN, SUM(IIF(X.B = 1, X.CL, 0)) AS LC FROM ("
               "SELECT D.MA_NO1 AS MA, IIF(H.NGAY_HT < '2024-04-01', 0, 1) AS B, D.TIEN AS N, 0 AS C, "
               "D.SL AS NL, 0 AS CL FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
               "WHERE D.NAM = :NAM AND D.TK_NO STARTING WITH '%1' AND H.NGAY_HT <= '2024-06-30' "
               "PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H)) UNION ALL "
               "SELECT D.MA_CO1, IIF(H.NGAY_HT < '2024-04-01', 0, 1), 0, D.TIEN, 0, D.SL "
               "FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
               "WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH '%1' AND H.NGAY_HT <= '2024-06-30' "
               "PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) UNION ALL "
               "SELECT MA_SO1, 0, DU_NO1, DU_CO1, COALESCE(DU_NO1_L, 0), COALESCE(DU_CO1_L, 0) "
               "FROM CDTK WHERE NAM = :NAM AND TK STARTING WITH '%1') X GROUP BY 1) G "
               "LEFT JOIN DM M ON M.NAM = :NAM AND M.STT_NH = '%2' AND M.MA_HIEU = G.MA "
               "ORDER BY 1")
        .arg(QLatin1String(tk), QLatin1String(group))
        .toUtf8();
}

const char* kDuctColumns =
    "MA_DT, TEN_DT, DU_NO1, DU_CO1, DU_NO1_L, DU_CO1_L, DU_NO1_NT, DU_CO1_NT, PS_NO1, PS_CO1, PS_NO1_L, "
    "PS_CO1_L, PS_NO1_NT, PS_CO1_NT, PS_NO, PS_CO, PS_NO_L, PS_CO_L, PS_NO_NT, PS_CO_NT, LK_NO, LK_CO, "
    "LK_NO_L, LK_CO_L, LK_NO_NT, LK_CO_NT, DU_NO2, DU_CO2, DU_NO2_L, DU_CO2_L, DU_NO2_NT, DU_CO2_NT, "
    "DANG_DU, "
    "DVT";

QByteArray duct(const char* proc, const char* tk, const char* group, const char* own)
{
    return QString(
               "SELECT %1 FROM %2(5, 4, 4, '%4', NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, "
               "NULL, '%3', NULL, NULL, NULL, NULL%5) ORDER BY MA_DT")
        .arg(QLatin1String(kDuctColumns), QLatin1String(proc), QLatin1String(tk), QLatin1String(group),
             QLatin1String(own))
        .toUtf8();
}

const char* kFilters = "NULL, :NAM, '%1', '%2', NULL, NULL, NULL, NULL";

// The fund report's figures per account and first detail, as the balance engine gives them: the
// balance at the quarter's start and end on its side, the quarter's and the year's movements and the
// credits against 421 and the others, closing vouchers in the balances only; each side through its
// account index with the voucher by key, the lines added by object, before or in the quarter and
// closing or not first (the figures' tests then run once a group, not once a line).
const char* kFundFigures =
    "SELECT X.TK, X.MA, SUM(IIF(X.B < 0, X.N - X.C, 0)) AS DU1, SUM(IIF(X.B = 0 AND X.KC = 0, X.N, 0)) AS "
    "PSN, SUM(IIF(X.B = 0 AND X.KC = 0, X.C, 0)) AS PSC, SUM(IIF(X.B >= -1 AND X.KC = 0, X.N, 0)) AS LKN, "
    "SUM(IIF(X.B >= -1 AND X.KC = 0, X.C, 0)) AS LKC, SUM(X.N - X.C) AS DU2, "
    "SUM(IIF(X.B = 0 AND X.KC = 0, X.TR, 0)) AS PTR, SUM(IIF(X.B = 0 AND X.KC = 0, X.C - X.TR, 0)) AS PTK, "
    "SUM(IIF(X.KC = 0, X.TR, 0)) AS LTR, SUM(IIF(X.B >= -1 AND X.KC = 0, X.C - X.TR, 0)) AS LTK FROM ("
    "SELECT G.TK, G.MA, G.B, G.KC, SUM(G.N) AS N, SUM(G.C) AS C, SUM(G.TR) AS TR FROM ("
    "SELECT D.TK_NO AS TK, COALESCE(D.MA_NO1, '') AS MA, IIF(H.NGAY_HT < '2024-04-01', -1, 0) AS B, "
    "IIF(COALESCE(H.MA_CT, '') IN ('KCP', 'KCQ'), 1, 0) AS KC, D.TIEN AS N, 0 AS C, 0 AS TR "
    "FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND D.TK_NO STARTING WITH "
    "'431' AND H.NGAY_HT <= '2024-06-30' PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H)) "
    "UNION ALL SELECT D.TK_CO, COALESCE(D.MA_CO1, ''), IIF(H.NGAY_HT < '2024-04-01', -1, 0), "
    "IIF(COALESCE(H.MA_CT, '') IN ('KCP', 'KCQ'), 1, 0), 0, D.TIEN, "
    "IIF(D.TK_NO STARTING WITH '421', D.TIEN, 0) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
    "WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH '431' AND H.NGAY_HT <= '2024-06-30' "
    "PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) "
    "UNION ALL SELECT TK, COALESCE(MA_SO1, ''), -2, 0, DU, 0, 0 FROM VSODUDAU WHERE NAM = :NAM "
    "AND TK STARTING WITH '431') G GROUP BY 1, 2, 3, 4) X GROUP BY 1, 2";

// Each object under its parent (the catalogue's, else itself), in the parent's group.
const char* kFundObjects =
    "SELECT F.*, COALESCE(NULLIF(TRIM(C.MA_HIEU1), ''), F.MA) AS ME, "
    "IIF(NULLIF(TRIM(C.MA_HIEU1), '') IS NULL, T.NH_DT, COALESCE(NULLIF(TRIM(C.STT_NH1), ''), T.NH_DT)) AS "
    "NH, C.TEN_HIEU AS TEN, T.TK_DU_NCL AS SIDE FROM (%1) F JOIN DMTK T ON T.NAM = :NAM AND T.MA_HIEU = F.TK "
    "LEFT JOIN DM C ON C.NAM = :NAM AND C.STT_NH = T.NH_DT AND C.MA_HIEU = F.MA AND F.MA <> ''";

// The debit part of a net balance kept on the account's side: a debit or credit account keeps it all
// on its own side (negative when it runs the other way), any other on the side of its sign.
QString onSide(const QString& net)
{
    return QString("IIF(B.SIDE = 'N' OR (B.SIDE IS DISTINCT FROM 'C' AND %1 >= 0), %1, 0)").arg(net);
}

// The fund report's rows: the RCOUNT row, then from one pass a row per parent with its figures named
// (level 1) and a row per object under another with a year's debit (level 2).
std::vector<QByteArray> fundReportFloor()
{
    const QString objects = QString::fromLatin1(kFundObjects).arg(QLatin1String(kFundFigures));
    const auto parent = [](const char* sum) { return QString("IIF(S.N = 1, %1, NULL)").arg(sum); };
    return {
        "SELECT 1 FROM RDB$DATABASE",
        ("SELECT S.N, O.ME, IIF(S.N = 1, NULL, O.MA), CAST(COALESCE(IIF(S.N = 1, P.TEN_HIEU, O.TEN), '') "
         "AS VARCHAR(360)), " +
         QStringList{parent("SUM(O.DN1)"), parent("SUM(O.DN1 - O.DU1)"), "SUM(O.PSN)", parent("SUM(O.PSC)"),
                     parent("SUM(O.PTR)"), parent("SUM(O.PTK)"), parent("SUM(O.LTR)"), parent("SUM(O.LTK)"),
                     "SUM(O.LKN)", parent("SUM(O.LKC)"), parent("SUM(O.DN2)"), parent("SUM(O.DN2 - O.DU2)")}
             .join(", ") +
         " FROM (SELECT B.*, " + onSide("B.DU1") + " AS DN1, " + onSide("B.DU2") + " AS DN2 FROM (" +
         objects +
         ") B) O LEFT JOIN DM P ON P.NAM = :NAM AND P.STT_NH = O.NH AND P.MA_HIEU = O.ME "
         "CROSS JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE) S "
         "WHERE S.N = 1 OR O.MA <> O.ME GROUP BY 1, 2, 3, 4 HAVING S.N = 1 OR SUM(O.LKN) <> 0 "
         "ORDER BY 1, 2, 3, 4")
            .toUtf8()};
}

// The report's two reads of its work table as one, in the floor's shape.
const char* kFundReportRows =
    "SELECT 1, T.MA_ME, CAST(NULL AS VARCHAR(20)), CAST(COALESCE(D.TEN_HIEU, '') AS VARCHAR(360)), "
    "SUM(T.DU_NO1), SUM(T.DU_CO1), SUM(T.PS_NO), SUM(T.PS_CO), SUM(T.PS_TRICH), SUM(T.PS_THUKHAC), "
    "SUM(T.LK_TRICH), SUM(T.LK_THUKHAC), SUM(T.LK_NO), SUM(T.LK_CO), SUM(T.DU_NO2), SUM(T.DU_CO2) "
    "FROM TMPBCQUY T LEFT JOIN DM D ON D.NAM = :NAM AND D.STT_NH = T.NHOM_SO AND D.MA_HIEU = T.MA_ME "
    "GROUP BY T.MA_ME, D.TEN_HIEU UNION ALL "
    "SELECT 2, MA_ME, MA_DT, CAST(COALESCE(TEN_DT, '') AS VARCHAR(360)), NULL, NULL, SUM(PS_NO), NULL, NULL, "
    "NULL, NULL, NULL, SUM(LK_NO), NULL, NULL, NULL FROM TMPBCQUY WHERE MA_DT <> MA_ME "
    "GROUP BY MA_ME, MA_DT, TEN_DT HAVING SUM(LK_NO) <> 0 ORDER BY 1, 2, 3, 4";

QByteArray call(const char* head, const char* d1, const char* d2, const char* tail)
{
    return (QLatin1String(head) + QString::fromLatin1(kFilters).arg(QLatin1String(d1), QLatin1String(d2)) +
            QLatin1String(tail))
        .toUtf8();
}

// PBQUY2 on 431 for the quarter and the report's two reads of its work table.
std::vector<QByteArray> fundReport()
{
    return {call("SELECT RCOUNT FROM PBQUY2(", "2024-04-01", "2024-06-30", ", '431', NULL, NULL, NULL)"),
            "SELECT T.MA_ME, CAST(COALESCE(D.TEN_HIEU, '') AS VARCHAR(360)), SUM(T.DU_NO1), SUM(T.DU_CO1), "
            "SUM(T.PS_NO), SUM(T.PS_CO), SUM(T.PS_TRICH), SUM(T.PS_THUKHAC), SUM(T.LK_TRICH), "
            "SUM(T.LK_THUKHAC), SUM(T.LK_NO), SUM(T.LK_CO), SUM(T.DU_NO2), SUM(T.DU_CO2) FROM TMPBCQUY T "
            "LEFT JOIN DM D ON D.NAM = :NAM AND D.STT_NH = T.NHOM_SO AND D.MA_HIEU = T.MA_ME "
            "GROUP BY T.MA_ME, D.TEN_HIEU ORDER BY 1, 2",
            "SELECT MA_ME, MA_DT, CAST(COALESCE(TEN_DT, '') AS VARCHAR(360)), SUM(PS_NO), SUM(LK_NO) "
            "FROM TMPBCQUY WHERE MA_DT <> MA_ME GROUP BY MA_ME, MA_DT, TEN_DT HAVING SUM(LK_NO) <> 0 "
            "ORDER BY 1, 2"};
}

// PBCNGUON's rows beside its former body's, with a few vouchers the generated year has none of: credits
// of funding accounts against 421 before and in the quarter, closing vouchers (KCP, KCQ) crediting them
// against 421 and against other accounts, filtered codes on some of them.
std::vector<rowcheck::Pair> fundingAsBefore(fb::Connection& db)
{
    fb::ScriptRunner(db).runFile(QStringLiteral(VUK_SOURCE_DIR "/bench/fixtures/PBCNGUON_BEFORE.sql"));
    const QByteArray made = R"(EXECUTE BLOCK AS
        DECLARE K BIGINT = 9000000000;
        BEGIN
          INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
            VALUES (:K + 1, 2024, 'KCQ', 'KC1', '2024-05-10', '2024-05-10', 'Kết chuyển');
          INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
            VALUES (:K + 2, 2024, NULL, 'PK2', '2024-02-10', '2024-02-10', 'Trích lập');
          INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
            VALUES (:K + 3, 2024, 'KCP', 'KC3', '2024-06-30', '2024-06-30', 'Kết chuyển');
          INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
            VALUES (:K + 4, 2024, NULL, 'PK4', '2024-04-20', '2024-04-20', 'Trích lập');
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV, TK_NO, TK_CO, NHOM_CO2,
                              MA_CO2, TIEN)
            VALUES (2024, :K + 1, :K + 11, '01', 'CLK1', '03', '1', '4211', '461211', '22', '12', 7000);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN)
            VALUES (2024, :K + 1, :K + 12, '1111', '461212', 3000);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV, TK_NO, TK_CO, NHOM_CO2,
                              MA_CO2, TIEN)
            VALUES (2024, :K + 2, :K + 21, '01', 'CLK1', '03', '1', '4212', '461211', '22', '12', 5000);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN)
            VALUES (2024, :K + 2, :K + 22, '4212', '411', 4000);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN)
            VALUES (2024, :K + 3, :K + 31, '4212', '466', 2000);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN)
            VALUES (2024, :K + 3, :K + 32, '4211', '411', 1500);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV, TK_NO, TK_CO, NHOM_CO2,
                              MA_CO2, TIEN)
            VALUES (2024, :K + 4, :K + 41, '01', 'CLK1', '03', '1', '4212', '461211', '22', '13', 6000);
        END)";
    const char* args[] = {
        "NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, NULL, NULL",
        "NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "NULL, :NAM, '2024-01-01', '2024-03-31', 'CLK1', NULL, NULL, '1', NULL, '12'",
        "NULL, :NAM, '2024-04-01', '2024-06-30', 'CLK1', NULL, NULL, NULL, NULL, '13'",
        "NULL, :NAM, '2024-05-01', '2024-12-31', NULL, NULL, NULL, '1', NULL, NULL",
    };
    std::vector<rowcheck::Pair> pairs;
    static const char* names[][2] = {
        {"BCNGUON/before Q2", "BCNGUON/before Q2, vouchers made"},
        {"BCNGUON/before year", "BCNGUON/before year, vouchers made"},
        {"BCNGUON/before Q1 filtered", "BCNGUON/before Q1 filtered, vouchers made"},
        {"BCNGUON/before Q2 source 13", "BCNGUON/before Q2 source 13, vouchers made"},
        {"BCNGUON/before May on", "BCNGUON/before May on, vouchers made"}};
    for (size_t i = 0; i < std::size(args); ++i)
        for (const bool withMade : {false, true})
            pairs.push_back(
                {names[i][withMade ? 1 : 0], "SELECT * FROM PBCNGUON_BEFORE(" + QByteArray(args[i]) + ")",
                 "SELECT * FROM PBCNGUON(" + QByteArray(args[i]) + ")", withMade ? made : QByteArray()});
    return pairs;
}

std::vector<caserun::Case> cases()
{
    using caserun::run;
    const QStringList funding{"411", "441", "461", "462", "465", "466"};
    return {
        {"Floor/F026H", nullptr, 0, run(kYear, {f026hFloor()})},
        {"F026H", "Floor/F026H", 1.5,
         run(kYear, {call("SELECT MA_DT, TEN_DT, PS_CO FROM PF026H(", "2024-01-01", "2024-12-31",
                          ", '461212', NULL, NULL, NULL, NULL, '22')")})},
        {"Floor/BCPL02", nullptr, 0, run(kYear, {"SELECT 1 FROM RDB$DATABASE", bcpl02Floor()})},
        {"BCPL02", "Floor/BCPL02", 1.5,
         run(kYear,
             {call("SELECT RCOUNT FROM PBCPL02(", "2024-01-01", "2024-12-31", ", NULL, NULL)"),
              "SELECT T.MA_NGANH, CAST(COALESCE(D.TEN_HIEU, '') AS VARCHAR(360)) AS NOI_DUNG, SUM(T.DT_PS), "
              "SUM(T.DT_LK), SUM(T.CP_PS), SUM(T.CP_LK), SUM(T.DT_PS) - SUM(T.CP_PS), SUM(T.DT_LK) - "
              "SUM(T.CP_LK) "
              "FROM TMPBCPL02 T LEFT JOIN DM D ON D.NAM = :NAM AND D.STT_NH = T.STT_NGANH AND D.MA_HIEU = "
              "T.MA_NGANH GROUP BY T.MA_NGANH, D.TEN_HIEU ORDER BY 1, 2",
              "SELECT MA_NGANH, MA_HD, CAST(COALESCE(TEN_HD, '') AS VARCHAR(360)), SUM(DT_PS), SUM(DT_LK), "
              "SUM(CP_PS), SUM(CP_LK), SUM(DT_PS) - SUM(CP_PS), SUM(DT_LK) - SUM(CP_LK) FROM TMPBCPL02 "
              "GROUP BY MA_NGANH, MA_HD, TEN_HD ORDER BY 1, 2"})},
        {"Floor/BCQUY", nullptr, 0, run(kYear, fundReportFloor())},
        {"BCQUY", "Floor/BCQUY", 2, run(kYear, fundReport())},
        {"Floor/BCNGUON", nullptr, 0, run(kYear, {sourcesFloor(funding)})},
        {"BCNGUON", "Floor/BCNGUON", 2,
         run(kYear,
             {call("SELECT TK, NOI_DUNG, DU_CO1, PS_NO, PS_CO, DU_CO2, LK_NO, LK_CO, PS_TRICH, PS_THUKHAC, "
                   "LK_TRICH, LK_THUKHAC, RCOUNT FROM PBCNGUON(",
                   "2024-04-01", "2024-06-30",
                   ", NULL, NULL) WHERE ABS(DU_CO1) + ABS(DU_CO2) + ABS(LK_NO) + ABS(LK_CO) <> 0")})},
        {"Floor/DUCT3311", nullptr, 0, run(kYear, {objectFloor("3311", "13")})},
        {"DUCT3311", "Floor/DUCT3311", 2, run(kYear, {duct("PDUCT", "3311", "13", "")})},
        {"DUCTME", "DUCT3311", 1.2, run(kYear, {duct("PDUCTME", "3311", "13", ", 'NCC01'")})},
        {"DUCTME2", "DUCT3311", 1.2, run(kYear, {duct("PDUCTME2", "3311", "13", ", '13'")})},
        {"Floor/DUCT152", nullptr, 0, run(kYear, {objectFloor("152", "09")})},
        {"DUCT152", "Floor/DUCT152", 2, run(kYear, {duct("PDUCT", "152", "09", "")})},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    caserun::Year y(kYear, fill, caserun::benchLines());
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    rowcheck::agreeAll(y.db, kYear, {{"BCQUY", fundReportFloor()[1], kFundReportRows, fundReport()[0]}},
                       only);
    rowcheck::agreeAll(y.db, kYear, fundingAsBefore(y.db), only);
    return caserun::runCases(y.db, cases(), only);
}
