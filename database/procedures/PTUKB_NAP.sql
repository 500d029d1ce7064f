-- PTUKB_NAP: the lines of PDONGTUKB (same parameters, period D1..D2, item group PNHOM) in one pass,
-- writing the period's advance lines (an advance voucher's line posted from D1 on, or credited and
-- settled between D1 and D2) into TMPTUKB as they go by; TMPTUKB_KHOA keeps the settings they were
-- read with. PTU 0: every line is also returned (PTONGTUKB adds them up). PTU 1 (PTUKB): only the
-- advance vouchers' lines are read, none returned, and nothing at all is read when TMPTUKB already
-- holds the lines of these settings.
SET TERM ^;
CREATE OR ALTER PROCEDURE PTUKB_NAP (
  PNAM INTEGER, D1 DATE, D2 DATE, PTK VARCHAR(8), PNHOM VARCHAR(2), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20),
  PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20),
  PMA_TTE VARCHAR(3), PMA_DV2 VARCHAR(20), PTU SMALLINT)
RETURNS (
  CO SMALLINT, NGAY_HT DATE, TU SMALLINT, MA_NV VARCHAR(20), MA_CLK VARCHAR(20), TM VARCHAR(20),
  TIEN NUMERIC(18,4), TT_TU VARCHAR(1), NGAY_TT DATE)
AS
DECLARE VARIABLE KHOA VARCHAR(1000);
DECLARE VARIABLE STT_REC BIGINT;
DECLARE VARIABLE SO_CT VARCHAR(10);
DECLARE VARIABLE NGAY_CT DATE;
DECLARE VARIABLE SO_CTGS VARCHAR(10);
DECLARE VARIABLE NOI_DUNG VARCHAR(360);
BEGIN
  -- Each code with its length, so no two settings read alike.
  KHOA = PNAM || '|' || D1 || '|' || D2 || '|' || COALESCE(CHAR_LENGTH(PNHOM) || ':' || PNHOM, '-') || '|' ||
         COALESCE(CHAR_LENGTH(PTK) || ':' || PTK, '-') || '|' ||
         COALESCE(CHAR_LENGTH(PMA_CLK) || ':' || PMA_CLK, '-') || '|' ||
         COALESCE(CHAR_LENGTH(PMA_CTMT) || ':' || PMA_CTMT, '-') || '|' ||
         COALESCE(CHAR_LENGTH(PMA_DV) || ':' || PMA_DV, '-') || '|' ||
         COALESCE(CHAR_LENGTH(PMA_NV) || ':' || PMA_NV, '-') || '|' ||
         COALESCE(CHAR_LENGTH(PMA_SO1) || ':' || PMA_SO1, '-') || '|' ||
         COALESCE(CHAR_LENGTH(PMA_SO2) || ':' || PMA_SO2, '-') || '|' ||
         COALESCE(CHAR_LENGTH(PMA_SO3) || ':' || PMA_SO3, '-') || '|' ||
         COALESCE(CHAR_LENGTH(PMA_TTE) || ':' || PMA_TTE, '-') || '|' ||
         COALESCE(CHAR_LENGTH(PMA_DV2) || ':' || PMA_DV2, '-');
  IF (PTU = 1 AND EXISTS (SELECT 1 FROM TMPTUKB_KHOA WHERE KHOA = :KHOA)) THEN EXIT;
  DELETE FROM TMPTUKB_KHOA;
  DELETE FROM TMPTUKB;

  FOR SELECT CO, STT_REC, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, TU, NOI_DUNG, MA_NV, MA_CLK, TM, TIEN, TT_TU, NGAY_TT
      FROM PDONGTUKB(:PNAM, :D2, :PTK, :PNHOM, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2, :PMA_SO3,
                     :PMA_TTE, :PMA_DV2, :PTU)
      INTO :CO, :STT_REC, :SO_CT, :NGAY_CT, :NGAY_HT, :SO_CTGS, :TU, :NOI_DUNG, :MA_NV, :MA_CLK, :TM, :TIEN,
           :TT_TU, :NGAY_TT
  DO
  BEGIN
    IF (TU = 1 AND (NGAY_HT >= D1 OR (CO = 1 AND TT_TU = 'C' AND NGAY_TT BETWEEN D1 AND D2))) THEN
      INSERT INTO TMPTUKB (CO, STT_REC, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, NOI_DUNG, MA_NV, MA_CLK, TM, TIEN, TT_TU,
                           NGAY_TT)
      VALUES (:CO, :STT_REC, :SO_CT, :NGAY_CT, :NGAY_HT, :SO_CTGS, :NOI_DUNG, :MA_NV, :MA_CLK, :TM, :TIEN, :TT_TU,
              :NGAY_TT);
    IF (PTU IS DISTINCT FROM 1) THEN SUSPEND;
  END
  INSERT INTO TMPTUKB_KHOA (KHOA) VALUES (:KHOA);
END^
SET TERM ;^
