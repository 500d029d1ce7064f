-- PKC_TYLE: one row, R = PBASE x PTY_LE / 100 rounded to whole units (halves away from zero). The
-- product of the two decimals would carry six decimal places in 64 bits and overflow from about
-- 10^11; in whole numbers split as below it is exact for bases up to 10^12 with ratios of four
-- decimals (and up to 9 x 10^14 with whole ratios). Beyond that Firebird reports the overflow.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKC_TYLE (PBASE NUMERIC(18,2), PTY_LE NUMERIC(18,4))
RETURNS (R NUMERIC(18,2))
AS
DECLARE VARIABLE X BIGINT;
DECLARE VARIABLE HI BIGINT;
DECLARE VARIABLE LO BIGINT;
DECLARE VARIABLE A BIGINT;
DECLARE VARIABLE Q BIGINT;
DECLARE VARIABLE NUM BIGINT;
BEGIN
  -- base in hundredths X, ratio as whole percent HI and ten-thousandths LO:
  -- base x ratio / 100 = (X x HI x 10^4 + X x LO) / 10^8
  X = CAST(ABS(COALESCE(PBASE, 0)) * 100 AS BIGINT);
  HI = TRUNC(ABS(COALESCE(PTY_LE, 0)));
  LO = CAST((ABS(COALESCE(PTY_LE, 0)) - HI) * 10000 AS BIGINT);
  A = X * HI;
  Q = A / 10000;
  NUM = MOD(A, 10000) * 10000 + X * LO;
  Q = Q + NUM / 100000000;
  IF (MOD(NUM, 100000000) * 2 >= 100000000) THEN Q = Q + 1;
  R = IIF(SIGN(COALESCE(PBASE, 0)) * SIGN(COALESCE(PTY_LE, 0)) < 0, -Q, Q);
  SUSPEND;
END^
SET TERM ;^
