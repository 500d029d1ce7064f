-- PKHOADEM: returns nothing; recounts CTKT_KHOA (the locked vouchers of every year per posting
-- date) from the vouchers themselves. The structure check runs it, so a database that gains the
-- table keeps the locks its vouchers already carry.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKHOADEM
AS
BEGIN
  DELETE FROM CTKT_KHOA;
  INSERT INTO CTKT_KHOA (NAM_KHOA, NGAY_HT, SO)
    SELECT NAM, NGAY_HT, COUNT(*) FROM CTKT_H WHERE KHOACT = 1 AND NGAY_HT IS NOT NULL
      GROUP BY NAM, NGAY_HT;
END^
SET TERM ;^
