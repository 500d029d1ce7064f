-- SOCAI2: the entries of the book of account PTK (with its sub-accounts) posted from PNGAY1 to PNGAY2,
-- under the filters given (NULL: no filter; detail codes on the account's own side), in book order:
-- posting date, then the debit entries first (PORDERBY 1) or the credit entries first (2), voucher
-- date and number. CHECKNO / CHECKCO 1 take the entries where the account is debited / credited;
-- LOAI_PS 1 is a debit entry, 2 a credit entry, and TK_DU the account on the other side. PLOAISL 0
-- and 35 (general-ledger pages) add the lines of one voucher with one counter-account and unit into
-- one entry, with the voucher's description; with PLOAI_DG 2 lines of different content stay apart.
-- Other variants give one entry per line. DU_NO2/DU_CO2 (and _L, _NT) are the running balance after
-- each entry, starting from PDU1TK's opening balance and kept on the account's side. Quantities
-- show only on an account that keeps them (DMTK.TDSL 'C').
SET TERM ^;
CREATE OR ALTER PROCEDURE SOCAI2 (
  PMA_DV2 VARCHAR(20), CHECKNO SMALLINT, CHECKCO SMALLINT, PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE,
  PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8),
  PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3),
  PORDERBY SMALLINT, PLOAISL SMALLINT, PLOAI_DG SMALLINT)
RETURNS (
  STT_REC BIGINT, SO_CT VARCHAR(10), SO_CTN BIGINT, NGAY_CT DATE, NGAY_HT DATE, SO_CTGS VARCHAR(10),
  DIEN_GIAI VARCHAR(360), ONG_BA VARCHAR(100), TK VARCHAR(8), TK_DU VARCHAR(8), MA_DV VARCHAR(20),
  NHOM_DV VARCHAR(2), TEN_DV VARCHAR(200), SL NUMERIC(18,4), GIA NUMERIC(18,4), TIEN NUMERIC(18,4),
  GIA_NT NUMERIC(18,4), MA_TTE VARCHAR(3), TY_GIA NUMERIC(18,4), TIEN_NT NUMERIC(18,4),
  PS_NO NUMERIC(18,4), PS_CO NUMERIC(18,4), PS_NO_L NUMERIC(18,4), PS_CO_L NUMERIC(18,4),
  PS_NO_NT NUMERIC(18,4), PS_CO_NT NUMERIC(18,4), NOI_DUNG VARCHAR(360),
  DU_NO2 NUMERIC(18,4), DU_CO2 NUMERIC(18,4), DU_NO2_L NUMERIC(18,4), DU_CO2_L NUMERIC(18,4),
  DU_NO2_NT NUMERIC(18,4), DU_CO2_NT NUMERIC(18,4), LOAI_PS SMALLINT)
AS
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE GOP SMALLINT;
DECLARE VARIABLE NAM_DU SMALLINT;  -- 1: the period holds the whole year
DECLARE VARIABLE THEO_ND SMALLINT;
DECLARE VARIABLE SIDE CHAR(1);
DECLARE VARIABLE QTY CHAR(1);
DECLARE VARIABLE QL SMALLINT;
DECLARE VARIABLE SN SMALLINT;
DECLARE VARIABLE RUN NUMERIC(18,4);
DECLARE VARIABLE RUN_L NUMERIC(18,4);
DECLARE VARIABLE RUN_NT NUMERIC(18,4);
DECLARE VARIABLE LAST_MA VARCHAR(20);
DECLARE VARIABLE LAST_NH VARCHAR(2);
DECLARE VARIABLE K0 BIGINT;
DECLARE VARIABLE BAL SMALLINT;  -- 1 / 2: a one-sided account (debit / credit) without quantities
DECLARE VARIABLE ZERO NUMERIC(18,4) = 0;
DECLARE VARIABLE XSL NUMERIC(18,4);
DECLARE VARIABLE LAST_PS SMALLINT = 0;  -- the side whose amounts the last entry set
DECLARE VARIABLE CUR SMALLINT;  -- the cursor read: 0 C_DONG, 1 C_GOP, 2 C_GOP_KY, 3 C_GOP_ND, 4 C_DAY, 5 C_GOP_DAY
DECLARE VARIABLE CUR2 SMALLINT;  -- after C_GOP_DAY: 1 C_GOP or 2 C_GOP_KY
DECLARE VARIABLE LOC SMALLINT;
DECLARE VARIABLE LOC_MA SMALLINT;  -- a filter on a line's codes other than its unit and currency
DECLARE VARIABLE PTK_NO VARCHAR(8);
DECLARE VARIABLE PTK_CO VARCHAR(8);
DECLARE VARIABLE SORD_NO SMALLINT;  -- the side order of the debit and the credit entries
DECLARE VARIABLE SORD_CO SMALLINT;
DECLARE VARIABLE DAY1 DATE;  -- the first-day cursors' day (C_DAY, C_GOP_DAY): the period's first posting day, or the day before the period
-- Book order: posting date, side, voucher date and number, voucher, then the line (or the entry's
-- first line). The lines of the account, each side through its own account index (named in the
-- plan: without the per-row filter terms the optimizer reads every voucher instead), in the period
-- with their voucher; a side not asked for has no account to start with and reads nothing. The
-- detail filters are tested one by one only when one is given (LOC 1). A sort holds its rows at
-- their declared widths, so the texts are carried as bytes no wider than most texts are; a longer
-- one is read again by key after the sort, flagged by a null account (every entry has one), which
-- costs no column of its own. The side's place in the order comes with each branch as a value set
-- once: a key computed on every line costs more. A voucher number of digits alone is read as it
-- is; only another one is trimmed first (the trim and the pattern cost most of the key). The
-- quantity comes only when the account keeps it (XSL), else the loop leaves SL at 0.
-- kept inline: 1.57x through PJOURNAL (200k lines), here and in C_GOP
DECLARE C_DONG CURSOR FOR (
  SELECT STT_REC, SO_CT, SO_CTN, NGAY_CT, NGAY_HT, TK, TK_DU, MA_DV, NHOM_DV, SL, GIA, TIEN, GIA_NT, MA_TTE,
         TY_GIA, TIEN_NT, LOAI_PS, K0, SO_CTGS, DG, OB, ND FROM (
    SELECT H.STT_REC, H.SO_CT,
           CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
                WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
           H.NGAY_CT, H.NGAY_HT,
           IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120 OR OCTET_LENGTH(D.NOI_DUNG) > 240,
               NULL, D.TK_NO) AS TK, D.TK_CO AS TK_DU, D.MA_DV, D.NHOM_DV,
           IIF(:QL = 1, D.SL, NULL) AS SL, D.GIA, D.TIEN, D.GIA_NT, D.MA_TTE, D.TY_GIA, D.TIEN_NT, 1 AS LOAI_PS,
           D.STT_REC0 AS K0, H.SO_CTGS, :SORD_NO AS SORD,
           CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS DG,
           CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS) AS OB,
           CAST(IIF(OCTET_LENGTH(D.NOI_DUNG) <= 240, D.NOI_DUNG, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS ND
    FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
    WHERE D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK_NO
      AND H.NGAY_HT BETWEEN :D1 AND :D2 AND (H.NGAY_HT <> :DAY1 OR H.NAM <> :PNAM)
      AND (:LOC = 0 OR (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
        AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
        AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE) AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1)
        AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_NO3 = :PMA_SO3)
        AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2))
      PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
    UNION ALL
    SELECT H.STT_REC, H.SO_CT,
           CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
                WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
           H.NGAY_CT, H.NGAY_HT,
           IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120 OR OCTET_LENGTH(D.NOI_DUNG) > 240,
               NULL, D.TK_CO) AS TK, D.TK_NO AS TK_DU, D.MA_DV, D.NHOM_DV,
           IIF(:QL = 1, D.SL, NULL) AS SL, D.GIA, D.TIEN, D.GIA_NT, D.MA_TTE, D.TY_GIA, D.TIEN_NT, 2 AS LOAI_PS,
           D.STT_REC0 AS K0, H.SO_CTGS, :SORD_CO AS SORD,
           CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS DG,
           CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS) AS OB,
           CAST(IIF(OCTET_LENGTH(D.NOI_DUNG) <= 240, D.NOI_DUNG, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS ND
    FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
    WHERE D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK_CO
      AND H.NGAY_HT BETWEEN :D1 AND :D2 AND (H.NGAY_HT <> :DAY1 OR H.NAM <> :PNAM)
      AND (:LOC = 0 OR (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
        AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
        AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE) AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
        AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_CO3 = :PMA_SO3)
        AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2))
      PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))) X
  ORDER BY NGAY_HT, SORD, NGAY_CT, SO_CTN, SO_CT, STT_REC, K0);
-- C_DONG's first posting day alone, through that day's vouchers and their lines: the book's first
-- entries come at once, and C_DONG sorts the rest of the period (every voucher but that day's of the
-- year) while they are laid out. A day's vouchers are a small part of a year, whatever the account.
DECLARE C_DAY CURSOR FOR (
  SELECT STT_REC, SO_CT, SO_CTN, NGAY_CT, NGAY_HT, TK, TK_DU, MA_DV, NHOM_DV, SL, GIA, TIEN, GIA_NT, MA_TTE,
         TY_GIA, TIEN_NT, LOAI_PS, K0, SO_CTGS, DG, OB, ND FROM (
    SELECT H.STT_REC, H.SO_CT,
           CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
                WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
           H.NGAY_CT, H.NGAY_HT,
           IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120 OR OCTET_LENGTH(D.NOI_DUNG) > 240,
               NULL, D.TK_NO) AS TK, D.TK_CO AS TK_DU, D.MA_DV, D.NHOM_DV,
           IIF(:QL = 1, D.SL, NULL) AS SL, D.GIA, D.TIEN, D.GIA_NT, D.MA_TTE, D.TY_GIA, D.TIEN_NT, 1 AS LOAI_PS,
           D.STT_REC0 AS K0, H.SO_CTGS, :SORD_NO AS SORD,
           CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS DG,
           CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS) AS OB,
           CAST(IIF(OCTET_LENGTH(D.NOI_DUNG) <= 240, D.NOI_DUNG, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS ND
    FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC
    WHERE D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK_NO
      AND H.NAM = :PNAM AND H.NGAY_HT = :DAY1
      AND (:LOC = 0 OR (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
        AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
        AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE) AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1)
        AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_NO3 = :PMA_SO3)
        AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2))
      PLAN JOIN (H INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H))
    UNION ALL
    SELECT H.STT_REC, H.SO_CT,
           CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
                WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
           H.NGAY_CT, H.NGAY_HT,
           IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120 OR OCTET_LENGTH(D.NOI_DUNG) > 240,
               NULL, D.TK_CO) AS TK, D.TK_NO AS TK_DU, D.MA_DV, D.NHOM_DV,
           IIF(:QL = 1, D.SL, NULL) AS SL, D.GIA, D.TIEN, D.GIA_NT, D.MA_TTE, D.TY_GIA, D.TIEN_NT, 2 AS LOAI_PS,
           D.STT_REC0 AS K0, H.SO_CTGS, :SORD_CO AS SORD,
           CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS DG,
           CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS) AS OB,
           CAST(IIF(OCTET_LENGTH(D.NOI_DUNG) <= 240, D.NOI_DUNG, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS ND
    FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC
    WHERE D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK_CO
      AND H.NAM = :PNAM AND H.NGAY_HT = :DAY1
      AND (:LOC = 0 OR (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
        AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
        AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE) AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
        AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_CO3 = :PMA_SO3)
        AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2))
      PLAN JOIN (H INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H))) X
  ORDER BY NGAY_HT, SORD, NGAY_CT, SO_CTN, SO_CT, STT_REC, K0);
-- The lines of one voucher, side, counter-account and unit added into one entry. Each side's lines are
-- added alone, through its account index, and the voucher is read by key once an entry, in the
-- grouping's voucher order, for its date, number, unit and texts: a voucher's entries share its header,
-- so the period and the unit filter hold for the entry as for each of its lines. The union hands the
-- book-order sort its own narrow columns (a sort holds each column at its declared width, and keeps a
-- text an expression reads at the table's): the texts as bytes no wider than most are, a longer one
-- read again by key in the loop (flagged in K0's low bit, the same on each of a voucher's entries).
-- The grouping's sort holds every column of the lines the statement names, a condition's too, so the
-- line's codes other than its unit and currency are tested on the line read again by its record key
-- (no index), and only when one is given: inline, the codes at their declared width made the year's
-- sort about twice as wide.
-- Its own copy of the selection above: in one statement with both, a guard on a branch does not keep
-- the engine from reading that branch's lines.
DECLARE C_GOP CURSOR FOR (
  SELECT STT_REC, SO_CT, SO_CTN, NGAY_CT, NGAY_HT, TK, TK_DU, MA_DV, NHOM_DV, IIF(:QL = 1, SL, 0) AS SL, GIA, TIEN, GIA_NT, MA_TTE, TY_GIA,
         TIEN_NT, LOAI_PS, K0, SO_CTGS, DG, OB
  FROM (
    SELECT G.STT_REC, H.SO_CT,
           CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
                WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
           H.NGAY_CT, H.NGAY_HT, G.TK, G.TK_DU, G.MA_DV, G.NHOM_DV, G.SL, G.GIA, G.TIEN,
           G.GIA_NT, G.MA_TTE, G.TY_GIA, G.TIEN_NT, 1 AS LOAI_PS, :SORD_NO AS SORD,
           G.K0 * 2 + IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120, 1, 0) AS K0, H.SO_CTGS,
           CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS DG,
           CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS) AS OB
    FROM (SELECT D.STT_REC, D.TK_NO AS TK, D.TK_CO AS TK_DU, D.MA_DV, D.NHOM_DV, SUM(D.SL) AS SL, MAX(D.GIA) AS GIA,
                 SUM(D.TIEN) AS TIEN, MAX(D.GIA_NT) AS GIA_NT, MAX(D.MA_TTE) AS MA_TTE, MAX(D.TY_GIA) AS TY_GIA,
                 SUM(D.TIEN_NT) AS TIEN_NT, MIN(D.STT_REC0) AS K0
          FROM CTKT_D D
          WHERE D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK_NO
            AND (:LOC = 0 OR (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE)
              AND (:LOC_MA = 0 OR EXISTS (SELECT 1 FROM CTKT_D F WHERE F.RDB$DB_KEY = D.RDB$DB_KEY
                AND (:PMA_CLK IS NULL OR F.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR F.MA_CTMT = :PMA_CTMT)
                AND (:PMA_NV IS NULL OR F.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR F.MA_NO1 = :PMA_SO1)
                AND (:PMA_SO2 IS NULL OR F.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR F.MA_NO3 = :PMA_SO3))))
          GROUP BY D.STT_REC, D.TK_NO, D.TK_CO, D.MA_DV, D.NHOM_DV
          PLAN SORT (D INDEX (FK_CTKT_D_TK_NO))) G
    JOIN CTKT_H H ON H.STT_REC = G.STT_REC
    WHERE H.NGAY_HT BETWEEN :D1 AND :D2 AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
      AND (H.NGAY_HT <> :DAY1 OR H.NAM <> :PNAM)
    UNION ALL
    SELECT G.STT_REC, H.SO_CT,
           CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
                WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END,
           H.NGAY_CT, H.NGAY_HT, G.TK, G.TK_DU, G.MA_DV, G.NHOM_DV, G.SL, G.GIA, G.TIEN,
           G.GIA_NT, G.MA_TTE, G.TY_GIA, G.TIEN_NT, 2, :SORD_CO,
           G.K0 * 2 + IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120, 1, 0), H.SO_CTGS,
           CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS),
           CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS)
    FROM (SELECT D.STT_REC, D.TK_CO AS TK, D.TK_NO AS TK_DU, D.MA_DV, D.NHOM_DV, SUM(D.SL) AS SL, MAX(D.GIA) AS GIA,
                 SUM(D.TIEN) AS TIEN, MAX(D.GIA_NT) AS GIA_NT, MAX(D.MA_TTE) AS MA_TTE, MAX(D.TY_GIA) AS TY_GIA,
                 SUM(D.TIEN_NT) AS TIEN_NT, MIN(D.STT_REC0) AS K0
          FROM CTKT_D D
          WHERE D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK_CO
            AND (:LOC = 0 OR (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE)
              AND (:LOC_MA = 0 OR EXISTS (SELECT 1 FROM CTKT_D F WHERE F.RDB$DB_KEY = D.RDB$DB_KEY
                AND (:PMA_CLK IS NULL OR F.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR F.MA_CTMT = :PMA_CTMT)
                AND (:PMA_NV IS NULL OR F.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR F.MA_CO1 = :PMA_SO1)
                AND (:PMA_SO2 IS NULL OR F.MA_CO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR F.MA_CO3 = :PMA_SO3))))
          GROUP BY D.STT_REC, D.TK_CO, D.TK_NO, D.MA_DV, D.NHOM_DV
          PLAN SORT (D INDEX (FK_CTKT_D_TK_CO))) G
    JOIN CTKT_H H ON H.STT_REC = G.STT_REC
    WHERE H.NGAY_HT BETWEEN :D1 AND :D2 AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
      AND (H.NGAY_HT <> :DAY1 OR H.NAM <> :PNAM)
  ) X
  ORDER BY 5, SORD, 4, 3, 2, 1, 18);
-- C_GOP for a part of the year: there the period takes a voucher's lines out before they are added, so
-- each line's voucher is read for its date first (a month's lines added alone would sort the year's).
DECLARE C_GOP_KY CURSOR FOR (
  SELECT STT_REC, SO_CT, SO_CTN, NGAY_CT, NGAY_HT, TK, TK_DU, MA_DV, NHOM_DV, IIF(:QL = 1, SL, 0) AS SL, GIA, TIEN, GIA_NT, MA_TTE, TY_GIA,
         TIEN_NT, LOAI_PS, K0, SO_CTGS, DG, OB
  FROM (
    SELECT G.STT_REC, H.SO_CT,
           CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
                WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
           H.NGAY_CT, H.NGAY_HT, G.TK, G.TK_DU, G.MA_DV, G.NHOM_DV, G.SL, G.GIA, G.TIEN,
           G.GIA_NT, G.MA_TTE, G.TY_GIA, G.TIEN_NT, 1 AS LOAI_PS, :SORD_NO AS SORD,
           G.K0 * 2 + IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120, 1, 0) AS K0, H.SO_CTGS,
           CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS DG,
           CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS) AS OB
    FROM (SELECT D.STT_REC, D.TK_NO AS TK, D.TK_CO AS TK_DU, D.MA_DV, D.NHOM_DV, SUM(D.SL) AS SL, MAX(D.GIA) AS GIA,
                 SUM(D.TIEN) AS TIEN, MAX(D.GIA_NT) AS GIA_NT, MAX(D.MA_TTE) AS MA_TTE, MAX(D.TY_GIA) AS TY_GIA,
                 SUM(D.TIEN_NT) AS TIEN_NT, MIN(D.STT_REC0) AS K0
          FROM CTKT_D D JOIN CTKT_H P ON P.STT_REC = D.STT_REC
          WHERE D.NAM = :PNAM AND P.NGAY_HT BETWEEN :D1 AND :D2 AND (P.NGAY_HT <> :DAY1 OR P.NAM <> :PNAM)
            AND (:PMA_DV2 IS NULL OR P.MA_DV2 = :PMA_DV2)
            AND D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK_NO
            AND (:LOC = 0 OR (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE)
              AND (:LOC_MA = 0 OR EXISTS (SELECT 1 FROM CTKT_D F WHERE F.RDB$DB_KEY = D.RDB$DB_KEY
                AND (:PMA_CLK IS NULL OR F.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR F.MA_CTMT = :PMA_CTMT)
                AND (:PMA_NV IS NULL OR F.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR F.MA_NO1 = :PMA_SO1)
                AND (:PMA_SO2 IS NULL OR F.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR F.MA_NO3 = :PMA_SO3))))
          GROUP BY D.STT_REC, D.TK_NO, D.TK_CO, D.MA_DV, D.NHOM_DV
          PLAN SORT (JOIN (D INDEX (FK_CTKT_D_TK_NO), P INDEX (PK_CTKT_H)))) G
    JOIN CTKT_H H ON H.STT_REC = G.STT_REC
    UNION ALL
    SELECT G.STT_REC, H.SO_CT,
           CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
                WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END,
           H.NGAY_CT, H.NGAY_HT, G.TK, G.TK_DU, G.MA_DV, G.NHOM_DV, G.SL, G.GIA, G.TIEN,
           G.GIA_NT, G.MA_TTE, G.TY_GIA, G.TIEN_NT, 2, :SORD_CO,
           G.K0 * 2 + IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120, 1, 0), H.SO_CTGS,
           CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS),
           CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS)
    FROM (SELECT D.STT_REC, D.TK_CO AS TK, D.TK_NO AS TK_DU, D.MA_DV, D.NHOM_DV, SUM(D.SL) AS SL, MAX(D.GIA) AS GIA,
                 SUM(D.TIEN) AS TIEN, MAX(D.GIA_NT) AS GIA_NT, MAX(D.MA_TTE) AS MA_TTE, MAX(D.TY_GIA) AS TY_GIA,
                 SUM(D.TIEN_NT) AS TIEN_NT, MIN(D.STT_REC0) AS K0
          FROM CTKT_D D JOIN CTKT_H P ON P.STT_REC = D.STT_REC
          WHERE D.NAM = :PNAM AND P.NGAY_HT BETWEEN :D1 AND :D2 AND (P.NGAY_HT <> :DAY1 OR P.NAM <> :PNAM)
            AND (:PMA_DV2 IS NULL OR P.MA_DV2 = :PMA_DV2)
            AND D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK_CO
            AND (:LOC = 0 OR (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE)
              AND (:LOC_MA = 0 OR EXISTS (SELECT 1 FROM CTKT_D F WHERE F.RDB$DB_KEY = D.RDB$DB_KEY
                AND (:PMA_CLK IS NULL OR F.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR F.MA_CTMT = :PMA_CTMT)
                AND (:PMA_NV IS NULL OR F.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR F.MA_CO1 = :PMA_SO1)
                AND (:PMA_SO2 IS NULL OR F.MA_CO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR F.MA_CO3 = :PMA_SO3))))
          GROUP BY D.STT_REC, D.TK_CO, D.TK_NO, D.MA_DV, D.NHOM_DV
          PLAN SORT (JOIN (D INDEX (FK_CTKT_D_TK_CO), P INDEX (PK_CTKT_H)))) G
    JOIN CTKT_H H ON H.STT_REC = G.STT_REC
  ) X
  ORDER BY 5, SORD, 4, 3, 2, 1, 18);
-- C_GOP and C_GOP_KY for the period's first posting day alone, through that day's vouchers (a voucher's
-- entries all fall on its day): as C_DAY for C_DONG, the book's first entries come at once and the rest
-- of the period is sorted while they are laid out.
DECLARE C_GOP_DAY CURSOR FOR (
  SELECT STT_REC, SO_CT, SO_CTN, NGAY_CT, NGAY_HT, TK, TK_DU, MA_DV, NHOM_DV, IIF(:QL = 1, SL, 0) AS SL, GIA, TIEN, GIA_NT, MA_TTE, TY_GIA,
         TIEN_NT, LOAI_PS, K0, SO_CTGS, DG, OB
  FROM (
    SELECT G.STT_REC, H.SO_CT,
           CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
                WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
           H.NGAY_CT, H.NGAY_HT, G.TK, G.TK_DU, G.MA_DV, G.NHOM_DV, G.SL, G.GIA, G.TIEN,
           G.GIA_NT, G.MA_TTE, G.TY_GIA, G.TIEN_NT, 1 AS LOAI_PS, :SORD_NO AS SORD,
           G.K0 * 2 + IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120, 1, 0) AS K0, H.SO_CTGS,
           CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS DG,
           CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS) AS OB
    FROM (SELECT D.STT_REC, D.TK_NO AS TK, D.TK_CO AS TK_DU, D.MA_DV, D.NHOM_DV, SUM(D.SL) AS SL, MAX(D.GIA) AS GIA,
                 SUM(D.TIEN) AS TIEN, MAX(D.GIA_NT) AS GIA_NT, MAX(D.MA_TTE) AS MA_TTE, MAX(D.TY_GIA) AS TY_GIA,
                 SUM(D.TIEN_NT) AS TIEN_NT, MIN(D.STT_REC0) AS K0
          FROM CTKT_D D JOIN CTKT_H P ON P.STT_REC = D.STT_REC
          WHERE D.NAM = :PNAM AND P.NAM = :PNAM AND P.NGAY_HT = :DAY1 AND (:PMA_DV2 IS NULL OR P.MA_DV2 = :PMA_DV2)
            AND D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK_NO
            AND (:LOC = 0 OR (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE)
              AND (:LOC_MA = 0 OR EXISTS (SELECT 1 FROM CTKT_D F WHERE F.RDB$DB_KEY = D.RDB$DB_KEY
                AND (:PMA_CLK IS NULL OR F.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR F.MA_CTMT = :PMA_CTMT)
                AND (:PMA_NV IS NULL OR F.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR F.MA_NO1 = :PMA_SO1)
                AND (:PMA_SO2 IS NULL OR F.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR F.MA_NO3 = :PMA_SO3))))
          GROUP BY D.STT_REC, D.TK_NO, D.TK_CO, D.MA_DV, D.NHOM_DV
          PLAN SORT (JOIN (P INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H)))) G
    JOIN CTKT_H H ON H.STT_REC = G.STT_REC
    UNION ALL
    SELECT G.STT_REC, H.SO_CT,
           CASE WHEN H.SO_CT SIMILAR TO '[[:DIGIT:]]+' THEN CAST(H.SO_CT AS BIGINT)
                WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END,
           H.NGAY_CT, H.NGAY_HT, G.TK, G.TK_DU, G.MA_DV, G.NHOM_DV, G.SL, G.GIA, G.TIEN,
           G.GIA_NT, G.MA_TTE, G.TY_GIA, G.TIEN_NT, 2, :SORD_CO,
           G.K0 * 2 + IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120, 1, 0), H.SO_CTGS,
           CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS),
           CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS)
    FROM (SELECT D.STT_REC, D.TK_CO AS TK, D.TK_NO AS TK_DU, D.MA_DV, D.NHOM_DV, SUM(D.SL) AS SL, MAX(D.GIA) AS GIA,
                 SUM(D.TIEN) AS TIEN, MAX(D.GIA_NT) AS GIA_NT, MAX(D.MA_TTE) AS MA_TTE, MAX(D.TY_GIA) AS TY_GIA,
                 SUM(D.TIEN_NT) AS TIEN_NT, MIN(D.STT_REC0) AS K0
          FROM CTKT_D D JOIN CTKT_H P ON P.STT_REC = D.STT_REC
          WHERE D.NAM = :PNAM AND P.NAM = :PNAM AND P.NGAY_HT = :DAY1 AND (:PMA_DV2 IS NULL OR P.MA_DV2 = :PMA_DV2)
            AND D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK_CO
            AND (:LOC = 0 OR (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE)
              AND (:LOC_MA = 0 OR EXISTS (SELECT 1 FROM CTKT_D F WHERE F.RDB$DB_KEY = D.RDB$DB_KEY
                AND (:PMA_CLK IS NULL OR F.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR F.MA_CTMT = :PMA_CTMT)
                AND (:PMA_NV IS NULL OR F.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR F.MA_CO1 = :PMA_SO1)
                AND (:PMA_SO2 IS NULL OR F.MA_CO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR F.MA_CO3 = :PMA_SO3))))
          GROUP BY D.STT_REC, D.TK_CO, D.TK_NO, D.MA_DV, D.NHOM_DV
          PLAN SORT (JOIN (P INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H)))) G
    JOIN CTKT_H H ON H.STT_REC = G.STT_REC
  ) X
  ORDER BY 5, SORD, 4, 3, 2, 1, 18);
-- C_GOP with lines of different content apart (THEO_ND), told by the hash and length of the text. A
-- line's text read by key in book order misses the cache on a year, so here the texts ride through the
-- sorts, as narrow as in C_DONG; the line's text behind its key, so the smallest is the first line's
-- even where two texts share a hash (a key below zero is read again by key).
DECLARE C_GOP_ND CURSOR FOR (
  SELECT G.STT_REC, G.SO_CT,
         CASE WHEN TRIM(G.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(G.SO_CT) AS BIGINT) ELSE 0 END AS SO_CTN,
         G.NGAY_CT, G.NGAY_HT, G.TK, G.TK_DU, G.MA_DV, G.NHOM_DV, IIF(:QL = 1, G.SL, 0) AS SL, G.GIA, G.TIEN,
         G.GIA_NT, G.MA_TTE, G.TY_GIA, G.TIEN_NT, G.LOAI_PS, G.K0, G.SO_CTGS, G.DG, G.OB,
         IIF(SUBSTRING(G.TX FROM 20 FOR 1) = 'V', SUBSTRING(G.TX FROM 21), NULL) AS ND
  FROM (SELECT STT_REC, MAX(SO_CT) AS SO_CT, MAX(NGAY_CT) AS NGAY_CT, MAX(NGAY_HT) AS NGAY_HT,
               MAX(SO_CTGS) AS SO_CTGS, TK, TK_DU, MA_DV, NHOM_DV, SUM(SL) AS SL, MAX(GIA) AS GIA, SUM(TIEN) AS TIEN,
               MAX(GIA_NT) AS GIA_NT, MAX(MA_TTE) AS MA_TTE, MAX(TY_GIA) AS TY_GIA, SUM(TIEN_NT) AS TIEN_NT, LOAI_PS,
               SORD,
               MIN(STT_REC0) * 2 + IIF(MAX(DAI) = 1 OR MIN(STT_REC0) < 0, 1, 0) AS K0, MIN(TX) AS TX,
               MAX(DG) AS DG, MAX(OB) AS OB
        FROM (
        SELECT D.STT_REC, D.STT_REC0, 1 AS LOAI_PS, :SORD_NO AS SORD, D.TK_NO AS TK, D.TK_CO AS TK_DU, D.MA_DV,
               D.NHOM_DV, D.SL, D.GIA, D.TIEN, D.GIA_NT, D.MA_TTE, D.TY_GIA, D.TIEN_NT, H.SO_CT, H.NGAY_CT, H.NGAY_HT,
               H.SO_CTGS,
               CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS) AS DG,
               CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS) AS OB,
               CAST(LPAD(D.STT_REC0, 19, '0') || IIF(OCTET_LENGTH(D.NOI_DUNG) <= 240, 'V' || D.NOI_DUNG, 'N')
                 AS VARCHAR(260) CHARACTER SET OCTETS) AS TX,
               IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120 OR OCTET_LENGTH(D.NOI_DUNG) > 240,
                   1, 0) AS DAI,
               HASH(D.NOI_DUNG) AS NDH, CHAR_LENGTH(D.NOI_DUNG) AS NDL
        FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
        WHERE D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK_NO AND H.NGAY_HT BETWEEN :D1 AND :D2
          AND (:LOC = 0 OR (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
            AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
            AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE) AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1)
            AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_NO3 = :PMA_SO3)
            AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2))
          PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
        UNION ALL
        SELECT D.STT_REC, D.STT_REC0, 2, :SORD_CO, D.TK_CO, D.TK_NO, D.MA_DV,
               D.NHOM_DV, D.SL, D.GIA, D.TIEN, D.GIA_NT, D.MA_TTE, D.TY_GIA, D.TIEN_NT, H.SO_CT, H.NGAY_CT, H.NGAY_HT,
               H.SO_CTGS,
               CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS),
               CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS),
               CAST(LPAD(D.STT_REC0, 19, '0') || IIF(OCTET_LENGTH(D.NOI_DUNG) <= 240, 'V' || D.NOI_DUNG, 'N')
                 AS VARCHAR(260) CHARACTER SET OCTETS),
               IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120 OR OCTET_LENGTH(D.NOI_DUNG) > 240,
                   1, 0),
               HASH(D.NOI_DUNG), CHAR_LENGTH(D.NOI_DUNG)
        FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
        WHERE D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK_CO AND H.NGAY_HT BETWEEN :D1 AND :D2
          AND (:LOC = 0 OR (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
            AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
            AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE) AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
            AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_CO3 = :PMA_SO3)
            AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2))
          PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))) X
        GROUP BY STT_REC, TK, TK_DU, MA_DV, NHOM_DV, LOAI_PS, SORD, NDH, NDL) G
  ORDER BY 5, G.SORD, 4, 3, 2, 1, 18);
BEGIN
  IF (PTK IS NULL) THEN EXIT;
  D1 = COALESCE(PNGAY1, CAST(PNAM || '-01-01' AS DATE));
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  GOP = IIF(PLOAISL IN (0, 35), 1, 0);
  NAM_DU = IIF(D1 <= CAST(PNAM || '-01-01' AS DATE) AND D2 >= CAST(PNAM || '-12-31' AS DATE), 1, 0);
  THEO_ND = IIF(PLOAI_DG = 2, 1, 0);
  PTK_NO = IIF(CHECKNO = 1, PTK, NULL);
  PTK_CO = IIF(CHECKCO = 1, PTK, NULL);
  SORD_NO = IIF(PORDERBY = 2, 2, 1); SORD_CO = 3 - SORD_NO;
  LOC = IIF(COALESCE(PMA_CLK, PMA_CTMT, PMA_DV, PMA_NV, PMA_TTE, PMA_SO1, PMA_SO2, PMA_SO3, PMA_DV2) IS NULL, 0, 1);
  LOC_MA = IIF(COALESCE(PMA_CLK, PMA_CTMT, PMA_NV, PMA_SO1, PMA_SO2, PMA_SO3) IS NULL, 0, 1);

  -- the balance at D1 only: the journal before it, none at all from 01/01
  SELECT DANG_DU, DU_NO1 - DU_CO1, DU_NO1_L - DU_CO1_L, DU_NO1_NT - DU_CO1_NT
  FROM PDU1TK(:PMA_DV2, :PNAM, :D1, DATEADD(-1 DAY TO :D1), :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK,
              :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE)
  INTO :SIDE, :RUN, :RUN_L, :RUN_NT;
  QTY = NULL;
  SELECT FIRST 1 TDSL FROM DMTK WHERE NAM = :PNAM AND MA_HIEU STARTING WITH :PTK ORDER BY MA_HIEU INTO :QTY;
  -- the side and whether quantities show, as numbers: the loop tests them on every entry, and a
  -- comparison of two texts costs several times one of two numbers
  QL = IIF(QTY = 'C', 1, 0);
  SN = DECODE(SIDE, 'N', 1, 'C', 2, 0);
  BAL = IIF(QL = 0, SN, 0);

  -- one pass from the lines to the entries, the running balance kept as they come: on a one-sided
  -- account straight in its own column, the other one staying as set here. An entry sets the amounts
  -- of its own side; the other side's are zeroed only when the side changes, and each amount moves
  -- the balance by itself (the other side's zero adds nothing). Quantities are all 0 on an account
  -- that keeps none, so their columns are set here once and the loop leaves them. The common books,
  -- one-sided without quantities (BAL 1 and 2), take a branch of their own chosen here: every test
  -- left out of the loop is one less on every entry.
  DU_NO2 = IIF(SIDE = 'N', RUN, 0); DU_CO2 = IIF(SIDE = 'N', RUN - RUN, -RUN);
  DU_NO2_L = IIF(SIDE = 'N', RUN_L, 0); DU_CO2_L = IIF(SIDE = 'N', RUN_L - RUN_L, -RUN_L);
  DU_NO2_NT = IIF(SIDE = 'N', RUN_NT, 0); DU_CO2_NT = IIF(SIDE = 'N', RUN_NT - RUN_NT, -RUN_NT);
  PS_NO_L = 0; PS_CO_L = 0; SL = 0;
  IF (QL = 0 AND SN = 0) THEN
  BEGIN
    DU_NO2_L = IIF(RUN_L >= 0, RUN_L, 0); DU_CO2_L = DU_NO2_L - RUN_L;
  END
  CUR = IIF(GOP = 0, 0, IIF(THEO_ND = 1, 3, IIF(NAM_DU = 1, 1, 2)));
  DAY1 = NULL;
  IF (CUR < 3) THEN
    SELECT FIRST 1 NGAY_HT FROM CTKT_H WHERE NAM = :PNAM AND NGAY_HT BETWEEN :D1 AND :D2
      PLAN (CTKT_H ORDER IX_CTKT_H_NAM_NGAY_HT) ORDER BY NAM, NGAY_HT INTO :DAY1;
  IF (DAY1 IS NOT NULL AND CUR = 0) THEN
  BEGIN
    CUR = 4;
    OPEN C_DAY;
  END
  ELSE IF (DAY1 IS NOT NULL) THEN
  BEGIN
    CUR2 = CUR;
    CUR = 5;
    OPEN C_GOP_DAY;
  END
  ELSE
  BEGIN
    DAY1 = DATEADD(-1 DAY TO D1);  -- no day of the period left out of C_DONG
    IF (CUR = 0) THEN OPEN C_DONG; ELSE IF (CUR = 1) THEN OPEN C_GOP; ELSE IF (CUR = 2) THEN OPEN C_GOP_KY;
    ELSE OPEN C_GOP_ND;
  END
  WHILE (1 = 1) DO
  BEGIN
    IF (CUR = 4) THEN
    BEGIN
      FETCH C_DAY INTO :STT_REC, :SO_CT, :SO_CTN, :NGAY_CT, :NGAY_HT, :TK, :TK_DU, :MA_DV, :NHOM_DV, :XSL, :GIA,
            :TIEN, :GIA_NT, :MA_TTE, :TY_GIA, :TIEN_NT, :LOAI_PS, :K0, :SO_CTGS, :DIEN_GIAI, :ONG_BA, :NOI_DUNG;
      IF (ROW_COUNT = 0) THEN
      BEGIN
        CLOSE C_DAY;
        CUR = 0;
        OPEN C_DONG;
      END
    END
    IF (CUR = 5) THEN
    BEGIN
      FETCH C_GOP_DAY INTO :STT_REC, :SO_CT, :SO_CTN, :NGAY_CT, :NGAY_HT, :TK, :TK_DU, :MA_DV, :NHOM_DV, :XSL, :GIA,
            :TIEN, :GIA_NT, :MA_TTE, :TY_GIA, :TIEN_NT, :LOAI_PS, :K0, :SO_CTGS, :DIEN_GIAI, :ONG_BA;
      IF (ROW_COUNT = 0) THEN
      BEGIN
        CLOSE C_GOP_DAY;
        CUR = CUR2;
        IF (CUR = 1) THEN OPEN C_GOP; ELSE OPEN C_GOP_KY;
      END
    END
    IF (CUR = 0) THEN
      FETCH C_DONG INTO :STT_REC, :SO_CT, :SO_CTN, :NGAY_CT, :NGAY_HT, :TK, :TK_DU, :MA_DV, :NHOM_DV, :XSL, :GIA,
            :TIEN, :GIA_NT, :MA_TTE, :TY_GIA, :TIEN_NT, :LOAI_PS, :K0, :SO_CTGS, :DIEN_GIAI, :ONG_BA, :NOI_DUNG;
    ELSE IF (CUR = 1) THEN
      FETCH C_GOP INTO :STT_REC, :SO_CT, :SO_CTN, :NGAY_CT, :NGAY_HT, :TK, :TK_DU, :MA_DV, :NHOM_DV, :XSL, :GIA,
            :TIEN, :GIA_NT, :MA_TTE, :TY_GIA, :TIEN_NT, :LOAI_PS, :K0, :SO_CTGS, :DIEN_GIAI, :ONG_BA;
    ELSE IF (CUR = 2) THEN
      FETCH C_GOP_KY INTO :STT_REC, :SO_CT, :SO_CTN, :NGAY_CT, :NGAY_HT, :TK, :TK_DU, :MA_DV, :NHOM_DV, :XSL, :GIA,
            :TIEN, :GIA_NT, :MA_TTE, :TY_GIA, :TIEN_NT, :LOAI_PS, :K0, :SO_CTGS, :DIEN_GIAI, :ONG_BA;
    ELSE IF (CUR = 3) THEN
      FETCH C_GOP_ND INTO :STT_REC, :SO_CT, :SO_CTN, :NGAY_CT, :NGAY_HT, :TK, :TK_DU, :MA_DV, :NHOM_DV, :XSL, :GIA,
            :TIEN, :GIA_NT, :MA_TTE, :TY_GIA, :TIEN_NT, :LOAI_PS, :K0, :SO_CTGS, :DIEN_GIAI, :ONG_BA, :NOI_DUNG;
    IF (ROW_COUNT = 0) THEN LEAVE;
    IF (CUR = 0 OR CUR = 4) THEN
    BEGIN
      -- a line's entry with a long text has no account
      IF (TK IS NULL) THEN
        SELECT H.DIEN_GIAI, H.ONG_BA, D.NOI_DUNG, IIF(:LOAI_PS = 1, D.TK_NO, D.TK_CO)
        FROM CTKT_H H, CTKT_D D WHERE H.STT_REC = :STT_REC AND D.STT_REC0 = :K0
        INTO :DIEN_GIAI, :ONG_BA, :NOI_DUNG, :TK;
      IF (NOI_DUNG IS NULL) THEN NOI_DUNG = DIEN_GIAI;
    END
    ELSE IF (CUR < 3 OR CUR = 5) THEN
    BEGIN
      -- an added entry has the voucher's description; a long text flagged in K0's low bit
      IF (BIN_AND(K0, 1) = 1) THEN
        SELECT DIEN_GIAI, ONG_BA FROM CTKT_H WHERE STT_REC = :STT_REC INTO :DIEN_GIAI, :ONG_BA;
      NOI_DUNG = DIEN_GIAI;
    END
    ELSE
    BEGIN
      IF (BIN_AND(K0, 1) = 1) THEN
        SELECT H.DIEN_GIAI, H.ONG_BA, D.NOI_DUNG FROM CTKT_H H, CTKT_D D
        WHERE H.STT_REC = :STT_REC AND D.STT_REC0 = BIN_SHR(:K0, 1) INTO :DIEN_GIAI, :ONG_BA, :NOI_DUNG;
      IF (NOI_DUNG IS NULL) THEN NOI_DUNG = DIEN_GIAI;
    END
    IF (BAL = 1) THEN
    BEGIN
      IF (LOAI_PS = 1) THEN
      BEGIN
        PS_NO = COALESCE(TIEN, ZERO); PS_NO_NT = COALESCE(TIEN_NT, ZERO);
        IF (LAST_PS <> 1) THEN BEGIN PS_CO = 0; PS_CO_NT = 0; LAST_PS = 1; END
        DU_NO2 = DU_NO2 + PS_NO; DU_NO2_NT = DU_NO2_NT + PS_NO_NT;
      END
      ELSE
      BEGIN
        PS_CO = COALESCE(TIEN, ZERO); PS_CO_NT = COALESCE(TIEN_NT, ZERO);
        IF (LAST_PS <> 2) THEN BEGIN PS_NO = 0; PS_NO_NT = 0; LAST_PS = 2; END
        DU_NO2 = DU_NO2 - PS_CO; DU_NO2_NT = DU_NO2_NT - PS_CO_NT;
      END
    END
    ELSE IF (BAL = 2) THEN
    BEGIN
      IF (LOAI_PS = 1) THEN
      BEGIN
        PS_NO = COALESCE(TIEN, ZERO); PS_NO_NT = COALESCE(TIEN_NT, ZERO);
        IF (LAST_PS <> 1) THEN BEGIN PS_CO = 0; PS_CO_NT = 0; LAST_PS = 1; END
        DU_CO2 = DU_CO2 - PS_NO; DU_CO2_NT = DU_CO2_NT - PS_NO_NT;
      END
      ELSE
      BEGIN
        PS_CO = COALESCE(TIEN, ZERO); PS_CO_NT = COALESCE(TIEN_NT, ZERO);
        IF (LAST_PS <> 2) THEN BEGIN PS_NO = 0; PS_NO_NT = 0; LAST_PS = 2; END
        DU_CO2 = DU_CO2 + PS_CO; DU_CO2_NT = DU_CO2_NT + PS_CO_NT;
      END
    END
    ELSE
    BEGIN
      -- a two-sided account, or one with quantities
      IF (QL = 1) THEN SL = XSL;
      IF (LOAI_PS = 1) THEN
      BEGIN
        PS_NO = COALESCE(TIEN, ZERO); PS_NO_NT = COALESCE(TIEN_NT, ZERO); PS_CO = 0; PS_CO_NT = 0;
        IF (QL = 1) THEN BEGIN PS_NO_L = COALESCE(SL, ZERO); PS_CO_L = 0; END
      END
      ELSE
      BEGIN
        PS_CO = COALESCE(TIEN, ZERO); PS_CO_NT = COALESCE(TIEN_NT, ZERO); PS_NO = 0; PS_NO_NT = 0;
        IF (QL = 1) THEN BEGIN PS_CO_L = COALESCE(SL, ZERO); PS_NO_L = 0; END
      END
      IF (SN = 1) THEN
      BEGIN
        DU_NO2 = DU_NO2 + PS_NO - PS_CO; DU_NO2_NT = DU_NO2_NT + PS_NO_NT - PS_CO_NT;
        DU_NO2_L = DU_NO2_L + PS_NO_L - PS_CO_L;
      END
      ELSE IF (SN = 2) THEN
      BEGIN
        DU_CO2 = DU_CO2 + PS_CO - PS_NO; DU_CO2_NT = DU_CO2_NT + PS_CO_NT - PS_NO_NT;
        DU_CO2_L = DU_CO2_L + PS_CO_L - PS_NO_L;
      END
      ELSE
      BEGIN
        RUN = RUN + PS_NO - PS_CO; RUN_NT = RUN_NT + PS_NO_NT - PS_CO_NT;
        DU_NO2 = IIF(RUN >= 0, RUN, 0); DU_CO2 = DU_NO2 - RUN;
        DU_NO2_NT = IIF(RUN_NT >= 0, RUN_NT, 0); DU_CO2_NT = DU_NO2_NT - RUN_NT;
        IF (QL = 1) THEN
        BEGIN
          RUN_L = RUN_L + PS_NO_L - PS_CO_L; DU_NO2_L = IIF(RUN_L >= 0, RUN_L, 0); DU_CO2_L = DU_NO2_L - RUN_L;
        END
      END
    END
    -- the unit's name read once for a run of lines of the same unit
    IF (MA_DV IS DISTINCT FROM LAST_MA OR NHOM_DV IS DISTINCT FROM LAST_NH) THEN
    BEGIN
      TEN_DV = NULL;
      IF (MA_DV IS NOT NULL) THEN
        SELECT TEN_HIEU FROM DM WHERE NAM = :PNAM AND STT_NH = :NHOM_DV AND MA_HIEU = :MA_DV INTO :TEN_DV;
      LAST_MA = MA_DV; LAST_NH = NHOM_DV;
    END
    SUSPEND;
  END
  IF (CUR = 0) THEN CLOSE C_DONG; ELSE IF (CUR = 1) THEN CLOSE C_GOP; ELSE IF (CUR = 2) THEN CLOSE C_GOP_KY;
  ELSE CLOSE C_GOP_ND;
END^
SET TERM ;^
