-- PBCPL02: revenue and spending per activity (the code of the group of system parameter NHOM_HDSN
-- on the line's side) into TMPBCPL02, under its sector: STT_NGANH/MA_NGANH the activity's
-- STT_NH1/MA_HIEU1 in the catalogue, the activity itself when it has none or is missing from it.
-- DT_ the credits of 511 and 531, CP_ the debits of 631, 635, 661 and 662 (with their
-- sub-accounts); _PS in the period, _LK from 01/01 to PNGAY2, by posting date; closing vouchers
-- (KCP, KCQ) and lines without an activity are left out. Returns the number of rows written.
SET TERM ^;
CREATE OR ALTER PROCEDURE PBCPL02 (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20),
  PMA_SO2 VARCHAR(20))
RETURNS (RCOUNT INTEGER)
AS
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE NH VARCHAR(2);
DECLARE VARIABLE MA VARCHAR(20);
DECLARE VARIABLE TEN VARCHAR(360);
DECLARE VARIABLE G1 VARCHAR(2);
DECLARE VARIABLE M1 VARCHAR(20);
DECLARE VARIABLE DT_PS NUMERIC(18,4);
DECLARE VARIABLE DT_LK NUMERIC(18,4);
DECLARE VARIABLE CP_PS NUMERIC(18,4);
DECLARE VARIABLE CP_LK NUMERIC(18,4);
BEGIN
  DELETE FROM TMPBCPL02;
  RCOUNT = 0;
  Y1 = CAST(PNAM || '-01-01' AS DATE);
  D1 = COALESCE(PNGAY1, Y1);
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  SELECT FIRST 1 TRIM(VARVALUE) FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'NHOM_HDSN' INTO :NH;
  IF (COALESCE(NH, '') = '') THEN
    SELECT FIRST 1 TRIM(VARVALUE) FROM SYSVAR WHERE NAM = 0 AND NAME = 'NHOM_HDSN' INTO :NH;

  FOR SELECT X.MA, SUM(X.DT_PS), SUM(X.DT_LK), SUM(X.CP_PS), SUM(X.CP_LK)
      FROM (SELECT NULLIF(CASE WHEN D.NHOM_CO1 = :NH THEN D.MA_CO1 WHEN D.NHOM_CO2 = :NH THEN D.MA_CO2
                               WHEN D.NHOM_CO3 = :NH THEN D.MA_CO3 END, '') AS MA,
                   IIF(H.NGAY_HT >= :D1, D.TIEN, 0) AS DT_PS, D.TIEN AS DT_LK,
                   CAST(0 AS NUMERIC(18,4)) AS CP_PS, CAST(0 AS NUMERIC(18,4)) AS CP_LK
            FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
            WHERE D.NAM = :PNAM AND (D.TK_CO STARTING WITH '511' OR D.TK_CO STARTING WITH '531')
              AND H.NGAY_HT BETWEEN :Y1 AND :D2 AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
              AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
              AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
              AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
              AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
              AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
              AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
              AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2)
            -- Each side through its account index whatever the statistics say (on those of an empty
            -- year the optimizer walks the year's lines by currency; refreshed, every voucher).
            PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))
            UNION ALL
            SELECT NULLIF(CASE WHEN D.NHOM_NO1 = :NH THEN D.MA_NO1 WHEN D.NHOM_NO2 = :NH THEN D.MA_NO2
                               WHEN D.NHOM_NO3 = :NH THEN D.MA_NO3 END, ''),
                   0, 0, IIF(H.NGAY_HT >= :D1, D.TIEN, 0), D.TIEN
            FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
            WHERE D.NAM = :PNAM AND (D.TK_NO STARTING WITH '631' OR D.TK_NO STARTING WITH '635' OR
                                     D.TK_NO STARTING WITH '661' OR D.TK_NO STARTING WITH '662')
              AND H.NGAY_HT BETWEEN :Y1 AND :D2 AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
              AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
              AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
              AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
              AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
              AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
              AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1)
              AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2)
            PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO),
                       H INDEX (PK_CTKT_H))) X
      WHERE X.MA IS NOT NULL
      GROUP BY X.MA
      INTO :MA, :DT_PS, :DT_LK, :CP_PS, :CP_LK
  DO
  BEGIN
    TEN = NULL; G1 = NULL; M1 = NULL;
    SELECT TEN_HIEU, NULLIF(TRIM(STT_NH1), ''), NULLIF(TRIM(MA_HIEU1), '') FROM DM
      WHERE NAM = :PNAM AND STT_NH = :NH AND MA_HIEU = :MA INTO :TEN, :G1, :M1;
    IF (M1 IS NULL) THEN
    BEGIN
      G1 = NH; M1 = MA;
    END
    ELSE IF (G1 IS NULL) THEN
      SELECT NULLIF(TRIM(STT_ME), '') FROM DMNH WHERE NAM = :PNAM AND STT_NH = :NH INTO :G1;
    G1 = COALESCE(G1, NH);
    INSERT INTO TMPBCPL02 (STT_NGANH, MA_NGANH, MA_HD, TEN_HD, DT_PS, DT_LK, CP_PS, CP_LK)
      VALUES (:G1, :M1, :MA, :TEN, :DT_PS, :DT_LK, :CP_PS, :CP_LK);
    RCOUNT = RCOUNT + 1;
  END
  SUSPEND;
END^
SET TERM ;^
