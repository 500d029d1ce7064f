-- PCHUNGTU_SQL: the statement text PCHUNGTU and PBKCT run: the journal lines posted (NGAY_HT) from
-- :D1 to :D2 of year :NAM with every column of the header and the line, SO_CTN (SOCT2N of SO_CT) and
-- SO_CTGSN (the posting voucher's number as a number when it is all digits). With an account PTK
-- (prefix) the debit lines (CHECKNO 1) and the credit lines (CHECKCO 1), each read through its
-- account index, a line with the account on both sides once; the detail codes (:S1..:S3) and the
-- counter-account (:TKDU, prefix) are those of the account's side and of the other side. Without an
-- account every line, the details on either selected side. Each argument given (not NULL) adds its
-- condition: header MA_DV2 (:DV2) and SO_CTGS (:CTGS), line MA_CLK, MA_CTMT, MA_DV, MA_NV, MA_TTE
-- (:CLK, :CTMT, :DV, :NV, :TTE), voucher numbers from :N1 and up to :N2, and the amount kind
-- PLOAI_TIEN on TIEN (0 = :T1, 1 at least, 2 at most :T1, 3 from :T1 to :T2). Every name is in the
-- text, so one parameter list serves every call.
SET TERM ^;
CREATE OR ALTER PROCEDURE PCHUNGTU_SQL (
  CHECKNO INTEGER, CHECKCO INTEGER, PTK VARCHAR(8), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20),
  PMA_SO3 VARCHAR(20), PTK_DU VARCHAR(8), PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20),
  PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_TTE VARCHAR(3), PSO_CTGS VARCHAR(10), PSO_CT1 VARCHAR(30),
  PSO_CT2 VARCHAR(30), PLOAI_TIEN INTEGER)
RETURNS (SQL VARCHAR(8000))
AS
-- SOCT2N's number written inline (the first run of digits, 0 without one): a procedure call per line
-- would cost the listing several times its read. SO_CT holds at most 10 characters, so the run fits.
DECLARE VARIABLE SOCTN VARCHAR(300) =
  'COALESCE(CAST(SUBSTRING(H.SO_CT SIMILAR ''[^0-9]*#"[0-9]+#"%'' ESCAPE ''#'') AS BIGINT), 0)';
DECLARE VARIABLE COLS VARCHAR(4000);
DECLARE VARIABLE FLT VARCHAR(2000);
DECLARE VARIABLE NOC VARCHAR(1000);
DECLARE VARIABLE COC VARCHAR(1000);
DECLARE VARIABLE NOSAFE VARCHAR(1000);
DECLARE VARIABLE PARAMS VARCHAR(1000);
BEGIN
  COLS = 'SELECT H.STT_REC, D.STT_REC0, H.TAM_UNG, H.MA_CT, H.SO_CT, H.NGAY_CT, H.NGAY_HT, H.SO_CTGOC, ' ||
    'H.SO_CTGS, H.DIEN_GIAI, H.TK_DV, H.NHOM_TK, H.MA_DTTT, H.ONG_BA, H.DIA_CHI, H.MA_DV2, H.SO_CM, ' ||
    'H.NGAY_CM, H.SO_TK, H.TAI_NH, H.MA_DB, D.NHOM_DV, D.MA_DV, D.NHOM_CLK, D.MA_CLK, D.MA_BT, D.TK_NO, ' ||
    'D.NHOM_NO1, D.MA_NO1, D.NHOM_NO2, D.MA_NO2, D.NHOM_NO3, D.MA_NO3, D.TK_CO, D.NHOM_CO1, D.MA_CO1, ' ||
    'D.NHOM_CO2, D.MA_CO2, D.NHOM_CO3, D.MA_CO3, D.SL, D.GIA, D.TIEN, D.GIA_NT, D.MA_TTE, D.TY_GIA, ' ||
    'D.TIEN_NT, D.TSVT, D.VAT, D.KHAU_TRU, D.TIEN_VAT, D.GIA0, D.TIEN0, D.GIA_NT0, D.TIEN_NT0, ' ||
    'D.CHUA_GTGC, D.GTGC, D.TINH_BH, D.TC_TU, D.TT_TU, D.NGAY_TT, D.NHOM_CTMT, D.MA_CTMT, D.NHOM_NV, ' ||
    'D.MA_NV, D.DIEU_CHINH, D.CO_HD, D.KH_HD, D.SO_HD, D.NGAY_HD, D.NGUOI_BAN, D.MS_THUE, D.MAT_HANG, ' ||
    'D.LOAI_HD, D.NOI_DUNG, ' || SOCTN || ', ' ||
    'CASE WHEN TRIM(H.SO_CTGS) SIMILAR TO ''[0-9]{1,18}'' THEN CAST(TRIM(H.SO_CTGS) AS BIGINT) END ' ||
    'FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC WHERE H.NAM = :NAM AND D.NAM = :NAM ' ||
    'AND H.NGAY_HT BETWEEN :D1 AND :D2';

  FLT = '';
  IF (PMA_DV2 IS NOT NULL) THEN FLT = FLT || ' AND H.MA_DV2 = :DV2';
  IF (PSO_CTGS IS NOT NULL) THEN FLT = FLT || ' AND H.SO_CTGS = :CTGS';
  IF (PMA_CLK IS NOT NULL) THEN FLT = FLT || ' AND D.MA_CLK = :CLK';
  IF (PMA_CTMT IS NOT NULL) THEN FLT = FLT || ' AND D.MA_CTMT = :CTMT';
  IF (PMA_DV IS NOT NULL) THEN FLT = FLT || ' AND D.MA_DV = :DV';
  IF (PMA_NV IS NOT NULL) THEN FLT = FLT || ' AND D.MA_NV = :NV';
  IF (PMA_TTE IS NOT NULL) THEN FLT = FLT || ' AND D.MA_TTE = :TTE';
  IF (PSO_CT1 IS NOT NULL) THEN FLT = FLT || ' AND ' || SOCTN || ' >= :N1';
  IF (PSO_CT2 IS NOT NULL) THEN FLT = FLT || ' AND ' || SOCTN || ' <= :N2';
  IF (PLOAI_TIEN = 0) THEN FLT = FLT || ' AND D.TIEN = :T1';
  ELSE IF (PLOAI_TIEN = 1) THEN FLT = FLT || ' AND D.TIEN >= :T1';
  ELSE IF (PLOAI_TIEN = 2) THEN FLT = FLT || ' AND D.TIEN <= :T1';
  ELSE IF (PLOAI_TIEN = 3) THEN FLT = FLT || ' AND D.TIEN BETWEEN :T1 AND :T2';

  -- Mentioned once so that every named argument occurs; the first branch decides.
  PARAMS = ' AND (1 = 1 OR CAST(:DV2 AS VARCHAR(20)) IS NULL OR CAST(:CTGS AS VARCHAR(10)) IS NULL OR ' ||
    'CAST(:CLK AS VARCHAR(20)) IS NULL OR CAST(:CTMT AS VARCHAR(20)) IS NULL OR ' ||
    'CAST(:DV AS VARCHAR(20)) IS NULL OR CAST(:NV AS VARCHAR(20)) IS NULL OR ' ||
    'CAST(:TTE AS VARCHAR(3)) IS NULL OR CAST(:N1 AS BIGINT) IS NULL OR CAST(:N2 AS BIGINT) IS NULL OR ' ||
    'CAST(:T1 AS NUMERIC(18,4)) IS NULL OR CAST(:T2 AS NUMERIC(18,4)) IS NULL OR ' ||
    'CAST(:TK AS VARCHAR(8)) IS NULL OR CAST(:TKDU AS VARCHAR(8)) IS NULL OR ' ||
    'CAST(:S1 AS VARCHAR(20)) IS NULL OR CAST(:S2 AS VARCHAR(20)) IS NULL OR CAST(:S3 AS VARCHAR(20)) IS NULL)';

  IF (PTK IS NULL) THEN
  BEGIN
    IF (PMA_SO1 IS NOT NULL) THEN
      FLT = FLT || ' AND (' || IIF(CHECKNO = 1, 'D.MA_NO1 = :S1', '1 = 0') || ' OR ' ||
            IIF(CHECKCO = 1, 'D.MA_CO1 = :S1', '1 = 0') || ')';
    IF (PMA_SO2 IS NOT NULL) THEN
      FLT = FLT || ' AND (' || IIF(CHECKNO = 1, 'D.MA_NO2 = :S2', '1 = 0') || ' OR ' ||
            IIF(CHECKCO = 1, 'D.MA_CO2 = :S2', '1 = 0') || ')';
    IF (PMA_SO3 IS NOT NULL) THEN
      FLT = FLT || ' AND (' || IIF(CHECKNO = 1, 'D.MA_NO3 = :S3', '1 = 0') || ' OR ' ||
            IIF(CHECKCO = 1, 'D.MA_CO3 = :S3', '1 = 0') || ')';
    IF (PTK_DU IS NOT NULL) THEN
      FLT = FLT || ' AND (D.TK_NO STARTING WITH :TKDU OR D.TK_CO STARTING WITH :TKDU)';
    SQL = COLS || FLT || PARAMS;
    SUSPEND;
    EXIT;
  END

  -- The conditions of the account's side, and null-safe the debit side's for the credit part.
  NOC = ' AND D.TK_NO STARTING WITH :TK' || IIF(PMA_SO1 IS NULL, '', ' AND D.MA_NO1 = :S1') ||
        IIF(PMA_SO2 IS NULL, '', ' AND D.MA_NO2 = :S2') || IIF(PMA_SO3 IS NULL, '', ' AND D.MA_NO3 = :S3') ||
        IIF(PTK_DU IS NULL, '', ' AND D.TK_CO STARTING WITH :TKDU');
  COC = ' AND D.TK_CO STARTING WITH :TK' || IIF(PMA_SO1 IS NULL, '', ' AND D.MA_CO1 = :S1') ||
        IIF(PMA_SO2 IS NULL, '', ' AND D.MA_CO2 = :S2') || IIF(PMA_SO3 IS NULL, '', ' AND D.MA_CO3 = :S3') ||
        IIF(PTK_DU IS NULL, '', ' AND D.TK_NO STARTING WITH :TKDU');
  NOSAFE = 'COALESCE(D.TK_NO, '''') STARTING WITH :TK' ||
           IIF(PMA_SO1 IS NULL, '', ' AND D.MA_NO1 IS NOT DISTINCT FROM :S1') ||
           IIF(PMA_SO2 IS NULL, '', ' AND D.MA_NO2 IS NOT DISTINCT FROM :S2') ||
           IIF(PMA_SO3 IS NULL, '', ' AND D.MA_NO3 IS NOT DISTINCT FROM :S3') ||
           IIF(PTK_DU IS NULL, '', ' AND COALESCE(D.TK_CO, '''') STARTING WITH :TKDU');
  IF (CHECKNO = 1 AND CHECKCO = 1) THEN
    SQL = COLS || FLT || NOC || PARAMS || ' UNION ALL ' || COLS || FLT || COC || ' AND NOT (' || NOSAFE || ')';
  ELSE IF (CHECKCO = 1) THEN
    SQL = COLS || FLT || COC || PARAMS;
  ELSE IF (CHECKNO = 1) THEN
    SQL = COLS || FLT || NOC || PARAMS;
  ELSE
    SQL = COLS || FLT || PARAMS || ' AND 1 = 0';
  SUSPEND;
END^
SET TERM ;^
