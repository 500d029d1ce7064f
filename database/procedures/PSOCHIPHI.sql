-- PSOCHIPHI: the debits of account PTK (with its sub-accounts) in the period (by NGAY_HT), under the
-- filters given, one row per line with its voucher and the object MA_DT of dimension PLOAI (1 the
-- chapter-type-item code, 2 the unit, 3 the target programme, 4 the funding nature, 5 to 7 the
-- debit details 1 to 3; a line without one: the empty code '', as PDUCT names it). Written to
-- TMPSOCHIPHI (the connection's earlier rows deleted first); the form reads the table, so the lines
-- are not sent back: one row, RCOUNT the number of lines, once the table is complete.
SET TERM ^;
CREATE OR ALTER PROCEDURE PSOCHIPHI (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20),
  PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20),
  PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3), PLOAI SMALLINT)
RETURNS (RCOUNT INTEGER)
AS
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
BEGIN
  DELETE FROM TMPSOCHIPHI;
  RCOUNT = 0;
  IF (PTK IS NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  IF (PLOAI IS NULL OR PLOAI NOT BETWEEN 1 AND 7) THEN
    EXCEPTION E_NHOM_SODU 'Cách nhóm số dư không hợp lệ: ' || COALESCE(PLOAI, '');
  D1 = COALESCE(PNGAY1, CAST(PNAM || '-01-01' AS DATE));
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  -- kept inline: 1.22x through PJOURNAL (200k lines)
  INSERT INTO TMPSOCHIPHI (STT_REC, NGAY_CT, NGAY_HT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT, TIEN)
  SELECT H.STT_REC, H.NGAY_CT, H.NGAY_HT, H.SO_CT, H.SO_CTGS, COALESCE(D.NOI_DUNG, H.DIEN_GIAI),
         COALESCE(DECODE(:PLOAI, 1, D.MA_CLK, 2, D.MA_DV, 3, D.MA_CTMT, 4, D.MA_NV, 5, D.MA_NO1,
                         6, D.MA_NO2, 7, D.MA_NO3), ''), D.TIEN
  FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
  WHERE D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK AND H.NGAY_HT BETWEEN :D1 AND :D2
    AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
    AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
    AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV) AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE)
    AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1) AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2)
    AND (:PMA_SO3 IS NULL OR D.MA_NO3 = :PMA_SO3);
  RCOUNT = ROW_COUNT;
  SUSPEND;
END^
SET TERM ;^
