-- PF0271: the fee report PMA_BC (lines 01 to 12 of MF021) per revenue item of group NHOM_MUCT into
-- TMPF0271 (emptied first) as COT01..COT12, in the item's path: a code longer than four characters
-- is sub-item (its first four) and section (TIET, the rest); MUC the sub-item's heading (FMUC),
-- TIEU_NHOM its sub-group (DM.NHOM_TN), NHOM that sub-group's group (its MA_HIEU1 in group
-- NHOM_NTN, else the sub-group itself). Amounts without an item have an empty path. One row,
-- RCOUNT the number of rows written.
SET TERM ^;
CREATE OR ALTER PROCEDURE PF0271 (
  PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20), PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20))
RETURNS (RCOUNT INTEGER)
AS
DECLARE VARIABLE G VARCHAR(2);
DECLARE VARIABLE GN VARCHAR(2);
BEGIN
  DELETE FROM TMPF0271;
  SELECT VARVALUE FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'NHOM_MUCT' INTO :G;
  SELECT VARVALUE FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'NHOM_NTN' INTO :GN;
  INSERT INTO TMPF0271 (TIEU_MUC, TIET, COT01, COT02, COT03, COT04, COT05, COT06, COT07, COT08, COT09, COT10,
                        COT11, COT12)
  SELECT IIF(CHAR_LENGTH(X.MA_DT) > 4, LEFT(X.MA_DT, 4), X.MA_DT),
         IIF(CHAR_LENGTH(X.MA_DT) > 4, SUBSTRING(X.MA_DT FROM 5), NULL),
         SUM(IIF(X.MA_COT = '01', X.TIEN, 0)), SUM(IIF(X.MA_COT = '02', X.TIEN, 0)),
         SUM(IIF(X.MA_COT = '03', X.TIEN, 0)), SUM(IIF(X.MA_COT = '04', X.TIEN, 0)),
         SUM(IIF(X.MA_COT = '05', X.TIEN, 0)), SUM(IIF(X.MA_COT = '06', X.TIEN, 0)),
         SUM(IIF(X.MA_COT = '07', X.TIEN, 0)), SUM(IIF(X.MA_COT = '08', X.TIEN, 0)),
         SUM(IIF(X.MA_COT = '09', X.TIEN, 0)), SUM(IIF(X.MA_COT = '10', X.TIEN, 0)),
         SUM(IIF(X.MA_COT = '11', X.TIEN, 0)), SUM(IIF(X.MA_COT = '12', X.TIEN, 0))
  FROM PMF021(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, 'MA_DT', :G, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV,
              :PMA_SO1, :PMA_SO2) X
  GROUP BY X.MA_DT
  HAVING SUM(ABS(X.TIEN)) <> 0;
  UPDATE TMPF0271 T SET MUC = FMUC(:PNAM, :G, T.TIEU_MUC),
                        TIEU_NHOM = (SELECT NULLIF(TRIM(D.NHOM_TN), '') FROM DM D
                                     WHERE D.NAM = :PNAM AND D.STT_NH = :G AND D.MA_HIEU = T.TIEU_MUC)
    WHERE T.TIEU_MUC IS NOT NULL;
  UPDATE TMPF0271 T SET NHOM = COALESCE((SELECT NULLIF(TRIM(D.MA_HIEU1), '') FROM DM D
                                         WHERE D.NAM = :PNAM AND D.STT_NH = :GN AND D.MA_HIEU = T.TIEU_NHOM),
                                        T.TIEU_NHOM)
    WHERE T.TIEU_NHOM IS NOT NULL;
  SELECT COUNT(*) FROM TMPF0271 INTO :RCOUNT;
  SUSPEND;
END^
SET TERM ;^
