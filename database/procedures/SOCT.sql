-- SOCT: the entries of account PTK (with its sub-accounts) from PNGAY1 to PNGAY2 under the filters
-- given (NULL: no filter), of one code MA_DT of dimension PLOAI (as in PDUCT: 1 chapter-type-item,
-- 2 unit, 3 target programme, 4 funding nature, 5 to 7 the code of the line's own side of detail
-- 1 to 3; '' the lines without a code); with MA_DT NULL the entries of every code, code by code,
-- MA_DT0 telling each entry's code.
-- One entry per line and side (LOAI_PS 1 debit, 2 credit), ordered by code, posting date, the side
-- PORDERBY puts first (1 debit, 2 credit), voucher date and number; each with the code's running
-- balance after it (DU_NO2/DU_CO2, also _L and _NT), which starts from the code's balance at
-- PNGAY1 given by the balance engine and keeps the account's side (a two-sided account: the side
-- of its sign). The texts: the voucher's SO_CTGS, DIEN_GIAI, ONG_BA and the line's NOI_DUNG (the
-- voucher's DIEN_GIAI when the line has none).
SET TERM ^;
CREATE OR ALTER PROCEDURE SOCT (
  PMA_DV2 VARCHAR(20), CHECKNO SMALLINT, CHECKCO SMALLINT, PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE,
  PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8),
  PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3),
  PORDERBY SMALLINT, PLOAISL SMALLINT, PLOAI SMALLINT, MA_DT VARCHAR(20))
RETURNS (
  MA_DT0 VARCHAR(20), STT_REC BIGINT, SO_CT VARCHAR(10), SO_CTN BIGINT, NGAY_CT DATE, NGAY_HT DATE,
  SO_CTGS VARCHAR(10), DIEN_GIAI VARCHAR(360), ONG_BA VARCHAR(100), TK VARCHAR(8), TK_DU VARCHAR(8),
  SL NUMERIC(18,4), GIA NUMERIC(18,4), TIEN NUMERIC(18,4), GIA_NT NUMERIC(18,4), MA_TTE VARCHAR(3),
  TY_GIA NUMERIC(18,4), TIEN_NT NUMERIC(18,4),
  PS_NO NUMERIC(18,4), PS_CO NUMERIC(18,4), PS_NO_L NUMERIC(18,4), PS_CO_L NUMERIC(18,4),
  PS_NO_NT NUMERIC(18,4), PS_CO_NT NUMERIC(18,4), NOI_DUNG VARCHAR(360),
  DU_NO2 NUMERIC(18,4), DU_CO2 NUMERIC(18,4), DU_NO2_L NUMERIC(18,4), DU_CO2_L NUMERIC(18,4),
  DU_NO2_NT NUMERIC(18,4), DU_CO2_NT NUMERIC(18,4), LOAI_PS SMALLINT)
AS
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE D0 DATE;
DECLARE VARIABLE NHOM VARCHAR(10);
DECLARE VARIABLE SIDE CHAR(1);
DECLARE VARIABLE K SMALLINT;
DECLARE VARIABLE K0 BIGINT;
DECLARE VARIABLE SORD SMALLINT;
DECLARE VARIABLE RUN NUMERIC(18,4);
DECLARE VARIABLE RUN_L NUMERIC(18,4);
DECLARE VARIABLE RUN_NT NUMERIC(18,4);
DECLARE VARIABLE LAST_C VARCHAR(20);
DECLARE VARIABLE LONGT SMALLINT;
BEGIN
  IF (PTK IS NULL) THEN EXIT;
  NHOM = DECODE(PLOAI, 1, 'MA_CLK', 2, 'MA_DV', 3, 'MA_CTMT', 4, 'MA_NV', 5, 'MA_SO1', 6, 'MA_SO2',
                7, 'MA_SO3');
  IF (NHOM IS NULL) THEN
    EXCEPTION E_NHOM_SODU 'Cách nhóm số dư không hợp lệ: ' || COALESCE(PLOAI, '');
  D1 = COALESCE(PNGAY1, CAST(PNAM || '-01-01' AS DATE));
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));
  -- Only the opening is taken from the engine, so its period ends the day before PNGAY1: from 01/01
  -- it reads no journal at all. (With PNGAY2 before that day there are no entries to show.)
  D0 = DATEADD(-1 DAY TO D1);
  SIDE = NULL;
  SELECT FIRST 1 TK_DU_NCL FROM DMTK WHERE NAM = :PNAM AND MA_HIEU STARTING WITH :PTK
    ORDER BY MA_HIEU INTO :SIDE;

  -- Each code's opening (K 0) followed by its entries (K 1), in one sorted pass: the running
  -- balance restarts at every opening. A sort holds its rows at their declared widths, so the texts
  -- travel as bytes no wider than most texts are; a longer one (LONGT 1) is read again by key.
  FOR SELECT X.K, X.C, X.STT_REC, X.SO_CT, X.SO_CTN, X.NGAY_CT, X.NGAY_HT, X.TK, X.TK_DU,
             X.SL, X.GIA, X.TIEN, X.GIA_NT, X.MA_TTE, X.TY_GIA, X.TIEN_NT, X.LOAI_PS, X.SORD, X.K0,
             X.SO_CTGS, X.DG, X.OB, X.ND, X.LONGT
      FROM (
        SELECT 0 AS K, COALESCE(DECODE(:PLOAI, 1, O.MA_CLK, 2, O.MA_DV, 3, O.MA_CTMT, 4, O.MA_NV,
                                       5, O.MA_SO1, 6, O.MA_SO2, 7, O.MA_SO3), '') AS C,
               CAST(NULL AS BIGINT) AS STT_REC, CAST(NULL AS VARCHAR(10)) AS SO_CT,
               CAST(NULL AS BIGINT) AS SO_CTN, CAST(NULL AS DATE) AS NGAY_CT,
               CAST(NULL AS DATE) AS NGAY_HT, CAST(NULL AS VARCHAR(8)) AS TK,
               CAST(NULL AS VARCHAR(8)) AS TK_DU,
               O.DU_NO1_L - O.DU_CO1_L AS SL, CAST(NULL AS NUMERIC(18,4)) AS GIA,
               O.DU_NO1 - O.DU_CO1 AS TIEN, CAST(NULL AS NUMERIC(18,4)) AS GIA_NT,
               CAST(NULL AS VARCHAR(3)) AS MA_TTE, CAST(NULL AS NUMERIC(18,4)) AS TY_GIA,
               O.DU_NO1_NT - O.DU_CO1_NT AS TIEN_NT, CAST(0 AS SMALLINT) AS LOAI_PS,
               CAST(0 AS SMALLINT) AS SORD, CAST(NULL AS BIGINT) AS K0,
               CAST(NULL AS VARCHAR(10)) AS SO_CTGS, CAST(NULL AS VARCHAR(240) CHARACTER SET OCTETS) AS DG,
               CAST(NULL AS VARCHAR(120) CHARACTER SET OCTETS) AS OB,
               CAST(NULL AS VARCHAR(240) CHARACTER SET OCTETS) AS ND, CAST(0 AS SMALLINT) AS LONGT
        FROM PSODUTK(:PNAM, :D1, :D0, :PTK, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV,
                     :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :NHOM) O
        UNION ALL
        SELECT 1, L.C, H.STT_REC, H.SO_CT,
               CASE WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END,
               H.NGAY_CT, H.NGAY_HT, L.TK, L.TK_DU, L.SL, L.GIA, L.TIEN, L.GIA_NT, L.MA_TTE, L.TY_GIA,
               L.TIEN_NT, L.LOAI_PS, IIF(:PORDERBY = 2, 3 - L.LOAI_PS, L.LOAI_PS), L.STT_REC0,
               H.SO_CTGS,
               CAST(IIF(OCTET_LENGTH(H.DIEN_GIAI) <= 240, H.DIEN_GIAI, NULL) AS VARCHAR(240) CHARACTER SET OCTETS),
               CAST(IIF(OCTET_LENGTH(H.ONG_BA) <= 120, H.ONG_BA, NULL) AS VARCHAR(120) CHARACTER SET OCTETS),
               CAST(IIF(OCTET_LENGTH(L.NOI_DUNG) <= 240, L.NOI_DUNG, NULL) AS VARCHAR(240) CHARACTER SET OCTETS),
               IIF(OCTET_LENGTH(H.DIEN_GIAI) > 240 OR OCTET_LENGTH(H.ONG_BA) > 120 OR OCTET_LENGTH(L.NOI_DUNG) > 240,
                   1, 0)
        -- kept inline: 1.18x through PJOURNAL (200k lines)
        FROM (SELECT D.STT_REC, D.STT_REC0, 1 AS LOAI_PS, D.TK_NO AS TK, D.TK_CO AS TK_DU,
                     COALESCE(DECODE(:PLOAI, 1, D.MA_CLK, 2, D.MA_DV, 3, D.MA_CTMT, 4, D.MA_NV,
                                     5, D.MA_NO1, 6, D.MA_NO2, 7, D.MA_NO3), '') AS C,
                     D.SL, D.GIA, D.TIEN, D.GIA_NT, D.MA_TTE, D.TY_GIA, D.TIEN_NT, D.NOI_DUNG
              FROM CTKT_D D
              WHERE :CHECKNO = 1 AND D.NAM = :PNAM AND D.TK_NO STARTING WITH :PTK
                AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
                AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
                AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE) AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1)
                AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_NO3 = :PMA_SO3)
              UNION ALL
              SELECT D.STT_REC, D.STT_REC0, 2, D.TK_CO, D.TK_NO,
                     COALESCE(DECODE(:PLOAI, 1, D.MA_CLK, 2, D.MA_DV, 3, D.MA_CTMT, 4, D.MA_NV,
                                     5, D.MA_CO1, 6, D.MA_CO2, 7, D.MA_CO3), ''),
                     D.SL, D.GIA, D.TIEN, D.GIA_NT, D.MA_TTE, D.TY_GIA, D.TIEN_NT, D.NOI_DUNG
              FROM CTKT_D D
              WHERE :CHECKCO = 1 AND D.NAM = :PNAM AND D.TK_CO STARTING WITH :PTK
                AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
                AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
                AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE) AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
                AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_CO3 = :PMA_SO3)
             ) L
        JOIN CTKT_H H ON H.STT_REC = L.STT_REC
        WHERE H.NGAY_HT BETWEEN :D1 AND :D2 AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
      ) X
      WHERE :MA_DT IS NULL OR X.C = :MA_DT
      ORDER BY 2, 1, 7, 18, 6, 5, 4, 3, 19
      INTO :K, :MA_DT0, :STT_REC, :SO_CT, :SO_CTN, :NGAY_CT, :NGAY_HT, :TK, :TK_DU,
           :SL, :GIA, :TIEN, :GIA_NT, :MA_TTE, :TY_GIA, :TIEN_NT, :LOAI_PS, :SORD, :K0,
           :SO_CTGS, :DIEN_GIAI, :ONG_BA, :NOI_DUNG, :LONGT
  DO
  BEGIN
    IF (K = 0) THEN
    BEGIN
      RUN = COALESCE(TIEN, 0); RUN_L = COALESCE(SL, 0); RUN_NT = COALESCE(TIEN_NT, 0);
      LAST_C = MA_DT0;
    END
    ELSE
    BEGIN
      IF (LAST_C IS DISTINCT FROM MA_DT0) THEN
      BEGIN
        -- A code with entries but no opening row starts from zero.
        RUN = 0; RUN_L = 0; RUN_NT = 0;
        LAST_C = MA_DT0;
      END
      PS_NO = IIF(LOAI_PS = 1, COALESCE(TIEN, 0), 0); PS_CO = IIF(LOAI_PS = 2, COALESCE(TIEN, 0), 0);
      PS_NO_L = IIF(LOAI_PS = 1, COALESCE(SL, 0), 0); PS_CO_L = IIF(LOAI_PS = 2, COALESCE(SL, 0), 0);
      PS_NO_NT = IIF(LOAI_PS = 1, COALESCE(TIEN_NT, 0), 0); PS_CO_NT = IIF(LOAI_PS = 2, COALESCE(TIEN_NT, 0), 0);
      RUN = RUN + PS_NO - PS_CO;
      RUN_L = RUN_L + PS_NO_L - PS_CO_L;
      RUN_NT = RUN_NT + PS_NO_NT - PS_CO_NT;
      DU_NO2 = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND RUN >= 0), RUN, 0); DU_CO2 = DU_NO2 - RUN;
      DU_NO2_L = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND RUN_L >= 0), RUN_L, 0);
      DU_CO2_L = DU_NO2_L - RUN_L;
      DU_NO2_NT = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND RUN_NT >= 0), RUN_NT, 0);
      DU_CO2_NT = DU_NO2_NT - RUN_NT;
      IF (LONGT = 1) THEN
        SELECT H.DIEN_GIAI, H.ONG_BA, D.NOI_DUNG FROM CTKT_H H, CTKT_D D
        WHERE H.STT_REC = :STT_REC AND D.STT_REC0 = :K0 INTO :DIEN_GIAI, :ONG_BA, :NOI_DUNG;
      NOI_DUNG = COALESCE(NOI_DUNG, DIEN_GIAI);
      SUSPEND;
    END
  END
END^
SET TERM ;^
