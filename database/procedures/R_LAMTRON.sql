-- R_LAMTRON: X rounded to the nearest multiple of P (1: whole đồng, 100, 1000), halves away from
-- zero. Every figure the payroll runs store is rounded once, by this function.
SET TERM ^;
CREATE OR ALTER FUNCTION R_LAMTRON (X NUMERIC(18,6), P INTEGER) RETURNS NUMERIC(18,2)
AS
BEGIN
  IF (X IS NULL) THEN
    RETURN 0;
  IF (P IS NULL OR P <= 1) THEN
    RETURN ROUND(X, 0);
  -- the quotient keeps 6 decimals, enough to tell a half from more or less than one
  RETURN ROUND(X / P, 0) * P;
END^
SET TERM ;^
