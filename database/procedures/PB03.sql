-- PB03: report B03, the lines of report PMA_BC per code of the dimension PLOAI (PCHITIEUDT: 1 the
-- chapter-type-item code, 2 the unit, 3 the programme, 4 the funding nature, 5 to 7 the code of group
-- PSTT_NH on the measured side). A line with neither accounts nor formula is an amount typed for the
-- year in B03H0 (the amount brought forward): it goes to the line's row without a code (MA_DT NULL),
-- and so does what it adds to the formula lines built on it. Fills TMPCHITIEU_DT2 (the connection's
-- earlier rows deleted first) and returns its rows in line and code order.
SET TERM ^;
CREATE OR ALTER PROCEDURE PB03 (
  PLOAI SMALLINT, PSTT_NH VARCHAR(2), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20),
  PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20),
  PMA_SO1 VARCHAR(20) = NULL, PMA_SO2 VARCHAR(20) = NULL)
RETURNS (
  MA_BC VARCHAR(20), MA_COT VARCHAR(20), TEN_CT VARCHAR(360), MA_HIEU VARCHAR(20), KIEUIN VARCHAR(3),
  STT VARCHAR(20), CHITIET CHAR(1), MA_DT VARCHAR(20), TEN_DT VARCHAR(360), TEN_RG VARCHAR(100),
  TIEN NUMERIC(18,4))
AS
DECLARE VARIABLE LTK VARCHAR(500);
DECLARE VARIABLE LCT VARCHAR(360);
DECLARE VARIABLE V NUMERIC(18,4);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE J INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE CH CHAR(1);
DECLARE VARIABLE SG SMALLINT;
DECLARE VARIABLE OUTER_SG SMALLINT;
DECLARE VARIABLE SIGNS VARCHAR(100);
DECLARE VARIABLE REF VARCHAR(20);
BEGIN
  DELETE FROM TMPCHITIEU_DT2;
  DELETE FROM TMPB03H0;
  INSERT INTO TMPCHITIEU_DT2 (MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, MA_DT, TEN_DT, TEN_RG, TIEN)
    SELECT MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, MA_DT, TEN_DT, TEN_RG, TIEN
    FROM PCHITIEUDT(:PLOAI, :PSTT_NH, :PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, :PMA_CTMT,
                    :PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2);
  -- every line of the report shows, those without figures too
  INSERT INTO TMPCHITIEU_DT2 (MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET)
    SELECT L.MA_BC, L.MA_COT, L.TEN_HIEU, L.MA_HIEU, TRIM(L.KIEUIN), L.STT, L.CHITIET FROM MF021 L
    WHERE L.MA_BC = :PMA_BC AND L.MA_COT IS NOT NULL
      AND NOT EXISTS (SELECT 1 FROM TMPCHITIEU_DT2 T WHERE T.MA_COT = L.MA_COT);
  -- The typed amounts, line by line in order: a formula names earlier lines only.
  FOR SELECT MA_COT, NULLIF(TRIM(TK), ''), NULLIF(TRIM(CONGTHUC), '') FROM MF021
      WHERE MA_BC = :PMA_BC AND MA_COT IS NOT NULL ORDER BY MA_COT
      INTO :MA_COT, :LTK, :LCT
  DO
  BEGIN
    V = 0;
    IF (LTK IS NULL AND LCT IS NULL) THEN
      V = COALESCE((SELECT TIEN FROM B03H0 WHERE NAM = :PNAM AND MA_COT = :MA_COT), 0);
    ELSE IF (LCT IS NOT NULL) THEN
    BEGIN
      -- what the typed lines add through the formula: each [line] with the sign before it and those
      -- of the brackets around it
      I = 1;
      N = CHAR_LENGTH(LCT);
      SG = 1;
      OUTER_SG = 1;
      SIGNS = '';
      WHILE (I <= N) DO
      BEGIN
        CH = SUBSTRING(LCT FROM I FOR 1);
        IF (CH = '+') THEN SG = 1;
        ELSE IF (CH = '-') THEN SG = -1;
        ELSE IF (CH = '(') THEN
        BEGIN
          OUTER_SG = OUTER_SG * SG;
          SIGNS = SIGNS || IIF(OUTER_SG = 1, '+', '-');
          SG = 1;
        END
        ELSE IF (CH = ')') THEN
        BEGIN
          SIGNS = SUBSTRING(SIGNS FROM 1 FOR CHAR_LENGTH(SIGNS) - 1);
          OUTER_SG = IIF(SIGNS = '' OR SUBSTRING(SIGNS FROM CHAR_LENGTH(SIGNS) FOR 1) = '+', 1, -1);
          SG = 1;
        END
        ELSE IF (CH = '[') THEN
        BEGIN
          J = POSITION(']', LCT, I);
          IF (J = 0) THEN J = N + 1;
          REF = TRIM(SUBSTRING(LCT FROM I + 1 FOR J - I - 1));
          V = V + OUTER_SG * SG * COALESCE((SELECT TIEN FROM TMPB03H0 WHERE MA_COT = :REF), 0);
          SG = 1;
          I = J;
        END
        I = I + 1;
      END
    END
    IF (V <> 0) THEN
    BEGIN
      INSERT INTO TMPB03H0 (MA_COT, TIEN) VALUES (:MA_COT, :V);
      UPDATE TMPCHITIEU_DT2 SET TIEN = COALESCE(TIEN, 0) + :V WHERE MA_COT = :MA_COT AND MA_DT IS NULL;
      IF (ROW_COUNT = 0) THEN
        INSERT INTO TMPCHITIEU_DT2 (MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, TIEN)
          SELECT FIRST 1 MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, :V FROM TMPCHITIEU_DT2
          WHERE MA_COT = :MA_COT;
    END
  END
  FOR SELECT MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, MA_DT, TEN_DT, TEN_RG, TIEN
      FROM TMPCHITIEU_DT2 ORDER BY MA_COT, MA_DT
      INTO :MA_BC, :MA_COT, :TEN_CT, :MA_HIEU, :KIEUIN, :STT, :CHITIET, :MA_DT, :TEN_DT, :TEN_RG, :TIEN
  DO
    SUSPEND;
END^
SET TERM ;^
