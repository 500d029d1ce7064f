-- PNGAYKHOA: one row, NGAY_KHOA = the latest posting date of a locked voucher of year PNAM (NULL when
-- nothing is locked). Nothing may be posted or changed on or before it.
SET TERM ^;
CREATE OR ALTER PROCEDURE PNGAYKHOA (PNAM INTEGER)
RETURNS (NGAY_KHOA DATE)
AS
BEGIN
  NGAY_KHOA = NULL;
  SELECT FIRST 1 NGAY_HT FROM CTKT_H WHERE NAM = :PNAM AND KHOACT = 1
    ORDER BY NAM DESC, KHOACT DESC, NGAY_HT DESC INTO :NGAY_KHOA;
  SUSPEND;
END^
SET TERM ;^
