-- PKCDUKP2: the budget-fund balances carried to the next year: the value for the whole of year PNAM
-- of line PMA_COT of report PMA_BC (PMF021), per chapter-type-item (PINMA_CLK 1) and first, second
-- and third detail (PINMA_SO1..3 1) as the flags ask; a code not asked for is NULL. TK (PINTK 1) is
-- the fund the balance is of: the first account whose 01/01 balance the report's lines take (DNC,
-- 461211 for F021A), else the account the report kind is kept for (DMMAUBC.TK). The line is
-- evaluated over the report's accounts as a whole, so it is one figure per group, not one per
-- account. Groups whose amount is zero are left out.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKCDUKP2 (
  PNAM INTEGER, PMA_BC VARCHAR(20), PMA_COT VARCHAR(20), PINTK SMALLINT, PINMA_SO1 SMALLINT,
  PINMA_SO2 SMALLINT, PINMA_SO3 SMALLINT, PINMA_CLK SMALLINT)
RETURNS (TK VARCHAR(100), MA_CLK VARCHAR(20), MA_SO1 VARCHAR(20), MA_SO2 VARCHAR(20), MA_SO3 VARCHAR(20),
         TIEN NUMERIC(18,4))
AS
DECLARE VARIABLE NH VARCHAR(200) = '';
DECLARE VARIABLE T VARCHAR(500);
DECLARE VARIABLE P INTEGER;
BEGIN
  IF (PINMA_SO1 = 1) THEN NH = NH || ',MA_SO1';
  IF (PINMA_SO2 = 1) THEN NH = NH || ',MA_SO2';
  IF (PINMA_SO3 = 1) THEN NH = NH || ',MA_SO3';
  IF (PINMA_CLK = 1) THEN NH = NH || ',MA_CLK';
  NH = NULLIF(SUBSTRING(NH FROM 2), '');
  TK = NULL;
  IF (PINTK = 1) THEN
  BEGIN
    T = NULL;
    SELECT FIRST 1 UPPER(REPLACE(TK, ' ', '')) FROM MF021
      WHERE MA_BC = :PMA_BC AND POSITION('DNC:' IN UPPER(REPLACE(COALESCE(TK, ''), ' ', ''))) > 0
      ORDER BY MA_COT INTO :T;
    IF (T IS NOT NULL) THEN
    BEGIN
      T = SUBSTRING(T FROM POSITION('DNC:' IN T) + 4);
      P = POSITION(';' IN T);
      IF (P > 0) THEN T = LEFT(T, P - 1);
      P = POSITION(',' IN T);
      IF (P > 0) THEN T = LEFT(T, P - 1);
      TK = NULLIF(T, '');
    END
    IF (TK IS NULL) THEN
      SELECT NULLIF(TRIM(TK), '') FROM DMMAUBC WHERE MA_BC = :PMA_BC INTO :TK;
  END
  FOR SELECT MA_CLK, MA_SO1, MA_SO2, MA_SO3, SUM(TIEN)
      FROM PMF021(:PNAM, CAST(:PNAM || '-01-01' AS DATE), CAST(:PNAM || '-12-31' AS DATE), :PMA_BC, :NH, NULL,
                  NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, :PMA_COT)
      WHERE MA_COT = :PMA_COT
      GROUP BY 1, 2, 3, 4
      HAVING SUM(TIEN) <> 0
      ORDER BY 1, 2, 3, 4
      INTO :MA_CLK, :MA_SO1, :MA_SO2, :MA_SO3, :TIEN
  DO
    SUSPEND;
END^
SET TERM ;^
