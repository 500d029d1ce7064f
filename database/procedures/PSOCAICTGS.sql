-- PSOCAICTGS: writes the entries of account PTK (with its sub-accounts) from PNGAY1 to PNGAY2,
-- under the filters given (NULL: no filter), into TMPNKSC (the connection's earlier rows deleted
-- first): one row per posting voucher (SO_CTGS, its date NGAY_CTGS and name TEN_CTGS; NULL for the
-- vouchers filed under none) and counter-account TK_DU, with the debit PS_NO and credit PS_CO of
-- the account against it and TIEN their sum; SO_CTGSN the number as a number, for sorting. Returns
-- one row (RTEST 1) once the table is complete.
SET TERM ^;
CREATE OR ALTER PROCEDURE PSOCAICTGS (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8))
RETURNS (RTEST INTEGER)
AS
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
BEGIN
  DELETE FROM TMPNKSC;
  D1 = COALESCE(PNGAY1, CAST(PNAM || '-01-01' AS DATE));
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  IF (PTK IS NOT NULL) THEN
    INSERT INTO TMPNKSC (SO_CTGS, SO_CTGSN, NGAY_CTGS, TEN_CTGS, TK, TK_DU, PS_NO, PS_CO, TIEN)
    -- Added up on the narrow keys first; the posting voucher's date and name joined to the sums.
    SELECT S.SO_CTGS,
           CASE WHEN TRIM(S.SO_CTGS) SIMILAR TO '[0-9]{1,18}' THEN CAST(TRIM(S.SO_CTGS) AS BIGINT) END,
           G.NGAY_CTGS, G.TEN_HIEU, :PTK, S.TK_DU, S.N, S.C, S.N + S.C
    FROM (SELECT X.SO_CTGS, X.TK_DU, SUM(X.N) AS N, SUM(X.C) AS C
    FROM (SELECT H.SO_CTGS, D.TK_CO AS TK_DU, D.TIEN AS N, CAST(0 AS NUMERIC(18,4)) AS C
          FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
          WHERE D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK AND H.NGAY_HT BETWEEN :D1 AND :D2
            AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
            AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
            AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
          UNION ALL
          SELECT H.SO_CTGS, D.TK_NO, 0, D.TIEN
          FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
          WHERE D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK AND H.NGAY_HT BETWEEN :D1 AND :D2
            AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
            AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
            AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)) X
    GROUP BY X.SO_CTGS, X.TK_DU) S
    LEFT JOIN DMCTGS G ON G.NAM = :PNAM AND G.MA_HIEU = S.SO_CTGS;
  RTEST = 1;
  SUSPEND;
END^
SET TERM ;^
