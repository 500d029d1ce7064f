// The fair floors of the books: plain SQL, no procedure, returning the rows a book shows, in its order,
// with the texts it prints, from the same tables (year 2024, account 1111 and the whole year unless a
// floor says otherwise). The running balance is left out: it is the book's own work. The journal reads
// are pinned to the account index and the voucher by key, the route the procedures take. Each floor is
// a list of statements run in order in one transaction, every row fetched (a floor that names budget
// headings first writes them into TMPMUC with plain SQL, as the books do, so the lines find theirs by
// key); the benches check that a floor returns the book's rows before timing it.
#pragma once

#include <QStringList>
#include <cstdio>
#include <vector>

#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"

namespace floors {

// The rows of one statement and the sums of some of its columns, every row fetched; :NAM is bound to
// `year` where it occurs. Run inside the caller's transaction (the work tables last as long as it).
struct Tally {
    long long rows = 0;
    std::vector<fb::Decimal> sums;
};

inline Tally tally(fb::Connection& db, const char* sql, const QStringList& columns, int year = 2024)
{
    fb::Statement st(db, QString::fromUtf8(sql));
    if (QByteArray(sql).contains(":NAM")) st.setParam("NAM", year);
    st.execute();
    Tally t;
    t.sums.resize(columns.size());
    while (st.fetch()) {
        ++t.rows;
        for (int i = 0; i < columns.size(); ++i) {
            const fb::Value v = st.value(columns[i]);
            if (!v.isNull()) t.sums[i] += v.toDecimal();
        }
    }
    return t;
}

// Prints whether a floor's statement returns the book's rows (their count and the sums of the
// money columns, named pairwise); false when it does not.
inline bool sameRows(const char* what, const Tally& book, const Tally& floor)
{
    bool same = book.rows == floor.rows && book.sums.size() == floor.sums.size();
    for (size_t i = 0; same && i < book.sums.size(); ++i) same = book.sums[i] == floor.sums[i];
    std::printf("floor check %-28s rows %lld / %lld", what, book.rows, floor.rows);
    for (size_t i = 0; i < book.sums.size() && i < floor.sums.size(); ++i)
        std::printf(", %s / %s", qPrintable(book.sums[i].toString()), qPrintable(floor.sums[i].toString()));
    std::printf(" %s\n", same ? "same" : "DIFFERENT");
    return same;
}
// The balances of every account: one scan of the lines grouped by debit and credit account, in money,
// quantity and foreign currency as the balances carry all three, and the openings per account (folded
// into accounts by the client).
inline const std::vector<const char*> kAllAccounts = {
    R"(SELECT TK_NO, TK_CO, SUM(TIEN), SUM(SL), SUM(TIEN_NT) FROM CTKT_D WHERE NAM = 2024 GROUP BY TK_NO, TK_CO)",
    R"(SELECT TK, SUM(DU), SUM(DU_L), SUM(DU_NT) FROM VSODUDAU WHERE NAM = 2024 GROUP BY TK)",
};

// The book of 1111: its opening, then its entries in book order with the texts the book prints.
// The voucher number's key is computed as the book computes it: digits alone are read as they are.
inline const std::vector<const char*> kBookOfOneAccount = {
    R"(SELECT COALESCE(SUM(DU), 0) FROM VSODUDAU WHERE NAM = 2024 AND TK STARTING WITH '1111')",
    R"(SELECT X.NGAY_HT, X.SO_CT, X.NGAY_CT, X.NOI_DUNG, X.TK_DU, X.PS_NO, X.PS_CO
FROM (
  SELECT H.NGAY_HT, 1 AS SORD, H.NGAY_CT,
         CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
              WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
         H.SO_CT, H.STT_REC, D.STT_REC0 AS K0, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
         D.TK_CO AS TK_DU, D.TIEN AS PS_NO, CAST(0 AS NUMERIC(18,4)) AS PS_CO
  FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
  WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
  PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
  UNION ALL
  SELECT H.NGAY_HT, 2 AS SORD, H.NGAY_CT,
         CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
              WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
         H.SO_CT, H.STT_REC, D.STT_REC0 AS K0, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
         D.TK_NO AS TK_DU, CAST(0 AS NUMERIC(18,4)) AS PS_NO, D.TIEN AS PS_CO
  FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
  WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
  PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))
) X
ORDER BY X.NGAY_HT, X.SORD, X.NGAY_CT, X.SO_CTN, X.SO_CT, X.STT_REC, X.K0)",
};

// The general-ledger page of 1111 (SOCAI2 with PLOAISL 0, report 10160): the lines of one voucher,
// side, counter-account and unit added into one entry, in book order, with the voucher's description.
inline const std::vector<const char*> kLedgerPage = {
    R"(SELECT H.NGAY_HT, H.SO_CT, H.NGAY_CT, H.DIEN_GIAI AS NOI_DUNG, G.TK_DU, G.PS_NO, G.PS_CO
FROM (
  SELECT D.STT_REC, 1 AS SORD, D.TK_CO AS TK_DU, D.MA_DV, D.NHOM_DV, SUM(D.TIEN) AS PS_NO,
         CAST(0 AS NUMERIC(18,4)) AS PS_CO, MIN(D.STT_REC0) AS K0
  FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111'
  GROUP BY D.STT_REC, D.TK_CO, D.MA_DV, D.NHOM_DV
  UNION ALL
  SELECT D.STT_REC, 2, D.TK_NO, D.MA_DV, D.NHOM_DV, CAST(0 AS NUMERIC(18,4)), SUM(D.TIEN), MIN(D.STT_REC0)
  FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '1111'
  GROUP BY D.STT_REC, D.TK_NO, D.MA_DV, D.NHOM_DV
) G JOIN CTKT_H H ON H.STT_REC = G.STT_REC
WHERE H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
ORDER BY H.NGAY_HT, G.SORD, H.NGAY_CT,
  CASE WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END,
  H.SO_CT, H.STT_REC, G.K0)",
};

// SOCT of 1111 by funding nature: the balances per code, then the entries code by code in book order.
inline const std::vector<const char*> kSoct = {
    R"(SELECT G.MA_DT, M.TEN_HIEU AS TEN_DT, M.TEN_RG, G.DAU, G.PS_NO, G.PS_CO, G.PS_NO_L, G.PS_CO_L, G.PS_NO_NT, G.PS_CO_NT,
       G.DAU + G.PS_NO - G.PS_CO AS CUOI
FROM (
  SELECT B.MA_DT, SUM(B.DAU) AS DAU, SUM(B.PS_NO) AS PS_NO, SUM(B.PS_CO) AS PS_CO, SUM(B.PS_NO_L) AS PS_NO_L,
         SUM(B.PS_CO_L) AS PS_CO_L, SUM(B.PS_NO_NT) AS PS_NO_NT, SUM(B.PS_CO_NT) AS PS_CO_NT
  FROM (
    SELECT COALESCE(D.MA_NV, '') AS MA_DT, CAST(0 AS NUMERIC(18,4)) AS DAU, D.TIEN AS PS_NO, CAST(0 AS NUMERIC(18,4)) AS PS_CO,
           D.SL AS PS_NO_L, CAST(0 AS NUMERIC(18,4)) AS PS_CO_L, D.TIEN_NT AS PS_NO_NT, CAST(0 AS NUMERIC(18,4)) AS PS_CO_NT
    FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111'
    UNION ALL
    SELECT COALESCE(D.MA_NV, ''), 0, 0, D.TIEN, 0, D.SL, 0, D.TIEN_NT
    FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '1111'
    UNION ALL
    SELECT COALESCE(O.MA_NV, ''), O.DU, 0, 0, 0, 0, 0, 0 FROM VSODUDAU O WHERE O.NAM = 2024 AND O.TK STARTING WITH '1111'
  ) B
  GROUP BY B.MA_DT
) G
LEFT JOIN DM M ON M.NAM = 2024 AND M.STT_NH = '03' AND M.MA_HIEU = G.MA_DT
ORDER BY G.MA_DT)",
    R"(SELECT X.MA_DT, X.NGAY_HT, X.SO_CT, X.NGAY_CT, X.NOI_DUNG, X.TK_DU, X.PS_NO, X.PS_CO
FROM (
  SELECT COALESCE(D.MA_NV, '') AS MA_DT, H.NGAY_HT, 1 AS SORD, H.NGAY_CT,
         CASE WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
         H.SO_CT, H.STT_REC, D.STT_REC0 AS K0, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
         D.TK_CO AS TK_DU, D.TIEN AS PS_NO, CAST(0 AS NUMERIC(18,4)) AS PS_CO
  FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
  WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
  PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
  UNION ALL
  SELECT COALESCE(D.MA_NV, '') AS MA_DT, H.NGAY_HT, 2 AS SORD, H.NGAY_CT,
         CASE WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
         H.SO_CT, H.STT_REC, D.STT_REC0 AS K0, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
         D.TK_NO AS TK_DU, CAST(0 AS NUMERIC(18,4)) AS PS_NO, D.TIEN AS PS_CO
  FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
  WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
  PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))
) X
ORDER BY X.MA_DT, X.NGAY_HT, X.SORD, X.NGAY_CT, X.SO_CTN, X.SO_CT, X.STT_REC, X.K0)",
};

// S52 of 1111: the opening and cumulative figures, then the entries split into remitted and spent.
inline const std::vector<const char*> kS52 = {
    R"(SELECT SUM(DAU), SUM(PS_NO), SUM(PS_CO), SUM(NOP_NS), SUM(NOP_QUY) FROM (
  SELECT CAST(0 AS NUMERIC(18,4)) AS DAU, D.TIEN AS PS_NO, CAST(0 AS NUMERIC(18,4)) AS PS_CO,
         IIF(D.TK_CO STARTING WITH '333', D.TIEN, 0) AS NOP_NS,
         IIF(D.TK_CO STARTING WITH '46' OR D.TK_CO STARTING WITH '44', D.TIEN, 0) AS NOP_QUY
  FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111'
  UNION ALL
  SELECT 0, 0, D.TIEN, 0, 0 FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '1111'
  UNION ALL
  SELECT DU, 0, 0, 0, 0 FROM VSODUDAU WHERE NAM = 2024 AND TK STARTING WITH '1111'))",
    R"(SELECT X.NGAY_HT, X.SO_CT, X.NGAY_CT, X.NOI_DUNG AS DIEN_GIAI, X.TK_DU, X.PS_CO AS THU,
       IIF(X.TK_DU STARTING WITH '333', X.PS_NO, 0) AS NOP_NS,
       IIF(X.TK_DU STARTING WITH '46' OR X.TK_DU STARTING WITH '44', X.PS_NO, 0) AS NOP_QUY,
       IIF(X.TK_DU STARTING WITH '333' OR X.TK_DU STARTING WITH '46' OR X.TK_DU STARTING WITH '44', 0, X.PS_NO) AS CHI_KHAC
FROM (
  SELECT H.NGAY_HT, 2 AS SORD, H.NGAY_CT,
         CASE WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
         H.SO_CT, H.STT_REC, D.STT_REC0 AS K0, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
         D.TK_CO AS TK_DU, D.TIEN AS PS_NO, CAST(0 AS NUMERIC(18,4)) AS PS_CO
  FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
  WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
  PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
  UNION ALL
  SELECT H.NGAY_HT, 1 AS SORD, H.NGAY_CT,
         CASE WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
         H.SO_CT, H.STT_REC, D.STT_REC0 AS K0, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
         D.TK_NO AS TK_DU, CAST(0 AS NUMERIC(18,4)) AS PS_NO, D.TIEN AS PS_CO
  FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
  WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
  PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))
) X
ORDER BY X.NGAY_HT, X.SORD, X.NGAY_CT, X.SO_CTN, X.SO_CT, X.STT_REC, X.K0)",
};

// SOCP of 1111: the debit lines by voucher and chapter-type-item code, then the balances per code.
inline const std::vector<const char*> kSocp = {
    R"(SELECT H.STT_REC, H.NGAY_CT, H.SO_CT, H.SO_CTGS, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
       COALESCE(D.MA_CLK, '') AS MA_DT, SUM(D.TIEN)
FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
GROUP BY 1, 2, 3, 4, 5, 6
PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H)))",
    R"(SELECT G.MA_DT, M.TEN_HIEU AS TEN_DT, M.TEN_RG, G.DAU, G.PS_NO, G.PS_CO, G.PS_NO_L, G.PS_CO_L, G.PS_NO_NT, G.PS_CO_NT,
       G.DAU + G.PS_NO - G.PS_CO AS CUOI
FROM (
  SELECT B.MA_DT, SUM(B.DAU) AS DAU, SUM(B.PS_NO) AS PS_NO, SUM(B.PS_CO) AS PS_CO, SUM(B.PS_NO_L) AS PS_NO_L,
         SUM(B.PS_CO_L) AS PS_CO_L, SUM(B.PS_NO_NT) AS PS_NO_NT, SUM(B.PS_CO_NT) AS PS_CO_NT
  FROM (
    SELECT COALESCE(D.MA_CLK, '') AS MA_DT, CAST(0 AS NUMERIC(18,4)) AS DAU, D.TIEN AS PS_NO, CAST(0 AS NUMERIC(18,4)) AS PS_CO,
           D.SL AS PS_NO_L, CAST(0 AS NUMERIC(18,4)) AS PS_CO_L, D.TIEN_NT AS PS_NO_NT, CAST(0 AS NUMERIC(18,4)) AS PS_CO_NT
    FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111'
    UNION ALL
    SELECT COALESCE(D.MA_CLK, ''), 0, 0, D.TIEN, 0, D.SL, 0, D.TIEN_NT
    FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '1111'
    UNION ALL
    SELECT COALESCE(O.MA_CLK, ''), O.DU, 0, 0, 0, 0, 0, 0 FROM VSODUDAU O WHERE O.NAM = 2024 AND O.TK STARTING WITH '1111'
  ) B
  GROUP BY B.MA_DT
) G
LEFT JOIN DM M ON M.NAM = 2024 AND M.STT_NH = '01' AND M.MA_HIEU = G.MA_DT
ORDER BY G.MA_DT)",
};

// The two sides of 1111 in the voucher's period, each through its account index with the voucher by
// key: the lines the detail books below read, with the voucher's keys and texts.
#define VUK_FLOOR_1111_SIDES(cols_no, cols_co, from, to)                                    \
    "SELECT " cols_no                                                                       \
    " FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = 2024 AND D.TK_NO " \
    "STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '" from "' AND DATE '" to              \
    "' "                                                                                    \
    "PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H)) UNION ALL "                 \
    "SELECT " cols_co                                                                       \
    " FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = 2024 AND D.TK_CO " \
    "STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '" from "' AND DATE '" to              \
    "' "                                                                                    \
    "PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))"

// SOCAICTGS of 1111: the account's balances, then the lines per posting voucher and counter-account
// (one row for both sides) with the posting voucher's totals beside them, by its date and number.
inline const std::vector<const char*> kSocaictgs = {
    R"(SELECT SUM(DAU) AS DAU, SUM(PS_NO) AS PS_NO, SUM(PS_CO) AS PS_CO, SUM(DAU + PS_NO - PS_CO) AS CUOI FROM (
  SELECT CAST(0 AS NUMERIC(18,4)) AS DAU, D.TIEN AS PS_NO, CAST(0 AS NUMERIC(18,4)) AS PS_CO
  FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111'
  UNION ALL
  SELECT 0, 0, D.TIEN FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '1111'
  UNION ALL
  SELECT DU, 0, 0 FROM VSODUDAU WHERE NAM = 2024 AND TK STARTING WITH '1111'))",
    "SELECT S.SO_CTGS, G.NGAY_CTGS, G.TEN_HIEU AS TEN_CTGS, S.TK_DU, S.PS_NO, S.PS_CO, S.PS_NO + S.PS_CO AS "
    "TIEN, SUM(S.PS_NO) OVER (PARTITION BY S.SO_CTGS) AS CTGS_NO, SUM(S.PS_CO) OVER (PARTITION BY S.SO_CTGS) "
    "AS CTGS_CO FROM (SELECT X.SO_CTGS, X.TK_DU, SUM(X.N) AS PS_NO, SUM(X.C) AS PS_CO FROM (" VUK_FLOOR_1111_SIDES(
        "H.SO_CTGS, D.TK_CO AS TK_DU, D.TIEN AS N, CAST(0 AS NUMERIC(18,4)) AS C", "H.SO_CTGS, D.TK_NO, 0, D.TIEN",
        "2024-01-01", "2024-12-31") ") X GROUP BY X.SO_CTGS, X.TK_DU) S LEFT JOIN DMCTGS G ON G.NAM = 2024 AND "
                                    "G.MA_HIEU = S.SO_CTGS ORDER BY G.NGAY_CTGS, CASE WHEN TRIM(S.SO_CTGS) "
                                    "SIMILAR TO '[0-9]{1,18}' THEN CAST(TRIM(S.SO_CTGS) AS BIGINT) END, "
                                    "S.SO_CTGS, S.TK_DU",
};

// SOTGX of the debits of 1111 by chapter-type-item code (group 01): the columns with their names and
// totals from 01/01, then the cells of the table: per voucher and counter-account, per code.
inline const std::vector<const char*> kSotgx = {
    R"(SELECT M.SAP_XEP, L.MA_DT, M.TEN_RG, L.TIEN
FROM (SELECT COALESCE(D.MA_CLK, '') AS MA_DT, SUM(D.TIEN) AS TIEN
      FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111' AND H.NGAY_HT <= DATE '2024-12-31'
      GROUP BY 1
      PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))) L
LEFT JOIN DM M ON M.NAM = 2024 AND M.STT_NH = '01' AND M.MA_HIEU = L.MA_DT
ORDER BY 1, 2)",
    R"(SELECT H.STT_REC, H.NGAY_CT, H.SO_CT, H.SO_CTGS, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
       D.TK_CO AS TK_DU, COALESCE(D.MA_CLK, '') AS MA_DT, SUM(D.TIEN) AS TIEN
FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
GROUP BY 1, 2, 3, 4, 5, 6, 7
PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
ORDER BY 2, 3, 1, 6, 7)",
};

// SONGANG of 1111, chapter-type-item codes (01) down, funding natures (03) across, the closing debit:
// the book shows one figure per pair of codes, so its floor is grouped: one scan of the lines and the
// openings grouped by the pair, with the names of both codes.
inline const std::vector<const char*> kSongang = {
    R"(SELECT P.MA_DONG, R.TEN_HIEU AS TEN_DONG, P.MA_COT,
       COALESCE(NULLIF(TRIM(C.TEN_RG), ''), C.TEN_HIEU, P.MA_COT) AS TEN_COT, P.TIEN
FROM (SELECT B.MA_DONG, B.MA_COT, SUM(B.T) AS TIEN
      FROM (SELECT COALESCE(D.MA_CLK, '') AS MA_DONG, COALESCE(D.MA_NV, '') AS MA_COT, D.TIEN AS T
            FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111'
            UNION ALL
            SELECT COALESCE(D.MA_CLK, ''), COALESCE(D.MA_NV, ''), -D.TIEN
            FROM CTKT_D D WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '1111'
            UNION ALL
            SELECT COALESCE(O.MA_CLK, ''), COALESCE(O.MA_NV, ''), O.DU
            FROM VSODUDAU O WHERE O.NAM = 2024 AND O.TK STARTING WITH '1111') B
      GROUP BY 1, 2 HAVING SUM(B.T) <> 0) P
LEFT JOIN DM R ON R.NAM = 2024 AND R.STT_NH = '01' AND R.MA_HIEU = P.MA_DONG
LEFT JOIN DM C ON C.NAM = 2024 AND C.STT_NH = '03' AND C.MA_HIEU = P.MA_COT
ORDER BY P.MA_DONG)",
};

// SOCHINGANG of 66121 (its item the third detail, group 11): the cells, per voucher and item with its
// debit and credit, by voucher date and number; then the cumulative per item from 01/01.
inline const std::vector<const char*> kSochingang = {
    R"(SELECT X.STT_REC, X.NGAY_CT, X.SO_CT, X.SO_CTGS, X.NOI_DUNG, X.MA_DT, SUM(X.N) AS PS_NO, SUM(X.C) AS PS_CO
FROM (SELECT H.STT_REC, H.NGAY_CT, H.SO_CT, H.SO_CTGS, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
             D.MA_NO3 AS MA_DT, D.TIEN AS N, CAST(0 AS NUMERIC(18,4)) AS C
      FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '66121' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
      PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
      UNION ALL
      SELECT H.STT_REC, H.NGAY_CT, H.SO_CT, H.SO_CTGS, COALESCE(D.NOI_DUNG, H.DIEN_GIAI), D.MA_CO3, 0, D.TIEN
      FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '66121' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
      PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))) X
GROUP BY 1, 2, 3, 4, 5, 6
ORDER BY 2, 3, 1, 6)",
    R"(SELECT X.MA_DT, SUM(X.N) AS LK_NO, SUM(X.C) AS LK_CO
FROM (SELECT D.MA_NO3 AS MA_DT, D.TIEN AS N, CAST(0 AS NUMERIC(18,4)) AS C
      FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '66121' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
      PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
      UNION ALL
      SELECT D.MA_CO3, 0, D.TIEN
      FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '66121' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
      PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))) X
GROUP BY 1 HAVING SUM(X.N) <> 0 OR SUM(X.C) <> 0)",
};

// The heading (mục) of every item of group 11 written once into the work table TMPMUC (plain SQL; the
// lines then find it by key, as the books do): by the rule of the advance books, the parent the catalog
// gives, else the last heading at or before it, else the item.
#define VUK_FLOOR_MUC_TU                                                                                    \
    "DELETE FROM TMPMUC",                                                                                   \
        "INSERT INTO TMPMUC (TIEU_MUC, MUC) SELECT M.MA_HIEU, COALESCE(M.MA_HIEU1, (SELECT MAX(K.MA_HIEU) " \
        "FROM "                                                                                             \
        "DM K WHERE K.NAM = 2024 AND K.STT_NH = '11' AND K.CHITIET = 'K' AND K.MA_HIEU <= M.MA_HIEU), "     \
        "M.MA_HIEU) FROM DM M WHERE M.NAM = 2024 AND M.STT_NH = '11'"
// The same by the rule of the budget books: the parent, else the item itself when it is a heading,
// else the nearest heading of its length before it, else the item.
#define VUK_FLOOR_MUC_KP                                                                                  \
    "DELETE FROM TMPMUC",                                                                                 \
        "INSERT INTO TMPMUC (TIEU_MUC, MUC) SELECT M.MA_HIEU, COALESCE(NULLIF(TRIM(M.MA_HIEU1), ''), "    \
        "IIF(M.CHITIET = 'K', M.MA_HIEU, NULL), (SELECT MAX(K.MA_HIEU) FROM DM K WHERE K.NAM = 2024 AND " \
        "K.STT_NH = '11' AND K.CHITIET = 'K' AND K.MA_HIEU <= M.MA_HIEU AND CHAR_LENGTH(K.MA_HIEU) = "    \
        "CHAR_LENGTH(M.MA_HIEU)), M.MA_HIEU) FROM DM M WHERE M.NAM = 2024 AND M.STT_NH = '11'"
// The lines of the funding accounts of 4612 up to 31/12 (their item the third detail): the credits of
// every voucher, the debits of the advance vouchers, closings and year transfers left out.
#define VUK_FLOOR_TU_LINES                                                                                  \
    "L AS (SELECT X.CO, H.STT_REC, H.SO_CT, H.NGAY_CT, H.NGAY_HT, H.SO_CTGS, H.TAM_UNG AS TU, "             \
    "COALESCE(X.NOI_DUNG, H.DIEN_GIAI) AS ND, X.MA_NV AS NV, X.MA_CLK AS CLK, X.TM, X.TIEN, X.TT_TU, "      \
    "X.NGAY_TT "                                                                                            \
    "FROM (SELECT 1 AS CO, D.STT_REC, D.NOI_DUNG, D.MA_NV, D.MA_CLK, D.MA_CO3 AS TM, D.TIEN, D.TT_TU, "     \
    "D.NGAY_TT "                                                                                            \
    "FROM CTKT_D D JOIN DMTK A ON A.NAM = 2024 AND A.MA_HIEU = D.TK_CO WHERE D.NAM = 2024 AND D.TK_CO "     \
    "STARTING WITH '4612' UNION ALL SELECT 0, D.STT_REC, D.NOI_DUNG, D.MA_NV, D.MA_CLK, D.MA_NO3, D.TIEN, " \
    "D.TT_TU, D.NGAY_TT FROM CTKT_D D JOIN DMTK A ON A.NAM = 2024 AND A.MA_HIEU = D.TK_NO WHERE D.NAM = "   \
    "2024 "                                                                                                 \
    "AND D.TK_NO STARTING WITH '4612' AND D.TK_CO IS DISTINCT FROM D.TK_NO) X "                             \
    "JOIN CTKT_H H ON H.STT_REC = X.STT_REC WHERE (X.CO = 1 OR H.TAM_UNG = 1) AND H.NGAY_HT <= DATE "       \
    "'2024-12-31' AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ'))"

// S72 of 4612 for the year: the advances per khoản, mục and tiểu mục (01/01 outstanding, drawn, settled,
// returned, the period and from 01/01), then the period's advance lines (drawn, settled on their
// settlement date, returned) in the same order.
inline const std::vector<const char*> kS72 = {
    VUK_FLOOR_MUC_TU,
    "WITH " VUK_FLOOR_TU_LINES R"(,
G AS (SELECT X.NV, X.CLK, X.TM, SUM(X.DAU) AS DAU, SUM(X.TU1) AS TU1, SUM(X.TU) AS TU, SUM(X.TC1) AS TC1,
             SUM(X.TC) AS TC, SUM(X.TT1) AS TT1, SUM(X.TT) AS TT, SUM(X.NT1) AS NT1, SUM(X.NT) AS NT
      FROM (SELECT O.MA_NV AS NV, O.MA_CLK AS CLK, O.MA_SO3 AS TM, O.DU_TU AS DAU, 0 AS TU1, 0 AS TU, 0 AS TC1,
                   0 AS TC, 0 AS TT1, 0 AS TT, 0 AS NT1, 0 AS NT
            FROM VDUTUDAU O JOIN DMTK A ON A.NAM = 2024 AND A.MA_HIEU = O.TK
            WHERE O.NAM = 2024 AND O.TK STARTING WITH '4612'
            UNION ALL
            SELECT L.NV, L.CLK, L.TM, 0,
                   IIF(L.CO = 1 AND L.TU = 1 AND L.NGAY_HT < DATE '2024-01-01', L.TIEN, 0),
                   IIF(L.CO = 1 AND L.TU = 1 AND L.NGAY_HT >= DATE '2024-01-01', L.TIEN, 0),
                   IIF(L.CO = 1 AND L.TU IS DISTINCT FROM 1 AND L.NGAY_HT < DATE '2024-01-01', L.TIEN, 0),
                   IIF(L.CO = 1 AND L.TU IS DISTINCT FROM 1 AND L.NGAY_HT >= DATE '2024-01-01', L.TIEN, 0),
                   IIF(L.CO = 1 AND L.TU = 1 AND L.TT_TU = 'C' AND L.NGAY_TT < DATE '2024-01-01', L.TIEN, 0),
                   IIF(L.CO = 1 AND L.TU = 1 AND L.TT_TU = 'C' AND L.NGAY_TT BETWEEN DATE '2024-01-01'
                       AND DATE '2024-12-31', L.TIEN, 0),
                   IIF(L.CO = 0 AND L.NGAY_HT < DATE '2024-01-01', L.TIEN, 0),
                   IIF(L.CO = 0 AND L.NGAY_HT >= DATE '2024-01-01', L.TIEN, 0)
            FROM L) X
      GROUP BY 1, 2, 3),
F AS (SELECT NV, CLK, TM, DAU AS DU_TU0, DAU + TU1 - TT1 - NT1 AS DU_TU1, TU AS PS_RUTTU, TU1 + TU AS LK_RUTTU,
             TC AS PS_RUTTC, TC1 + TC AS LK_RUTTC, TT AS PS_TTTU, TT1 + TT AS LK_TTTU, NT AS PS_TUNT,
             NT1 + NT AS LK_TUNT, DAU + TU1 - TT1 - NT1 + TU - TT - NT AS DU_TU2
      FROM G)
SELECT IIF(CHAR_LENGTH(F.CLK) > 3, RIGHT(F.CLK, 3), NULL) AS KHOAN, COALESCE(MU.MUC, F.TM) AS MUC, F.TM AS TIEU_MUC,
       SUM(F.DU_TU0) AS DU_TU0, SUM(F.DU_TU1) AS DU_TU1, SUM(F.PS_RUTTU) AS PS_RUTTU, SUM(F.LK_RUTTU) AS LK_RUTTU,
       SUM(F.PS_RUTTC) AS PS_RUTTC, SUM(F.LK_RUTTC) AS LK_RUTTC, SUM(F.PS_TTTU) AS PS_TTTU, SUM(F.LK_TTTU) AS LK_TTTU,
       SUM(F.PS_TUNT) AS PS_TUNT, SUM(F.LK_TUNT) AS LK_TUNT, SUM(F.DU_TU2) AS DU_TU2,
       SUM(F.PS_TTTU + F.PS_RUTTC) AS TONG_PSTC
FROM F LEFT JOIN TMPMUC MU ON MU.TIEU_MUC = F.TM
WHERE F.TM IS NOT NULL AND (F.DU_TU0 <> 0 OR F.DU_TU1 <> 0 OR F.DU_TU2 <> 0 OR F.LK_RUTTU <> 0 OR F.LK_RUTTC <> 0
      OR F.LK_TTTU <> 0 OR F.LK_TUNT <> 0)
GROUP BY 1, 2, 3
ORDER BY 1, 2, 3)",
    "WITH " VUK_FLOOR_TU_LINES R"(
SELECT X.STT_REC, X.SO_CT, X.NGAY_CT, X.NGAY_HT, X.SO_CTGS, X.LOAI_SL, X.NV AS MA_NV,
       SUBSTRING(X.CLK FROM 1 FOR 3) AS CHUONG, SUBSTRING(X.CLK FROM 4 FOR 3) AS LOAI,
       IIF(CHAR_LENGTH(X.CLK) > 3, RIGHT(X.CLK, 3), NULL) AS KHOAN,
       IIF(X.TM IS NULL, NULL, COALESCE(MU.MUC, X.TM)) AS MUC, X.TM AS TIEU_MUC, X.ND AS NOI_DUNG,
       X.PS_RUTTU, X.PS_TTTU, X.PS_TUNT,
       LPAD(EXTRACT(DAY FROM X.NGAY_CT), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM X.NGAY_CT), 2, '0') AS NGAY_THANG
FROM (SELECT L.STT_REC, L.SO_CT, IIF(K.N = 1, L.NGAY_CT, L.NGAY_TT) AS NGAY_CT,
             IIF(K.N = 1, L.NGAY_HT, L.NGAY_TT) AS NGAY_HT, L.SO_CTGS,
             IIF(K.N = 2, 2, IIF(L.CO = 1, 1, 3)) AS LOAI_SL, L.NV, L.CLK, L.TM, L.ND,
             IIF(K.N = 1 AND L.CO = 1, L.TIEN, 0) AS PS_RUTTU, IIF(K.N = 2, L.TIEN, 0) AS PS_TTTU,
             IIF(K.N = 1 AND L.CO = 0, L.TIEN, 0) AS PS_TUNT
      FROM L
      LEFT JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE) K
        ON (K.N = 1 AND L.NGAY_HT >= DATE '2024-01-01')
        OR (K.N = 2 AND L.CO = 1 AND L.TT_TU = 'C' AND L.NGAY_TT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31')
      WHERE L.TU = 1 AND K.N IS NOT NULL) X
LEFT JOIN TMPMUC MU ON MU.TIEU_MUC = X.TM
ORDER BY 10, 11, 12, 3, 2)",
};

// The credit lines of the estimate account N0081 (either spelling, item the third detail) from 01/01
// to 31/12, closings left out, and for an advance turned into spending a second row on its payment
// date (N 2): the rows of the estimate book, its twelve columns with the fourth quarter as the period.
#define VUK_FLOOR_S41_ROWS                                                                                  \
    "L AS (SELECT H.STT_REC, H.SO_CT, H.SO_CTGS, H.NGAY_CT, H.NGAY_HT, D.TT_TU, D.NGAY_TT, D.MA_NV, "       \
    "D.MA_CLK, "                                                                                            \
    "D.MA_CO3 AS ITEM, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS ND, COALESCE(D.TIEN, 0) AS T, "                 \
    "IIF(D.TIEN < 0 AND D.DIEU_CHINH = 'K', 1, 0) AS R, IIF(D.TK_CO STARTING WITH 'N', "                    \
    "SUBSTRING(D.TK_CO FROM 6 FOR 1), SUBSTRING(D.TK_CO FROM 5 FOR 1)) AS S "                               \
    "FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = 2024 AND (D.TK_CO STARTING WITH "   \
    "'N0081' "                                                                                              \
    "OR D.TK_CO STARTING WITH '0081') AND H.NGAY_HT <= DATE '2024-12-31' AND COALESCE(H.MA_CT, '') NOT IN " \
    "('KCP', 'KCQ') PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))), "         \
    "W AS (SELECT L.STT_REC, L.SO_CT, L.SO_CTGS, IIF(K.N = 1, L.NGAY_CT, L.NGAY_TT) AS NGAY_CT, "           \
    "IIF(K.N = 1, L.NGAY_HT, L.NGAY_TT) AS NGAY_HT, L.MA_NV, L.MA_CLK, L.ITEM, L.ND, "                      \
    "IIF(IIF(K.N = 1, L.NGAY_HT, L.NGAY_TT) >= DATE '2024-10-01', 1, 0) AS P, "                             \
    "IIF(K.N = 1 AND L.R = 0, L.T, 0) AS RUT, IIF(K.N = 1 AND L.R = 0 AND L.S = '1', L.T, 0) AS TU, "       \
    "IIF(K.N = 1 AND L.R = 0 AND L.S = '2', L.T, 0) AS TC, IIF(K.N = 2, L.T, 0) AS TT, "                    \
    "IIF(K.N = 1 AND L.R = 1, -L.T, 0) AS KP, IIF(K.N = 1 AND L.R = 1 AND L.S = '1', -L.T, 0) AS KPTU "     \
    "FROM L LEFT JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE) K "            \
    "ON K.N = 1 OR (L.TT_TU = 'C' AND L.NGAY_TT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'))"

// S41 of N0081, the fourth quarter: per khoản and mục the estimates beside the drawings (the
// generated year holds estimates by item only), then the period's rows by item, date and number.
inline const std::vector<const char*> kS41 = {
    VUK_FLOOR_MUC_KP,
    "WITH " VUK_FLOOR_S41_ROWS R"(
SELECT X.KHOAN, X.MUC, CAST((SELECT TEN_HIEU FROM DM WHERE NAM = 2024 AND STT_NH = '11' AND MA_HIEU = X.MUC)
       AS VARCHAR(360)) AS NOI_DUNG,
       SUM(X.TONG) AS TONG, SUM(X.COT01) AS COT01, SUM(X.COT02) AS COT02, SUM(X.COT03) AS COT03,
       SUM(X.COT04) AS COT04, SUM(X.COT05) AS COT05, SUM(X.COT06) AS COT06, SUM(X.COT07) AS COT07,
       SUM(X.COT08) AS COT08, SUM(X.COT09) AS COT09, SUM(X.COT10) AS COT10, SUM(X.COT11) AS COT11,
       SUM(X.COT12) AS COT12, SUM(X.TONG) - SUM(X.COT02) + SUM(X.COT10) AS DT_CON
FROM (SELECT NULLIF(SUBSTRING(H.MA_CLK FROM 7 FOR 3), '') AS KHOAN, COALESCE(MU.MUC, D.MUC) AS MUC,
             IIF(H.LOAI_DT = '3', -1, 1) * (COALESCE(D.QUI1, 0) + COALESCE(D.QUI2, 0) + COALESCE(D.QUI3, 0)
             + COALESCE(D.QUI4, 0)) AS TONG,
             0 AS COT01, 0 AS COT02, 0 AS COT03, 0 AS COT04, 0 AS COT05, 0 AS COT06, 0 AS COT07, 0 AS COT08,
             0 AS COT09, 0 AS COT10, 0 AS COT11, 0 AS COT12
      FROM DTKP2_H H JOIN DTKP2_D D ON D.CT_ID = H.CT_ID LEFT JOIN TMPMUC MU ON MU.TIEU_MUC = D.MUC
      WHERE H.NAM = 2024 AND (H.TK STARTING WITH 'N0081' OR H.TK STARTING WITH '0081') AND D.MUC IS NOT NULL
        AND (H.LOAI_DT = '0' OR H.NGAY_HT IS NULL OR H.NGAY_HT <= DATE '2024-12-31')
      UNION ALL
      SELECT NULLIF(SUBSTRING(W.MA_CLK FROM 7 FOR 3), ''), IIF(W.ITEM IS NULL, NULL, COALESCE(MU.MUC, W.ITEM)), 0,
             W.P * W.RUT, W.RUT, W.P * W.TU, W.TU, W.P * W.TC, W.TC, W.P * W.TT, W.TT, W.P * W.KP, W.KP,
             W.P * W.KPTU, W.KPTU
      FROM W LEFT JOIN TMPMUC MU ON MU.TIEU_MUC = W.ITEM) X
GROUP BY 1, 2
HAVING SUM(ABS(X.TONG) + ABS(X.COT01) + ABS(X.COT02) + ABS(X.COT03) + ABS(X.COT04) + ABS(X.COT05) + ABS(X.COT06)
       + ABS(X.COT07) + ABS(X.COT08) + ABS(X.COT09) + ABS(X.COT10) + ABS(X.COT11) + ABS(X.COT12)) > 0
ORDER BY 1, 2)",
    "WITH " VUK_FLOOR_S41_ROWS R"(
SELECT W.STT_REC, W.SO_CT, W.SO_CTGS, W.NGAY_CT, W.NGAY_HT, W.MA_NV, NULLIF(SUBSTRING(W.MA_CLK FROM 1 FOR 3), '') AS CHUONG,
       NULLIF(SUBSTRING(W.MA_CLK FROM 4 FOR 3), '') AS LOAI, NULLIF(SUBSTRING(W.MA_CLK FROM 7 FOR 3), '') AS KHOAN,
       IIF(W.ITEM IS NULL, NULL, COALESCE(MU.MUC, W.ITEM)) AS MUC, W.ITEM AS TIEU_MUC, W.ND AS NOI_DUNG,
       W.RUT AS COT01, W.RUT AS COT02, W.TU AS COT03, W.TU AS COT04, W.TC AS COT05, W.TC AS COT06, W.TT AS COT07,
       W.TT AS COT08, W.KP AS COT09, W.KP AS COT10, W.KPTU AS COT11, W.KPTU AS COT12,
       LPAD(EXTRACT(DAY FROM W.NGAY_CT), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM W.NGAY_CT), 2, '0') AS NGAY_THANG
FROM W LEFT JOIN TMPMUC MU ON MU.TIEU_MUC = W.ITEM
WHERE W.P = 1
ORDER BY 11, 4, 2)",
};

// SOTDNGUON of the fund 46121 and its spending 66121, the fourth quarter: per khoản and mục the 01/01
// unused figure, received, used and reduced from 01/01 and in the period; then the period's lines, one
// row per side a line counts on (received, used, reduced), in the book's order.
inline const std::vector<const char*> kSotdnguon = {
    VUK_FLOOR_MUC_KP,
    R"(SELECT X.KHOAN, X.MUC, SUM(X.C01) AS COT01, SUM(X.C03) AS COT03, SUM(X.C04) AS COT04, SUM(X.C07) AS COT07,
       SUM(X.C08) AS COT08, SUM(X.C09) AS COT09, SUM(X.C10) AS COT10,
       SUM(X.C01) + SUM(X.C03) - SUM(X.C07) - SUM(X.C09) AS COT11
FROM (SELECT NULLIF(SUBSTRING(Y.MA_CLK FROM 7 FOR 3), '') AS KHOAN,
             IIF(Y.ITEM IS NULL, NULL, COALESCE(MU.MUC, Y.ITEM)) AS MUC, Y.C01, Y.C03, Y.C04, Y.C07, Y.C08, Y.C09, Y.C10
      FROM (SELECT D.MA_CLK, D.MA_CO3 AS ITEM, CAST(0 AS NUMERIC(18,4)) AS C01, D.TIEN AS C03,
                   IIF(H.NGAY_HT >= DATE '2024-10-01', D.TIEN, 0) AS C04, CAST(0 AS NUMERIC(18,4)) AS C07,
                   CAST(0 AS NUMERIC(18,4)) AS C08, CAST(0 AS NUMERIC(18,4)) AS C09, CAST(0 AS NUMERIC(18,4)) AS C10
            FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
            WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '46121' AND H.NGAY_HT <= DATE '2024-12-31'
              AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
            PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))
            UNION ALL
            SELECT D.MA_CLK, D.MA_NO3, 0, 0, 0, D.TIEN, IIF(H.NGAY_HT >= DATE '2024-10-01', D.TIEN, 0), 0, 0
            FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
            WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '66121' AND H.NGAY_HT <= DATE '2024-12-31'
              AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
            PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
            UNION ALL
            SELECT D.MA_CLK, D.MA_NO3, 0, 0, 0, 0, 0, D.TIEN, IIF(H.NGAY_HT >= DATE '2024-10-01', D.TIEN, 0)
            FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
            WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '46121' AND H.NGAY_HT <= DATE '2024-12-31'
              AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
            PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
            UNION ALL
            SELECT O.MA_CLK, O.MA_SO3, -O.DU, 0, 0, 0, 0, 0, 0
            FROM VDUKPDAU O
            WHERE O.NAM = 2024 AND O.DU <> 0 AND (O.TK STARTING WITH '46121' OR O.TK STARTING WITH '66121')) Y
      LEFT JOIN TMPMUC MU ON MU.TIEU_MUC = Y.ITEM) X
GROUP BY 1, 2
ORDER BY 1, 2)",
    R"(SELECT P.STT_REC, P.SO_CT, P.NGAY_CT, P.NGAY_HT, P.SO_CTGS, NULLIF(SUBSTRING(P.MA_CLK FROM 1 FOR 3), '') AS CHUONG,
       NULLIF(SUBSTRING(P.MA_CLK FROM 4 FOR 3), '') AS LOAI, NULLIF(SUBSTRING(P.MA_CLK FROM 7 FOR 3), '') AS KHOAN,
       IIF(IIF(S.N = 1, P.MA_CO3, P.MA_NO3) IS NULL, NULL, COALESCE(MU.MUC, IIF(S.N = 1, P.MA_CO3, P.MA_NO3))) AS MUC,
       IIF(S.N = 1, P.MA_CO3, P.MA_NO3) AS TIEU_MUC, P.ND AS NOI_DUNG,
       IIF(S.N = 1, P.TIEN, 0) AS COT03, IIF(S.N = 2, P.TIEN, 0) AS COT07, IIF(S.N = 3, P.TIEN, 0) AS COT09
FROM (SELECT H.STT_REC, H.SO_CT, H.NGAY_CT, H.NGAY_HT, H.SO_CTGS, D.MA_CLK, D.TIEN, D.TK_CO, D.TK_NO,
             COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS ND, D.MA_CO3, D.MA_NO3
      FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC
      WHERE H.NAM = 2024 AND H.NGAY_HT BETWEEN DATE '2024-10-01' AND DATE '2024-12-31'
        AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ') AND D.NAM = 2024
        AND (D.TK_CO STARTING WITH '46121' OR D.TK_NO STARTING WITH '66121' OR D.TK_NO STARTING WITH '46121')
      PLAN JOIN (H INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H))) P
LEFT JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) S
  ON (S.N = 1 AND P.TK_CO STARTING WITH '46121') OR (S.N = 2 AND P.TK_NO STARTING WITH '66121')
     OR (S.N = 3 AND P.TK_NO STARTING WITH '46121')
LEFT JOIN TMPMUC MU ON MU.TIEU_MUC = IIF(S.N = 1, P.MA_CO3, P.MA_NO3)
WHERE S.N IS NOT NULL
ORDER BY 8, 9, 4, 3, 2, 10, IIF(S.N = 1, 1, IIF(S.N = 2, 2, 3)))",
};

}  // namespace floors
