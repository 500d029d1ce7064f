-- PSOKP_DAU: one row, the setting the estimate and funding books start from: TK the account of book
-- PMA_BC in DMMAUBC (trimmed; NULL when the book has none), Y1 the first day of year PNAM, D1..D2
-- the period (from 01/01 and to 31/12 where a bound is not given) and G the item group (the system
-- parameter NHOM_MUCC).
SET TERM ^;
CREATE OR ALTER PROCEDURE PSOKP_DAU (PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20))
RETURNS (TK VARCHAR(100), Y1 DATE, D1 DATE, D2 DATE, G VARCHAR(2))
AS
BEGIN
  TK = NULL; G = NULL;
  SELECT TRIM(TK) FROM DMMAUBC WHERE MA_BC = :PMA_BC INTO :TK;
  Y1 = CAST(PNAM || '-01-01' AS DATE);
  D1 = COALESCE(PNGAY1, Y1);
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  SELECT VARVALUE FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'NHOM_MUCC' INTO :G;
  SUSPEND;
END^
SET TERM ;^
