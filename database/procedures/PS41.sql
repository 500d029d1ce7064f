-- PS41: the book of budget estimates and their use for the estimate account DMMAUBC.TK of book
-- PMA_BC, in either spelling ("N0081" or "0081") and with its sub-accounts, under the filters given
-- (NULL: no filter; detail codes on the side of each line). Returns one row, RCOUNT the number of
-- lines of the period, once both work tables are complete (both emptied first):
--   TMPS41P1: the estimates of year PNAM on the account posted up to PNGAY2 (kind '0' always): from
--     DTKP2 one row per item (TIEU_MUC, with its heading MUC), from DTKP1 one per item group (its code
--     as MUC), from DTKP3 one per chapter-type-item (no MUC); LOAI_DT, QUI1..QUI4 and TONG their sum,
--     cancellations (kind '3') negative.
--   TMPS41P2: the credit lines of the account from 01/01 to PNGAY2, odd columns the period (PNGAY1 to
--     PNGAY2 by NGAY_HT), even ones from 01/01: COT01/02 drawn (every credit but the restored ones;
--     corrections net in), COT03/04 of it on the advance sub-account (…1), COT05/06 on the actual one
--     (…2), COT07/08 advances turned into actual spending (TT_TU 'C': a second row dated NGAY_TT),
--     COT09/10 restored (negative credits with DIEU_CHINH 'K', shown positive), COT11/12 of which
--     on the advance sub-account. So COT02 - COT10 is the account's credit turnover from 01/01.
-- CHUONG, LOAI, KHOAN are the thirds of MA_CLK; TIEU_MUC the item (the account's detail of group
-- NHOM_MUCC), MUC its heading (FMUC). Closing and year-transfer vouchers (KCP, KCQ) never count.
-- PLOAI_DV, PLISTTK and PLENLISTTK are accepted and not used.
SET TERM ^;
CREATE OR ALTER PROCEDURE PS41 (
  PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PLOAI_DV SMALLINT, PMA_BC VARCHAR(20), PMA_DV2 VARCHAR(20),
  PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PLISTTK VARCHAR(500),
  PLENLISTTK SMALLINT, PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20))
RETURNS (RCOUNT INTEGER)
AS
DECLARE VARIABLE TK VARCHAR(100);
DECLARE VARIABLE TK1 VARCHAR(8);
DECLARE VARIABLE TKN VARCHAR(8);
DECLARE VARIABLE L SMALLINT;
DECLARE VARIABLE G VARCHAR(2);
DECLARE VARIABLE K SMALLINT;
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE STT_REC BIGINT;
DECLARE VARIABLE SO_CT VARCHAR(10);
DECLARE VARIABLE SO_CTGS VARCHAR(10);
DECLARE VARIABLE NGAY_CT DATE;
DECLARE VARIABLE NGAY_HT DATE;
DECLARE VARIABLE TT_TU VARCHAR(1);
DECLARE VARIABLE NGAY_TT DATE;
DECLARE VARIABLE MA_NV VARCHAR(20);
DECLARE VARIABLE CHUONG VARCHAR(20);
DECLARE VARIABLE LOAI VARCHAR(20);
DECLARE VARIABLE KHOAN VARCHAR(20);
DECLARE VARIABLE ITEM VARCHAR(20);
DECLARE VARIABLE MUC VARCHAR(20);
DECLARE VARIABLE ND VARCHAR(360);
DECLARE VARIABLE T NUMERIC(18,4);
DECLARE VARIABLE R SMALLINT;
DECLARE VARIABLE S VARCHAR(8);
DECLARE VARIABLE P SMALLINT;
DECLARE VARIABLE RUT NUMERIC(18,4);
DECLARE VARIABLE TU NUMERIC(18,4);
DECLARE VARIABLE TC NUMERIC(18,4);
DECLARE VARIABLE KP NUMERIC(18,4);
DECLARE VARIABLE KPTU NUMERIC(18,4);
BEGIN
  DELETE FROM TMPS41P1;
  DELETE FROM TMPS41P2;
  RCOUNT = 0;
  SELECT TK, Y1, D1, D2, G FROM PSOKP_DAU(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC) INTO :TK, :Y1, :D1, :D2, :G;
  IF (COALESCE(TK, '') = '') THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  -- An off-balance account is found in both spellings.
  TK1 = IIF(TK STARTING WITH 'N', SUBSTRING(TK FROM 2), TK);
  TKN = IIF(TK1 STARTING WITH '0', 'N' || TK1, TK1);
  L = CHAR_LENGTH(TK1);
  K = 0;
  SELECT FIRST 1 CASE WHEN NH_DT = :G THEN 1 WHEN NH_KM = :G THEN 2 WHEN NH_CTK = :G THEN 3 ELSE 0 END
    FROM DMTK WHERE NAM = :PNAM AND (MA_HIEU STARTING WITH :TK1 OR MA_HIEU STARTING WITH :TKN)
    ORDER BY MA_HIEU INTO :K;
  K = COALESCE(K, 0);

  -- Section 1: the estimates, per item, item group or chapter-type-item.
  INSERT INTO TMPS41P1 (LOAI_DT, MA_NV, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, NOI_DUNG, QUI1, QUI2, QUI3, QUI4, TONG)
  SELECT E.LOAI_DT, E.MA_NV, NULLIF(SUBSTRING(E.MA_CLK FROM 1 FOR 3), ''), NULLIF(SUBSTRING(E.MA_CLK FROM 4 FOR 3), ''),
         NULLIF(SUBSTRING(E.MA_CLK FROM 7 FOR 3), ''),
         IIF(E.NGUON = 2, FMUC(:PNAM, E.NH, E.MA), E.MA), IIF(E.NGUON = 2, E.MA, NULL),
         CASE E.NGUON WHEN 2 THEN (SELECT TEN_HIEU FROM DM WHERE NAM = :PNAM AND STT_NH = E.NH AND MA_HIEU = E.MA)
                      WHEN 1 THEN (SELECT TEN_HIEU FROM DMNMUC WHERE NAM = :PNAM AND MA_HIEU = E.MA) END,
         E.Q1, E.Q2, E.Q3, E.Q4, E.Q1 + E.Q2 + E.Q3 + E.Q4
  FROM (SELECT X.NGUON, X.LOAI_DT, X.MA_NV, X.MA_CLK, X.NH, X.MA,
               SUM(X.S * X.Q1) AS Q1, SUM(X.S * X.Q2) AS Q2, SUM(X.S * X.Q3) AS Q3, SUM(X.S * X.Q4) AS Q4
        FROM (SELECT 2 AS NGUON, H.LOAI_DT, H.MA_NV, H.MA_CLK, COALESCE(D.NHOM_MUC, :G) AS NH, D.MUC AS MA,
                     IIF(H.LOAI_DT = '3', -1, 1) AS S, COALESCE(D.QUI1, 0) AS Q1, COALESCE(D.QUI2, 0) AS Q2,
                     COALESCE(D.QUI3, 0) AS Q3, COALESCE(D.QUI4, 0) AS Q4, H.NAM, H.TK, H.NGAY_HT, H.MA_DV2,
                     H.MA_CTMT, H.MA_DV, H.MA_SO1, H.MA_SO2
              FROM DTKP2_H H JOIN DTKP2_D D ON D.CT_ID = H.CT_ID
              UNION ALL
              SELECT 1, H.LOAI_DT, H.MA_NV, H.MA_CLK, NULL, D.MA_NHOM, IIF(H.LOAI_DT = '3', -1, 1),
                     COALESCE(D.QUI1, 0), COALESCE(D.QUI2, 0), COALESCE(D.QUI3, 0), COALESCE(D.QUI4, 0), H.NAM,
                     H.TK, H.NGAY_HT, H.MA_DV2, H.MA_CTMT, H.MA_DV, H.MA_SO1, H.MA_SO2
              FROM DTKP1_H H JOIN DTKP1_D D ON D.CT_ID = H.CT_ID
              UNION ALL
              SELECT 3, H.LOAI_DT, H.MA_NV, H.MA_CLK, NULL, NULL, IIF(H.LOAI_DT = '3', -1, 1),
                     COALESCE(H.QUI1, 0), COALESCE(H.QUI2, 0), COALESCE(H.QUI3, 0), COALESCE(H.QUI4, 0), H.NAM,
                     H.TK, H.NGAY_HT, H.MA_DV2, H.MA_CTMT, H.MA_DV, H.MA_SO1, H.MA_SO2
              FROM DTKP3 H) X
        WHERE X.NAM = :PNAM AND (X.TK STARTING WITH :TK1 OR X.TK STARTING WITH :TKN)
          AND (X.LOAI_DT = '0' OR X.NGAY_HT IS NULL OR X.NGAY_HT <= :D2)
          AND (:PMA_DV2 IS NULL OR X.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR X.MA_CLK = :PMA_CLK)
          AND (:PMA_CTMT IS NULL OR X.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR X.MA_DV = :PMA_DV)
          AND (:PMA_NV IS NULL OR X.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR X.MA_SO1 = :PMA_SO1)
          AND (:PMA_SO2 IS NULL OR X.MA_SO2 = :PMA_SO2)
        GROUP BY X.NGUON, X.LOAI_DT, X.MA_NV, X.MA_CLK, X.NH, X.MA) E;

  -- Section 2: every credit line from 01/01, and for an advance turned into actual spending a second
  -- row on its payment date. The lines are read once, through the account's index with the voucher
  -- read by key, and both rows are written from that read. S is the sub-account digit after the
  -- book's account, R marks money paid back (a restored estimate); the heading comes from the item
  -- table. RCOUNT counts the rows dated in the period as they are written.
  EXECUTE PROCEDURE PMUC_NAP(:PNAM, :G);
  FOR SELECT H.STT_REC, H.SO_CT, H.SO_CTGS, H.NGAY_CT, H.NGAY_HT, D.TT_TU, D.NGAY_TT, D.MA_NV,
             NULLIF(SUBSTRING(D.MA_CLK FROM 1 FOR 3), ''), NULLIF(SUBSTRING(D.MA_CLK FROM 4 FOR 3), ''),
             NULLIF(SUBSTRING(D.MA_CLK FROM 7 FOR 3), ''), DECODE(:K, 1, D.MA_CO1, 2, D.MA_CO2, 3, D.MA_CO3), U.MUC,
             COALESCE(D.NOI_DUNG, H.DIEN_GIAI), COALESCE(D.TIEN, 0), IIF(D.TIEN < 0 AND D.DIEU_CHINH = 'K', 1, 0),
             IIF(D.TK_CO STARTING WITH :TKN AND :TKN <> :TK1, SUBSTRING(D.TK_CO FROM :L + 2 FOR 1),
                 SUBSTRING(D.TK_CO FROM :L + 1 FOR 1))
      FROM CTKT_D D
      JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      LEFT JOIN TMPMUC U ON U.TIEU_MUC = DECODE(:K, 1, D.MA_CO1, 2, D.MA_CO2, 3, D.MA_CO3)
      WHERE D.NAM = :PNAM AND (D.TK_CO STARTING WITH :TK1 OR D.TK_CO STARTING WITH :TKN)
        AND H.NGAY_HT <= :D2 AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
        AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
        AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
        AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
        AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2)
      PLAN JOIN (JOIN (D INDEX (FK_CTKT_D_TK_CO, FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)), U INDEX (PK_TMPMUC))
      INTO :STT_REC, :SO_CT, :SO_CTGS, :NGAY_CT, :NGAY_HT, :TT_TU, :NGAY_TT, :MA_NV, :CHUONG, :LOAI, :KHOAN, :ITEM,
           :MUC, :ND, :T, :R, :S
  DO
  BEGIN
    IF (ITEM IS NOT NULL AND MUC IS NULL) THEN MUC = FMUC(PNAM, G, ITEM);
    P = IIF(NGAY_HT >= D1, 1, 0);
    RCOUNT = RCOUNT + P;
    RUT = IIF(R = 0, T, 0);
    TU = IIF(R = 0 AND S = '1', T, 0);
    TC = IIF(R = 0 AND S = '2', T, 0);
    KP = IIF(R = 1, -T, 0);
    KPTU = IIF(R = 1 AND S = '1', -T, 0);
    INSERT INTO TMPS41P2 (STT_REC, SO_CT, SO_CTGS, NGAY_CT, NGAY_HT, MA_NV, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC,
                          NOI_DUNG, COT01, COT02, COT03, COT04, COT05, COT06, COT07, COT08, COT09, COT10, COT11, COT12)
    VALUES (:STT_REC, :SO_CT, :SO_CTGS, :NGAY_CT, :NGAY_HT, :MA_NV, :CHUONG, :LOAI, :KHOAN, :MUC, :ITEM, :ND,
            :P * :RUT, :RUT, :P * :TU, :TU, :P * :TC, :TC, 0, 0, :P * :KP, :KP, :P * :KPTU, :KPTU);
    IF (TT_TU = 'C' AND NGAY_TT BETWEEN Y1 AND D2) THEN
    BEGIN
      P = IIF(NGAY_TT >= D1, 1, 0);
      RCOUNT = RCOUNT + P;
      INSERT INTO TMPS41P2 (STT_REC, SO_CT, SO_CTGS, NGAY_CT, NGAY_HT, MA_NV, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC,
                            NOI_DUNG, COT01, COT02, COT03, COT04, COT05, COT06, COT07, COT08, COT09, COT10, COT11, COT12)
      VALUES (:STT_REC, :SO_CT, :SO_CTGS, :NGAY_TT, :NGAY_TT, :MA_NV, :CHUONG, :LOAI, :KHOAN, :MUC, :ITEM, :ND,
              0, 0, 0, 0, 0, 0, :P * :T, :T, 0, 0, 0, 0);
    END
  END
  SUSPEND;
END^
SET TERM ;^
