-- PKHOACT: returns nothing; sets KHOACT to PKHOACT (1 lock, 0 unlock) on every voucher of year PNAM
-- whose posting date NGAY_HT lies from PNGAY1 to PNGAY2 (the dates' time of day is ignored),
-- generated vouchers included. Vouchers outside the range keep their state.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKHOACT (PNAM INTEGER, PNGAY1 TIMESTAMP, PNGAY2 TIMESTAMP, PKHOACT SMALLINT)
AS
DECLARE VARIABLE A DATE;
DECLARE VARIABLE B DATE;
DECLARE VARIABLE X INTEGER;
BEGIN
  A = CAST(PNGAY1 AS DATE);
  B = CAST(PNGAY2 AS DATE);
  -- the trigger's count per voucher is skipped: every voucher of the range ends up in the same
  -- state, so the range's count is rewritten once below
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
  IF (PKHOACT = 1) THEN
    INSERT INTO CTKT_KHOA (NAM_KHOA, NGAY_HT, SO)
      SELECT NAM, NGAY_HT, COUNT(*) FROM CTKT_H WHERE NAM = :PNAM AND NGAY_HT BETWEEN :A AND :B
        GROUP BY NAM, NGAY_HT;
END^
SET TERM ;^
