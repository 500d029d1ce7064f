-- PCHUAGTGC: spending of year PNAM not yet recorded as budget expenditure, per spending account (661,
-- 662, 663, 664, 241, either spelling; those beginning with PTK, every one when NULL) and combination of codes at 31/12: CHUA the amount (the 01/01
-- rows flagged 'C', plus the year's lines entered as not recorded, CHUA_GTGC 'C', that no recording
-- run has taken since, GTGC not 'C'; debit adds, credit takes off), CO_CO 1 for every combination that
-- holds a flag at all. The carry-over and the year transfer keep this part apart.
SET TERM ^;
CREATE OR ALTER PROCEDURE PCHUAGTGC (PNAM INTEGER, PTK VARCHAR(8))
RETURNS (
  TK VARCHAR(8), MA_CLK VARCHAR(20), MA_DV VARCHAR(20), MA_CTMT VARCHAR(20), MA_NV VARCHAR(20),
  MA_SO1 VARCHAR(20), MA_SO2 VARCHAR(20), MA_SO3 VARCHAR(20), MA_TTE VARCHAR(3),
  CHUA NUMERIC(18,4), CO_CO SMALLINT)
AS
DECLARE VARIABLE P VARCHAR(8);
BEGIN
  -- a prefix that already lies outside the spending accounts has nothing to read; the account
  -- filter goes through the journal's account indexes ('' takes every account)
  P = IIF(PTK STARTING WITH 'N', SUBSTRING(PTK FROM 2), PTK);
  IF (CHAR_LENGTH(P) >= 3 AND POSITION(LEFT(P, 3) || ';' IN '661;662;663;664;241;') = 0) THEN EXIT;
  FOR SELECT X.TK, X.MA_CLK, X.MA_DV, X.MA_CTMT, X.MA_NV, X.S1, X.S2, X.S3, X.MA_TTE, SUM(X.U), MAX(X.F)
    FROM (
      SELECT O.TK, O.MA_CLK, O.MA_DV, O.MA_CTMT, O.MA_NV, O.MA_SO1 AS S1, O.MA_SO2 AS S2, O.MA_SO3 AS S3,
             O.MA_TTE, IIF(O.CHUA_GTGC = 'C', O.DU, 0) AS U, 1 AS F
        FROM VSODUDAU O WHERE O.NAM = :PNAM AND O.CHUA_GTGC IS NOT NULL
          AND O.TK STARTING WITH COALESCE(:PTK, '')
      UNION ALL
      SELECT D.TK_NO, D.MA_CLK, D.MA_DV, D.MA_CTMT, D.MA_NV, D.MA_NO1, D.MA_NO2, D.MA_NO3, D.MA_TTE,
             IIF(D.CHUA_GTGC = 'C' AND D.GTGC IS DISTINCT FROM 'C', D.TIEN, 0), 1
        FROM CTKT_D D WHERE D.NAM = :PNAM AND D.CHUA_GTGC IS NOT NULL
          AND D.TK_NO STARTING WITH COALESCE(:PTK, '')
      UNION ALL
      SELECT D.TK_CO, D.MA_CLK, D.MA_DV, D.MA_CTMT, D.MA_NV, D.MA_CO1, D.MA_CO2, D.MA_CO3, D.MA_TTE,
             IIF(D.CHUA_GTGC = 'C' AND D.GTGC IS DISTINCT FROM 'C', -D.TIEN, 0), 1
        FROM CTKT_D D WHERE D.NAM = :PNAM AND D.CHUA_GTGC IS NOT NULL
          AND D.TK_CO STARTING WITH COALESCE(:PTK, '')) X
    WHERE POSITION(LEFT(IIF(X.TK STARTING WITH 'N', SUBSTRING(X.TK FROM 2), X.TK), 3) || ';' IN
                   '661;662;663;664;241;') > 0
    GROUP BY X.TK, X.MA_CLK, X.MA_DV, X.MA_CTMT, X.MA_NV, X.S1, X.S2, X.S3, X.MA_TTE
    INTO :TK, :MA_CLK, :MA_DV, :MA_CTMT, :MA_NV, :MA_SO1, :MA_SO2, :MA_SO3, :MA_TTE, :CHUA, :CO_CO
  DO
    SUSPEND;
END^
SET TERM ;^
