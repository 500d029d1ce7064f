-- PF026H: the credit turnover of account PTK (with its sub-accounts) in the period (posting date),
-- per code of catalogue group PSTT_NH held by the line's credit side in whichever of its three
-- details carries that group: MA_DT, its name TEN_DT, PS_CO. The lines without such a code make one
-- row with MA_DT NULL (last), so the rows add up to the account's credit turnover.
SET TERM ^;
CREATE OR ALTER PROCEDURE PF026H (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8),
  PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3),
  PSTT_NH VARCHAR(2))
RETURNS (MA_DT VARCHAR(20), TEN_DT VARCHAR(360), PS_CO NUMERIC(18,4))
AS
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
BEGIN
  IF (PTK IS NULL) THEN EXIT;
  D1 = COALESCE(PNGAY1, CAST(PNAM || '-01-01' AS DATE));
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  FOR SELECT X.MA, DM.TEN_HIEU, X.PS
      FROM (SELECT NULLIF(CASE WHEN D.NHOM_CO1 = :PSTT_NH THEN D.MA_CO1
                               WHEN D.NHOM_CO2 = :PSTT_NH THEN D.MA_CO2
                               WHEN D.NHOM_CO3 = :PSTT_NH THEN D.MA_CO3 END, '') AS MA,
                   SUM(D.TIEN) AS PS
            FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
            WHERE D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK AND H.NGAY_HT BETWEEN :D1 AND :D2
              AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
              AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
              AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
              AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
              AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
              AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE)
              AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
              AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2)
              AND (:PMA_SO3 IS NULL OR D.MA_CO3 = :PMA_SO3)
            GROUP BY 1
            -- the account's credit lines by its index, each voucher by key, whatever the statistics say
            PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))) X
      LEFT JOIN DM ON DM.NAM = :PNAM AND DM.STT_NH = :PSTT_NH AND DM.MA_HIEU = X.MA
      ORDER BY IIF(X.MA IS NULL, 1, 0), X.MA
      INTO :MA_DT, :TEN_DT, :PS_CO
  DO
    SUSPEND;
END^
SET TERM ;^
