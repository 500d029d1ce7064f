-- PKC_NHOM: one row, NHOM = the grouping the balance engine is asked for when a run needs the
-- balances of the accounts beginning with PTK in year PNAM per account and combination of codes:
-- TK and only those of MA_SO1..3, MA_DV, MA_CLK, MA_CTMT, MA_NV (and MA_TTE when PTTE is 1) that an
-- opening row or a line of those accounts carries (with PTK NULL: of every account). A code nobody carries comes back NULL either
-- way, and every column the engine does not sort on spares it a wide sort.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKC_NHOM (PNAM INTEGER, PTK VARCHAR(8), PTTE SMALLINT)
RETURNS (NHOM VARCHAR(200))
AS
DECLARE VARIABLE F1 SMALLINT;
DECLARE VARIABLE F2 SMALLINT;
DECLARE VARIABLE F3 SMALLINT;
DECLARE VARIABLE FDV SMALLINT;
DECLARE VARIABLE FCLK SMALLINT;
DECLARE VARIABLE FCTMT SMALLINT;
DECLARE VARIABLE FNV SMALLINT;
DECLARE VARIABLE FTTE SMALLINT;
BEGIN
  -- one pass over the lines, no sort: an account's through its two account indexes
  IF (PTK IS NULL) THEN
    SELECT MAX(IIF(S1 IS NULL, 0, 1)), MAX(IIF(S2 IS NULL, 0, 1)), MAX(IIF(S3 IS NULL, 0, 1)),
           MAX(IIF(DV IS NULL, 0, 1)), MAX(IIF(CLK IS NULL, 0, 1)), MAX(IIF(CTMT IS NULL, 0, 1)),
           MAX(IIF(NV IS NULL, 0, 1)), MAX(IIF(TTE IS NULL, 0, 1))
      FROM (SELECT COALESCE(D.MA_NO1, D.MA_CO1) AS S1, COALESCE(D.MA_NO2, D.MA_CO2) AS S2,
                   COALESCE(D.MA_NO3, D.MA_CO3) AS S3, D.MA_DV AS DV, D.MA_CLK AS CLK, D.MA_CTMT AS CTMT,
                   D.MA_NV AS NV, D.MA_TTE AS TTE
              FROM CTKT_D D WHERE D.NAM = :PNAM
            UNION ALL
            SELECT O.MA_SO1, O.MA_SO2, O.MA_SO3, O.MA_DV, O.MA_CLK, O.MA_CTMT, O.MA_NV, O.MA_TTE
              FROM VSODUDAU O WHERE O.NAM = :PNAM) X
      INTO :F1, :F2, :F3, :FDV, :FCLK, :FCTMT, :FNV, :FTTE;
  ELSE
    SELECT MAX(IIF(S1 IS NULL, 0, 1)), MAX(IIF(S2 IS NULL, 0, 1)), MAX(IIF(S3 IS NULL, 0, 1)),
           MAX(IIF(DV IS NULL, 0, 1)), MAX(IIF(CLK IS NULL, 0, 1)), MAX(IIF(CTMT IS NULL, 0, 1)),
           MAX(IIF(NV IS NULL, 0, 1)), MAX(IIF(TTE IS NULL, 0, 1))
      FROM (SELECT D.MA_NO1 AS S1, D.MA_NO2 AS S2, D.MA_NO3 AS S3, D.MA_DV AS DV, D.MA_CLK AS CLK,
                   D.MA_CTMT AS CTMT, D.MA_NV AS NV, D.MA_TTE AS TTE
              FROM CTKT_D D WHERE D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK
            UNION ALL
            SELECT D.MA_CO1, D.MA_CO2, D.MA_CO3, D.MA_DV, D.MA_CLK, D.MA_CTMT, D.MA_NV, D.MA_TTE
              FROM CTKT_D D WHERE D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK
            UNION ALL
            SELECT O.MA_SO1, O.MA_SO2, O.MA_SO3, O.MA_DV, O.MA_CLK, O.MA_CTMT, O.MA_NV, O.MA_TTE
              FROM VSODUDAU O WHERE O.NAM = :PNAM AND O.TK STARTING WITH :PTK) X
      INTO :F1, :F2, :F3, :FDV, :FCLK, :FCTMT, :FNV, :FTTE;
  NHOM = 'TK';
  IF (F1 = 1) THEN NHOM = NHOM || ',MA_SO1';
  IF (F2 = 1) THEN NHOM = NHOM || ',MA_SO2';
  IF (F3 = 1) THEN NHOM = NHOM || ',MA_SO3';
  IF (FDV = 1) THEN NHOM = NHOM || ',MA_DV';
  IF (FCLK = 1) THEN NHOM = NHOM || ',MA_CLK';
  IF (FCTMT = 1) THEN NHOM = NHOM || ',MA_CTMT';
  IF (FNV = 1) THEN NHOM = NHOM || ',MA_NV';
  IF (FTTE = 1 AND PTTE = 1) THEN NHOM = NHOM || ',MA_TTE';
  SUSPEND;
END^
SET TERM ;^
