-- PDUCT: the balances of account PTK (with its sub-accounts) per code of one dimension, PLOAI: 1 the
-- chapter-type-item code, 2 the unit, 3 the target programme, 4 the funding nature, 5 to 7 the
-- account's details 1 to 3 (the code of the side each line is on). Per code MA_DT (lines without
-- one: the empty code ''), its name TEN_DT, short name TEN_RG and unit DVT from group PSTT_NH, and
-- from the balance engine: DU_NO1/DU_CO1 at PNGAY1, PS_NO1/PS_CO1 before the period, PS_NO/PS_CO of
-- the period, LK_NO/LK_CO from 01/01, DU_NO2/DU_CO2 at PNGAY2, each also as _L (quantity) and _NT
-- (foreign currency). A two-sided account's balance is on the side of each code's own sign.
-- PSLVTNT picks the figure families that keep a code in the list (1 money, 2 money and quantity,
-- 3 money and currency, 4 all) and PDANGSL the figures (1 opening, 2 period turnover, 3 opening,
-- period and closing, 4 all, 5 closing): a code whose chosen figures are all zero is left out.
-- The rows are also written to TMPDUCT (the connection's earlier rows deleted first) before the
-- first row is returned.
SET TERM ^;
CREATE OR ALTER PROCEDURE PDUCT (
  PLOAI SMALLINT, PSLVTNT SMALLINT, PDANGSL SMALLINT, PSTT_NH VARCHAR(2), PMA_DV2 VARCHAR(20),
  PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20),
  PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20),
  PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3))
RETURNS (
  MA_DT VARCHAR(20), TEN_DT VARCHAR(360), DANG_DU CHAR(1), DVT VARCHAR(6),
  DU_NO1 NUMERIC(18,4), DU_CO1 NUMERIC(18,4), DU_NO1_L NUMERIC(18,4), DU_CO1_L NUMERIC(18,4),
  DU_NO1_NT NUMERIC(18,4), DU_CO1_NT NUMERIC(18,4),
  PS_NO1 NUMERIC(18,4), PS_CO1 NUMERIC(18,4), PS_NO1_L NUMERIC(18,4), PS_CO1_L NUMERIC(18,4),
  PS_NO1_NT NUMERIC(18,4), PS_CO1_NT NUMERIC(18,4),
  PS_NO NUMERIC(18,4), PS_CO NUMERIC(18,4), PS_NO_L NUMERIC(18,4), PS_CO_L NUMERIC(18,4),
  PS_NO_NT NUMERIC(18,4), PS_CO_NT NUMERIC(18,4),
  LK_NO NUMERIC(18,4), LK_CO NUMERIC(18,4), LK_NO_L NUMERIC(18,4), LK_CO_L NUMERIC(18,4),
  LK_NO_NT NUMERIC(18,4), LK_CO_NT NUMERIC(18,4),
  DU_NO2 NUMERIC(18,4), DU_CO2 NUMERIC(18,4), DU_NO2_L NUMERIC(18,4), DU_CO2_L NUMERIC(18,4),
  DU_NO2_NT NUMERIC(18,4), DU_CO2_NT NUMERIC(18,4), TEN_RG VARCHAR(30))
AS
DECLARE VARIABLE NHOM VARCHAR(10);
DECLARE VARIABLE KEEP SMALLINT;
DECLARE VARIABLE FAM SMALLINT;
DECLARE VARIABLE FIG SMALLINT;
DECLARE VARIABLE SAP_XEP BIGINT;
DECLARE VARIABLE C_CLK VARCHAR(20);
DECLARE VARIABLE C_DV VARCHAR(20);
DECLARE VARIABLE C_CTMT VARCHAR(20);
DECLARE VARIABLE C_NV VARCHAR(20);
DECLARE VARIABLE C_S1 VARCHAR(20);
DECLARE VARIABLE C_S2 VARCHAR(20);
DECLARE VARIABLE C_S3 VARCHAR(20);
BEGIN
  DELETE FROM TMPDUCT;
  IF (PTK IS NULL) THEN EXIT;
  NHOM = DECODE(PLOAI, 1, 'MA_CLK', 2, 'MA_DV', 3, 'MA_CTMT', 4, 'MA_NV', 5, 'MA_SO1', 6, 'MA_SO2',
                7, 'MA_SO3');
  IF (NHOM IS NULL) THEN
    EXCEPTION E_NHOM_SODU 'Cách nhóm số dư không hợp lệ: ' || COALESCE(PLOAI, '');
  FAM = COALESCE(PSLVTNT, 4);
  FIG = COALESCE(PDANGSL, 4);

  FOR SELECT MA_CLK, MA_DV, MA_CTMT, MA_NV, MA_SO1, MA_SO2, MA_SO3, DANG_DU,
             DU_NO1, DU_CO1, DU_NO1_L, DU_CO1_L, DU_NO1_NT, DU_CO1_NT,
             PS_NO1, PS_CO1, PS_NO1_L, PS_CO1_L, PS_NO1_NT, PS_CO1_NT,
             PS_NO, PS_CO, PS_NO_L, PS_CO_L, PS_NO_NT, PS_CO_NT,
             LK_NO, LK_CO, LK_NO_L, LK_CO_L, LK_NO_NT, LK_CO_NT,
             DU_NO2, DU_CO2, DU_NO2_L, DU_CO2_L, DU_NO2_NT, DU_CO2_NT
      FROM PSODUTK(:PNAM, :PNGAY1, :PNGAY2, :PTK, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV,
                   :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :NHOM)
      INTO :C_CLK, :C_DV, :C_CTMT, :C_NV, :C_S1, :C_S2, :C_S3, :DANG_DU,
           :DU_NO1, :DU_CO1, :DU_NO1_L, :DU_CO1_L, :DU_NO1_NT, :DU_CO1_NT,
           :PS_NO1, :PS_CO1, :PS_NO1_L, :PS_CO1_L, :PS_NO1_NT, :PS_CO1_NT,
           :PS_NO, :PS_CO, :PS_NO_L, :PS_CO_L, :PS_NO_NT, :PS_CO_NT,
           :LK_NO, :LK_CO, :LK_NO_L, :LK_CO_L, :LK_NO_NT, :LK_CO_NT,
           :DU_NO2, :DU_CO2, :DU_NO2_L, :DU_CO2_L, :DU_NO2_NT, :DU_CO2_NT
  DO
  BEGIN
    -- The figures asked for, in the families asked for: any of them not zero keeps the code.
    KEEP = 0;
    IF (FIG IN (1, 3, 4) AND (DU_NO1 <> 0 OR DU_CO1 <> 0 OR
        (FAM IN (2, 4) AND (DU_NO1_L <> 0 OR DU_CO1_L <> 0)) OR
        (FAM IN (3, 4) AND (DU_NO1_NT <> 0 OR DU_CO1_NT <> 0)))) THEN KEEP = 1;
    IF (FIG IN (2, 3, 4) AND (PS_NO <> 0 OR PS_CO <> 0 OR
        (FAM IN (2, 4) AND (PS_NO_L <> 0 OR PS_CO_L <> 0)) OR
        (FAM IN (3, 4) AND (PS_NO_NT <> 0 OR PS_CO_NT <> 0)))) THEN KEEP = 1;
    IF (FIG = 4 AND (PS_NO1 <> 0 OR PS_CO1 <> 0 OR LK_NO <> 0 OR LK_CO <> 0 OR
        (FAM IN (2, 4) AND (PS_NO1_L <> 0 OR PS_CO1_L <> 0 OR LK_NO_L <> 0 OR LK_CO_L <> 0)) OR
        (FAM IN (3, 4) AND (PS_NO1_NT <> 0 OR PS_CO1_NT <> 0 OR LK_NO_NT <> 0 OR LK_CO_NT <> 0)))) THEN
      KEEP = 1;
    IF (FIG IN (3, 4, 5) AND (DU_NO2 <> 0 OR DU_CO2 <> 0 OR
        (FAM IN (2, 4) AND (DU_NO2_L <> 0 OR DU_CO2_L <> 0)) OR
        (FAM IN (3, 4) AND (DU_NO2_NT <> 0 OR DU_CO2_NT <> 0)))) THEN KEEP = 1;
    IF (KEEP = 1) THEN
    BEGIN
      MA_DT = COALESCE(DECODE(PLOAI, 1, C_CLK, 2, C_DV, 3, C_CTMT, 4, C_NV, 5, C_S1, 6, C_S2, 7, C_S3), '');
      TEN_DT = NULL; TEN_RG = NULL; DVT = NULL; SAP_XEP = NULL;
      IF (MA_DT <> '') THEN
        SELECT TEN_HIEU, TEN_RG, DVT, SAP_XEP FROM DM
          WHERE NAM = :PNAM AND STT_NH = :PSTT_NH AND MA_HIEU = :MA_DT
          INTO :TEN_DT, :TEN_RG, :DVT, :SAP_XEP;
      IF (TRIM(COALESCE(TEN_RG, '')) = '') THEN TEN_RG = LEFT(COALESCE(TEN_DT, MA_DT), 30);
      INSERT INTO TMPDUCT (MA_DT, TEN_DT, TEN_RG, SAP_XEP, DANG_DU, DVT,
          DU_NO1, DU_CO1, DU_NO1_L, DU_CO1_L, DU_NO1_NT, DU_CO1_NT,
          PS_NO1, PS_CO1, PS_NO1_L, PS_CO1_L, PS_NO1_NT, PS_CO1_NT,
          PS_NO, PS_CO, PS_NO_L, PS_CO_L, PS_NO_NT, PS_CO_NT,
          LK_NO, LK_CO, LK_NO_L, LK_CO_L, LK_NO_NT, LK_CO_NT,
          DU_NO2, DU_CO2, DU_NO2_L, DU_CO2_L, DU_NO2_NT, DU_CO2_NT)
        VALUES (:MA_DT, :TEN_DT, :TEN_RG, :SAP_XEP, :DANG_DU, :DVT,
          :DU_NO1, :DU_CO1, :DU_NO1_L, :DU_CO1_L, :DU_NO1_NT, :DU_CO1_NT,
          :PS_NO1, :PS_CO1, :PS_NO1_L, :PS_CO1_L, :PS_NO1_NT, :PS_CO1_NT,
          :PS_NO, :PS_CO, :PS_NO_L, :PS_CO_L, :PS_NO_NT, :PS_CO_NT,
          :LK_NO, :LK_CO, :LK_NO_L, :LK_CO_L, :LK_NO_NT, :LK_CO_NT,
          :DU_NO2, :DU_CO2, :DU_NO2_L, :DU_CO2_L, :DU_NO2_NT, :DU_CO2_NT);
    END
  END

  -- The list in code order, the codeless row last.
  FOR SELECT MA_DT, TEN_DT, DANG_DU, DVT,
             DU_NO1, DU_CO1, DU_NO1_L, DU_CO1_L, DU_NO1_NT, DU_CO1_NT,
             PS_NO1, PS_CO1, PS_NO1_L, PS_CO1_L, PS_NO1_NT, PS_CO1_NT,
             PS_NO, PS_CO, PS_NO_L, PS_CO_L, PS_NO_NT, PS_CO_NT,
             LK_NO, LK_CO, LK_NO_L, LK_CO_L, LK_NO_NT, LK_CO_NT,
             DU_NO2, DU_CO2, DU_NO2_L, DU_CO2_L, DU_NO2_NT, DU_CO2_NT, TEN_RG
      FROM TMPDUCT ORDER BY IIF(MA_DT = '', 1, 0), MA_DT
      INTO :MA_DT, :TEN_DT, :DANG_DU, :DVT,
           :DU_NO1, :DU_CO1, :DU_NO1_L, :DU_CO1_L, :DU_NO1_NT, :DU_CO1_NT,
           :PS_NO1, :PS_CO1, :PS_NO1_L, :PS_CO1_L, :PS_NO1_NT, :PS_CO1_NT,
           :PS_NO, :PS_CO, :PS_NO_L, :PS_CO_L, :PS_NO_NT, :PS_CO_NT,
           :LK_NO, :LK_CO, :LK_NO_L, :LK_CO_L, :LK_NO_NT, :LK_CO_NT,
           :DU_NO2, :DU_CO2, :DU_NO2_L, :DU_CO2_L, :DU_NO2_NT, :DU_CO2_NT, :TEN_RG
  DO
    SUSPEND;
END^
SET TERM ;^
