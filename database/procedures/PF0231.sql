-- PF0231: the estimates of year PNAM on the estimate account PTK (in either spelling, with its
-- sub-accounts; NULL: the families 008 and 009) and what became of them, per funding source MA_NV,
-- sub-section KHOAN (the third third of MA_CLK), programme MA_CTMT, item MUC and sub-item TIEU_MUC,
-- into TMPF0231 (emptied first), whose rows it returns. PS_ the period PNGAY1..PNGAY2, LK_ from 01/01
-- to PNGAY2, by posting date (an estimate without one counts at 01/01):
--   DU_TOAN0 kind 0, DU_TOAN1 kind 1 of the whole year, GIAO_DN/GIAO_DNLK kind 1 posted, PS_BS/LK_BS
--   kind 2, PS_DT/DU_TOAN kinds 1 and 2, PS_HUY/LK_HUY kind 3 (cancelled, positive);
--   DSD_CANAM = DU_TOAN0 + DU_TOAN; DSD_TRONGKY what was left at PNGAY1 (kind 0, kinds 1 and 2 less
--   kind 3 before it, less what was drawn before it net of what was restored) + PS_DT;
--   PS_RUT/LK_RUT drawn (the account's credits but the restored ones), PS_AM/LK_AM restored (negative
--   credits with DIEU_CHINH 'K', positive), as the estimate book counts them;
--   SO_CKC/PS_CKC the commitments (kinds 1 and 2), RUT_CKC the voucher lines drawn on them to PNGAY2,
--   DU_CKC = SO_CKC - RUT_CKC; DT_GL the retained estimates.
-- Estimates by sub-item give MUC (FMUC) and TIEU_MUC, by item group the group's code as MUC, by
-- chapter-type-item neither. Closing and year-transfer vouchers (KCP, KCQ) never count.
-- PLOAI_DV, PLOAI_DL, PGOMTU and PTRUNT are accepted and not used.
SET TERM ^;
CREATE OR ALTER PROCEDURE PF0231 (
  PLOAI_DV SMALLINT, PLOAI_DL SMALLINT, PGOMTU SMALLINT, PTRUNT SMALLINT, PNAM INTEGER, PNGAY1 DATE,
  PNGAY2 DATE, PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20),
  PMA_NV VARCHAR(20), PTK VARCHAR(8), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20))
RETURNS (
  MA_NV VARCHAR(20), KHOAN VARCHAR(3), MA_CTMT VARCHAR(20), MUC VARCHAR(20), TIEU_MUC VARCHAR(20),
  DU_TOAN0 NUMERIC(18,4), DU_TOAN1 NUMERIC(18,4), GIAO_DN NUMERIC(18,4), GIAO_DNLK NUMERIC(18,4),
  PS_BS NUMERIC(18,4), LK_BS NUMERIC(18,4), PS_DT NUMERIC(18,4), DU_TOAN NUMERIC(18,4),
  PS_HUY NUMERIC(18,4), LK_HUY NUMERIC(18,4), DSD_CANAM NUMERIC(18,4), DSD_TRONGKY NUMERIC(18,4),
  PS_RUT NUMERIC(18,4), LK_RUT NUMERIC(18,4), PS_AM NUMERIC(18,4), LK_AM NUMERIC(18,4),
  SO_CKC NUMERIC(18,4), PS_CKC NUMERIC(18,4), RUT_CKC NUMERIC(18,4), DU_CKC NUMERIC(18,4),
  DT_GL NUMERIC(18,4))
AS
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE G VARCHAR(2);
DECLARE VARIABLE K SMALLINT;
DECLARE VARIABLE TA VARCHAR(8);
DECLARE VARIABLE TB VARCHAR(8);
DECLARE VARIABLE TC VARCHAR(8);
DECLARE VARIABLE TD VARCHAR(8);
BEGIN
  DELETE FROM TMPF0231;
  Y1 = CAST(PNAM || '-01-01' AS DATE);
  D1 = COALESCE(PNGAY1, Y1);
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  SELECT VARVALUE FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'NHOM_MUCC' INTO :G;
  -- The account in both spellings; without one the estimate families 008 and 009.
  IF (COALESCE(TRIM(PTK), '') = '') THEN
  BEGIN
    TA = '008'; TB = 'N008'; TC = '009'; TD = 'N009';
  END
  ELSE
  BEGIN
    TA = IIF(TRIM(PTK) STARTING WITH 'N', SUBSTRING(TRIM(PTK) FROM 2), TRIM(PTK));
    TB = IIF(TA STARTING WITH '0', 'N' || TA, TA);
    TC = TA; TD = TB;
  END
  K = 0;
  SELECT FIRST 1 CASE WHEN NH_DT = :G THEN 1 WHEN NH_KM = :G THEN 2 WHEN NH_CTK = :G THEN 3 ELSE 0 END
    FROM DMTK WHERE NAM = :PNAM AND (MA_HIEU STARTING WITH :TA OR MA_HIEU STARTING WITH :TB
                                     OR MA_HIEU STARTING WITH :TC OR MA_HIEU STARTING WITH :TD)
    ORDER BY MA_HIEU INTO :K;
  K = COALESCE(K, 0);
  EXECUTE PROCEDURE PMUC_NAP(:PNAM, :G);

  INSERT INTO TMPF0231 (MA_NV, KHOAN, MA_CTMT, MUC, TIEU_MUC, DU_TOAN0, DU_TOAN1, GIAO_DN, GIAO_DNLK, PS_BS, LK_BS,
                        PS_DT, DU_TOAN, PS_HUY, LK_HUY, DSD_CANAM, DSD_TRONGKY, PS_RUT, LK_RUT, PS_AM, LK_AM,
                        SO_CKC, PS_CKC, RUT_CKC, DU_CKC, DT_GL)
  SELECT X.NV, NULLIF(SUBSTRING(X.CLK FROM 7 FOR 3), ''), X.CTMT, X.MUC, X.TM,
         SUM(X.E0), SUM(X.E1Y), SUM(X.E1P), SUM(X.E1L), SUM(X.E2P), SUM(X.E2L), SUM(X.E1P + X.E2P),
         SUM(X.E1L + X.E2L), SUM(X.E3P), SUM(X.E3L), SUM(X.E0 + X.E1L + X.E2L),
         SUM(X.E0 + X.E1L - X.E1P + X.E2L - X.E2P - (X.E3L - X.E3P) - (X.RL - X.RP) + (X.AL - X.AP) + X.E1P + X.E2P),
         SUM(X.RP), SUM(X.RL), SUM(X.AP), SUM(X.AL), SUM(X.CL), SUM(X.CP), SUM(X.CR), SUM(X.CL - X.CR), SUM(X.GL)
  FROM (
    -- Estimates: by sub-item, by item group, by chapter-type-item.
    SELECT E.MA_NV AS NV, E.MA_CLK AS CLK, E.MA_CTMT AS CTMT, E.MUC, E.TM,
           IIF(E.LOAI_DT = '0', E.T, 0) AS E0, IIF(E.LOAI_DT = '1', E.T, 0) AS E1Y,
           IIF(E.LOAI_DT = '1' AND E.NG BETWEEN :D1 AND :D2, E.T, 0) AS E1P,
           IIF(E.LOAI_DT = '1' AND E.NG <= :D2, E.T, 0) AS E1L,
           IIF(E.LOAI_DT = '2' AND E.NG BETWEEN :D1 AND :D2, E.T, 0) AS E2P,
           IIF(E.LOAI_DT = '2' AND E.NG <= :D2, E.T, 0) AS E2L,
           IIF(E.LOAI_DT = '3' AND E.NG BETWEEN :D1 AND :D2, E.T, 0) AS E3P,
           IIF(E.LOAI_DT = '3' AND E.NG <= :D2, E.T, 0) AS E3L,
           0 AS RP, 0 AS RL, 0 AS AP, 0 AS AL, 0 AS CP, 0 AS CL, 0 AS CR, 0 AS GL
    FROM (SELECT H.LOAI_DT, H.MA_NV, H.MA_CLK, H.MA_CTMT, COALESCE(U.MUC, FMUC(:PNAM, COALESCE(D.NHOM_MUC, :G), D.MUC)) AS MUC,
                 D.MUC AS TM, COALESCE(H.NGAY_HT, :Y1) AS NG,
                 COALESCE(D.QUI1, 0) + COALESCE(D.QUI2, 0) + COALESCE(D.QUI3, 0) + COALESCE(D.QUI4, 0) AS T,
                 H.NAM, H.TK, H.MA_DV2, H.MA_DV, H.MA_SO1, H.MA_SO2
          FROM DTKP2_H H JOIN DTKP2_D D ON D.CT_ID = H.CT_ID
          LEFT JOIN TMPMUC U ON U.TIEU_MUC = D.MUC
          UNION ALL
          SELECT H.LOAI_DT, H.MA_NV, H.MA_CLK, H.MA_CTMT, D.MA_NHOM, NULL, COALESCE(H.NGAY_HT, :Y1),
                 COALESCE(D.QUI1, 0) + COALESCE(D.QUI2, 0) + COALESCE(D.QUI3, 0) + COALESCE(D.QUI4, 0),
                 H.NAM, H.TK, H.MA_DV2, H.MA_DV, H.MA_SO1, H.MA_SO2
          FROM DTKP1_H H JOIN DTKP1_D D ON D.CT_ID = H.CT_ID
          UNION ALL
          SELECT H.LOAI_DT, H.MA_NV, H.MA_CLK, H.MA_CTMT, NULL, NULL, COALESCE(H.NGAY_HT, :Y1),
                 COALESCE(H.QUI1, 0) + COALESCE(H.QUI2, 0) + COALESCE(H.QUI3, 0) + COALESCE(H.QUI4, 0),
                 H.NAM, H.TK, H.MA_DV2, H.MA_DV, H.MA_SO1, H.MA_SO2
          FROM DTKP3 H) E
    WHERE E.NAM = :PNAM
      AND (E.TK STARTING WITH :TA OR E.TK STARTING WITH :TB OR E.TK STARTING WITH :TC OR E.TK STARTING WITH :TD)
      AND (:PMA_DV2 IS NULL OR E.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR E.MA_CLK = :PMA_CLK)
      AND (:PMA_CTMT IS NULL OR E.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR E.MA_DV = :PMA_DV)
      AND (:PMA_NV IS NULL OR E.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR E.MA_SO1 = :PMA_SO1)
      AND (:PMA_SO2 IS NULL OR E.MA_SO2 = :PMA_SO2)
    UNION ALL
    -- Drawn and restored: the account's credits from 01/01, the sub-item on the account's side.
    SELECT L.MA_NV, L.MA_CLK, L.MA_CTMT, IIF(L.TM IS NULL, NULL, COALESCE(U.MUC, FMUC(:PNAM, :G, L.TM))), L.TM,
           0, 0, 0, 0, 0, 0, 0, 0,
           IIF(L.R = 0 AND L.NGAY_HT >= :D1, L.TIEN, 0), IIF(L.R = 0, L.TIEN, 0),
           IIF(L.R = 1 AND L.NGAY_HT >= :D1, -L.TIEN, 0), IIF(L.R = 1, -L.TIEN, 0), 0, 0, 0, 0
    FROM (SELECT D.MA_NV, D.MA_CLK, D.MA_CTMT, DECODE(:K, 1, D.MA_CO1, 2, D.MA_CO2, 3, D.MA_CO3) AS TM,
                 H.NGAY_HT, COALESCE(D.TIEN, 0) AS TIEN, IIF(D.TIEN < 0 AND D.DIEU_CHINH = 'K', 1, 0) AS R
          FROM CTKT_D D
          JOIN CTKT_H H ON H.STT_REC = D.STT_REC
          WHERE D.NAM = :PNAM
            AND (D.TK_CO STARTING WITH :TA OR D.TK_CO STARTING WITH :TB OR D.TK_CO STARTING WITH :TC
                 OR D.TK_CO STARTING WITH :TD)
            AND H.NGAY_HT <= :D2 AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
            AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
            AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
            AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
            AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2)
          -- The account's credits through its index whatever the statistics say.
          PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO),
                     H INDEX (PK_CTKT_H))) L
    LEFT JOIN TMPMUC U ON U.TIEU_MUC = L.TM
    UNION ALL
    -- Commitments and what was drawn on them; retained estimates.
    SELECT C.MA_NV, C.MA_CLK, C.MA_CTMT, IIF(C.TM IS NULL, NULL, COALESCE(U.MUC, FMUC(:PNAM, C.NH, C.TM))), C.TM,
           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, C.CP, C.CL, C.CR, C.GL
    FROM (SELECT H.MA_NV, H.MA_CLK, H.MA_CTMT, D.MUC AS TM, COALESCE(D.NHOM_MUC, :G) AS NH,
                 IIF(COALESCE(H.NGAY_HT, :Y1) >= :D1, COALESCE(D.TIEN, 0), 0) AS CP, COALESCE(D.TIEN, 0) AS CL,
                 COALESCE((SELECT SUM(L.TIEN) FROM CTKT_D L JOIN CTKT_H LH ON LH.STT_REC = L.STT_REC
                           WHERE L.REC0_CKC = D.ID AND LH.NGAY_HT <= :D2
                             AND COALESCE(LH.MA_CT, '') NOT IN ('KCP', 'KCQ')
                           -- by the commitment's key: refreshed figures (most lines draw on none)
                           -- would read every voucher once per commitment line
                           PLAN JOIN (L INDEX (FK_CTKT_D_CKC), LH INDEX (PK_CTKT_H))), 0) AS CR,
                 0 AS GL, H.NAM, H.TK, H.NGAY_HT, H.MA_DV2, H.MA_DV, H.MA_SO1, H.MA_SO2
          FROM CKC_H H JOIN CKC_D D ON D.CT_ID = H.CT_ID
          UNION ALL
          SELECT H.MA_NV, H.MA_CLK, H.MA_CTMT, D.MUC, COALESCE(D.NHOM_MUC, :G), 0, 0, 0, COALESCE(D.TIEN, 0),
                 H.NAM, H.TK, H.NGAY_HT, H.MA_DV2, H.MA_DV, H.MA_SO1, H.MA_SO2
          FROM DTGL_H H JOIN DTGL_D D ON D.CT_ID = H.CT_ID) C
    LEFT JOIN TMPMUC U ON U.TIEU_MUC = C.TM
    WHERE C.NAM = :PNAM AND COALESCE(C.NGAY_HT, :Y1) <= :D2
      AND (C.TK STARTING WITH :TA OR C.TK STARTING WITH :TB OR C.TK STARTING WITH :TC OR C.TK STARTING WITH :TD)
      AND (:PMA_DV2 IS NULL OR C.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR C.MA_CLK = :PMA_CLK)
      AND (:PMA_CTMT IS NULL OR C.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR C.MA_DV = :PMA_DV)
      AND (:PMA_NV IS NULL OR C.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR C.MA_SO1 = :PMA_SO1)
      AND (:PMA_SO2 IS NULL OR C.MA_SO2 = :PMA_SO2)
  ) X
  GROUP BY 1, 2, 3, 4, 5;

  FOR SELECT MA_NV, KHOAN, MA_CTMT, MUC, TIEU_MUC, DU_TOAN0, DU_TOAN1, GIAO_DN, GIAO_DNLK, PS_BS, LK_BS, PS_DT,
             DU_TOAN, PS_HUY, LK_HUY, DSD_CANAM, DSD_TRONGKY, PS_RUT, LK_RUT, PS_AM, LK_AM, SO_CKC, PS_CKC,
             RUT_CKC, DU_CKC, DT_GL
      FROM TMPF0231 ORDER BY MA_NV, KHOAN, MA_CTMT, MUC, TIEU_MUC
      INTO :MA_NV, :KHOAN, :MA_CTMT, :MUC, :TIEU_MUC, :DU_TOAN0, :DU_TOAN1, :GIAO_DN, :GIAO_DNLK, :PS_BS, :LK_BS,
           :PS_DT, :DU_TOAN, :PS_HUY, :LK_HUY, :DSD_CANAM, :DSD_TRONGKY, :PS_RUT, :LK_RUT, :PS_AM, :LK_AM,
           :SO_CKC, :PS_CKC, :RUT_CKC, :DU_CKC, :DT_GL
  DO
    SUSPEND;
END^
SET TERM ;^
