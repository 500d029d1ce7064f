// Report B03, B07H2 and the two F02-4H cross-tab reports over a large year, each beside a floor of
// plain SQL fetched whole. The statement year (VUK_BENCH_LINES lines, default 1,000,000) with, for
// these reports: an amount brought forward typed for B03's line 01, B03TC8's lines copied under
// "B07H2", and 661211's debits given four objects of group 27 as their first detail (one line in five
// without).
//   Floor/B03      every line of the year grouped by both accounts, each side's activity (group 06),
//                  closing or not and before or in the period, named; the openings by account; B03H0;
//   B03            PB03 B03TC8 for the year by activity and the report's two reads of its work
//                  table, <= 2x;
//   F024H1         PF024H1 the same, <= 2x against Floor/B03;
//   Floor/B07H2    the copied lines' rows with their texts and figures for the period and from 01/01,
//                  from one pass of the turnovers they measure, checked row for row first;
//   B07H2          PB07H2 of the copied lines for the year, <= 2x;
//   Floor/B07H2Q2, B07H2Q2  the same for quarter 2 (the period and the cumulative apart);
//   Floor/F024H2   661's and 662's debits of the year grouped by item and object, named;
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

QByteArray linesFloor(bool byActivity, const char* d1 = "2024-01-01", const char* d2 = "2024-12-31")
{
    const QString no = byActivity ? activity("NO") : QStringLiteral("CAST(NULL AS VARCHAR(20))");
    const QString co = byActivity ? activity("CO") : QStringLiteral("CAST(NULL AS VARCHAR(20))");
    return QString(
               "SELECT G.TK_NO, G.TK_CO, G.A_NO, G.A_CO, G.KC, G.B, M.TEN_HIEU, M.TEN_RG, G.TIEN FROM ("
               "SELECT X.TK_NO, X.TK_CO, X.A_NO, X.A_CO, X.KC, X.B, SUM(X.TIEN) AS TIEN FROM ("
               "SELECT D.TK_NO, D.TK_CO, %1 AS A_NO, %2 AS A_CO, "
               "IIF(H.MA_CT IN ('KCP', 'KCQ'), 1, 0) AS KC, IIF(H.NGAY_HT < '%3', 0, 1) AS B, D.TIEN "
               "FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
               "WHERE D.NAM = :NAM AND H.NGAY_HT <= '%4') X GROUP BY 1, 2, 3, 4, 5, 6) G "
               "LEFT JOIN DM M ON M.NAM = :NAM AND M.STT_NH = '06' AND M.MA_HIEU = COALESCE(G.A_CO, G.A_NO) "
               "ORDER BY 3, 4, 1, 2")
        .arg(no, co, QLatin1String(d1), QLatin1String(d2))
        .toUtf8();
}

// The turnovers B03's lines measure, each over the period (P) and from 01/01 (L), closing vouchers
// left out: 511's and 531's credits; 631's and 635's debits; and the debits of 511 and 421 by the
// counter-account the lines keep (333 the budget, 342 the superior, 461/441/411 the funds, 431 the
// appropriations). From one pass of each side's account index with the voucher by key.
QString turnovers(const char* d1, const char* d2)
{
    const QString period = QString("IIF(H.NGAY_HT >= '%1', 1, 0)").arg(QLatin1String(d1));
    const QString when = QString(
                             "H.NGAY_HT BETWEEN '2024-01-01' AND '%1' AND COALESCE(H.MA_CT, '') NOT IN "
                             "('KCP', 'KCQ')")
                             .arg(QLatin1String(d2));
    QStringList sums;
    for (const char* k : {"C5", "N6", "N333", "N342", "NF", "N431"})
        sums << QString(
                    "SUM(IIF(X.K = '%1' AND X.B = 1, X.T, 0)) AS %1_P, SUM(IIF(X.K = '%1', X.T, 0)) AS %1_L")
                    .arg(QLatin1String(k));
    return "SELECT " + sums.join(", ") + " FROM (SELECT 'C5' AS K, " + period +
           " AS B, D.TIEN AS T FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND "
           "(D.TK_CO STARTING WITH '511' OR D.TK_CO STARTING WITH '531') AND " +
           when +
           " PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) UNION ALL "
           "SELECT CASE WHEN D.TK_NO STARTING WITH '631' OR D.TK_NO STARTING WITH '635' THEN 'N6' "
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
           "H INDEX (PK_CTKT_H))) X";
}

// B07-H part II's rows as PB07H2 gives them for the copied lines: each line with its texts, its
// figure for the period and from 01/01, the formula lines worked from the others, in line order.
QByteArray b07h2Floor(const char* d1, const char* d2)
{
    QStringList ps, lk;
    const auto line = [&](const char* cot, const QString& p, const QString& l) {
        ps << QString("WHEN '%1' THEN %2").arg(QLatin1String(cot), p);
        lk << QString("WHEN '%1' THEN %2").arg(QLatin1String(cot), l);
    };
    line("02", "S.C5_P", "S.C5_L");
    line("03", "S.C5_L", "S.C5_L");
    line("04", "S.N6_P", "S.N6_L");
    line("05", "S.N6_L", "S.N6_L");
    line("06", "S.C5_P - S.N6_P", "S.C5_L - S.N6_L");
    line("07", "S.C5_L - S.N6_L", "S.C5_L - S.N6_L");
    line("08", "S.N333_P", "S.N333_L");
    line("09", "S.N333_L", "S.N333_L");
    line("10", "S.N342_P", "S.N342_L");
    line("11", "S.N342_L", "S.N342_L");
    line("12", "S.NF_P", "S.NF_L");
    line("13", "S.NF_L", "S.NF_L");
    line("14", "S.N431_P", "S.N431_L");
    line("15", "S.N431_L", "S.N431_L");
    line("16", "S.C5_P - S.N6_P - S.N333_P - S.N342_P - S.NF_P - S.N431_P",
         "S.C5_L - S.N6_L - S.N333_L - S.N342_L - S.NF_L - S.N431_L");
    return ("SELECT L.MA_BC, L.MA_COT, L.MA_HIEU, TRIM(L.KIEUIN), L.TEN_HIEU, L.STT, L.CHITIET, CASE "
            "L.MA_COT " +
            ps.join(' ') + " ELSE 0 END, CASE L.MA_COT " + lk.join(' ') +
            " ELSE 0 END FROM MF021 L CROSS JOIN (" + turnovers(d1, d2) +
            ") S WHERE L.MA_BC = 'B07H2' ORDER BY L.MA_COT")
        .toUtf8();
}

QByteArray b07h2(const char* d1, const char* d2)
{
    return QString(
               "SELECT * FROM PB07H2(:NAM, '%1', '%2', 'B07H2', NULL, NULL, NULL, NULL, NULL, NULL, NULL)")
        .arg(QLatin1String(d1), QLatin1String(d2))
        .toUtf8();
}

const QByteArray kOpenings = "SELECT TK, SUM(DU) FROM VSODUDAU WHERE NAM = :NAM GROUP BY TK ORDER BY TK";
const QByteArray kTyped = "SELECT MA_COT, TEN_HIEU, TIEN FROM B03H0 WHERE NAM = :NAM ORDER BY MA_COT";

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

const QByteArray kF024h2Floor =
    "SELECT G.MUC, I.TEN_HIEU, G.OBJ, O.TEN_RG, G.TIEN FROM (SELECT X.MUC, X.OBJ, SUM(X.TIEN) AS TIEN FROM ("
    "SELECT CASE WHEN D.NHOM_NO1 = '11' THEN D.MA_NO1 WHEN D.NHOM_NO2 = '11' THEN D.MA_NO2 "
    "WHEN D.NHOM_NO3 = '11' THEN D.MA_NO3 END AS MUC, "
    "CASE WHEN D.NHOM_NO1 = '27' THEN D.MA_NO1 WHEN D.NHOM_NO2 = '27' THEN D.MA_NO2 "
    "WHEN D.NHOM_NO3 = '27' THEN D.MA_NO3 END AS OBJ, D.TIEN "
    "FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM "
    "AND (D.TK_NO STARTING WITH '661' OR D.TK_NO STARTING WITH '662') "
    "AND H.NGAY_HT BETWEEN '2024-01-01' AND '2024-12-31') X GROUP BY 1, 2) G "
    "LEFT JOIN DM I ON I.NAM = :NAM AND I.STT_NH = '11' AND I.MA_HIEU = G.MUC "
    "LEFT JOIN DM O ON O.NAM = :NAM AND O.STT_NH = '27' AND O.MA_HIEU = G.OBJ "
    "ORDER BY 1, 3";

std::vector<caserun::Case> cases()
{
    using caserun::run;
    return {
        {"Floor/B03", nullptr, 0, run(kYear, {linesFloor(true), kOpenings, kTyped})},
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
         run(kYear, {"SELECT MA_DONG, TEN_DONG, MA_COT, TEN_RG, TIEN FROM PF024H2(:NAM, '2024-01-01', "
                     "'2024-12-31', NULL, "
                     "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) ORDER BY MA_DONG",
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
        {{"B07H2", b07h2Floor("2024-01-01", "2024-12-31"), b07h2("2024-01-01", "2024-12-31")},
         {"B07H2Q2", b07h2Floor("2024-04-01", "2024-06-30"), b07h2("2024-04-01", "2024-06-30")}},
        only);
    return caserun::runCases(y.db, cases(), only);
}
