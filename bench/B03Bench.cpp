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
//   Floor/B07H2    the same grouping without the activity;
//   B07H2          PB07H2 of the copied lines for the year, <= 2x;
//   Floor/B07H2Q2, B07H2Q2  the same for quarter 2 (the period and the cumulative runs apart);
//   Floor/F024H2   661's and 662's debits of the year grouped by item and object, named;
//   F024H2         PF024H2 and the report's three reads of its work table, <= 1.5x.
//   cmake -DVUK_BUILD_BENCH=ON ... && build-bench/bin/b03_bench [part of a case name]
#include "BookYear.h"
#include "CaseRun.h"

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
        {"Floor/B07H2", nullptr, 0, run(kYear, {linesFloor(false), kOpenings})},
        {"B07H2", "Floor/B07H2", 2,
         run(kYear,
             {"SELECT * FROM PB07H2(:NAM, '2024-01-01', '2024-12-31', 'B07H2', NULL, NULL, NULL, NULL, "
              "NULL, NULL, NULL)"})},
        {"Floor/B07H2Q2", nullptr, 0, run(kYear, {linesFloor(false, "2024-04-01", "2024-06-30"), kOpenings})},
        {"B07H2Q2", "Floor/B07H2Q2", 2,
         run(kYear,
             {"SELECT * FROM PB07H2(:NAM, '2024-04-01', '2024-06-30', 'B07H2', NULL, NULL, NULL, NULL, "
              "NULL, NULL, NULL)"})},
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
    return caserun::runCases(y.db, cases(), argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
}
