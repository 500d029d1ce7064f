-- PDK0082: fills TMPDK0082 under the run tag PIDRD with the candidate lines of the 008/009 entries of
-- the months PTHANG1..PTHANG2 of year PNAM, all ticked, and returns their number (SO_DONG). A
-- candidate is a line of a voucher the user entered (no generating run's RECOLD, not itself a D08)
-- that credits a funding-source account of DK008 (a drawing on the estimate; a negative amount is a
-- correction) or debits one against cash or deposits (111x, 112x: money paid back). TK_HM is the
-- estimate account of the pair; a source with several takes the one ending in 1 for an advance
-- voucher, else the one ending in 2. The source codes are shown in the credit-side columns.
SET TERM ^;
CREATE OR ALTER PROCEDURE PDK0082 (PNAM INTEGER, PTHANG1 INTEGER, PTHANG2 INTEGER, PIDRD VARCHAR(20))
RETURNS (SO_DONG INTEGER)
AS
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE SRC VARCHAR(8);
DECLARE VARIABLE HM VARCHAR(8);
DECLARE VARIABLE HM1 VARCHAR(8);
DECLARE VARIABLE HM2 VARCHAR(8);
BEGIN
  SO_DONG = 0;
  IF (PTHANG1 IS NULL OR PTHANG2 IS NULL OR PTHANG1 > PTHANG2 OR PTHANG1 < 1 OR PTHANG2 > 12) THEN
    EXCEPTION E_DONG_CT 'Từ tháng phải nhỏ hơn đến tháng';
  D1 = CAST(PNAM || '-' || PTHANG1 || '-01' AS DATE);
  D2 = DATEADD(-1 DAY TO DATEADD(1 MONTH TO CAST(PNAM || '-' || PTHANG2 || '-01' AS DATE)));
  DELETE FROM TMPDK0082 WHERE IDRANDOM = :PIDRD;
  IF (PTHANG2 - PTHANG1 < 2) THEN
  BEGIN
    -- a month or two: the months' vouchers through their date index, each one's lines through its key
    -- (a plan of its own, so it does not hang on the index statistics)
    INSERT INTO TMPDK0082 (IDRANDOM, STT_REC0OLD, STT_RECOLD, CHECKDK, TAM_UNG, SO_CT, NGAY_CT, SO_CTGS, MA_CLK,
                           MA_NV, TK_NO, TK_CO, TK_HM, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN,
                           NOI_DUNG)
      SELECT :PIDRD, X.STT_REC0, X.STT_REC, 1, X.TAM_UNG, X.SO_CT, X.NGAY_CT, X.SO_CTGS, X.MA_CLK, X.MA_NV, X.TK_NO,
             X.TK_CO,
             COALESCE((SELECT MIN(K.TK_HM) FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = X.NGUON
                         AND RIGHT(K.TK_HM, 1) = IIF(X.TAM_UNG = 1, '1', '2')),
                      (SELECT MIN(K.TK_HM) FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = X.NGUON)),
             IIF(X.TRA = 0, X.NHOM_CO1, X.NHOM_NO1), IIF(X.TRA = 0, X.MA_CO1, X.MA_NO1),
             IIF(X.TRA = 0, X.NHOM_CO2, X.NHOM_NO2), IIF(X.TRA = 0, X.MA_CO2, X.MA_NO2),
             IIF(X.TRA = 0, X.NHOM_CO3, X.NHOM_NO3), IIF(X.TRA = 0, X.MA_CO3, X.MA_NO3), X.TIEN, X.NOI_DUNG
      FROM (SELECT H.STT_REC, COALESCE(H.TAM_UNG, 0) AS TAM_UNG, H.SO_CT, H.NGAY_CT, H.SO_CTGS,
                   D.STT_REC0, D.MA_CLK, D.MA_NV, D.TK_NO, D.TK_CO, D.TIEN, D.NOI_DUNG, D.NHOM_NO1, D.MA_NO1,
                   D.NHOM_NO2, D.MA_NO2, D.NHOM_NO3, D.MA_NO3, D.NHOM_CO1, D.MA_CO1, D.NHOM_CO2, D.MA_CO2,
                   D.NHOM_CO3, D.MA_CO3,
                   IIF(EXISTS (SELECT 1 FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = D.TK_CO), 0, 1) AS TRA,
                   IIF(EXISTS (SELECT 1 FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = D.TK_CO), D.TK_CO,
                       D.TK_NO) AS NGUON
              FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC
              WHERE H.NAM = :PNAM AND H.NGAY_HT BETWEEN :D1 AND :D2 AND H.RECOLD IS NULL
                AND H.MA_CT IS DISTINCT FROM 'D08'
                AND (EXISTS (SELECT 1 FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = D.TK_CO)
                     OR ((D.TK_CO STARTING WITH '111' OR D.TK_CO STARTING WITH '112')
                         AND EXISTS (SELECT 1 FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = D.TK_NO)))
              PLAN JOIN (H INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H))) X;
    SO_DONG = ROW_COUNT;
    SUSPEND;
    EXIT;
  END
  -- a longer range: per source account its lines through the account indexes (the candidates are a
  -- part of the year's lines, found without reading the rest), each one's voucher through its key;
  -- fixed plans, so they do not hang on the index statistics
  FOR SELECT DISTINCT K.TK_NGUON FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON IS NOT NULL INTO :SRC DO
  BEGIN
    SELECT MIN(K.TK_HM), MIN(IIF(RIGHT(K.TK_HM, 1) = '1', K.TK_HM, NULL)), MIN(IIF(RIGHT(K.TK_HM, 1) = '2', K.TK_HM, NULL))
      FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = :SRC
      INTO :HM, :HM1, :HM2;
    -- drawings: the line credits the source
    INSERT INTO TMPDK0082 (IDRANDOM, STT_REC0OLD, STT_RECOLD, CHECKDK, TAM_UNG, SO_CT, NGAY_CT, SO_CTGS, MA_CLK,
                           MA_NV, TK_NO, TK_CO, TK_HM, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN,
                           NOI_DUNG)
      SELECT :PIDRD, D.STT_REC0, H.STT_REC, 1, COALESCE(H.TAM_UNG, 0), H.SO_CT, H.NGAY_CT, H.SO_CTGS, D.MA_CLK,
             D.MA_NV, D.TK_NO, D.TK_CO, IIF(COALESCE(H.TAM_UNG, 0) = 1, COALESCE(:HM1, :HM), COALESCE(:HM2, :HM)),
             D.NHOM_CO1, D.MA_CO1, D.NHOM_CO2, D.MA_CO2, D.NHOM_CO3, D.MA_CO3, D.TIEN, D.NOI_DUNG
        FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
        WHERE D.NAM = :PNAM AND D.TK_CO = :SRC AND H.NAM = :PNAM AND H.NGAY_HT BETWEEN :D1 AND :D2
          AND H.RECOLD IS NULL AND H.MA_CT IS DISTINCT FROM 'D08'
        PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H));
    SO_DONG = SO_DONG + ROW_COUNT;
    -- money paid back: the line debits the source against cash or deposits (and credits no source)
    INSERT INTO TMPDK0082 (IDRANDOM, STT_REC0OLD, STT_RECOLD, CHECKDK, TAM_UNG, SO_CT, NGAY_CT, SO_CTGS, MA_CLK,
                           MA_NV, TK_NO, TK_CO, TK_HM, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN,
                           NOI_DUNG)
      SELECT :PIDRD, D.STT_REC0, H.STT_REC, 1, COALESCE(H.TAM_UNG, 0), H.SO_CT, H.NGAY_CT, H.SO_CTGS, D.MA_CLK,
             D.MA_NV, D.TK_NO, D.TK_CO, IIF(COALESCE(H.TAM_UNG, 0) = 1, COALESCE(:HM1, :HM), COALESCE(:HM2, :HM)),
             D.NHOM_NO1, D.MA_NO1, D.NHOM_NO2, D.MA_NO2, D.NHOM_NO3, D.MA_NO3, D.TIEN, D.NOI_DUNG
        FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
        WHERE D.NAM = :PNAM AND D.TK_NO = :SRC AND (D.TK_CO STARTING WITH '111' OR D.TK_CO STARTING WITH '112')
          AND NOT EXISTS (SELECT 1 FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = D.TK_CO)
          AND H.NAM = :PNAM AND H.NGAY_HT BETWEEN :D1 AND :D2 AND H.RECOLD IS NULL AND H.MA_CT IS DISTINCT FROM 'D08'
        PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H));
    SO_DONG = SO_DONG + ROW_COUNT;
  END
  SUSPEND;
END^
SET TERM ;^
