-- SOCAIX: the entries of every account posted from PNGAY1 to PNGAY2 (of account MA_DT and its
-- sub-accounts only, when given) under the filters given (NULL: no filter): one entry per line and
-- side, TK the detail account of that side, TK_DU the account on the other side, PS_NO or PS_CO the
-- amount (LOAI_PS 1 debit, 2 credit); ordered by account, voucher date and number.
SET TERM ^;
CREATE OR ALTER PROCEDURE SOCAIX (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, MA_DT VARCHAR(8),
  PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20))
RETURNS (
  STT_REC BIGINT, SO_CT VARCHAR(10), SO_CTN BIGINT, NGAY_CT DATE, NGAY_HT DATE, SO_CTGS VARCHAR(10),
  TK VARCHAR(8), TK_DU VARCHAR(8), TIEN NUMERIC(18,4), PS_NO NUMERIC(18,4), PS_CO NUMERIC(18,4),
  NOI_DUNG VARCHAR(360), LOAI_PS SMALLINT)
AS
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE K0 BIGINT;
DECLARE VARIABLE DIEN_GIAI VARCHAR(360);
BEGIN
  D1 = COALESCE(PNGAY1, CAST(PNAM || '-01-01' AS DATE));
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  -- The period's vouchers by posting date and each one's lines by key, whatever the statistics say
  -- (on those of an empty year the optimizer reads every line of every year first); the sides are
  -- joined outside, where the plan cannot name them.
  FOR SELECT X.STT_REC, X.SO_CT,
             CASE WHEN TRIM(X.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(X.SO_CT) AS BIGINT) ELSE 0 END,
             X.NGAY_CT, X.NGAY_HT, X.SO_CTGS,
             IIF(S.N = 1, X.TK_NO, X.TK_CO), IIF(S.N = 1, X.TK_CO, X.TK_NO), X.TIEN, S.N, X.STT_REC0
      FROM (SELECT H.STT_REC, H.SO_CT, H.NGAY_CT, H.NGAY_HT, H.SO_CTGS, D.TK_NO, D.TK_CO, D.TIEN, D.STT_REC0
            FROM CTKT_H H
            JOIN CTKT_D D ON D.STT_REC = H.STT_REC
            WHERE H.NAM = :PNAM AND H.NGAY_HT BETWEEN :D1 AND :D2
              AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
              AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
              AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
            PLAN JOIN (H INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H))) X
      LEFT JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE) S ON 1 = 1
      WHERE IIF(S.N = 1, X.TK_NO, X.TK_CO) IS NOT NULL
        AND (:MA_DT IS NULL OR IIF(S.N = 1, X.TK_NO, X.TK_CO) STARTING WITH :MA_DT)
      ORDER BY 7, 4, 3, 2, 1, 10, 11
      INTO :STT_REC, :SO_CT, :SO_CTN, :NGAY_CT, :NGAY_HT, :SO_CTGS, :TK, :TK_DU, :TIEN, :LOAI_PS, :K0
  DO
  BEGIN
    PS_NO = IIF(LOAI_PS = 1, COALESCE(TIEN, 0), 0);
    PS_CO = IIF(LOAI_PS = 2, COALESCE(TIEN, 0), 0);
    -- The texts are read by key: sorting them with every entry would cost far more.
    NOI_DUNG = NULL;
    SELECT D.NOI_DUNG, H.DIEN_GIAI FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      WHERE D.STT_REC0 = :K0 INTO :NOI_DUNG, :DIEN_GIAI;
    NOI_DUNG = COALESCE(NOI_DUNG, DIEN_GIAI);
    SUSPEND;
  END
END^
SET TERM ;^
