// The statements over a large year: the notices, the account balance sheet and the notes to the
// financial statements (and the trial balance where its procedure is in the database), each beside a
// floor of plain SQL fetched whole. A generator writes N voucher lines (VUK_BENCH_LINES, default
// 1,000,000) into a copy of the standard database; each case gives the wall and CPU time (best of
// VUK_BENCH_RUNS, default 3), the load average and the peak resident memory so far.
//   Floor/Notice     the matched accounts' debits of the year grouped by chapter-type-item and item,
//                    with the item's heading and name, checked row for row first;
//   Notice4          PGIAYBAO kind 4 (the five fund families), <= 1.5x, and PGIAYBAO checked against
//                    its former body (fixtures/PGIAYBAO_BEFORE.sql) over several calls;
//   Notice6612       PGIAYBAO kind 3 on 6612 (the spending accounts, where the lines are), <= 1.5x;
//   Floor/Sheet      1121's lines grouped by account, side and before or in the quarter, with CDTK alike;
//   Sheet            PDU1TK of 1121 for the quarter (the balance sheet's record), <= 1.5x;
//   Floor/Notes      the same for 111, 112 and 152 over the year;
//   Notes            the three PDU1TK calls of the notes, <= 2x;
//   Floor/Carry      F021A line 22 from 461211's and 661211's openings and lines of the year, a row per
//                    chapter-type-item and first detail as the carry gives, checked row for row first;
//   Carry            PKCDUKP2 of F021A line 22 by account, chapter-type-item and first detail, <= 2x;
//   Floor/Trial      one scan of the lines grouped by both accounts, details and currency, with CDTK
//                    alike, added into every chart account by prefix: the trial balance's rows, every
//                    column, checked row for row first;
//   Trial            PCDTK2 for the year, every level, <= 1.5x (left out when the database lacks it).
// VUK_BENCH_KEEP=1 keeps the database (its folder printed) for a look with isql; VUK_BENCH_DB=<its
// VUK.FDB> runs on a copy of it instead of generating a year.
//   cmake -DVUK_BUILD_BENCH=ON ... && build-bench/bin/trial_bench [part of a case name]
#include <sys/resource.h>
#include <time.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BookYear.h"
#include "RowCheck.h"
#include "Verdict.h"
#include "platform/fb/Connection.h"
#include "platform/fb/ScriptRunner.h"
#include "platform/fb/Statement.h"

namespace {

constexpr int kYear = 2024;

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Every statement and its rows fetched, in one transaction rolled back (the work tables are per
// transaction).
// Lines of the five fund families the kind-4 notice reads (the generated year debits none of
// them): a fund handed back or settled, debited with chapter-type-item and item, credit 1121.
// About one line in fifty of the year, spread over it; keys clear of the year's.
void addFundDebits(fb::Connection& db, long long lines)
{
    db.execute(R"(EXECUTE BLOCK (N BIGINT = :N, NAM INTEGER = :NAM) AS
        DECLARE I BIGINT = 0; DECLARE D DATE; DECLARE B BIGINT = 900000000;
        BEGIN
          WHILE (I < N) DO BEGIN
            D = DATEADD(DAY, MOD(I * 11, 365), CAST(NAM || '-01-01' AS DATE));
            INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
              VALUES (:B + :I, :NAM, 'BC', 'NP' || :I, :D, :D, 'Nộp trả kinh phí ' || :I);
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, TK_NO, NHOM_NO2, MA_NO2, NHOM_NO3,
                                MA_NO3, TK_CO, TIEN, SL)
              VALUES (:NAM, :B + :I, :B + :I, '01', 'CLK' || (MOD(:I, 4) + 1),
                      DECODE(MOD(:I, 6), 0, '461211', 1, '4411', 2, '46211', 3, '462121', 4, '4622', '461221'),
                      '22', DECODE(MOD(:I, 3), 0, '12', 1, '13', '14'), '11',
                      DECODE(MOD(:I, 11), 0, '6000', 1, '6001', 2, '6049', 3, '6050', 4, '6100', 5, '6101',
                             6, '6105', 7, '6106', 8, '6107', 9, '6112', '6113'),
                      '1121', 1000 + MOD(:I * 7919, 5000000), 0);
            I = I + 1;
          END
        END)",
               {{"N", fb::Value(lines)}, {"NAM", kYear}});
    for (const char* ix : {"FK_CTKT_D_TK_NO", "FK_CTKT_D_TK_CO", "FK_CTKT_D_H", "IX_CTKT_H_NAM_NGAY_HT"})
        db.execute(QStringLiteral("SET STATISTICS INDEX ") + QLatin1String(ix));
}

std::function<long long(fb::Connection&)> run(std::vector<const char*> sqls)
{
    return [sqls](fb::Connection& db) {
        db.startTransaction();
        long long n = 0;
        for (const char* sql : sqls) {
            fb::Statement st(db, sql);
            st.setParam("NAM", kYear);
            st.execute();
            while (st.fetch()) ++n;
        }
        db.rollback();
        return n;
    };
}

struct Case {
    const char* name;
    const char* floor;
    double limit;
    std::function<long long(fb::Connection&)> run;
};

// A notice's rows as PGIAYBAO gives them without filters: the year's debits of the accounts under
// `prefixes` by chapter-type-item and item (the accounts' item detail, the third: their chart's NH_CTK
// is the item group), each line through its account index with the voucher by key (the year in each
// prefix's condition: apart, it is one more scan of the index, over the whole year); then per row
// (not per line) the item's name, its heading (the item's own, else the last heading at or before it)
// and the chapter-type-item's last three characters.
QByteArray noticeFloor(const QStringList& prefixes)
{
    QStringList where, ix;
    for (const QString& p : prefixes)
        where << "(D.NAM = :NAM AND D.TK_NO STARTING WITH '" + p + "')", ix << "FK_CTKT_D_TK_NO";
    return QString(
               "SELECT G.MA_CLK, IIF(CHAR_LENGTH(G.MA_CLK) > 3, RIGHT(G.MA_CLK, 3), NULL), "
               "IIF(G.MA IS NULL, NULL, COALESCE(M.MA_HIEU1, (SELECT MAX(K.MA_HIEU) FROM DM K WHERE K.NAM = "
               ":NAM AND K.STT_NH = '11' AND K.CHITIET = 'K' AND K.MA_HIEU <= G.MA), G.MA)), G.MA, "
               "M.TEN_HIEU, G.T FROM (SELECT D.MA_CLK, D.MA_NO3 AS MA, SUM(D.TIEN) AS T FROM CTKT_D D "
               "JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE (%1) AND H.NGAY_HT BETWEEN "
               "'2024-01-01' AND '2024-12-31' GROUP BY 1, 2 HAVING SUM(D.TIEN) <> 0 "
               "PLAN JOIN (D INDEX (%2), H INDEX (PK_CTKT_H))) G "
               "LEFT JOIN DM M ON M.NAM = :NAM AND M.STT_NH = '11' AND M.MA_HIEU = G.MA ORDER BY 1, 4")
        .arg(where.join(" OR "), ix.join(", "))
        .toUtf8();
}

// A row per account prefix, as PDU1TK gives one for each: the opening (the 01/01 balance and the lines
// before the period), the period's debits and its credits; each side through its account index (the
// year in each prefix's condition, so that the index is scanned over the prefixes alone).
QByteArray balanceFloor(const char* prefixes, const char* d1, const char* d2)
{
    QStringList no, co, cd, ixNo, ixCo;
    QString tagNo, tagCo, tagCd;
    for (const QString& p : QString::fromLatin1(prefixes).split(',')) {
        no << QString("(D.NAM = :NAM AND D.TK_NO STARTING WITH '%1')").arg(p);
        co << QString("(D.NAM = :NAM AND D.TK_CO STARTING WITH '%1')").arg(p);
        cd << QString("TK STARTING WITH '%1'").arg(p);
        ixNo << "FK_CTKT_D_TK_NO";
        ixCo << "FK_CTKT_D_TK_CO";
        tagNo += QString(" WHEN D.TK_NO STARTING WITH '%1' THEN '%1'").arg(p);
        tagCo += QString(" WHEN D.TK_CO STARTING WITH '%1' THEN '%1'").arg(p);
        tagCd += QString(" WHEN TK STARTING WITH '%1' THEN '%1'").arg(p);
    }
    // the whole year needs no voucher: every line is in the period
    const bool year = QByteArray(d1).endsWith("-01-01") && QByteArray(d2).endsWith("-12-31");
    const auto side = [&](const QString& tag, const char* cols, const QStringList& where,
                          const QStringList& ix) {
        const QString w = where.join(" OR "), i = ix.join(", ");
        return year ? QString(
                          "SELECT CASE%1 END AS P, 1 AS B, %2 FROM CTKT_D D WHERE (%3) "
                          "PLAN (D INDEX (%4))")
                          .arg(tag, cols, w, i)
                    : QString(
                          "SELECT CASE%1 END AS P, IIF(H.NGAY_HT < '%2', 0, 1) AS B, %3 FROM CTKT_D D JOIN "
                          "CTKT_H H ON H.STT_REC = D.STT_REC WHERE (%4) AND H.NGAY_HT <= "
                          "'%5' PLAN JOIN (D INDEX (%6), H INDEX (PK_CTKT_H))")
                          .arg(tag, d1, cols, w, d2, i);
    };
    return ("SELECT X.P, SUM(IIF(X.B = 0, X.N - X.C, 0)), SUM(IIF(X.B = 1, X.N, 0)), SUM(IIF(X.B = 1, X.C, "
            "0)) "
            "FROM (" +
            side(tagNo, "D.TIEN AS N, 0 AS C", no, ixNo) + " UNION ALL " +
            side(tagCo, "0, D.TIEN", co, ixCo) + " UNION ALL SELECT CASE" + tagCd +
            " END, 0, DU_NO1, DU_CO1 FROM CDTK WHERE NAM = :NAM AND (" + cd.join(" OR ") +
            ")) X GROUP BY 1 ORDER BY 1")
        .toLatin1();
}

// The trial balance's rows as PCDTK2 gives them for the year, every column: one scan of the lines
// grouped by both accounts, both sides' details and currency (the engine's own pass, by a written
// plan), each group folded into its debit and its credit account and joined by the 01/01 figures,
// per posting account, details and currency; then each of those added into every chart account its
// code begins with (found by key, a look-up per prefix length): a two-sided posting account per detail
// combination on the side of its sign, the others netted on the chart account's side; the foreign
// currency left empty where two currencies meet.
const char* kTrialFloor =
    R"(SELECT F.TK, F.TEN, F.BAC, F.TRONG_BANG, F.LOAI_TK, F.SIDE, F.DN1, F.DC1, F.PN, F.PC, F.PN, F.PC,
  F.DN2, F.DC2, F.DN1T, F.DC1T, F.PNT, F.CNT, F.PNT, F.CNT, F.DN2T, F.DC2T
FROM (SELECT R.TK, R.TEN, CHAR_LENGTH(IIF(R.TK STARTING WITH 'N', SUBSTRING(R.TK FROM 2), R.TK)) - 2 AS BAC,
  R.TRONG_BANG, R.LOAI_TK, R.SIDE, R.PN, R.PC, R.M2,
  R.SN1 + IIF(R.OWN1 = 1, R.X1, 0) AS DN1, R.SC1 + IIF(R.OWN1 = 1, 0, -R.X1) AS DC1,
  R.SN2 + IIF(R.OWN2 = 1, R.X2, 0) AS DN2, R.SC2 + IIF(R.OWN2 = 1, 0, -R.X2) AS DC2,
  IIF(R.M1 <> R.M2, NULL, R.TN1 + IIF(R.OWNT1 = 1, R.Y1, 0)) AS DN1T,
  IIF(R.M1 <> R.M2, NULL, R.TC1 + IIF(R.OWNT1 = 1, 0, -R.Y1)) AS DC1T,
  IIF(R.M1 <> R.M2, NULL, R.PNT) AS PNT, IIF(R.M1 <> R.M2, NULL, R.CNT) AS CNT,
  IIF(R.M1 <> R.M2, NULL, R.TN2 + IIF(R.OWNT2 = 1, R.Y2, 0)) AS DN2T,
  IIF(R.M1 <> R.M2, NULL, R.TC2 + IIF(R.OWNT2 = 1, 0, -R.Y2)) AS DC2T
 FROM (SELECT V.*,
    IIF(V.SIDE = 'N' OR (V.SIDE IS DISTINCT FROM 'C' AND V.X1 >= 0), 1, 0) AS OWN1,
    IIF(V.SIDE = 'N' OR (V.SIDE IS DISTINCT FROM 'C' AND V.X2 >= 0), 1, 0) AS OWN2,
    IIF(V.SIDE = 'N' OR (V.SIDE IS DISTINCT FROM 'C' AND V.Y1 >= 0), 1, 0) AS OWNT1,
    IIF(V.SIDE = 'N' OR (V.SIDE IS DISTINCT FROM 'C' AND V.Y2 >= 0), 1, 0) AS OWNT2
  FROM (SELECT Q.TA AS TK, Q.TEN, Q.TRONG_BANG, Q.LOAI_TK, Q.SIDE, MIN(Q.M1) AS M1, MAX(Q.M2) AS M2,
    SUM(Q.PN) AS PN, SUM(Q.PC) AS PC, SUM(Q.PNT) AS PNT, SUM(Q.CNT) AS CNT,
    SUM(IIF(Q.HB = 0, Q.DU1, 0)) AS X1, SUM(IIF(Q.HB = 0, Q.DU2, 0)) AS X2,
    SUM(IIF(Q.HB = 0, Q.DU1NT, 0)) AS Y1, SUM(IIF(Q.HB = 0, Q.DU2NT, 0)) AS Y2,
    SUM(IIF(Q.HB = 1 AND Q.DU1 > 0, Q.DU1, 0)) AS SN1, SUM(IIF(Q.HB = 1 AND Q.DU1 < 0, -Q.DU1, 0)) AS SC1,
    SUM(IIF(Q.HB = 1 AND Q.DU2 > 0, Q.DU2, 0)) AS SN2, SUM(IIF(Q.HB = 1 AND Q.DU2 < 0, -Q.DU2, 0)) AS SC2,
    SUM(IIF(Q.HB = 1 AND Q.DU1NT > 0, Q.DU1NT, 0)) AS TN1, SUM(IIF(Q.HB = 1 AND Q.DU1NT < 0, -Q.DU1NT, 0)) AS TC1,
    SUM(IIF(Q.HB = 1 AND Q.DU2NT > 0, Q.DU2NT, 0)) AS TN2, SUM(IIF(Q.HB = 1 AND Q.DU2NT < 0, -Q.DU2NT, 0)) AS TC2
   FROM (SELECT A.MA_HIEU AS TA, A.TEN_HIEU AS TEN, A.TRONG_BANG, A.LOAI_TK, A.TK_DU_NCL AS SIDE, P.HB,
      MIN(P.M) AS M1, MAX(P.M) AS M2, SUM(P.DU1) AS DU1, SUM(P.DU2) AS DU2, SUM(P.DU1NT) AS DU1NT,
      SUM(P.DU2NT) AS DU2NT, SUM(P.PN) AS PN, SUM(P.PC) AS PC, SUM(P.PNT) AS PNT, SUM(P.CNT) AS CNT
    FROM (SELECT X.TK, X.S1, X.S2, X.S3, X.TTE, IIF(T.TK_DU_NCL IN ('N', 'C'), 0, 1) AS HB,
        SUM(X.DAU) AS DU1, SUM(X.DAU + X.N - X.C) AS DU2, SUM(X.DAUNT) AS DU1NT,
        SUM(X.DAUNT + X.NNT - X.CNT) AS DU2NT, SUM(X.N) AS PN, SUM(X.C) AS PC, SUM(X.NNT) AS PNT,
        SUM(X.CNT) AS CNT,
        IIF(SUM(X.DAUNT) <> 0 OR SUM(X.DAUNT + X.NNT - X.CNT) <> 0 OR SUM(X.NNT) <> 0 OR SUM(X.CNT) <> 0,
            X.TTE, NULL) AS M
      FROM (SELECT IIF(S.N = 1, L.TKN, L.TKC) AS TK, IIF(S.N = 1, L.SN1, L.SC1) AS S1,
          IIF(S.N = 1, L.SN2, L.SC2) AS S2, IIF(S.N = 1, L.SN3, L.SC3) AS S3, L.TTE, 0 AS DAU, 0 AS DAUNT,
          IIF(S.N = 1, L.T, 0) AS N, IIF(S.N = 2, L.T, 0) AS C, IIF(S.N = 1, L.NT, 0) AS NNT,
          IIF(S.N = 2, L.NT, 0) AS CNT
        FROM (SELECT TK_NO AS TKN, TK_CO AS TKC, MA_NO1 AS SN1, MA_CO1 AS SC1, MA_NO2 AS SN2, MA_CO2 AS SC2,
                MA_NO3 AS SN3, MA_CO3 AS SC3, MA_TTE AS TTE, COALESCE(SUM(TIEN), 0) AS T,
                COALESCE(SUM(TIEN_NT), 0) AS NT
              FROM CTKT_D WHERE NAM = :NAM GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9 PLAN (CTKT_D NATURAL)) L
        LEFT JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE) S ON 1 = 1
        WHERE IIF(S.N = 1, L.TKN, L.TKC) IS NOT NULL
        UNION ALL
        SELECT TK, MA_SO1, MA_SO2, MA_SO3, MA_TTE, DU, DU_NT, 0, 0, 0, 0 FROM VSODUDAU WHERE NAM = :NAM) X
      JOIN DMTK T ON T.NAM = :NAM AND T.MA_HIEU = X.TK
      GROUP BY 1, 2, 3, 4, 5, 6) P
    JOIN (SELECT 1 AS K FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL
          SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL
          SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE UNION ALL
          SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 8 FROM RDB$DATABASE) K ON K.K <= CHAR_LENGTH(P.TK)
    JOIN DMTK A ON A.NAM = :NAM AND A.MA_HIEU = LEFT(P.TK, K.K)
    GROUP BY 1, 2, 3, 4, 5, 6, P.TK, P.S1, P.S2, P.S3) Q
   GROUP BY 1, 2, 3, 4, 5) V) R) F
WHERE F.DN1 <> 0 OR F.DC1 <> 0 OR F.PN <> 0 OR F.PC <> 0 OR F.DN2 <> 0 OR F.DC2 <> 0 OR F.M2 IS NOT NULL
ORDER BY 1)";

// F021A line 22 as PKCDUKP2 carries it, a row per chapter-type-item and first detail with an amount:
// the fund's unspent credit brought forward (461211's opening credit less 661211's opening debit)
// plus the year's credits of 461211, less its debits and 661211's, closing vouchers left out; named
// by the fund of the opening-balance term, in the carry's order. Each side through its account index
// with the voucher by key.
const char* kCarryFloor =
    "SELECT CAST('461211' AS VARCHAR(100)), X.CLK, X.S1, CAST(NULL AS VARCHAR(20)), "
    "CAST(NULL AS VARCHAR(20)), SUM(X.T) FROM ("
    "SELECT MA_CLK AS CLK, MA_SO1 AS S1, -DU AS T FROM VSODUDAU WHERE NAM = :NAM "
    "AND (TK STARTING WITH '461211' OR TK STARTING WITH '661211') UNION ALL "
    "SELECT D.MA_CLK, D.MA_CO1, D.TIEN FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
    "WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH '461211' AND H.NGAY_HT BETWEEN '2024-01-01' AND "
    "'2024-12-31' AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ') "
    "PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) UNION ALL "
    "SELECT D.MA_CLK, D.MA_NO1, -D.TIEN FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
    "WHERE ((D.NAM = :NAM AND D.TK_NO STARTING WITH '461211') OR (D.NAM = :NAM AND D.TK_NO STARTING WITH "
    "'661211')) "
    "AND H.NGAY_HT BETWEEN '2024-01-01' AND '2024-12-31' AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ') "
    "PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))) X "
    "GROUP BY 2, 3 HAVING SUM(X.T) <> 0 ORDER BY 2, 3";

const char* kCarry = "SELECT * FROM PKCDUKP2(:NAM, 'F021A', '22', 1, 1, 0, 0, 1) WHERE TIEN <> 0";

const char* kNotice4 =
    "SELECT * FROM PGIAYBAO(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, "
    "NULL, '4612%|4411%|4412%|4621%|4622%', NULL, 4)";
const char* kNotice6612 =
    "SELECT * FROM PGIAYBAO(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, "
    "NULL, '6612', NULL, 3)";
const char* kTrial = "SELECT * FROM PCDTK2(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL)";

const QByteArray& notice4Floor()
{
    static const QByteArray f = noticeFloor({"4612", "4411", "4412", "4621", "4622"});
    return f;
}

const QByteArray& notice6612Floor()
{
    static const QByteArray f = noticeFloor({"6612"});
    return f;
}

const std::vector<Case>& cases()
{
    static const QByteArray sheet = balanceFloor("1121", "2024-04-01", "2024-06-30");
    static const QByteArray notes = balanceFloor("111,112,152", "2024-01-01", "2024-12-31");
    static const std::vector<Case> c = {
        {"Floor/Notice4", nullptr, 0, run({notice4Floor().constData()})},
        {"Notice4", "Floor/Notice4", 1.5, run({kNotice4})},
        {"Floor/Notice6612", nullptr, 0, run({notice6612Floor().constData()})},
        {"Notice6612", "Floor/Notice6612", 1.5, run({kNotice6612})},
        {"Floor/Sheet", nullptr, 0, run({sheet.constData()})},
        {"Sheet", "Floor/Sheet", 1.5,
         run({"SELECT * FROM PDU1TK(NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, '1121', "
              "NULL, "
              "NULL, NULL, NULL)"})},
        {"Floor/Notes", nullptr, 0, run({notes.constData()})},
        {"Notes", "Floor/Notes", 2,
         run({"SELECT * FROM PDU1TK(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, '111', "
              "NULL, "
              "NULL, NULL, NULL)",
              "SELECT * FROM PDU1TK(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, '112', "
              "NULL, "
              "NULL, NULL, NULL)",
              "SELECT * FROM PDU1TK(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, '152', "
              "NULL, "
              "NULL, NULL, NULL)"})},
        {"Floor/Carry", nullptr, 0, run({kCarryFloor})},
        {"Carry", "Floor/Carry", 2, run({kCarry})},
        {"Floor/Trial", nullptr, 0, run({kTrialFloor})},
        {"Trial", "Floor/Trial", 1.5, run({kTrial})},
    };
    return c;
}

// The notices as the body PGIAYBAO had before its reads took the matched accounts grouped
// (fixtures/PGIAYBAO_BEFORE.sql) gives them: every row, every column, the same and in the same order,
// over the benched calls and others (accounts keeping the item in different details or in none, a
// quarter, a filter, a quote in a pattern, no account matched).
bool sameAsBefore(fb::Connection& db)
{
    fb::ScriptRunner(db).runFile(QStringLiteral(VUK_SOURCE_DIR "/bench/fixtures/PGIAYBAO_BEFORE.sql"));
    struct Call {
        const char* args;  // after the unit filter and the year
        bool rows;         // false: a call that matches nothing
    };
    const Call calls[] = {
        {"'2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
         "'4612%|4411%|4412%|4621%|4622%', NULL, 4",
         true},
        {"'2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '6612', NULL, 3", true},
        {"'2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '661211', NULL, 3",
         true},
        {"'2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '6612%', '1121%', 1",
         true},
        {"'2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '1121%', NULL, 2",
         true},
        {"'2024-01-01', '2024-12-31', 'CLK1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, '6612', NULL, 3",
         true},
        {"'2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '6612%|x''y', NULL, 4",
         true},
        {"'2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'ZZZ', NULL, 3", false},
    };
    db.startTransaction();
    bool ok = true;
    for (const Call& c : calls) {
        const auto rows = [&](const char* proc) {
            return rowcheck::fetch(db, kYear,
                                   QStringLiteral("SELECT * FROM %1(NULL, :NAM, %2)")
                                       .arg(QLatin1String(proc), QLatin1String(c.args))
                                       .toUtf8());
        };
        const std::vector<QStringList> now = rows("PGIAYBAO"), before = rows("PGIAYBAO_BEFORE");
        const bool same = now == before && now.empty() != c.rows;
        std::printf("PGIAYBAO(%s): %zu rows against %zu, %s\n", c.args, now.size(), before.size(),
                    same ? "as before" : "DIFFERENT");
        if (!same) {
            verdict::fail(std::string("PGIAYBAO differs from before: ") + c.args);
            ok = false;
        }
    }
    db.rollback();
    return ok;
}

bool wanted(const Case& c, const QString& only)
{
    if (only.isEmpty()) return true;
    for (const Case& o : cases())
        if (QString::fromLatin1(o.name).contains(only) &&
            (qstrcmp(o.name, c.name) == 0 || qstrcmp(o.floor, c.name) == 0))
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int runs = qEnvironmentVariableIntValue("VUK_BENCH_RUNS");
    if (runs <= 0) runs = 3;
    long long lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
    if (lines <= 0) lines = 1'000'000;
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("VUK_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::fprintf(stderr, "bench folder kept: %s\n", qPrintable(dir.path()));
    }
    // VUK_BENCH_DB: a copy of a year kept earlier (VUK_BENCH_KEEP=1) in place of a generated one
    const QString kept = qEnvironmentVariable("VUK_BENCH_DB");
    const QString path = dir.filePath("VUK.FDB");
    QFile::copy(kept.isEmpty() ? QStringLiteral(VUK_BIN_DIR "/CHUAN.FDB") : kept, path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    fb::Connection db;
    db.setDatabase(path);
    db.setUser("SYSDBA");
    db.open();
    if (kept.isEmpty()) {
        QElapsedTimer gen;
        gen.start();
        db.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
        generateStatementYear(db, kYear, lines);
        addFundDebits(db, lines / 50);
        std::printf("%lld lines (and %lld fund debits) generated in %.1f s; peak %ld kB; load %s\n", lines,
                    lines / 50, gen.elapsed() / 1e3, peakKb(), qPrintable(loadAverage()));
    } else {
        lines = db.selectOne("SELECT COUNT(*) FROM CTKT_D WHERE NAM = :NAM", {{"NAM", kYear}})
                    ->value(0)
                    .toInt64();
        std::printf("%lld lines of %s; load %s\n", lines, qPrintable(kept), qPrintable(loadAverage()));
    }
    const bool trial =
        db.selectOne("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PCDTK2'").has_value();
    std::printf("%-18s %10s %10s %9s %10s %7s %6s %10s  %s\n", "case", "wall ms", "cpu ms", "rows",
                "floor ms", "ratio", "limit", "peak kB", "load");
    std::vector<rowcheck::Pair> pairs = {{"Notice4", notice4Floor(), kNotice4},
                                         {"Notice6612", notice6612Floor(), kNotice6612},
                                         {"Carry", kCarryFloor, kCarry}};
    if (trial) pairs.push_back({"Trial", kTrialFloor, kTrial});
    rowcheck::agreeAll(db, kYear, pairs, only);
    if (QStringLiteral("Floor/Notice").contains(only) || only.contains(QLatin1String("Notice")))
        sameAsBefore(db);
    std::map<std::string, double> best;
    std::map<std::string, long long> rowsOf;
    for (const Case& c : cases()) {
        if (!wanted(c, only) || (!trial && QByteArray(c.name).contains("Trial"))) continue;
        double wall = 1e300, cpu = 0;
        long long rows = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            const double c0 = cpuMs();
            t.start();
            rows = c.run(db);
            const double w = t.nsecsElapsed() / 1e6;
            if (w < wall) {
                wall = w;
                cpu = cpuMs() - c0;
            }
        }
        best[c.name] = wall;
        rowsOf[c.name] = rows;
        const auto f = c.floor ? best.find(c.floor) : best.end();
        if (f != best.end()) {
            if (std::string("Floor/") + c.name == c.floor) verdict::sameRows(c.name, rowsOf[c.floor], rows);
            const double ratio = wall / f->second;
            std::printf("%-18s %10.0f %10.0f %9lld %10.0f %7.2f %6.1f %10ld  %s %s\n", c.name, wall, cpu,
                        rows, f->second, ratio, c.limit, peakKb(), qPrintable(loadAverage()),
                        verdict::check(c.name, ratio <= c.limit, rows));
        } else {
            std::printf("%-18s %10.0f %10.0f %9lld %10s %7s %6s %10ld  %s %s\n", c.name, wall, cpu, rows, "",
                        "", "", peakKb(), qPrintable(loadAverage()), verdict::check(c.name, true, rows));
        }
    }
    return verdict::exitCode();
}
