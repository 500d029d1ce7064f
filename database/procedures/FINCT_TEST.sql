-- FINCT_TEST: which budget-withdrawal form a voucher line calls for, 1 to 8, or 0 for none. The
-- credit side says the source: 1-2 an estimate withdrawal (4612x1, 462121, 462122, any 462xxx),
-- 3-4 an order to pay (441), 5-8 an advance (3361, 33621, 33622; 33623 the C3-01 form); odd numbers
-- are cash withdrawals (debit 1111), even numbers every other debit. In pairs: 1/3 and 2/4 are the
-- C2-02 and C3-01 forms of the estimate, 5/7 and 6/8 those of the advance.
SET TERM ^;
CREATE OR ALTER FUNCTION FINCT_TEST (TK_NO VARCHAR(8), TK_CO VARCHAR(8)) RETURNS SMALLINT
AS
DECLARE VARIABLE C6 VARCHAR(6);
DECLARE VARIABLE CASH SMALLINT;
BEGIN
  C6 = SUBSTRING(COALESCE(TK_CO, '') FROM 1 FOR 6);
  CASH = IIF(SUBSTRING(COALESCE(TK_NO, '') FROM 1 FOR 4) = '1111', 1, 0);
  IF (C6 SIMILAR TO '4612_1|462121|462122|462___') THEN
    RETURN IIF(CASH = 1, 1, 3);
  IF (SUBSTRING(C6 FROM 1 FOR 3) = '441') THEN
    RETURN IIF(CASH = 1, 2, 4);
  IF (SUBSTRING(C6 FROM 1 FOR 4) = '3361' OR SUBSTRING(C6 FROM 1 FOR 5) IN ('33621', '33622')) THEN
    RETURN IIF(CASH = 1, 5, 7);
  IF (SUBSTRING(C6 FROM 1 FOR 5) = '33623') THEN
    RETURN IIF(CASH = 1, 6, 8);
  RETURN 0;
END^
SET TERM ;^
