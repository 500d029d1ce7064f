-- PKHOACT: returns nothing; sets KHOACT to PKHOACT (1 lock, 0 unlock) on every voucher of year PNAM
-- whose posting date NGAY_HT lies from PNGAY1 to PNGAY2 (the dates' time of day is ignored),
-- generated vouchers included. Vouchers outside the range keep their state.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKHOACT (PNAM INTEGER, PNGAY1 TIMESTAMP, PNGAY2 TIMESTAMP, PKHOACT SMALLINT)
AS
DECLARE VARIABLE A DATE;
DECLARE VARIABLE B DATE;
DECLARE VARIABLE X INTEGER;
DECLARE VARIABLE D DATE;
DECLARE VARIABLE N DATE;
BEGIN
  A = CAST(PNGAY1 AS DATE);
  B = CAST(PNGAY2 AS DATE);
  -- the trigger's count per voucher is skipped: every voucher of the range ends up in the same
  -- state, so the range's rows are rewritten once below
  BEGIN
    X = RDB$SET_CONTEXT('USER_TRANSACTION', 'PKHOACT', '1');
    UPDATE CTKT_H SET KHOACT = :PKHOACT
      WHERE NAM = :PNAM AND NGAY_HT BETWEEN :A AND :B AND KHOACT IS DISTINCT FROM :PKHOACT;
    X = RDB$SET_CONTEXT('USER_TRANSACTION', 'PKHOACT', NULL);
    WHEN ANY DO
    BEGIN
      X = RDB$SET_CONTEXT('USER_TRANSACTION', 'PKHOACT', NULL);
      EXCEPTION;
    END
  END
  DELETE FROM CTKT_KHOA WHERE NAM_KHOA = :PNAM AND NGAY_HT BETWEEN :A AND :B;
  -- a locked range: a row, uncounted, for each date of it that holds a voucher, found date after
  -- date through the posting-date index (counting them would read every voucher again)
  IF (PKHOACT = 1) THEN
  BEGIN
    D = NULL;
    SELECT FIRST 1 NGAY_HT FROM CTKT_H WHERE NAM = :PNAM AND NGAY_HT BETWEEN :A AND :B AND KHOACT = 1
      ORDER BY NAM, NGAY_HT INTO :D;
    WHILE (D IS NOT NULL) DO
    BEGIN
      INSERT INTO CTKT_KHOA (NAM_KHOA, NGAY_HT, SO) VALUES (:PNAM, :D, NULL);
      N = D;
      D = NULL;
      SELECT FIRST 1 NGAY_HT FROM CTKT_H WHERE NAM = :PNAM AND NGAY_HT > :N AND NGAY_HT <= :B AND KHOACT = 1
        ORDER BY NAM, NGAY_HT INTO :D;
    END
  END
END^
SET TERM ;^
