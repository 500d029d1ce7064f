-- PCDTK2: the trial balance: for the period PNGAY1..PNGAY2 of year PNAM and the filters given (NULL:
-- no filter), one row per account of the chart that has figures, from PSODUTKCAY: the balance at
-- PNGAY1 (DU_NO1/DU_CO1), the period's turnover (PS_NO/PS_CO), the turnover from 01/01 (LK_NO/LK_CO)
-- and the balance at PNGAY2 (DU_NO2/DU_CO2), in money and in foreign currency (_NT, NULL where
-- several currencies meet), with the account's name, kind (LOAI_TK), balance side (DANG_DU, the
-- chart's TK_DU_NCL) and place (TRONG_BANG 1 on the balance sheet, 2 off it). BAC_TK is the level of
-- the code counted without the leading N of an off-balance account (N008 level 1, N0081 level 2).
-- In account order.
SET TERM ^;
CREATE OR ALTER PROCEDURE PCDTK2 (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20) DEFAULT NULL)
RETURNS (
  TK VARCHAR(8), TEN_TK VARCHAR(100), BAC_TK INTEGER, TRONG_BANG INTEGER, LOAI_TK CHAR(1), DANG_DU CHAR(1),
  DU_NO1 NUMERIC(18,4), DU_CO1 NUMERIC(18,4), PS_NO NUMERIC(18,4), PS_CO NUMERIC(18,4),
  LK_NO NUMERIC(18,4), LK_CO NUMERIC(18,4), DU_NO2 NUMERIC(18,4), DU_CO2 NUMERIC(18,4),
  DU_NO1_NT NUMERIC(18,4), DU_CO1_NT NUMERIC(18,4), PS_NO_NT NUMERIC(18,4), PS_CO_NT NUMERIC(18,4),
  LK_NO_NT NUMERIC(18,4), LK_CO_NT NUMERIC(18,4), DU_NO2_NT NUMERIC(18,4), DU_CO2_NT NUMERIC(18,4))
AS
BEGIN
  FOR SELECT TK, TEN_TK, TRONG_BANG, LOAI_TK, DANG_DU, DU_NO1, DU_CO1, PS_NO, PS_CO, LK_NO, LK_CO, DU_NO2,
             DU_CO2, DU_NO1_NT, DU_CO1_NT, PS_NO_NT, PS_CO_NT, LK_NO_NT, LK_CO_NT, DU_NO2_NT, DU_CO2_NT
      FROM PSODUTKCAY(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, NULL)
      INTO :TK, :TEN_TK, :TRONG_BANG, :LOAI_TK, :DANG_DU, :DU_NO1, :DU_CO1, :PS_NO, :PS_CO, :LK_NO, :LK_CO,
           :DU_NO2, :DU_CO2, :DU_NO1_NT, :DU_CO1_NT, :PS_NO_NT, :PS_CO_NT, :LK_NO_NT, :LK_CO_NT, :DU_NO2_NT,
           :DU_CO2_NT
  DO
  BEGIN
    BAC_TK = CHAR_LENGTH(IIF(TK STARTING WITH 'N', SUBSTRING(TK FROM 2), TK)) - 2;
    SUSPEND;
  END
END^
SET TERM ;^
