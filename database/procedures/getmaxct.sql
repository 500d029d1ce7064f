-- getmaxct: one row, MAXSO_CT = the highest voucher number (SO_CT read as a whole number; numbers
-- that are not all digits are skipped) of voucher type PMA_CT (every type when NULL) in year PNAM of
-- the journal table PCT, or NULL when there is none. PCT must name a journal table; anything else
-- raises E_BANG_CHUNG_TU. The table name only selects among fixed queries, it never becomes SQL text.
SET TERM ^;
CREATE OR ALTER PROCEDURE GETMAXCT (PNAM INTEGER, PCT VARCHAR(63), PMA_CT VARCHAR(3))
RETURNS (MAXSO_CT BIGINT)
AS
DECLARE VARIABLE PAD VARCHAR(10);
BEGIN
  IF (UPPER(TRIM(COALESCE(PCT, ''))) <> 'CTKT_H') THEN
    EXCEPTION E_BANG_CHUNG_TU;
  -- The numbers padded with zeros to the column's width order as whole numbers do, so the largest
  -- padded number is found without testing each one's text; when it is all digits (and not only the
  -- padding of an empty number) it is the answer, else every number is tested.
  IF (PMA_CT IS NULL) THEN
    SELECT MAX(LPAD(TRIM(H.SO_CT), 10, '0')) FROM CTKT_H H WHERE H.NAM = :PNAM INTO :PAD;
  ELSE
    SELECT MAX(LPAD(TRIM(H.SO_CT), 10, '0')) FROM CTKT_H H WHERE H.NAM = :PNAM AND H.MA_CT = :PMA_CT
      INTO :PAD;
  IF (PAD SIMILAR TO '[0-9]{10}' AND PAD <> '0000000000') THEN
    MAXSO_CT = CAST(PAD AS BIGINT);
  ELSE IF (PAD IS NOT NULL) THEN
  BEGIN
    -- one type reads only its own vouchers through the index on (NAM, MA_CT, SO_CT)
    IF (PMA_CT IS NULL) THEN
      SELECT MAX(CAST(TRIM(H.SO_CT) AS BIGINT)) FROM CTKT_H H
        WHERE H.NAM = :PNAM AND TRIM(H.SO_CT) SIMILAR TO '[0-9]{1,18}'
        INTO :MAXSO_CT;
    ELSE
      SELECT MAX(CAST(TRIM(H.SO_CT) AS BIGINT)) FROM CTKT_H H
        WHERE H.NAM = :PNAM AND H.MA_CT = :PMA_CT AND TRIM(H.SO_CT) SIMILAR TO '[0-9]{1,18}'
        INTO :MAXSO_CT;
  END
  SUSPEND;
END^
SET TERM ;^
