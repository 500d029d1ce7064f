-- PBQUY2: the fund account PTK (with its sub-accounts; NULL: the funds 431) per object into
-- TMPBCQUY: MA_DT the code of the account's first detail ('' for lines without one), TEN_DT its
-- name, under its parent MA_ME (the object's MA_HIEU1 in the catalogue, NHOM_SO the parent's group
-- STT_NH1; without a parent the object itself in its own group). From the balance engine per
-- account and object: the balance at PNGAY1, the period's and the cumulative (from 01/01) movements
-- and the balance at PNGAY2, on each side. PS_TRICH/LK_TRICH are the credits against 421
-- (appropriations from the surplus), PS_THUKHAC/LK_THUKHAC the other credits; closing vouchers
-- (KCP, KCQ) count in the balances only, in no movement: the credits are their split. Returns the
-- number of rows written.
SET TERM ^;
CREATE OR ALTER PROCEDURE PBQUY2 (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8),
  PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20))
RETURNS (RCOUNT INTEGER)
AS
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE TK VARCHAR(8);
DECLARE VARIABLE MA VARCHAR(20);
DECLARE VARIABLE NH VARCHAR(2);
DECLARE VARIABLE SIDE CHAR(1);
DECLARE VARIABLE LAST_TK VARCHAR(8);
DECLARE VARIABLE G1 VARCHAR(2);
DECLARE VARIABLE M1 VARCHAR(20);
DECLARE VARIABLE TEN VARCHAR(360);
DECLARE VARIABLE DU_NO1 NUMERIC(18,4);
DECLARE VARIABLE DU_CO1 NUMERIC(18,4);
DECLARE VARIABLE PS_NO NUMERIC(18,4);
DECLARE VARIABLE PS_CO NUMERIC(18,4);
DECLARE VARIABLE LK_NO NUMERIC(18,4);
DECLARE VARIABLE LK_CO NUMERIC(18,4);
DECLARE VARIABLE DU_NO2 NUMERIC(18,4);
DECLARE VARIABLE DU_CO2 NUMERIC(18,4);
DECLARE VARIABLE T_PS NUMERIC(18,4);
DECLARE VARIABLE K_PS NUMERIC(18,4);
DECLARE VARIABLE T_LK NUMERIC(18,4);
DECLARE VARIABLE K_LK NUMERIC(18,4);
BEGIN
  DELETE FROM TMPBCQUY;
  RCOUNT = 0;
  PTK = COALESCE(NULLIF(TRIM(PTK), ''), '431');
  Y1 = CAST(PNAM || '-01-01' AS DATE);
  D1 = COALESCE(PNGAY1, Y1);
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));

  -- Balances per account and object (a two-sided account is split per object by the engine).
  FOR SELECT TK, COALESCE(MA_SO1, ''), DU_NO1, DU_CO1, PS_NO, PS_CO, LK_NO, LK_CO, DU_NO2, DU_CO2
      FROM PSODUTK(:PNAM, :PNGAY1, :PNGAY2, :PTK, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV,
                   :PMA_SO1, :PMA_SO2, :PMA_SO3, NULL, 'TK,MA_SO1')
      INTO :TK, :MA, :DU_NO1, :DU_CO1, :PS_NO, :PS_CO, :LK_NO, :LK_CO, :DU_NO2, :DU_CO2
  DO
    INSERT INTO TMPBCQUY (TK, MA_DT, DU_NO1, DU_CO1, PS_NO, PS_CO, PS_TRICH, PS_THUKHAC, LK_TRICH,
                          LK_THUKHAC, LK_NO, LK_CO, DU_NO2, DU_CO2)
      VALUES (:TK, :MA, :DU_NO1, :DU_CO1, :PS_NO, :PS_CO, 0, 0, 0, 0, :LK_NO, :LK_CO, :DU_NO2, :DU_CO2);

  -- Closings count in the balances only: their lines leave the movements on either side (the
  -- year's closing vouchers are few: read through their type, their lines by key).
  FOR SELECT X.S, X.TK, X.MA, SUM(X.P), SUM(X.L)
      FROM (SELECT 'N' AS S, D.TK_NO AS TK, COALESCE(D.MA_NO1, '') AS MA,
                   IIF(H.NGAY_HT >= :D1, D.TIEN, 0) AS P, D.TIEN AS L
            FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC
            WHERE H.NAM = :PNAM AND H.MA_CT IN ('KCP', 'KCQ') AND D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK
              AND H.NGAY_HT BETWEEN :Y1 AND :D2
              AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
              AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
              AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1)
              AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_NO3 = :PMA_SO3)
            PLAN JOIN (H INDEX (IX_CTKT_H_NAM_CT_SO, IX_CTKT_H_NAM_CT_SO), D INDEX (FK_CTKT_D_H))
            UNION ALL
            SELECT 'C', D.TK_CO, COALESCE(D.MA_CO1, ''), IIF(H.NGAY_HT >= :D1, D.TIEN, 0), D.TIEN
            FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC
            WHERE H.NAM = :PNAM AND H.MA_CT IN ('KCP', 'KCQ') AND D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK
              AND H.NGAY_HT BETWEEN :Y1 AND :D2
              AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
              AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
              AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
              AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_CO3 = :PMA_SO3)
            PLAN JOIN (H INDEX (IX_CTKT_H_NAM_CT_SO, IX_CTKT_H_NAM_CT_SO), D INDEX (FK_CTKT_D_H))) X
      GROUP BY 1, 2, 3
      INTO :SIDE, :TK, :MA, :T_PS, :T_LK
  DO
    UPDATE TMPBCQUY SET PS_NO = PS_NO - IIF(:SIDE = 'N', :T_PS, 0), LK_NO = LK_NO - IIF(:SIDE = 'N', :T_LK, 0),
                        PS_CO = PS_CO - IIF(:SIDE = 'C', :T_PS, 0), LK_CO = LK_CO - IIF(:SIDE = 'C', :T_LK, 0)
      WHERE TK = :TK AND MA_DT = :MA;

  -- The credits by counter-account: 421 (appropriations) or any other, closings left out.
  FOR SELECT D.TK_CO, COALESCE(D.MA_CO1, ''),
             SUM(IIF(D.TK_NO STARTING WITH '421' AND H.NGAY_HT >= :D1, D.TIEN, 0)),
             SUM(IIF(D.TK_NO STARTING WITH '421' OR H.NGAY_HT < :D1, 0, D.TIEN)),
             SUM(IIF(D.TK_NO STARTING WITH '421', D.TIEN, 0)),
             SUM(IIF(D.TK_NO STARTING WITH '421', 0, D.TIEN))
      FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      WHERE D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK AND H.NGAY_HT BETWEEN :Y1 AND :D2
        AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
        AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
        AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
        AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
        AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
        AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
        AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
        AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2)
        AND (:PMA_SO3 IS NULL OR D.MA_CO3 = :PMA_SO3)
      GROUP BY 1, 2
      INTO :TK, :MA, :T_PS, :K_PS, :T_LK, :K_LK
  DO
    UPDATE TMPBCQUY SET PS_TRICH = :T_PS, PS_THUKHAC = :K_PS, LK_TRICH = :T_LK, LK_THUKHAC = :K_LK
      WHERE TK = :TK AND MA_DT = :MA;

  -- Each object's name and parent, from the group of its account's first detail.
  FOR SELECT DISTINCT TK, MA_DT FROM TMPBCQUY ORDER BY TK INTO :TK, :MA
  DO
  BEGIN
    IF (LAST_TK IS DISTINCT FROM TK) THEN
    BEGIN
      NH = NULL;
      SELECT NULLIF(TRIM(NH_DT), '') FROM DMTK WHERE NAM = :PNAM AND MA_HIEU = :TK INTO :NH;
      LAST_TK = TK;
    END
    TEN = NULL; G1 = NULL; M1 = NULL;
    IF (MA <> '') THEN
      SELECT TEN_HIEU, NULLIF(TRIM(STT_NH1), ''), NULLIF(TRIM(MA_HIEU1), '') FROM DM
        WHERE NAM = :PNAM AND STT_NH = :NH AND MA_HIEU = :MA INTO :TEN, :G1, :M1;
    IF (M1 IS NULL) THEN
    BEGIN
      G1 = NH; M1 = MA;
    END
    ELSE IF (G1 IS NULL) THEN
    BEGIN
      SELECT NULLIF(TRIM(STT_ME), '') FROM DMNH WHERE NAM = :PNAM AND STT_NH = :NH INTO :G1;
      G1 = COALESCE(G1, NH);
    END
    UPDATE TMPBCQUY SET MA_ME = :M1, NHOM_SO = :G1, TEN_DT = :TEN WHERE TK = :TK AND MA_DT = :MA;
  END
  SELECT COUNT(*) FROM TMPBCQUY INTO :RCOUNT;
  SUSPEND;
END^
SET TERM ;^
