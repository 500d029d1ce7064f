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
DECLARE VARIABLE NGUON VARCHAR(8);
DECLARE VARIABLE SRCS VARCHAR(4000);
DECLARE VARIABLE NS INTEGER;
DECLARE VARIABLE S1 VARCHAR(8);
DECLARE VARIABLE S2 VARCHAR(8);
DECLARE VARIABLE S3 VARCHAR(8);
DECLARE VARIABLE S4 VARCHAR(8);
DECLARE VARIABLE S5 VARCHAR(8);
DECLARE VARIABLE S6 VARCHAR(8);
DECLARE VARIABLE S7 VARCHAR(8);
DECLARE VARIABLE S8 VARCHAR(8);
DECLARE VARIABLE REC BIGINT;
DECLARE VARIABLE REC0 BIGINT;
DECLARE VARIABLE TU SMALLINT;
DECLARE VARIABLE SOCT VARCHAR(10);
DECLARE VARIABLE NGAYCT DATE;
DECLARE VARIABLE SOCTGS VARCHAR(10);
DECLARE VARIABLE CLK VARCHAR(20);
DECLARE VARIABLE NV VARCHAR(20);
DECLARE VARIABLE TKN VARCHAR(8);
DECLARE VARIABLE TKC VARCHAR(8);
DECLARE VARIABLE TIEN NUMERIC(18,4);
DECLARE VARIABLE ND VARCHAR(360);
DECLARE VARIABLE TRA SMALLINT;
DECLARE VARIABLE NN1 VARCHAR(2);
DECLARE VARIABLE MN1 VARCHAR(20);
DECLARE VARIABLE NN2 VARCHAR(2);
DECLARE VARIABLE MN2 VARCHAR(20);
DECLARE VARIABLE NN3 VARCHAR(2);
DECLARE VARIABLE MN3 VARCHAR(20);
DECLARE VARIABLE NC1 VARCHAR(2);
DECLARE VARIABLE MC1 VARCHAR(20);
DECLARE VARIABLE NC2 VARCHAR(2);
DECLARE VARIABLE MC2 VARCHAR(20);
DECLARE VARIABLE NC3 VARCHAR(2);
DECLARE VARIABLE MC3 VARCHAR(20);
BEGIN
  SO_DONG = 0;
  IF (PTHANG1 IS NULL OR PTHANG2 IS NULL OR PTHANG1 > PTHANG2 OR PTHANG1 < 1 OR PTHANG2 > 12) THEN
    EXCEPTION E_DONG_CT 'Từ tháng phải nhỏ hơn đến tháng';
  D1 = CAST(PNAM || '-' || PTHANG1 || '-01' AS DATE);
  D2 = DATEADD(-1 DAY TO DATEADD(1 MONTH TO CAST(PNAM || '-' || PTHANG2 || '-01' AS DATE)));
  DELETE FROM TMPDK0082 WHERE IDRANDOM = :PIDRD;
  IF (PTHANG2 - PTHANG1 < 2) THEN
  BEGIN
    -- a month or two: the months' vouchers the user entered through the marker index (RECOLD NULL,
    -- then the date), each one's lines through its key (a plan of its own, so it does not hang on the
    -- index statistics). The query passes on only the lines with a source on a side that may hold
    -- one: with up to eight sources compared one by one, which decides each line at once; with more,
    -- through SRCS (the sources between bars), which only ever lets through too many, so each of
    -- those is then decided by one look-up per side. A line's estimate accounts are those of the last
    -- source kept
    SELECT NS, S1, S2, S3, S4, S5, S6, S7, S8, SRCS FROM PDK008NGUON(:PNAM)
      INTO :NS, :S1, :S2, :S3, :S4, :S5, :S6, :S7, :S8, :SRCS;
    FOR SELECT H.STT_REC, COALESCE(H.TAM_UNG, 0), H.SO_CT, H.NGAY_CT, H.SO_CTGS,
               D.STT_REC0, D.MA_CLK, D.MA_NV, D.TK_NO, D.TK_CO, D.TIEN, D.NOI_DUNG, D.NHOM_NO1, D.MA_NO1,
               D.NHOM_NO2, D.MA_NO2, D.NHOM_NO3, D.MA_NO3, D.NHOM_CO1, D.MA_CO1, D.NHOM_CO2, D.MA_CO2,
               D.NHOM_CO3, D.MA_CO3
          FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC
          WHERE H.NAM = :PNAM AND H.RECOLD IS NULL AND H.NGAY_HT BETWEEN :D1 AND :D2
            AND H.MA_CT IS DISTINCT FROM 'D08'
            AND ((:NS <= 8 AND (D.TK_CO IN (:S1, :S2, :S3, :S4, :S5, :S6, :S7, :S8)
                                OR ((D.TK_CO STARTING WITH '111' OR D.TK_CO STARTING WITH '112')
                                    AND D.TK_NO IN (:S1, :S2, :S3, :S4, :S5, :S6, :S7, :S8))))
                 OR (:NS > 8 AND (:SRCS IS NULL
                                  OR POSITION('|' || TRIM(TRAILING FROM D.TK_CO) || '|' IN :SRCS) > 0
                                  OR ((D.TK_CO STARTING WITH '111' OR D.TK_CO STARTING WITH '112')
                                      AND POSITION('|' || TRIM(TRAILING FROM D.TK_NO) || '|' IN :SRCS) > 0))))
          PLAN JOIN (H INDEX (IX_CTKT_H_RECOLD), D INDEX (FK_CTKT_D_H))
          INTO :REC, :TU, :SOCT, :NGAYCT, :SOCTGS, :REC0, :CLK, :NV, :TKN, :TKC, :TIEN, :ND, :NN1, :MN1,
               :NN2, :MN2, :NN3, :MN3, :NC1, :MC1, :NC2, :MC2, :NC3, :MC3
    DO
    BEGIN
      -- a drawing credits a source; else money paid back debits one against cash or deposits
      TRA = NULL;
      IF (NS <= 8) THEN TRA = IIF(TKC IN (S1, S2, S3, S4, S5, S6, S7, S8), 0, 1);
      ELSE IF (EXISTS (SELECT 1 FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = :TKC)) THEN TRA = 0;
      ELSE IF ((TKC STARTING WITH '111' OR TKC STARTING WITH '112')
               AND EXISTS (SELECT 1 FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = :TKN)) THEN TRA = 1;
      IF (TRA IS NOT NULL) THEN
      BEGIN
        IF (TRA = 0) THEN NGUON = TKC; ELSE NGUON = TKN;
        IF (NGUON IS DISTINCT FROM SRC) THEN
        BEGIN
          SRC = NGUON;
          SELECT MIN(K.TK_HM), MIN(IIF(RIGHT(K.TK_HM, 1) = '1', K.TK_HM, NULL)),
                 MIN(IIF(RIGHT(K.TK_HM, 1) = '2', K.TK_HM, NULL))
            FROM DK008 K WHERE K.NAM = :PNAM AND K.TK_NGUON = :SRC
            INTO :HM, :HM1, :HM2;
        END
        INSERT INTO TMPDK0082 (IDRANDOM, STT_REC0OLD, STT_RECOLD, CHECKDK, TAM_UNG, SO_CT, NGAY_CT, SO_CTGS, MA_CLK,
                               MA_NV, TK_NO, TK_CO, TK_HM, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN,
                               NOI_DUNG)
          VALUES (:PIDRD, :REC0, :REC, 1, :TU, :SOCT, :NGAYCT, :SOCTGS, :CLK, :NV, :TKN, :TKC,
                  IIF(:TU = 1, COALESCE(:HM1, :HM), COALESCE(:HM2, :HM)),
                  IIF(:TRA = 0, :NC1, :NN1), IIF(:TRA = 0, :MC1, :MN1), IIF(:TRA = 0, :NC2, :NN2),
                  IIF(:TRA = 0, :MC2, :MN2), IIF(:TRA = 0, :NC3, :NN3), IIF(:TRA = 0, :MC3, :MN3), :TIEN, :ND);
        SO_DONG = SO_DONG + 1;
      END
    END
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
