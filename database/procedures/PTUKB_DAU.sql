-- PTUKB_DAU: one row, the setting both treasury advance procedures start from: Y1 the first day of
-- year PNAM, D1..D2 the period (never before 01/01; to 31/12 where PNGAY2 is not given) and G the
-- item group (the system parameter NHOM_MUCC, '11' when it is not set).
SET TERM ^;
CREATE OR ALTER PROCEDURE PTUKB_DAU (PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE)
RETURNS (Y1 DATE, D1 DATE, D2 DATE, G VARCHAR(2))
AS
BEGIN
  Y1 = CAST(PNAM || '-01-01' AS DATE);
  D1 = COALESCE(PNGAY1, Y1);
  IF (D1 < Y1) THEN D1 = Y1;
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  G = NULL;
  SELECT TRIM(VARVALUE) FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'NHOM_MUCC' INTO :G;
  G = COALESCE(NULLIF(G, ''), '11');
  SUSPEND;
END^
SET TERM ;^
