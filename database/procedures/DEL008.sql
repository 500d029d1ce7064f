-- DEL008: returns nothing. Deletes the 008/009 entries (D08 vouchers a run generated, RECOLD the key
-- of their source voucher) posted in the months PTHANG1..PTHANG2 of year PNAM; with PTK only those
-- with a line on an account beginning with PTK. Takes the year's guard 'PDK008' of the 008/009 run
-- first; a range reaching into the locked period is refused.
SET TERM ^;
CREATE OR ALTER PROCEDURE DEL008 (PNAM INTEGER, PTHANG1 INTEGER, PTHANG2 INTEGER, PTK VARCHAR(8))
AS
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
BEGIN
  IF (PTHANG1 IS NULL OR PTHANG2 IS NULL OR PTHANG1 > PTHANG2 OR PTHANG1 < 1 OR PTHANG2 > 12) THEN
    EXCEPTION E_DONG_CT 'Từ tháng phải nhỏ hơn đến tháng';
  D1 = CAST(PNAM || '-' || PTHANG1 || '-01' AS DATE);
  D2 = DATEADD(-1 DAY TO DATEADD(1 MONTH TO CAST(PNAM || '-' || PTHANG2 || '-01' AS DATE)));
  EXECUTE PROCEDURE PKCGUARD(:PNAM, 'PDK008');
  EXECUTE PROCEDURE PCHECKKHOA(:PNAM, :D1);
  -- the year's D08 vouchers and the range's dates through both indices, so neither the range's other
  -- vouchers nor the year's other D08 are read (with no D08 yet, nothing is read)
  DELETE FROM CTKT_H H
    WHERE H.NAM = :PNAM AND H.MA_CT = 'D08' AND H.RECOLD IS NOT NULL AND H.NGAY_HT BETWEEN :D1 AND :D2
      AND (:PTK IS NULL OR EXISTS (SELECT 1 FROM CTKT_D D WHERE D.STT_REC = H.STT_REC
                                   AND (D.TK_NO STARTING WITH :PTK OR D.TK_CO STARTING WITH :PTK)))
    PLAN (H INDEX (IX_CTKT_H_NAM_CT_SO, IX_CTKT_H_NAM_NGAY_HT));
END^
SET TERM ;^
