-- PBCNGUON: the funding accounts, one row per posting account under 411, 441, 461, 462, 465 and
-- 466 in account order, NOI_DUNG its name: DU_CO1/DU_CO2 the credit balance (credit - debit) at
-- PNGAY1 and at PNGAY2, PS_NO/PS_CO the period's movements, LK_NO/LK_CO those from 01/01, from the
-- balance engine; PS_TRICH/LK_TRICH the credits against 421 (appropriations from the surplus),
-- PS_THUKHAC/LK_THUKHAC the other credits, closing vouchers (KCP, KCQ) left out of these four.
-- RCOUNT numbers the rows.
SET TERM ^;
CREATE OR ALTER PROCEDURE PBCNGUON (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20),
  PMA_SO2 VARCHAR(20))
RETURNS (
  TK VARCHAR(8), NOI_DUNG VARCHAR(360), DU_CO1 NUMERIC(18,4), PS_NO NUMERIC(18,4),
  PS_CO NUMERIC(18,4), DU_CO2 NUMERIC(18,4), LK_NO NUMERIC(18,4), LK_CO NUMERIC(18,4),
  PS_TRICH NUMERIC(18,4), PS_THUKHAC NUMERIC(18,4), LK_TRICH NUMERIC(18,4),
  LK_THUKHAC NUMERIC(18,4), RCOUNT INTEGER)
AS
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE P VARCHAR(8);
BEGIN
  RCOUNT = 0;
  Y1 = CAST(PNAM || '-01-01' AS DATE);
  D1 = COALESCE(PNGAY1, Y1);
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  FOR SELECT P FROM (SELECT '411' AS P FROM RDB$DATABASE UNION ALL SELECT '441' FROM RDB$DATABASE
                     UNION ALL SELECT '461' FROM RDB$DATABASE UNION ALL SELECT '462' FROM RDB$DATABASE
                     UNION ALL SELECT '465' FROM RDB$DATABASE UNION ALL SELECT '466' FROM RDB$DATABASE)
      ORDER BY P INTO :P
  DO
    FOR SELECT B.TK, T.TEN_HIEU, B.DU_CO1 - B.DU_NO1, B.PS_NO, B.PS_CO, B.DU_CO2 - B.DU_NO2, B.LK_NO, B.LK_CO,
               COALESCE(R.T_PS, 0), B.PS_CO - COALESCE(R.T_PS, 0) - COALESCE(R.C_PS, 0), COALESCE(R.T_LK, 0),
               B.LK_CO - COALESCE(R.T_LK, 0) - COALESCE(R.C_LK, 0)
        FROM PSODUTK(:PNAM, :PNGAY1, :PNGAY2, :P, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV,
                     :PMA_SO1, :PMA_SO2, NULL, NULL, 'TK') B
        LEFT JOIN DMTK T ON T.NAM = :PNAM AND T.MA_HIEU = B.TK
        -- The split reads the credits against 421 and those of the closing vouchers alone: the other
        -- credits are the engine's less these two, so each account's lines are read once, by the engine.
        LEFT JOIN (SELECT X.TK, SUM(X.T_PS) AS T_PS, SUM(X.T_LK) AS T_LK, SUM(X.C_PS) AS C_PS,
                          SUM(X.C_LK) AS C_LK
                   FROM (SELECT D.TK_CO AS TK,
                                IIF(H.NGAY_HT >= :D1 AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ'), D.TIEN, 0) AS T_PS,
                                IIF(COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ'), D.TIEN, 0) AS T_LK,
                                IIF(H.NGAY_HT >= :D1 AND COALESCE(H.MA_CT, '') IN ('KCP', 'KCQ'), D.TIEN, 0) AS C_PS,
                                IIF(COALESCE(H.MA_CT, '') IN ('KCP', 'KCQ'), D.TIEN, 0) AS C_LK
                         FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
                         WHERE D.NAM = :PNAM AND D.TK_NO STARTING WITH '421' AND D.TK_CO STARTING WITH :P
                           AND H.NGAY_HT BETWEEN :Y1 AND :D2
                           AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
                           AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
                           AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
                           AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
                           AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
                           AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
                           AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2)
                         PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
                         UNION ALL
                         SELECT D.TK_CO, 0, 0, IIF(H.NGAY_HT >= :D1, D.TIEN, 0), D.TIEN
                         FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC
                         -- the range bounds the index scan whatever its statistics say: on a year's
                         -- figures left from its creation the list alone read ten times the pages
                         WHERE H.NAM = :PNAM AND H.MA_CT BETWEEN 'KCP' AND 'KCQ' AND H.MA_CT IN ('KCP', 'KCQ')
                           AND H.NGAY_HT BETWEEN :Y1 AND :D2
                           AND D.TK_CO STARTING WITH :P AND NOT (COALESCE(D.TK_NO, '') STARTING WITH '421')
                           AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
                           AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
                           AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
                           AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
                           AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
                           AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
                           AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2)
                         PLAN JOIN (H INDEX (IX_CTKT_H_NAM_CT_SO), D INDEX (FK_CTKT_D_H))) X
                   GROUP BY 1) R ON R.TK = B.TK
        ORDER BY B.TK
        INTO :TK, :NOI_DUNG, :DU_CO1, :PS_NO, :PS_CO, :DU_CO2, :LK_NO, :LK_CO,
             :PS_TRICH, :PS_THUKHAC, :LK_TRICH, :LK_THUKHAC
    DO
    BEGIN
      RCOUNT = RCOUNT + 1;
      SUSPEND;
    END
END^
SET TERM ;^
