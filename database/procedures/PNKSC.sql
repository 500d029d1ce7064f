-- PNKSC: the journal-ledger's work tables, the connection's earlier rows deleted first. TMPNKSC: the
-- lines posted (NGAY_HT) from PNGAY1 to PNGAY2 under the filters given (NULL: none), summed per
-- posting voucher (SO_CTGS, SO_CTGSN, NGAY_CTGS, TEN_CTGS), account TK (the line's account on the
-- posting voucher's side NOCO) and counter-account TK_DU (the other side, NOCO_DU), both at level 1
-- (the first three characters, four for an off-balance account spelt with N: "N00811" -> "N008");
-- the lines filed under none make rows without a number, on their debit account. A single-entry
-- line stands on its own account with no counter-account. TMPNKSCTONGPS: each level-1 account's
-- PSODUTKCAY row. PTKNB 0 leaves out the lines and accounts off the balance sheet; NULL keeps all.
-- Returns one row (RTEST 1) once both tables are complete.
SET TERM ^;
CREATE OR ALTER PROCEDURE PNKSC (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTKNB INTEGER)
RETURNS (RTEST INTEGER)
AS
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
BEGIN
  DELETE FROM TMPNKSC;
  DELETE FROM TMPNKSCTONGPS;
  D1 = COALESCE(PNGAY1, CAST(PNAM || '-01-01' AS DATE));
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  INSERT INTO TMPNKSC (SO_CTGS, SO_CTGSN, NGAY_CTGS, TEN_CTGS, NOCO, NOCO_DU, TK, TK_DU, TIEN, PS_NO, PS_CO)
  SELECT W.SO_CTGS, CASE WHEN TRIM(W.SO_CTGS) SIMILAR TO '[0-9]{1,18}' THEN CAST(TRIM(W.SO_CTGS) AS BIGINT) END,
         W.NGAY_CTGS, W.TEN, W.NOCO, IIF(W.NOCO = 'N', 'C', 'N'), W.L1, W.L2, SUM(W.T),
         SUM(IIF(W.NOCO = 'N', W.T, 0)), SUM(IIF(W.NOCO = 'N', 0, W.T))
  FROM (SELECT Z.SO_CTGS, Z.NGAY_CTGS, Z.TEN, Z.T,
               IIF(Z.A IS NULL, IIF(Z.S = 'N', 'C', 'N'), Z.S) AS NOCO,
               IIF(COALESCE(Z.A, Z.B) STARTING WITH 'N', LEFT(COALESCE(Z.A, Z.B), 4), LEFT(COALESCE(Z.A, Z.B), 3)) AS L1,
               IIF(Z.A IS NULL, NULL, IIF(Z.B STARTING WITH 'N', LEFT(Z.B, 4), LEFT(Z.B, 3))) AS L2
        FROM (SELECT X.SO_CTGS, G.NGAY_CTGS, G.TEN_HIEU AS TEN, X.T,
                     IIF(X.SO_CTGS IS NOT NULL AND G.NOCO IS DISTINCT FROM 'N', 'C', 'N') AS S,
                     IIF(X.SO_CTGS IS NOT NULL AND G.NOCO IS DISTINCT FROM 'N', X.TK_CO, X.TK_NO) AS A,
                     IIF(X.SO_CTGS IS NOT NULL AND G.NOCO IS DISTINCT FROM 'N', X.TK_NO, X.TK_CO) AS B
              -- Summed on the raw keys first: a few rows per posting voucher. The period's vouchers by
              -- their posting date, each one's lines by key, whatever the statistics say.
              FROM (SELECT H.SO_CTGS, D.TK_NO, D.TK_CO, SUM(D.TIEN) AS T
                    FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC
                    WHERE H.NAM = :PNAM AND H.NGAY_HT BETWEEN :D1 AND :D2
                      AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
                      AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
                      AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
                    GROUP BY H.SO_CTGS, D.TK_NO, D.TK_CO
                    PLAN JOIN (H INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H))) X
              LEFT JOIN DMCTGS G ON G.NAM = :PNAM AND G.MA_HIEU = X.SO_CTGS
              WHERE :PTKNB IS DISTINCT FROM 0 OR NOT EXISTS (
                SELECT 1 FROM DMTK A WHERE A.NAM = :PNAM AND (A.MA_HIEU = X.TK_NO OR A.MA_HIEU = X.TK_CO)
                  AND A.TRONG_BANG IS DISTINCT FROM 1)) Z) W
  GROUP BY W.SO_CTGS, W.NGAY_CTGS, W.TEN, W.NOCO, W.L1, W.L2;

  INSERT INTO TMPNKSCTONGPS (TK, DANG_DU, DU_NO1, DU_CO1, PS_NO, PS_CO, LK_NO, LK_CO, DU_NO2, DU_CO2)
  SELECT TK, DANG_DU, DU_NO1, DU_CO1, PS_NO, PS_CO, LK_NO, LK_CO, DU_NO2, DU_CO2
  FROM PSODUTKCAY(:PMA_DV2, :PNAM, :D1, :D2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTKNB)
  WHERE TK = IIF(TK STARTING WITH 'N', LEFT(TK, 4), LEFT(TK, 3));
  RTEST = 1;
  SUSPEND;
END^
SET TERM ;^
