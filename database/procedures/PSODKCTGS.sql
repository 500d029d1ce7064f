-- PSODKCTGS: the register of posting vouchers: one row per posting voucher with lines posted
-- (NGAY_HT) from PNGAY1 to PNGAY2 (under the chapter-type-item PMA_CLK and the unit PMA_DV2 when
-- given): its number SO_CTGS, SO_CTGSN (the number as a number when it is all digits), date, name
-- TEN_CTGS, side NOCO and account TK, RECC the number of its vouchers with such lines and TIEN the
-- sum of those lines that carry its account on its side. PTKNB 0 leaves out the posting vouchers of
-- off-balance accounts (TRONG_BANG other than 1). PSAPXEP 0 orders by date, then number; 1 by
-- number ("9" before "10"), then date.
SET TERM ^;
CREATE OR ALTER PROCEDURE PSODKCTGS (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20), PTKNB INTEGER,
  PSAPXEP INTEGER)
RETURNS (
  SO_CTGS VARCHAR(10), SO_CTGSN BIGINT, NGAY_CTGS DATE, TEN_CTGS VARCHAR(360), NOCO CHAR(1), TK VARCHAR(8),
  RECC INTEGER, TIEN NUMERIC(18,4))
AS
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
BEGIN
  D1 = COALESCE(PNGAY1, CAST(PNAM || '-01-01' AS DATE));
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  FOR SELECT G.MA_HIEU,
             CASE WHEN TRIM(G.MA_HIEU) SIMILAR TO '[0-9]{1,18}' THEN CAST(TRIM(G.MA_HIEU) AS BIGINT) END AS N,
             G.NGAY_CTGS, G.TEN_HIEU, G.NOCO, G.TK, S.RECC, S.TIEN
      FROM (SELECT H.SO_CTGS, COUNT(DISTINCT H.STT_REC) AS RECC,
                   SUM(CASE WHEN (X.NOCO = 'N' AND D.TK_NO STARTING WITH X.TK)
                              OR (X.NOCO IS DISTINCT FROM 'N' AND D.TK_CO STARTING WITH X.TK)
                            THEN D.TIEN ELSE 0 END) AS TIEN
            FROM CTKT_H H
            JOIN DMCTGS X ON X.NAM = H.NAM AND X.MA_HIEU = H.SO_CTGS
            JOIN CTKT_D D ON D.STT_REC = H.STT_REC
            WHERE H.NAM = :PNAM AND H.NGAY_HT BETWEEN :D1 AND :D2
              AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
            GROUP BY H.SO_CTGS
            -- the period's vouchers by posting date whatever the statistics say
            PLAN JOIN (H INDEX (IX_CTKT_H_NAM_NGAY_HT), X INDEX (PK_DMCTGS), D INDEX (FK_CTKT_D_H))) S
      JOIN DMCTGS G ON G.NAM = :PNAM AND G.MA_HIEU = S.SO_CTGS
      LEFT JOIN DMTK A ON A.NAM = G.NAM AND A.MA_HIEU = G.TK
      WHERE :PTKNB IS DISTINCT FROM 0 OR A.TRONG_BANG = 1
      ORDER BY IIF(:PSAPXEP = 1, NULL, G.NGAY_CTGS), 2 NULLS LAST, G.MA_HIEU, G.NGAY_CTGS
      INTO :SO_CTGS, :SO_CTGSN, :NGAY_CTGS, :TEN_CTGS, :NOCO, :TK, :RECC, :TIEN
  DO
    SUSPEND;
END^
SET TERM ;^
