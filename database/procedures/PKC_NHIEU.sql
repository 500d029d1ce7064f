-- PKC_NHIEU: one row, NHIEU = 1 when the accounts beginning with PTK hold at least 2 000 lines in year
-- PNAM (debit and credit together), else 0. It reads at most that many lines: the runs use it to
-- choose between reading the balances of their accounts one at a time and in one pass over the year.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKC_NHIEU (PNAM INTEGER, PTK VARCHAR(8))
RETURNS (NHIEU SMALLINT)
AS
DECLARE VARIABLE N INTEGER;
BEGIN
  SELECT COUNT(*) FROM (SELECT FIRST 2000 1 AS X FROM CTKT_D D WHERE D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK
                        UNION ALL
                        SELECT FIRST 2000 1 FROM CTKT_D D WHERE D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK) X
    INTO :N;
  NHIEU = IIF(N >= 2000, 1, 0);
  SUSPEND;
END^
SET TERM ;^
