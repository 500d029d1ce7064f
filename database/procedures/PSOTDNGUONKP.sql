-- PSOTDNGUONKP: the book following the funding account DMMAUBC.TK of book PMA_BC (with its
-- sub-accounts) and its spending account, the chart's mirror (46... -> 66..., 441... -> 241), under
-- the filters given (NULL: no filter; detail codes on the side of each line). Returns one row, RCOUNT
-- the number of lines of the period, once both work tables are complete (both emptied first):
--   TMPSOTDNGUONKPT per chapter-type-item and item: COT01 unused at 01/01 (DUKP: the fund's credit
--     balance less the spending's debit balance), COT03/COT04 received (credits of the fund) from
--     01/01 to PNGAY2 / in the period PNGAY1..PNGAY2 (by NGAY_HT), COT07/COT08 used (debits of the
--     spending account), COT09/COT10 reduced (debits of the fund); NOI_DUNG the item's name.
--   TMPSOTDNGUONKPCT the period's lines: received in COT03, used in COT07, reduced in COT09.
-- CHUONG, LOAI, KHOAN are the thirds of MA_CLK; TIEU_MUC the item (the account's detail of group
-- NHOM_MUCC), MUC its heading (FMUC). Closing and year-transfer vouchers (KCP, KCQ) never count.
-- PLOAI_DV, PLISTCOT, PLISTTK, PLENLISTTK, PMUC and PLAYTC are accepted and not used. The summary is
-- PSOTDNGUONKP_TH's, which the reports reading no line call alone.
SET TERM ^;
CREATE OR ALTER PROCEDURE PSOTDNGUONKP (
  PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PLOAI_DV SMALLINT, PMA_BC VARCHAR(20), PLISTCOT VARCHAR(500),
  PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20),
  PLISTTK VARCHAR(500), PLENLISTTK SMALLINT, PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMUC VARCHAR(20),
  PLAYTC SMALLINT)
RETURNS (RCOUNT INTEGER)
AS
DECLARE VARIABLE TK VARCHAR(100);
DECLARE VARIABLE SP VARCHAR(8);
DECLARE VARIABLE G VARCHAR(2);
DECLARE VARIABLE K SMALLINT;
DECLARE VARIABLE KS SMALLINT;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
BEGIN
  DELETE FROM TMPSOTDNGUONKPCT;
  -- The summary (PSOTDNGUONKP_TH), then the lines listed with the setting it read.
  SELECT TK, SP, K, KS, D1, D2, G
    FROM PSOTDNGUONKP_TH(:PNAM, :PNGAY1, :PNGAY2, :PLOAI_DV, :PMA_BC, :PLISTCOT, :PMA_DV2, :PMA_CLK, :PMA_CTMT,
                         :PMA_DV, :PMA_NV, :PLISTTK, :PLENLISTTK, :PMA_SO1, :PMA_SO2, :PMUC, :PLAYTC)
    INTO :TK, :SP, :K, :KS, :D1, :D2, :G;
  RCOUNT = 0;
  IF (COALESCE(TK, '') = '') THEN
  BEGIN
    SUSPEND;
    EXIT;
  END

  EXECUTE PROCEDURE PMUC_NAP(:PNAM, :G);
  -- The period's lines, read once through the period's vouchers; each is then joined to the sides
  -- it counts on (N: 1 received, 2 used, 3 reduced), so a line crediting the fund and debiting its
  -- spending counts twice. The outer join keeps the lines the stream read first.
  INSERT INTO TMPSOTDNGUONKPCT (STT_REC, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC,
                                NOI_DUNG, COT03, COT07, COT09)
  SELECT L.STT_REC, L.SO_CT, L.NGAY_CT, L.NGAY_HT, L.SO_CTGS, NULLIF(SUBSTRING(L.MA_CLK FROM 1 FOR 3), ''),
         NULLIF(SUBSTRING(L.MA_CLK FROM 4 FOR 3), ''), NULLIF(SUBSTRING(L.MA_CLK FROM 7 FOR 3), ''),
         IIF(L.ITEM IS NULL, NULL, COALESCE(U.MUC, FMUC(:PNAM, :G, L.ITEM))), L.ITEM, L.ND,
         IIF(L.N = 1, L.TIEN, 0), IIF(L.N = 2, L.TIEN, 0), IIF(L.N = 3, L.TIEN, 0)
  FROM (SELECT S.N, P.STT_REC, P.SO_CT, P.NGAY_CT, P.NGAY_HT, P.SO_CTGS, P.MA_CLK, P.TIEN, P.ND,
               DECODE(IIF(S.N = 2, :KS, :K), 1, IIF(S.N = 1, P.MA_CO1, P.MA_NO1), 2, IIF(S.N = 1, P.MA_CO2, P.MA_NO2),
                      3, IIF(S.N = 1, P.MA_CO3, P.MA_NO3)) AS ITEM
        FROM (SELECT H.STT_REC, H.SO_CT, H.NGAY_CT, H.NGAY_HT, H.SO_CTGS, D.MA_CLK, D.TIEN, D.TK_CO, D.TK_NO,
                     COALESCE(D.NOI_DUNG, H.DIEN_GIAI) AS ND, D.MA_CO1, D.MA_CO2, D.MA_CO3, D.MA_NO1, D.MA_NO2,
                     D.MA_NO3
              FROM CTKT_H H
              JOIN CTKT_D D ON D.STT_REC = H.STT_REC
              WHERE H.NAM = :PNAM AND H.NGAY_HT BETWEEN :D1 AND :D2 AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
                AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND D.NAM = :PNAM
                AND (D.TK_CO STARTING WITH :TK OR D.TK_NO STARTING WITH :SP OR D.TK_NO STARTING WITH :TK)
                AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
                AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
              PLAN JOIN (H INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H))) P
        LEFT JOIN (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE
                   UNION ALL SELECT 3 FROM RDB$DATABASE) S
          ON (S.N = 1 AND P.TK_CO STARTING WITH :TK) OR (S.N = 2 AND P.TK_NO STARTING WITH :SP)
             OR (S.N = 3 AND P.TK_NO STARTING WITH :TK)
        WHERE (:PMA_SO1 IS NULL OR IIF(S.N = 1, P.MA_CO1, P.MA_NO1) = :PMA_SO1)
          AND (:PMA_SO2 IS NULL OR IIF(S.N = 1, P.MA_CO2, P.MA_NO2) = :PMA_SO2)) L
  LEFT JOIN TMPMUC U ON U.TIEU_MUC = L.ITEM;

  SELECT COUNT(*) FROM TMPSOTDNGUONKPCT INTO :RCOUNT;
  SUSPEND;
END^
SET TERM ;^
