-- PKHOACT: returns nothing; sets KHOACT to PKHOACT (1 lock, 0 unlock) on every voucher of year PNAM
-- whose posting date NGAY_HT lies from PNGAY1 to PNGAY2 (the dates' time of day is ignored),
-- generated vouchers included. Vouchers outside the range keep their state.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKHOACT (PNAM INTEGER, PNGAY1 TIMESTAMP, PNGAY2 TIMESTAMP, PKHOACT SMALLINT)
AS
BEGIN
  UPDATE CTKT_H SET KHOACT = :PKHOACT
    WHERE NAM = :PNAM AND NGAY_HT BETWEEN CAST(:PNGAY1 AS DATE) AND CAST(:PNGAY2 AS DATE)
      AND KHOACT IS DISTINCT FROM :PKHOACT;
END^
SET TERM ;^
