// The fair floors of the books: plain SQL, no procedure, returning the rows a book shows, in its order,
// with the texts it prints, from the same tables (year 2024, account 1111, the whole year). The running
// balance is left out: it is the book's own work. The journal reads are pinned to the account index and
// the voucher by key, the route the procedures take. Each floor is a list of statements run in order,
// every row fetched; the benches check that a floor returns the book's rows before timing it.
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
// The balances of every account: one scan of the lines grouped by debit and credit account (folded
// into accounts by the client).
inline const std::vector<const char*> kAllAccounts = {
    R"(SELECT TK_NO, TK_CO, SUM(TIEN) FROM CTKT_D WHERE NAM = 2024 GROUP BY TK_NO, TK_CO)",
};

// The book of 1111: its opening, then its entries in book order with the texts the book prints.
inline const std::vector<const char*> kBookOfOneAccount = {
    R"(SELECT COALESCE(SUM(DU), 0) FROM VSODUDAU WHERE NAM = 2024 AND TK STARTING WITH '1111')",
    R"(SELECT X.NGAY_HT, X.SO_CT, X.NGAY_CT, X.NOI_DUNG, X.TK_DU, X.PS_NO, X.PS_CO
FROM (
  SELECT H.NGAY_HT, 1 AS SORD, H.NGAY_CT,
         CASE WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
         H.SO_CT, H.STT_REC, D.STT_REC0 AS K0, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
         D.TK_CO AS TK_DU, D.TIEN AS PS_NO, CAST(0 AS NUMERIC(18,4)) AS PS_CO
  FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
  WHERE D.NAM = 2024 AND D.TK_NO STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
  PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
  UNION ALL
  SELECT H.NGAY_HT, 2 AS SORD, H.NGAY_CT,
         CASE WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
         H.SO_CT, H.STT_REC, D.STT_REC0 AS K0, COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS NOI_DUNG,
         D.TK_NO AS TK_DU, CAST(0 AS NUMERIC(18,4)) AS PS_NO, D.TIEN AS PS_CO
  FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
  WHERE D.NAM = 2024 AND D.TK_CO STARTING WITH '1111' AND H.NGAY_HT BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'
  PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))
) X
ORDER BY X.NGAY_HT, X.SORD, X.NGAY_CT, X.SO_CTN, X.SO_CT, X.STT_REC, X.K0)",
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

}  // namespace floors
