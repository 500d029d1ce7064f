-- PF024H2: the period's spending of settlement form F02-4H part II, from the balance engine: the
-- debit turnover of the accounts PLISTTK names ("|"-joined prefixes; NULL: 661 and 662; a prefix
-- inside an earlier one is not counted twice) per item of the spending-item group (system parameter
-- NHOM_MUCC; MA_DONG, TEN_DONG its name) and object of group 27 (MA_COT, TEN_RG its short name),
-- each code taken from whichever detail of the account (DMTK.NH_DT, NH_KM, NH_CTK) holds that group.
-- Spending without an object has MA_COT NULL, without an item MA_DONG NULL. Closing and
-- year-transfer vouchers (KCP, KCQ) are no spending: their debits are taken off the engine's. Fills
-- TMPF024H2 (the connection's earlier rows deleted first) and returns its rows summed per item and
-- object, those that come to nothing left out, in item order. PLENLISTTK is not used.
SET TERM ^;
CREATE OR ALTER PROCEDURE PF024H2 (
  PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PLISTTK VARCHAR(500) = NULL,
  PLENLISTTK SMALLINT = NULL, PMA_SO1 VARCHAR(20) = NULL, PMA_SO2 VARCHAR(20) = NULL)
RETURNS (MA_DONG VARCHAR(20), TEN_DONG VARCHAR(360), MA_COT VARCHAR(20), TEN_RG VARCHAR(100),
  TIEN NUMERIC(18,4))
AS
DECLARE VARIABLE NHOM_MUC VARCHAR(2);
DECLARE VARIABLE LIST VARCHAR(502);
DECLARE VARIABLE DONE VARCHAR(502) = '|';
DECLARE VARIABLE REST VARCHAR(502);
DECLARE VARIABLE P VARCHAR(20);
DECLARE VARIABLE Q VARCHAR(20);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE INSIDE SMALLINT;
DECLARE VARIABLE TK VARCHAR(8);
DECLARE VARIABLE S1 VARCHAR(20);
DECLARE VARIABLE S2 VARCHAR(20);
DECLARE VARIABLE S3 VARCHAR(20);
DECLARE VARIABLE G1 VARCHAR(2);
DECLARE VARIABLE G2 VARCHAR(2);
DECLARE VARIABLE G3 VARCHAR(2);
DECLARE VARIABLE PS NUMERIC(18,4);
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
BEGIN
  DELETE FROM TMPF024H2;
  -- the engine's period
  Y1 = CAST(PNAM || '-01-01' AS DATE);
  D1 = MAXVALUE(COALESCE(PNGAY1, Y1), Y1);
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  NHOM_MUC = (SELECT FIRST 1 TRIM(VARVALUE) FROM SYSVAR WHERE NAME = 'NHOM_MUCC' AND NAM IN (:PNAM, 0)
              ORDER BY NAM DESC);
  LIST = COALESCE(NULLIF(TRIM(PLISTTK), ''), '661|662') || '|';
  WHILE (LIST <> '') DO
  BEGIN
    I = POSITION('|' IN LIST);
    P = TRIM(SUBSTRING(LIST FROM 1 FOR I - 1));
    LIST = SUBSTRING(LIST FROM I + 1);
    IF (P <> '') THEN
    BEGIN
      -- a prefix inside one already counted (or the same one again) adds nothing
      INSIDE = 0;
      REST = SUBSTRING(DONE FROM 2);
      WHILE (REST <> '' AND INSIDE = 0) DO
      BEGIN
        I = POSITION('|' IN REST);
        Q = SUBSTRING(REST FROM 1 FOR I - 1);
        REST = SUBSTRING(REST FROM I + 1);
        IF (P STARTING WITH Q) THEN INSIDE = 1;
      END
      IF (INSIDE = 0) THEN
      BEGIN
        DONE = DONE || P || '|';
        -- each account and codes once, net of its closings, so the work table holds spending only
        FOR SELECT X.TK, X.S1, X.S2, X.S3, SUM(X.PS) FROM (
            SELECT TK, MA_SO1 AS S1, MA_SO2 AS S2, MA_SO3 AS S3, PS_NO AS PS
            FROM PSODUTK(:PNAM, :PNGAY1, :PNGAY2, :P, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV,
                         :PMA_SO1, :PMA_SO2, NULL, NULL, 'TK,MA_SO1,MA_SO2,MA_SO3')
            WHERE PS_NO <> 0
            UNION ALL
            -- the year's closing vouchers are few: read through their type, their lines by key
            SELECT D.TK_NO, D.MA_NO1, D.MA_NO2, D.MA_NO3, -SUM(D.TIEN)
            FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC
            WHERE H.NAM = :PNAM AND H.MA_CT IN ('KCP', 'KCQ') AND D.NAM = :PNAM AND D.TK_NO STARTING WITH :P
              AND H.NGAY_HT BETWEEN :D1 AND :D2
              AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
              AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
              AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1)
              AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2)
            GROUP BY 1, 2, 3, 4
            PLAN JOIN (H INDEX (IX_CTKT_H_NAM_CT_SO, IX_CTKT_H_NAM_CT_SO), D INDEX (FK_CTKT_D_H))) X
            GROUP BY 1, 2, 3, 4
            HAVING SUM(X.PS) <> 0
            INTO :TK, :S1, :S2, :S3, :PS
        DO
        BEGIN
          G1 = NULL;
          G2 = NULL;
          G3 = NULL;
          SELECT NH_DT, NH_KM, NH_CTK FROM DMTK WHERE NAM = :PNAM AND MA_HIEU = :TK INTO :G1, :G2, :G3;
          MA_DONG = CASE :NHOM_MUC WHEN G1 THEN S1 WHEN G2 THEN S2 WHEN G3 THEN S3 END;
          MA_COT = CASE '27' WHEN G1 THEN S1 WHEN G2 THEN S2 WHEN G3 THEN S3 END;
          INSERT INTO TMPF024H2 (MA_DONG, TEN_DONG, MA_COT, TEN_RG, TIEN)
          VALUES (:MA_DONG,
                  (SELECT TEN_HIEU FROM DM WHERE NAM = :PNAM AND STT_NH = :NHOM_MUC AND MA_HIEU = :MA_DONG),
                  :MA_COT,
                  (SELECT TEN_RG FROM DM WHERE NAM = :PNAM AND STT_NH = '27' AND MA_HIEU = :MA_COT),
                  :PS);
        END
      END
    END
  END
  FOR SELECT MA_DONG, TEN_DONG, MA_COT, TEN_RG, SUM(TIEN)
      FROM TMPF024H2
      GROUP BY MA_DONG, TEN_DONG, MA_COT, TEN_RG
      HAVING SUM(TIEN) <> 0
      ORDER BY MA_DONG, MA_COT
      INTO :MA_DONG, :TEN_DONG, :MA_COT, :TEN_RG, :TIEN
  DO
    SUSPEND;
END^
SET TERM ;^
