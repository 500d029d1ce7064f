// Report B03, B07H2 and the two F02-4H cross-tab reports over a large year, each beside a floor of
// plain SQL fetched whole. The statement year (VUK_BENCH_LINES lines, default 1,000,000) with, for
// these reports: an amount brought forward typed for B03's line 01, B03TC8's lines copied under
// "B07H2", and 661211's debits given four objects of group 27 as their first detail (one line in five
// without).
//   Floor/B03      the report's rows by activity (group 06) from one pass of the turnovers its lines
//                  measure: a row per line and activity with a figure, the typed amount on the row
//                  without one, each line's total and each activity's column; checked row for row
//                  against the procedure's rows and the report's reads first;
//   B03            PB03 B03TC8 for the year by activity and the report's two reads of its work
//                  table, <= 2x;
//   F024H1         PF024H1 the same, <= 2x against Floor/B03;
//   Floor/B07H2    the copied lines' rows with their texts and figures for the period and from 01/01,
//                  from one pass of the turnovers they measure, checked row for row first;
//   B07H2          PB07H2 of the copied lines for the year, <= 2x;
//   Floor/B07H2Q2, B07H2Q2  the same for quarter 2 (the period and the cumulative apart);
//   Floor/F024H2   the report's rows from one pass of 661's and 662's debits of the year: by item and
//                  object, named, each item's and object's total and each object's count of groups;
//                  checked row for row first;
//   F024H2         PF024H2 and the report's three reads of its work table, <= 1.5x.
//   cmake -DVUK_BUILD_BENCH=ON ... && build-bench/bin/b03_bench [part of a case name]
#include "BookYear.h"
#include "CaseRun.h"
#include "RowCheck.h"

namespace {

constexpr int kYear = 2024;

void fill(fb::Connection& c, long long lines)
{
    generateStatementYear(c, kYear, lines);
    c.execute(
        "UPDATE OR INSERT INTO B03H0 (NAM, MA_COT, TEN_HIEU, TIEN) VALUES (:NAM, '01', "
        "'Chênh lệch kỳ trước chuyển sang', 125000000) MATCHING (NAM, MA_COT)",
        {{"NAM", kYear}});
    declareReportLines(c, QStringLiteral("B03TC8"), QStringLiteral("B07H2"));
    giveSpendingObjects(c, kYear);
    caserun::collectGarbage(c);
}

// The activity (group 06) on one side, whichever detail holds it.
QString activity(const char* side)
{
    QString out = QStringLiteral("CASE");
    for (const char* n : {"1", "2", "3"})
        out += QString(" WHEN D.NHOM_") + side + n + " = '06' THEN D.MA_" + side + n;
    return out + QStringLiteral(" END");
}

// The turnovers B03's lines measure, each over the period (P) and from 01/01 (L), closing vouchers
// left out: 511's and 531's credits; 631's and 635's debits; and the debits of 511 and 421 by the
// counter-account the lines keep (333 the budget, 342 the superior, 461/441/411 the funds, 431 the
// appropriations). A row per activity on the measured side (group 06) when `byActivity`, the one
// without always there; else one row. From one pass of each side's account index with the voucher
// by key.
QString turnovers(const char* d1, const char* d2, bool byActivity = false)
{
    const QString period = QString("IIF(H.NGAY_HT >= '%1', 1, 0)").arg(QLatin1String(d1));
    const QString when = QString(
                             "H.NGAY_HT BETWEEN '2024-01-01' AND '%1' AND COALESCE(H.MA_CT, '') NOT IN "
                             "('KCP', 'KCQ')")
                             .arg(QLatin1String(d2));
    const QString none = QStringLiteral("CAST(NULL AS VARCHAR(20))");
    QStringList sums;
    for (const char* k : {"C5", "N6", "N333", "N342", "NF", "N431"})
        sums << QString(
                    "SUM(IIF(X.K = '%1' AND X.B = 1, X.T, 0)) AS %1_P, SUM(IIF(X.K = '%1', X.T, 0)) AS %1_L")
                    .arg(QLatin1String(k));
    return "SELECT X.A, " + sums.join(", ") + " FROM (SELECT " + (byActivity ? activity("CO") : none) +
           " AS A, 'C5' AS K, " + period +
           " AS B, D.TIEN AS T FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND "
           "(D.TK_CO STARTING WITH '511' OR D.TK_CO STARTING WITH '531') AND " +
           when +
           " PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) UNION ALL SELECT " +
           (byActivity ? activity("NO") : none) +
           ", CASE WHEN D.TK_NO STARTING WITH '631' OR D.TK_NO STARTING WITH '635' THEN 'N6' "
           "WHEN D.TK_CO STARTING WITH '333' THEN 'N333' "
           "WHEN D.TK_NO STARTING WITH '421' AND D.TK_CO STARTING WITH '342' THEN 'N342' "
           "WHEN D.TK_CO STARTING WITH '461' OR D.TK_CO STARTING WITH '441' OR D.TK_CO STARTING WITH '411' "
           "THEN 'NF' WHEN D.TK_NO STARTING WITH '421' AND D.TK_CO STARTING WITH '431' THEN 'N431' END, " +
           period +
           ", D.TIEN FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND "
           "(D.TK_NO STARTING WITH '631' OR D.TK_NO STARTING WITH '635' OR D.TK_NO STARTING WITH '511' OR "
           "D.TK_NO STARTING WITH '421') AND " +
           when +
           " PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO), "
           "H INDEX (PK_CTKT_H)) UNION ALL SELECT " +
           none + ", 'Z', 0, 0 FROM RDB$DATABASE) X GROUP BY 1";
}

// Each copied line's figure from the turnovers S over the period (P) or from 01/01 (L), the formula
// lines worked from the others.
QString lineFigure(char over)
{
    const auto t = [&](const char* k, char o) {
        return QString("S.%1_%2").arg(QLatin1String(k)).arg(QChar(o));
    };
    const auto both = [&](char o) { return t("C5", o) + " - " + t("N6", o); };
    QStringList w;
    const auto line = [&](const char* cot, const QString& v) {
        w << QString("WHEN '%1' THEN %2").arg(QLatin1String(cot), v);
    };
    line("02", t("C5", over));
    line("03", t("C5", 'L'));
    line("04", t("N6", over));
    line("05", t("N6", 'L'));
    line("06", both(over));
    line("07", both('L'));
    const char* kinds[] = {"N333", "N342", "NF", "N431"};
    const char* cots[][2] = {{"08", "09"}, {"10", "11"}, {"12", "13"}, {"14", "15"}};
    QString rest = both(over);
    for (int i = 0; i < 4; ++i) {
        line(cots[i][0], t(kinds[i], over));
        line(cots[i][1], t(kinds[i], 'L'));
        rest += " - " + t(kinds[i], over);
    }
    line("16", rest);
    return "CASE L.MA_COT " + w.join(' ') + " ELSE 0 END";
}

// B07-H part II's rows as PB07H2 gives them for the copied lines: each line with its texts, its
// figure for the period and from 01/01, the formula lines worked from the others, in line order.
QByteArray b07h2Floor(const char* d1, const char* d2)
{
    return ("SELECT L.MA_BC, L.MA_COT, L.MA_HIEU, TRIM(L.KIEUIN), L.TEN_HIEU, L.STT, L.CHITIET, " +
            lineFigure('P') + ", " + lineFigure('L') + " FROM MF021 L CROSS JOIN (" + turnovers(d1, d2) +
            ") S WHERE L.MA_BC = 'B07H2' ORDER BY L.MA_COT")
        .toUtf8();
}

// B03's rows as PB03 gives them by activity, from one pass: level 1 a row per line and activity with a
// figure (the amount typed for line 01 and what it adds to line 16 on the row without an activity, a
// line without figures on a row of its own), level 2 each line's total and level 3 each activity
// column with its count of rows, named.
QByteArray b03Floor()
{
    const QString rows =
        "SELECT L.MA_BC, L.MA_COT, L.TEN_HIEU AS TEN_CT, L.MA_HIEU, TRIM(L.KIEUIN) AS KIEUIN, L.STT, "
        "L.CHITIET, "
        "S.A, " +
        lineFigure('L') +
        " + IIF(S.A IS NULL AND L.MA_COT IN ('01', '16'), COALESCE(T.TIEN, 0), 0) AS V FROM MF021 L CROSS "
        "JOIN (" +
        turnovers("2024-01-01", "2024-12-31", true) +
        ") S LEFT JOIN B03H0 T ON T.NAM = :NAM AND T.MA_COT = '01' "
        "WHERE L.MA_BC = 'B03TC8' AND L.MA_COT IS NOT NULL AND L.MA_COT <> '00'";
    const QString shown =
        "SELECT R.*, IIF(R.V = 0, NULL, R.V) AS TIEN FROM (SELECT Y.*, COUNT(IIF(Y.V <> 0, 1, NULL)) OVER "
        "(PARTITION BY Y.MA_COT) AS NZ FROM (" +
        rows + ") Y) R WHERE R.V <> 0 OR (R.A IS NULL AND R.NZ = 0)";
    return ("SELECT S0.N, IIF(S0.N = 3, NULL, Z.MA_BC), IIF(S0.N = 3, NULL, Z.MA_COT), IIF(S0.N = 3, NULL, "
            "Z.TEN_CT), "
            "IIF(S0.N = 3, NULL, Z.MA_HIEU), IIF(S0.N = 3, NULL, Z.KIEUIN), IIF(S0.N = 3, NULL, Z.STT), "
            "IIF(S0.N = 3, NULL, Z.CHITIET), IIF(S0.N = 2, NULL, Z.A), IIF(S0.N = 1, Z.TEN_DT, NULL), "
            "IIF(S0.N = 2, NULL, Z.TEN_RG), IIF(S0.N = 3, COUNT(*), SUM(Z.TIEN)) FROM (SELECT W.*, "
            "M.TEN_HIEU AS "
            "TEN_DT, M.TEN_RG FROM (" +
            shown +
            ") W LEFT JOIN DM M ON M.NAM = :NAM AND M.STT_NH = '06' AND M.MA_HIEU = W.A) Z CROSS JOIN "
            "(SELECT 1 AS N "
            "FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) S0 "
            "WHERE S0.N < 3 OR Z.A IS NOT NULL GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 ORDER BY 1, 3, 9, "
            "11")
        .toUtf8();
}

// The report's rows as the floor returns them: PB03's own (its work table) and the report's two
// reads of it.
const char* kB03Rows =
    "SELECT 1, MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, MA_DT, TEN_DT, TEN_RG, TIEN FROM "
    "TMPCHITIEU_DT2 "
    "WHERE COALESCE(MA_COT, '') <> '00' UNION ALL "
    "SELECT 2, MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, NULL, NULL, NULL, SUM(TIEN) FROM "
    "TMPCHITIEU_DT2 "
    "WHERE COALESCE(MA_COT, '') <> '00' GROUP BY 2, 3, 4, 5, 6, 7, 8 UNION ALL "
    "SELECT 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, MA_DT, NULL, TEN_RG, COUNT(*) FROM TMPCHITIEU_DT2 "
    "WHERE MA_DT IS NOT NULL AND COALESCE(MA_COT, '') <> '00' GROUP BY 9, 11 ORDER BY 1, 3, 9, 11";

QByteArray b07h2(const char* d1, const char* d2)
{
    return QString(
               "SELECT * FROM PB07H2(:NAM, '%1', '%2', 'B07H2', NULL, NULL, NULL, NULL, NULL, NULL, NULL)")
        .arg(QLatin1String(d1), QLatin1String(d2))
        .toUtf8();
}

QByteArray indicators(const char* proc)
{
    const QString skip = QStringLiteral(" AND COALESCE(MA_COT, '') <> '00'");
    return QString(
               "SELECT * FROM %1(6, '06', :NAM, '2024-01-01', '2024-12-31', 'B03TC8', NULL, NULL, NULL, "
               "NULL, "
               "NULL, NULL, NULL) WHERE 1 = 1%2 ORDER BY MA_COT, MA_DT")
        .arg(QLatin1String(proc), skip)
        .toUtf8();
}

QByteArray lineTotals(const char* table)
{
    return QString(
               "SELECT MA_COT, MA_HIEU, KIEUIN, TEN_CT, STT, CHITIET, SUM(TIEN) FROM %1 WHERE "
               "COALESCE(MA_COT, '') <> '00' GROUP BY MA_COT, MA_HIEU, KIEUIN, TEN_CT, STT, CHITIET "
               "ORDER BY MA_COT, MA_HIEU, KIEUIN, TEN_CT, STT, CHITIET")
        .arg(QLatin1String(table))
        .toUtf8();
}

QByteArray columns(const char* table)
{
    return QString(
               "SELECT MA_DT, TEN_RG, COUNT(*) FROM %1 WHERE MA_DT IS NOT NULL AND COALESCE(MA_COT, '') <> "
               "'00' GROUP BY MA_DT, TEN_RG ORDER BY MA_DT, TEN_RG")
        .arg(QLatin1String(table))
        .toUtf8();
}

// F02-4H part II's rows from one pass of 661's and 662's debits of the year through the account
// index: the debits per account and detail codes first (as the balance engine groups them), then the
// item (group 11) and the object (group 27) from whichever detail the account keeps them in, named.
// Level 1 a row per item and object, 2 each item's total, 3 each object with its count of groups, 4
// each object's total.
const char* kF024h2Floor =
    "SELECT S.N, IIF(S.N IN (1, 2), W.MUC, NULL), IIF(S.N IN (1, 2), W.TEN_DONG, NULL), "
    "IIF(S.N = 2, NULL, W.OBJ), IIF(S.N IN (1, 3), W.TEN_RG, NULL), IIF(S.N = 3, COUNT(*), SUM(W.PS)) FROM ("
    "SELECT G.MUC, I.TEN_HIEU AS TEN_DONG, G.OBJ, O.TEN_RG, G.PS FROM (SELECT "
    "CASE '11' WHEN T.NH_DT THEN X.S1 WHEN T.NH_KM THEN X.S2 WHEN T.NH_CTK THEN X.S3 END AS MUC, "
    "CASE '27' WHEN T.NH_DT THEN X.S1 WHEN T.NH_KM THEN X.S2 WHEN T.NH_CTK THEN X.S3 END AS OBJ, X.PS FROM ("
    "SELECT D.TK_NO AS TK, D.MA_NO1 AS S1, D.MA_NO2 AS S2, D.MA_NO3 AS S3, SUM(D.TIEN) AS PS "
    "FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM "
    "AND (D.TK_NO STARTING WITH '661' OR D.TK_NO STARTING WITH '662') "
    "AND H.NGAY_HT BETWEEN '2024-01-01' AND '2024-12-31' "
    "GROUP BY 1, 2, 3, 4 HAVING SUM(D.TIEN) <> 0 "
    "PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))) X "
    "JOIN DMTK T ON T.NAM = :NAM AND T.MA_HIEU = X.TK) G "
    "LEFT JOIN DM I ON I.NAM = :NAM AND I.STT_NH = '11' AND I.MA_HIEU = G.MUC "
    "LEFT JOIN DM O ON O.NAM = :NAM AND O.STT_NH = '27' AND O.MA_HIEU = G.OBJ) W "
    "CROSS JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL "
    "SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE) S "
    "WHERE S.N <> 3 OR W.OBJ IS NOT NULL GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 4, 3, 5";

const char* kF024h2 =
    "SELECT MA_DONG, TEN_DONG, MA_COT, TEN_RG, TIEN FROM PF024H2(:NAM, '2024-01-01', '2024-12-31', NULL, "
    "NULL, "
    "NULL, NULL, NULL, NULL, NULL, NULL, NULL) ORDER BY MA_DONG";

// The report's rows as the floor returns them: PF024H2's own and the report's three reads of its work
// table.
const char* kF024h2Rows =
    "SELECT 1, MA_DONG, TEN_DONG, MA_COT, TEN_RG, SUM(TIEN) FROM TMPF024H2 GROUP BY 2, 3, 4, 5 UNION ALL "
    "SELECT 2, MA_DONG, TEN_DONG, NULL, NULL, SUM(TIEN) FROM TMPF024H2 GROUP BY 2, 3 UNION ALL "
    "SELECT 3, NULL, NULL, MA_COT, TEN_RG, COUNT(*) FROM TMPF024H2 WHERE MA_COT IS NOT NULL GROUP BY 4, 5 "
    "UNION ALL SELECT 4, NULL, NULL, MA_COT, NULL, SUM(TIEN) FROM TMPF024H2 GROUP BY 4 ORDER BY 1, 2, 4, 3, "
    "5";

std::vector<caserun::Case> cases()
{
    using caserun::run;
    return {
        {"Floor/B03", nullptr, 0, run(kYear, {b03Floor()})},
        {"B03", "Floor/B03", 2,
         run(kYear, {indicators("PB03"), lineTotals("TMPCHITIEU_DT2"), columns("TMPCHITIEU_DT2")})},
        {"F024H1", "Floor/B03", 2,
         run(kYear, {indicators("PF024H1"), lineTotals("TMPCHITIEU_DT"), columns("TMPCHITIEU_DT")})},
        {"Floor/B07H2", nullptr, 0, run(kYear, {b07h2Floor("2024-01-01", "2024-12-31")})},
        {"B07H2", "Floor/B07H2", 2, run(kYear, {b07h2("2024-01-01", "2024-12-31")})},
        {"Floor/B07H2Q2", nullptr, 0, run(kYear, {b07h2Floor("2024-04-01", "2024-06-30")})},
        {"B07H2Q2", "Floor/B07H2Q2", 2, run(kYear, {b07h2("2024-04-01", "2024-06-30")})},
        {"Floor/F024H2", nullptr, 0, run(kYear, {kF024h2Floor})},
        {"F024H2", "Floor/F024H2", 1.5,
         run(kYear, {kF024h2,
                     "SELECT MA_DONG, TEN_DONG, SUM(TIEN) FROM TMPF024H2 GROUP BY MA_DONG, TEN_DONG ORDER BY "
                     "MA_DONG, "
                     "TEN_DONG",
                     "SELECT MA_COT, TEN_RG, COUNT(*) FROM TMPF024H2 WHERE MA_COT IS NOT NULL GROUP BY "
                     "MA_COT, TEN_RG "
                     "ORDER BY MA_COT, TEN_RG",
                     "SELECT MA_COT, SUM(TIEN) FROM TMPF024H2 GROUP BY MA_COT"})},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    caserun::Year y(kYear, fill, caserun::benchLines());
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    rowcheck::agreeAll(
        y.db, kYear,
        {{"B03", b03Floor(), kB03Rows, indicators("PB03")},
         {"F024H2", kF024h2Floor, kF024h2Rows, kF024h2},
         {"B07H2", b07h2Floor("2024-01-01", "2024-12-31"), b07h2("2024-01-01", "2024-12-31")},
         {"B07H2Q2", b07h2Floor("2024-04-01", "2024-06-30"), b07h2("2024-04-01", "2024-06-30")}},
        only);
    return caserun::runCases(y.db, cases(), only);
}
