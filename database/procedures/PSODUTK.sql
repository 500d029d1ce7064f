-- PSODUTK: the balance engine. For the accounts beginning with PTK (every account when PTK is NULL)
-- and the filters given (NULL: no filter), returns one row per group of the columns PNHOM names
-- (a comma list of TK, MA_SO1, MA_SO2, MA_SO3, MA_DV, MA_CLK, MA_CTMT, MA_NV, MA_TTE; a column not
-- named comes back NULL, and without TK every account of PTK adds into one row with TK = PTK):
-- the balance at PNGAY1 (DU_NO1/DU_CO1: the 01/01 figures of VSODUDAU plus the journal from 01/01 to
-- the day before PNGAY1), the turnover before the period (PS_NO1/PS_CO1), of the period (PS_NO/PS_CO),
-- from 01/01 to PNGAY2 (LK_NO/LK_CO) and the balance at PNGAY2 (DU_NO2/DU_CO2), in money, in quantity
-- (_L, from SL) and in foreign currency (_NT). The period is by posting date NGAY_HT. Balances keep
-- the side DMTK gives the account (DANG_DU, of PTK when TK is not grouped): 'N' debit, 'C' credit,
-- any other the net on the side of its sign within each group. A detail filter (PMA_SO1..3) and a
-- grouping by detail take the codes of the side the account is on (MA_NOx debit, MA_COx credit).
-- Quantities count only on accounts that keep them (DMTK.TDSL 'C'). Groups whose figures are all
-- zero are left out.
SET TERM ^;
CREATE OR ALTER PROCEDURE PSODUTK (
  PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PTK VARCHAR(8),
  PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20),
  PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20),
  PMA_TTE VARCHAR(3), PNHOM VARCHAR(200))
RETURNS (
  TK VARCHAR(8), MA_SO1 VARCHAR(20), MA_SO2 VARCHAR(20), MA_SO3 VARCHAR(20), MA_DV VARCHAR(20),
  MA_CLK VARCHAR(20), MA_CTMT VARCHAR(20), MA_NV VARCHAR(20), MA_TTE VARCHAR(3), DANG_DU CHAR(1),
  DU_NO1 NUMERIC(18,4), DU_CO1 NUMERIC(18,4), PS_NO1 NUMERIC(18,4), PS_CO1 NUMERIC(18,4),
  PS_NO NUMERIC(18,4), PS_CO NUMERIC(18,4), LK_NO NUMERIC(18,4), LK_CO NUMERIC(18,4),
  DU_NO2 NUMERIC(18,4), DU_CO2 NUMERIC(18,4),
  DU_NO1_L NUMERIC(18,4), DU_CO1_L NUMERIC(18,4), PS_NO1_L NUMERIC(18,4), PS_CO1_L NUMERIC(18,4),
  PS_NO_L NUMERIC(18,4), PS_CO_L NUMERIC(18,4), LK_NO_L NUMERIC(18,4), LK_CO_L NUMERIC(18,4),
  DU_NO2_L NUMERIC(18,4), DU_CO2_L NUMERIC(18,4),
  DU_NO1_NT NUMERIC(18,4), DU_CO1_NT NUMERIC(18,4), PS_NO1_NT NUMERIC(18,4), PS_CO1_NT NUMERIC(18,4),
  PS_NO_NT NUMERIC(18,4), PS_CO_NT NUMERIC(18,4), LK_NO_NT NUMERIC(18,4), LK_CO_NT NUMERIC(18,4),
  DU_NO2_NT NUMERIC(18,4), DU_CO2_NT NUMERIC(18,4))
AS
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE Y2 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE NH VARCHAR(220);
DECLARE VARIABLE G_TK SMALLINT;
DECLARE VARIABLE G_S1 SMALLINT;
DECLARE VARIABLE G_S2 SMALLINT;
DECLARE VARIABLE G_S3 SMALLINT;
DECLARE VARIABLE G_DV SMALLINT;
DECLARE VARIABLE G_CLK SMALLINT;
DECLARE VARIABLE G_CTMT SMALLINT;
DECLARE VARIABLE G_NV SMALLINT;
DECLARE VARIABLE G_TTE SMALLINT;
DECLARE VARIABLE K_S1 SMALLINT;
DECLARE VARIABLE K_S2 SMALLINT;
DECLARE VARIABLE K_S3 SMALLINT;
DECLARE VARIABLE B VARCHAR(60);
DECLARE VARIABLE Z VARCHAR(30) = 'CAST(0 AS NUMERIC(18,4))';
DECLARE VARIABLE NV8 VARCHAR(30) = 'CAST(NULL AS VARCHAR(8))';
DECLARE VARIABLE NV20 VARCHAR(30) = 'CAST(NULL AS VARCHAR(20))';
DECLARE VARIABLE NV3 VARCHAR(30) = 'CAST(NULL AS VARCHAR(3))';
DECLARE VARIABLE SRC VARCHAR(200);
DECLARE VARIABLE FLT VARCHAR(1000);
DECLARE VARIABLE PLN VARCHAR(100);
DECLARE VARIABLE SHARED VARCHAR(300);
DECLARE VARIABLE NOSIDE VARCHAR(2000);
DECLARE VARIABLE COSIDE VARCHAR(2000);
DECLARE VARIABLE J VARCHAR(6000);
DECLARE VARIABLE GK VARCHAR(300);
DECLARE VARIABLE OPN VARCHAR(2000);
DECLARE VARIABLE SQL VARCHAR(8000);
DECLARE VARIABLE KEYS VARCHAR(200);
DECLARE VARIABLE DAU NUMERIC(18,4);
DECLARE VARIABLE DAU_L NUMERIC(18,4);
DECLARE VARIABLE DAU_NT NUMERIC(18,4);
DECLARE VARIABLE N1 NUMERIC(18,4);
DECLARE VARIABLE C1 NUMERIC(18,4);
DECLARE VARIABLE N NUMERIC(18,4);
DECLARE VARIABLE C NUMERIC(18,4);
DECLARE VARIABLE N1_L NUMERIC(18,4);
DECLARE VARIABLE C1_L NUMERIC(18,4);
DECLARE VARIABLE N_L NUMERIC(18,4);
DECLARE VARIABLE C_L NUMERIC(18,4);
DECLARE VARIABLE N1_NT NUMERIC(18,4);
DECLARE VARIABLE C1_NT NUMERIC(18,4);
DECLARE VARIABLE N_NT NUMERIC(18,4);
DECLARE VARIABLE C_NT NUMERIC(18,4);
DECLARE VARIABLE X NUMERIC(18,4);
DECLARE VARIABLE LAST_TK VARCHAR(8);
DECLARE VARIABLE SIDE CHAR(1);
DECLARE VARIABLE QTY CHAR(1);
DECLARE VARIABLE NK SMALLINT;
DECLARE VARIABLE I SMALLINT;
DECLARE VARIABLE GB VARCHAR(100);
BEGIN
  Y1 = CAST(PNAM || '-01-01' AS DATE);
  Y2 = CAST(PNAM || '-12-31' AS DATE);
  D1 = COALESCE(PNGAY1, Y1);
  IF (D1 < Y1) THEN D1 = Y1;
  D2 = COALESCE(PNGAY2, Y2);

  -- The grouping: every known name is taken out; anything left is a mistake.
  NH = ',' || REPLACE(UPPER(COALESCE(PNHOM, '')), ' ', '') || ',';
  G_TK = IIF(POSITION(',TK,' IN NH) > 0, 1, 0);
  G_S1 = IIF(POSITION(',MA_SO1,' IN NH) > 0, 1, 0);
  G_S2 = IIF(POSITION(',MA_SO2,' IN NH) > 0, 1, 0);
  G_S3 = IIF(POSITION(',MA_SO3,' IN NH) > 0, 1, 0);
  G_DV = IIF(POSITION(',MA_DV,' IN NH) > 0, 1, 0);
  G_CLK = IIF(POSITION(',MA_CLK,' IN NH) > 0, 1, 0);
  G_CTMT = IIF(POSITION(',MA_CTMT,' IN NH) > 0, 1, 0);
  G_NV = IIF(POSITION(',MA_NV,' IN NH) > 0, 1, 0);
  G_TTE = IIF(POSITION(',MA_TTE,' IN NH) > 0, 1, 0);
  NH = REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(NH,
         ',TK,', ',,'), ',MA_SO1,', ',,'), ',MA_SO2,', ',,'), ',MA_SO3,', ',,'), ',MA_DV,', ',,'),
         ',MA_CLK,', ',,'), ',MA_CTMT,', ',,'), ',MA_NV,', ',,'), ',MA_TTE,', ',,'), ',', '');
  IF (NH <> '') THEN
    EXCEPTION E_NHOM_SODU 'Cách nhóm số dư không hợp lệ: ' || PNHOM;
  K_S1 = IIF(G_S1 = 1 OR PMA_SO1 IS NOT NULL, 1, 0);
  K_S2 = IIF(G_S2 = 1 OR PMA_SO2 IS NOT NULL, 1, 0);
  K_S3 = IIF(G_S3 = 1 OR PMA_SO3 IS NOT NULL, 1, 0);

  -- kept inline: 7.7x through PJOURNAL for every account, 1.2x for one (200k lines)
  -- Journal lines of the year up to PNGAY2; B tells the lines before the period (0) from those in it.
  -- A period covering the whole year needs neither the header nor B.
  -- The routes are written out (PLN), as the statistics may be those of an empty year: every account
  -- through the period's vouchers by posting date and each one's lines by key, one account through
  -- its side's index with the voucher by key.
  SRC = 'CTKT_D D';
  FLT = 'D.NAM = :NAM';
  PLN = '';
  IF (D1 > Y1 OR D2 < Y2 OR PMA_DV2 IS NOT NULL) THEN
  BEGIN
    SRC = SRC || ' JOIN CTKT_H H ON H.STT_REC = D.STT_REC';
    FLT = FLT || ' AND H.NAM = :NAM';
    PLN = ' PLAN JOIN (H INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H))';
  END
  B = IIF(D1 > Y1, 'IIF(H.NGAY_HT < :D1, 0, 1)', '1');
  IF (D2 < Y2) THEN FLT = FLT || ' AND H.NGAY_HT <= :D2';
  IF (PMA_DV2 IS NOT NULL) THEN FLT = FLT || ' AND H.MA_DV2 = :DV2';
  IF (PMA_CLK IS NOT NULL) THEN FLT = FLT || ' AND D.MA_CLK = :CLK';
  IF (PMA_CTMT IS NOT NULL) THEN FLT = FLT || ' AND D.MA_CTMT = :CTMT';
  IF (PMA_DV IS NOT NULL) THEN FLT = FLT || ' AND D.MA_DV = :DV';
  IF (PMA_NV IS NOT NULL) THEN FLT = FLT || ' AND D.MA_NV = :NV';
  IF (PMA_TTE IS NOT NULL) THEN FLT = FLT || ' AND D.MA_TTE = :TTE';

  -- The grouped columns: only these are carried and sorted on. (IIF pads its text to the longer
  -- branch, so lists are trimmed where their end matters.)
  SHARED = IIF(G_DV = 1, 'D.MA_DV, ', '') || IIF(G_CLK = 1, 'D.MA_CLK, ', '') ||
           IIF(G_CTMT = 1, 'D.MA_CTMT, ', '') || IIF(G_NV = 1, 'D.MA_NV, ', '') || IIF(G_TTE = 1, 'D.MA_TTE, ', '');
  KEYS = IIF(G_TK = 1, 'TK, ', '') || IIF(G_S1 = 1, 'S1, ', '') || IIF(G_S2 = 1, 'S2, ', '') ||
         IIF(G_S3 = 1, 'S3, ', '') || IIF(G_DV = 1, 'DV, ', '') || IIF(G_CLK = 1, 'CLK, ', '') ||
         IIF(G_CTMT = 1, 'CTMT, ', '') || IIF(G_NV = 1, 'NV, ', '') || IIF(G_TTE = 1, 'TTE, ', '');

  IF (PTK IS NOT NULL) THEN
  BEGIN
    -- the key columns' positions, for each side's own grouping (none: one row a side)
    NK = G_TK + G_S1 + G_S2 + G_S3 + G_DV + G_CLK + G_CTMT + G_NV + G_TTE;
    GB = '';
    I = 1;
    WHILE (I <= NK) DO
    BEGIN
      GB = GB || IIF(I = 1, ' GROUP BY ', ', ') || I;
      I = I + 1;
    END
    -- One account: its debit lines and its credit lines, each found through its own index and added
    -- up per group there, only the amounts a side has (every other column a constant 0): a line then
    -- costs three sums (six for a period from inside the year), not the outer query's fifteen.
    NOSIDE = 'SELECT ' || IIF(G_TK = 1, 'D.TK_NO, ', '') ||
      IIF(G_S1 = 1, 'D.MA_NO1, ', '') || IIF(G_S2 = 1, 'D.MA_NO2, ', '') || IIF(G_S3 = 1, 'D.MA_NO3, ', '') ||
      SHARED || Z || ', ' || Z || ', ' || Z || ', ' ||
      IIF(B = '1', Z, 'SUM(IIF(' || B || ' = 0, D.TIEN, 0))') || ', ' || Z || ', ' ||
      IIF(B = '1', 'SUM(D.TIEN)', 'SUM(IIF(' || B || ' = 1, D.TIEN, 0))') || ', ' || Z || ', ' ||
      IIF(B = '1', Z, 'SUM(IIF(' || B || ' = 0, D.SL, 0))') || ', ' || Z || ', ' ||
      IIF(B = '1', 'SUM(D.SL)', 'SUM(IIF(' || B || ' = 1, D.SL, 0))') || ', ' || Z || ', ' ||
      IIF(B = '1', Z, 'SUM(IIF(' || B || ' = 0, D.TIEN_NT, 0))') || ', ' || Z || ', ' ||
      IIF(B = '1', 'SUM(D.TIEN_NT)', 'SUM(IIF(' || B || ' = 1, D.TIEN_NT, 0))') || ', ' || Z ||
      ' FROM ' || SRC || ' WHERE ' || FLT || ' AND D.TK_NO STARTING WITH :TK' ||
      IIF(PMA_SO1 IS NOT NULL, ' AND D.MA_NO1 = :S1', '') ||
      IIF(PMA_SO2 IS NOT NULL, ' AND D.MA_NO2 = :S2', '') ||
      IIF(PMA_SO3 IS NOT NULL, ' AND D.MA_NO3 = :S3', '') || GB ||
      IIF(PLN = '', ' PLAN (D INDEX (FK_CTKT_D_TK_NO))', ' PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))');
    COSIDE = 'SELECT ' || IIF(G_TK = 1, 'D.TK_CO, ', '') ||
      IIF(G_S1 = 1, 'D.MA_CO1, ', '') || IIF(G_S2 = 1, 'D.MA_CO2, ', '') || IIF(G_S3 = 1, 'D.MA_CO3, ', '') ||
      SHARED || Z || ', ' || Z || ', ' || Z || ', ' ||
      Z || ', ' || IIF(B = '1', Z, 'SUM(IIF(' || B || ' = 0, D.TIEN, 0))') || ', ' ||
      Z || ', ' || IIF(B = '1', 'SUM(D.TIEN)', 'SUM(IIF(' || B || ' = 1, D.TIEN, 0))') || ', ' ||
      Z || ', ' || IIF(B = '1', Z, 'SUM(IIF(' || B || ' = 0, D.SL, 0))') || ', ' ||
      Z || ', ' || IIF(B = '1', 'SUM(D.SL)', 'SUM(IIF(' || B || ' = 1, D.SL, 0))') || ', ' ||
      Z || ', ' || IIF(B = '1', Z, 'SUM(IIF(' || B || ' = 0, D.TIEN_NT, 0))') || ', ' ||
      Z || ', ' || IIF(B = '1', 'SUM(D.TIEN_NT)', 'SUM(IIF(' || B || ' = 1, D.TIEN_NT, 0))') ||
      ' FROM ' || SRC || ' WHERE ' || FLT || ' AND D.TK_CO STARTING WITH :TK' ||
      IIF(PMA_SO1 IS NOT NULL, ' AND D.MA_CO1 = :S1', '') ||
      IIF(PMA_SO2 IS NOT NULL, ' AND D.MA_CO2 = :S2', '') ||
      IIF(PMA_SO3 IS NOT NULL, ' AND D.MA_CO3 = :S3', '') || GB ||
      IIF(PLN = '', ' PLAN (D INDEX (FK_CTKT_D_TK_CO))', ' PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))');
    J = NOSIDE || ' UNION ALL ' || COSIDE;
  END
  ELSE
  BEGIN
    -- Every account: one scan grouped by the pair of accounts (few groups), then each group is
    -- folded into its debit account and its credit account.
    -- Only the columns a grouping or a filter needs are sorted on.
    GK = 'TKN, TKC' || IIF(K_S1 = 1, ', SN1, SC1', '') || IIF(K_S2 = 1, ', SN2, SC2', '') ||
         IIF(K_S3 = 1, ', SN3, SC3', '') || IIF(G_DV = 1, ', DV', '') || IIF(G_CLK = 1, ', CLK', '') ||
         IIF(G_CTMT = 1, ', CTMT', '') || IIF(G_NV = 1, ', NV', '') || IIF(G_TTE = 1, ', TTE', '') ||
         IIF(B = '1', '', ', B');
    J = 'SELECT TKN, TKC, ' ||
        IIF(K_S1 = 1, 'SN1, SC1, ', NV20 || ' AS SN1, ' || NV20 || ' AS SC1, ') ||
        IIF(K_S2 = 1, 'SN2, SC2, ', NV20 || ' AS SN2, ' || NV20 || ' AS SC2, ') ||
        IIF(K_S3 = 1, 'SN3, SC3, ', NV20 || ' AS SN3, ' || NV20 || ' AS SC3, ') ||
        IIF(G_DV = 1, 'DV, ', NV20 || ' AS DV, ') || IIF(G_CLK = 1, 'CLK, ', NV20 || ' AS CLK, ') ||
        IIF(G_CTMT = 1, 'CTMT, ', NV20 || ' AS CTMT, ') || IIF(G_NV = 1, 'NV, ', NV20 || ' AS NV, ') ||
        IIF(G_TTE = 1, 'TTE, ', NV3 || ' AS TTE, ') || IIF(B = '1', '1 AS B, ', 'B, ') ||
        'SUM(T) AS T, SUM(L) AS L, SUM(NT) AS NT FROM (SELECT D.TK_NO AS TKN, D.TK_CO AS TKC, ' ||
        IIF(K_S1 = 1, 'D.MA_NO1 AS SN1, D.MA_CO1 AS SC1, ', '') ||
        IIF(K_S2 = 1, 'D.MA_NO2 AS SN2, D.MA_CO2 AS SC2, ', '') ||
        IIF(K_S3 = 1, 'D.MA_NO3 AS SN3, D.MA_CO3 AS SC3, ', '') ||
        IIF(G_DV = 1, 'D.MA_DV AS DV, ', '') || IIF(G_CLK = 1, 'D.MA_CLK AS CLK, ', '') ||
        IIF(G_CTMT = 1, 'D.MA_CTMT AS CTMT, ', '') || IIF(G_NV = 1, 'D.MA_NV AS NV, ', '') ||
        IIF(G_TTE = 1, 'D.MA_TTE AS TTE, ', '') || IIF(B = '1', '', B || ' AS B, ') ||
        'D.TIEN AS T, D.SL AS L, D.TIEN_NT AS NT FROM ' || SRC || ' WHERE ' || FLT || PLN || ') GROUP BY ' || GK;
    J = 'SELECT ' || IIF(G_TK = 1, 'IIF(S.N = 1, P.TKN, P.TKC), ', '') ||
        IIF(G_S1 = 1, 'IIF(S.N = 1, P.SN1, P.SC1), ', '') ||
        IIF(G_S2 = 1, 'IIF(S.N = 1, P.SN2, P.SC2), ', '') ||
        IIF(G_S3 = 1, 'IIF(S.N = 1, P.SN3, P.SC3), ', '') ||
        IIF(G_DV = 1, 'P.DV, ', '') || IIF(G_CLK = 1, 'P.CLK, ', '') || IIF(G_CTMT = 1, 'P.CTMT, ', '') ||
        IIF(G_NV = 1, 'P.NV, ', '') || IIF(G_TTE = 1, 'P.TTE, ', '') || Z || ', ' || Z || ', ' || Z || ', ' ||
        'IIF(S.N = 1 AND P.B = 0, P.T, 0), IIF(S.N = 2 AND P.B = 0, P.T, 0), ' ||
        'IIF(S.N = 1 AND P.B = 1, P.T, 0), IIF(S.N = 2 AND P.B = 1, P.T, 0), ' ||
        'IIF(S.N = 1 AND P.B = 0, P.L, 0), IIF(S.N = 2 AND P.B = 0, P.L, 0), ' ||
        'IIF(S.N = 1 AND P.B = 1, P.L, 0), IIF(S.N = 2 AND P.B = 1, P.L, 0), ' ||
        'IIF(S.N = 1 AND P.B = 0, P.NT, 0), IIF(S.N = 2 AND P.B = 0, P.NT, 0), ' ||
        'IIF(S.N = 1 AND P.B = 1, P.NT, 0), IIF(S.N = 2 AND P.B = 1, P.NT, 0) ' ||
        'FROM (' || J || ') P LEFT JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL ' ||
        'SELECT 2 FROM RDB$DATABASE) S ON 1 = 1 WHERE IIF(S.N = 1, P.TKN, P.TKC) IS NOT NULL' ||
        IIF(PMA_SO1 IS NOT NULL, ' AND IIF(S.N = 1, P.SN1, P.SC1) = :S1', '') ||
        IIF(PMA_SO2 IS NOT NULL, ' AND IIF(S.N = 1, P.SN2, P.SC2) = :S2', '') ||
        IIF(PMA_SO3 IS NOT NULL, ' AND IIF(S.N = 1, P.SN3, P.SC3) = :S3', '');
  END

  -- The 01/01 figures.
  OPN = 'SELECT ' || IIF(G_TK = 1, 'O.TK, ', '') || IIF(G_S1 = 1, 'O.MA_SO1, ', '') ||
    IIF(G_S2 = 1, 'O.MA_SO2, ', '') || IIF(G_S3 = 1, 'O.MA_SO3, ', '') ||
    IIF(G_DV = 1, 'O.MA_DV, ', '') || IIF(G_CLK = 1, 'O.MA_CLK, ', '') ||
    IIF(G_CTMT = 1, 'O.MA_CTMT, ', '') || IIF(G_NV = 1, 'O.MA_NV, ', '') ||
    IIF(G_TTE = 1, 'O.MA_TTE, ', '') || 'O.DU, O.DU_L, O.DU_NT, ' ||
    Z || ', ' || Z || ', ' || Z || ', ' || Z || ', ' || Z || ', ' || Z || ', ' || Z || ', ' || Z || ', ' ||
    Z || ', ' || Z || ', ' || Z || ', ' || Z || ' FROM VSODUDAU O WHERE O.NAM = :NAM' ||
    IIF(PTK IS NOT NULL, ' AND O.TK STARTING WITH :TK', '') ||
    IIF(PMA_DV2 IS NOT NULL, ' AND O.MA_DV2 = :DV2', '') ||
    IIF(PMA_CLK IS NOT NULL, ' AND O.MA_CLK = :CLK', '') ||
    IIF(PMA_CTMT IS NOT NULL, ' AND O.MA_CTMT = :CTMT', '') ||
    IIF(PMA_DV IS NOT NULL, ' AND O.MA_DV = :DV', '') ||
    IIF(PMA_NV IS NOT NULL, ' AND O.MA_NV = :NV', '') ||
    IIF(PMA_TTE IS NOT NULL, ' AND O.MA_TTE = :TTE', '') ||
    IIF(PMA_SO1 IS NOT NULL, ' AND O.MA_SO1 = :S1', '') ||
    IIF(PMA_SO2 IS NOT NULL, ' AND O.MA_SO2 = :S2', '') ||
    IIF(PMA_SO3 IS NOT NULL, ' AND O.MA_SO3 = :S3', '');

  -- A period ending before the year (an opening balance at 01/01) needs no journal at all.
  IF (D2 < Y1) THEN J = ''; ELSE J = J || ' UNION ALL ';

  SQL = 'SELECT ' || IIF(G_TK = 1, 'TK', NV8) || ', ' || IIF(G_S1 = 1, 'S1', NV20) || ', ' ||
        IIF(G_S2 = 1, 'S2', NV20) || ', ' || IIF(G_S3 = 1, 'S3', NV20) || ', ' || IIF(G_DV = 1, 'DV', NV20) || ', ' ||
        IIF(G_CLK = 1, 'CLK', NV20) || ', ' || IIF(G_CTMT = 1, 'CTMT', NV20) || ', ' ||
        IIF(G_NV = 1, 'NV', NV20) || ', ' || IIF(G_TTE = 1, 'TTE', NV3) || ', ' ||
        'SUM(DAU), SUM(DAU_L), SUM(DAU_NT), SUM(N1), SUM(C1), SUM(N), SUM(C), ' ||
        'SUM(N1_L), SUM(C1_L), SUM(N_L), SUM(C_L), SUM(N1_NT), SUM(C1_NT), SUM(N_NT), SUM(C_NT) FROM (' ||
        J || OPN || ') X (' || KEYS || 'DAU, DAU_L, DAU_NT, N1, C1, N, C, ' ||
        'N1_L, C1_L, N_L, C_L, N1_NT, C1_NT, N_NT, C_NT)' ||
        IIF(TRIM(KEYS) = '', '', ' GROUP BY ' || LEFT(TRIM(KEYS), CHAR_LENGTH(TRIM(KEYS)) - 1)) ||
        -- Every parameter named below must occur in the text; the ones a grouping does not use
        -- are mentioned here, where they cost nothing.
        ' HAVING 1 = 1 OR CAST(:NAM AS INTEGER) IS NULL OR CAST(:D1 AS DATE) IS NULL OR ' ||
        'CAST(:D2 AS DATE) IS NULL OR CAST(:TK AS VARCHAR(8)) IS NULL OR ' ||
        'CAST(:DV2 AS VARCHAR(20)) IS NULL OR CAST(:CLK AS VARCHAR(20)) IS NULL OR ' ||
        'CAST(:CTMT AS VARCHAR(20)) IS NULL OR CAST(:DV AS VARCHAR(20)) IS NULL OR ' ||
        'CAST(:NV AS VARCHAR(20)) IS NULL OR CAST(:TTE AS VARCHAR(3)) IS NULL OR ' ||
        'CAST(:S1 AS VARCHAR(20)) IS NULL OR CAST(:S2 AS VARCHAR(20)) IS NULL OR ' ||
        'CAST(:S3 AS VARCHAR(20)) IS NULL';

  FOR EXECUTE STATEMENT (:SQL) (NAM := :PNAM, D1 := :D1, D2 := :D2,
      TK := :PTK, DV2 := :PMA_DV2, CLK := :PMA_CLK, CTMT := :PMA_CTMT,
      DV := :PMA_DV, NV := :PMA_NV, TTE := :PMA_TTE, S1 := :PMA_SO1,
      S2 := :PMA_SO2, S3 := :PMA_SO3)
    INTO :TK, :MA_SO1, :MA_SO2, :MA_SO3, :MA_DV, :MA_CLK, :MA_CTMT, :MA_NV, :MA_TTE,
         :DAU, :DAU_L, :DAU_NT, :N1, :C1, :N, :C, :N1_L, :C1_L, :N_L, :C_L, :N1_NT, :C1_NT, :N_NT, :C_NT
  DO
  BEGIN
    DAU = COALESCE(DAU, 0); DAU_L = COALESCE(DAU_L, 0); DAU_NT = COALESCE(DAU_NT, 0);
    N1 = COALESCE(N1, 0); C1 = COALESCE(C1, 0); N = COALESCE(N, 0); C = COALESCE(C, 0);
    N1_L = COALESCE(N1_L, 0); C1_L = COALESCE(C1_L, 0); N_L = COALESCE(N_L, 0); C_L = COALESCE(C_L, 0);
    N1_NT = COALESCE(N1_NT, 0); C1_NT = COALESCE(C1_NT, 0); N_NT = COALESCE(N_NT, 0);
    C_NT = COALESCE(C_NT, 0);
    IF (G_TK = 0) THEN TK = PTK;
    IF (LAST_TK IS NULL OR TK IS DISTINCT FROM LAST_TK) THEN
    BEGIN
      -- The account's own side, or for a prefix outside the chart that of its first account.
      SIDE = NULL; QTY = NULL;
      SELECT FIRST 1 TK_DU_NCL, TDSL FROM DMTK WHERE NAM = :PNAM AND MA_HIEU STARTING WITH :TK
        ORDER BY MA_HIEU INTO :SIDE, :QTY;
      LAST_TK = TK;
    END
    -- A line's quantity is the item's: it counts only on an account that keeps quantities (the
    -- cash paid for materials has none).
    IF (QTY IS DISTINCT FROM 'C') THEN
    BEGIN
      DAU_L = 0; N1_L = 0; C1_L = 0; N_L = 0; C_L = 0;
    END
    IF (DAU <> 0 OR N1 <> 0 OR C1 <> 0 OR N <> 0 OR C <> 0 OR DAU_L <> 0 OR N1_L <> 0 OR C1_L <> 0 OR
        N_L <> 0 OR C_L <> 0 OR DAU_NT <> 0 OR N1_NT <> 0 OR C1_NT <> 0 OR N_NT <> 0 OR C_NT <> 0) THEN
    BEGIN
      DANG_DU = SIDE;

      PS_NO1 = N1; PS_CO1 = C1; PS_NO = N; PS_CO = C; LK_NO = N1 + N; LK_CO = C1 + C;
      PS_NO1_L = N1_L; PS_CO1_L = C1_L; PS_NO_L = N_L; PS_CO_L = C_L;
      LK_NO_L = N1_L + N_L; LK_CO_L = C1_L + C_L;
      PS_NO1_NT = N1_NT; PS_CO1_NT = C1_NT; PS_NO_NT = N_NT; PS_CO_NT = C_NT;
      LK_NO_NT = N1_NT + N_NT; LK_CO_NT = C1_NT + C_NT;

      X = DAU + N1 - C1;
      DU_NO1 = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND X >= 0), X, 0); DU_CO1 = DU_NO1 - X;
      X = X + N - C;
      DU_NO2 = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND X >= 0), X, 0); DU_CO2 = DU_NO2 - X;
      X = DAU_L + N1_L - C1_L;
      DU_NO1_L = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND X >= 0), X, 0); DU_CO1_L = DU_NO1_L - X;
      X = X + N_L - C_L;
      DU_NO2_L = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND X >= 0), X, 0); DU_CO2_L = DU_NO2_L - X;
      X = DAU_NT + N1_NT - C1_NT;
      DU_NO1_NT = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND X >= 0), X, 0);
      DU_CO1_NT = DU_NO1_NT - X;
      X = X + N_NT - C_NT;
      DU_NO2_NT = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND X >= 0), X, 0);
      DU_CO2_NT = DU_NO2_NT - X;
      SUSPEND;
    END
  END
END^
SET TERM ;^
