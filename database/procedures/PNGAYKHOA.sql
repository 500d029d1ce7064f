-- PNGAYKHOA: one row, NGAY_KHOA = the latest posting date NGAY_HT of the locked vouchers
-- (KHOACT = 1) of year PNAM, or NULL when nothing is locked. Read from CTKT_KHOA (a row
-- only for a date holding a locked voucher).
SET TERM ^;
CREATE OR ALTER PROCEDURE PNGAYKHOA (PNAM INTEGER)
RETURNS (NGAY_KHOA DATE)
AS
BEGIN
  NGAY_KHOA = NULL;
  SELECT FIRST 1 K.NGAY_HT FROM CTKT_KHOA K
    WHERE K.NAM_KHOA = :PNAM
    ORDER BY K.NAM_KHOA DESC, K.NGAY_HT DESC
    INTO :NGAY_KHOA;
  SUSPEND;
END^
SET TERM ;^
