-- PKC_TYLE: one row, R = PBASE x PTY_LE / 100 rounded to whole units (halves away from zero), the
-- base taken with the four decimals of the journal. The product of the two decimals would carry eight
-- decimal places in 64 bits and overflow from about 10^10; in whole numbers split as below it is exact
-- while the whole part of the base times the ratio's whole percent, and times its ten-thousandths,
-- stays within 64 bits (bases up to 10^14 with ratios below 100 of four decimals). Beyond that
-- Firebird reports the overflow.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKC_TYLE (PBASE NUMERIC(18,4), PTY_LE NUMERIC(18,4))
RETURNS (R NUMERIC(18,2))
AS
DECLARE VARIABLE BH BIGINT;
DECLARE VARIABLE BL BIGINT;
DECLARE VARIABLE HI BIGINT;
DECLARE VARIABLE LO BIGINT;
DECLARE VARIABLE A BIGINT;
DECLARE VARIABLE M BIGINT;
DECLARE VARIABLE Q BIGINT;
DECLARE VARIABLE NUM BIGINT;
BEGIN
  -- base as whole units BH and ten-thousandths BL, ratio as whole percent HI and ten-thousandths LO:
  -- base x ratio / 100 = (BH x HI x 10^8 + (BH x LO + BL x HI) x 10^4 + BL x LO) / 10^10
  BH = TRUNC(ABS(COALESCE(PBASE, 0)));
  BL = CAST((ABS(COALESCE(PBASE, 0)) - BH) * 10000 AS BIGINT);
  HI = TRUNC(ABS(COALESCE(PTY_LE, 0)));
  LO = CAST((ABS(COALESCE(PTY_LE, 0)) - HI) * 10000 AS BIGINT);
  A = BH * HI;
  M = BH * LO + BL * HI;
  Q = A / 100 + M / 1000000;
  NUM = MOD(A, 100) * 100000000 + MOD(M, 1000000) * 10000 + BL * LO;
  Q = Q + NUM / 10000000000;
  IF (MOD(NUM, 10000000000) * 2 >= 10000000000) THEN Q = Q + 1;
  R = IIF(SIGN(COALESCE(PBASE, 0)) * SIGN(COALESCE(PTY_LE, 0)) < 0, -Q, Q);
  SUSPEND;
END^
SET TERM ;^
