-- PCHECKKHOA: returns nothing; raises E_KHOA_SO "Đã khóa sổ đến ngày dd/mm/yyyy" when PNGAY lies
-- on or before the latest locked posting date of year PNAM (PNGAYKHOA). Every run that writes or
-- deletes vouchers of a date calls it first.
SET TERM ^;
CREATE OR ALTER PROCEDURE PCHECKKHOA (PNAM INTEGER, PNGAY DATE)
AS
DECLARE VARIABLE D DATE;
BEGIN
  SELECT NGAY_KHOA FROM PNGAYKHOA(:PNAM) INTO :D;
  IF (D IS NOT NULL AND PNGAY IS NOT NULL AND PNGAY <= D) THEN
    EXCEPTION E_KHOA_SO 'Đã khóa sổ đến ngày ' || LPAD(EXTRACT(DAY FROM D), 2, '0') || '/' ||
      LPAD(EXTRACT(MONTH FROM D), 2, '0') || '/' || EXTRACT(YEAR FROM D);
END^
SET TERM ;^
