-- SOCT2N: one row, SO_CTN = the number by which voucher numbers are compared: the first run of
-- digits of PSO_CT (its first 18 digits when longer), or 0 when it has none ("PC001" -> 1,
-- "12A3" -> 12, blank -> 0).
SET TERM ^;
CREATE OR ALTER PROCEDURE SOCT2N (PSO_CT VARCHAR(30))
RETURNS (SO_CTN BIGINT)
AS
DECLARE VARIABLE I INTEGER = 1;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE C CHAR(1);
DECLARE VARIABLE DIGITS VARCHAR(18) = '';
BEGIN
  N = CHAR_LENGTH(COALESCE(PSO_CT, ''));
  WHILE (I <= N) DO
  BEGIN
    C = SUBSTRING(PSO_CT FROM I FOR 1);
    IF (C BETWEEN '0' AND '9') THEN
    BEGIN
      IF (CHAR_LENGTH(DIGITS) < 18) THEN DIGITS = DIGITS || C;
    END
    ELSE IF (DIGITS <> '') THEN
      LEAVE;
    I = I + 1;
  END
  SO_CTN = IIF(DIGITS = '', 0, CAST(DIGITS AS BIGINT));
  SUSPEND;
END^
SET TERM ;^
