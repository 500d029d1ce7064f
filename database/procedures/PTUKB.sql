-- PTUKB: the lines behind the period's figures of PTONGTUKB (same parameters, the lines of PDONGTUKB),
-- one row per line and kind: LOAI_SL 1 an advance drawn (PS_RUTTU, a credit of an advance
-- voucher posted in the period), 2 an advance settled (PS_TTTU, TT_TU 'C' with NGAY_TT in the period;
-- the row is dated NGAY_TT), 3 an advance returned (PS_TUNT, a debit of an advance voucher). With the
-- voucher's number, dates and posting voucher, the line's text (else the voucher's), its source,
-- CHUONG, LOAI, KHOAN and MUC (PMUCLUC), its item TIEU_MUC and NGAY_THANG the day and month of NGAY_CT
-- as "dd/mm". TIET is not kept and stays NULL.
SET TERM ^;
CREATE OR ALTER PROCEDURE PTUKB (
  PLOAI_DV SMALLINT, PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PTC_TU SMALLINT, PLOAI_DL SMALLINT,
  PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8),
  PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3), PMA_DV2 VARCHAR(20))
RETURNS (
  STT_REC BIGINT, SO_CT VARCHAR(10), NGAY_CT DATE, NGAY_HT DATE, SO_CTGS VARCHAR(10), LOAI_SL SMALLINT,
  MA_NV VARCHAR(20), CHUONG VARCHAR(3), LOAI VARCHAR(3), KHOAN VARCHAR(3), MUC VARCHAR(20),
  TIEU_MUC VARCHAR(20), TIET VARCHAR(20), NOI_DUNG VARCHAR(360), PS_RUTTU NUMERIC(18,4),
  PS_TTTU NUMERIC(18,4), PS_TUNT NUMERIC(18,4), NGAY_THANG VARCHAR(5))
AS
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE G VARCHAR(2);
DECLARE VARIABLE CLK VARCHAR(20);
DECLARE VARIABLE LAST_CLK VARCHAR(20);
DECLARE VARIABLE LAST_TM VARCHAR(20);
DECLARE VARIABLE FIRST_ROW SMALLINT = 1;
DECLARE VARIABLE T NUMERIC(18,4);
DECLARE VARIABLE CO SMALLINT;
DECLARE VARIABLE TT VARCHAR(1);
DECLARE VARIABLE NTT DATE;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE K CHAR(8) CHARACTER SET OCTETS;
BEGIN
  SELECT Y1, D1, D2, G FROM PTUKB_DAU(:PNAM, :PNGAY1, :PNGAY2) INTO :Y1, :D1, :D2, :G;
  TIET = NULL;

  -- The period's advance lines: those PTONGTUKB has just read for the same parameters, else read now.
  SELECT COUNT(*) FROM PDONGTUKB(:PNAM, :D1, :D2, :PTK, :G, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1,
                                 :PMA_SO2, :PMA_SO3, :PMA_TTE, :PMA_DV2, 1)
    INTO :N;

  -- By code and item, so each pair is placed in the code list once; only the pair and the row's key
  -- go through the sort, the row is read by its key after it.
  FOR SELECT RDB$DB_KEY FROM TMPTUKB ORDER BY MA_CLK, TM INTO :K
  DO
  BEGIN
    SELECT CO, STT_REC, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, NOI_DUNG, MA_NV, MA_CLK, TM, TIEN, TT_TU, NGAY_TT
      FROM TMPTUKB WHERE RDB$DB_KEY = :K
      INTO :CO, :STT_REC, :SO_CT, :NGAY_CT, :NGAY_HT, :SO_CTGS, :NOI_DUNG, :MA_NV, :CLK, :TIEU_MUC, :T, :TT, :NTT;
    IF (FIRST_ROW = 1 OR CLK IS DISTINCT FROM LAST_CLK OR TIEU_MUC IS DISTINCT FROM LAST_TM) THEN
    BEGIN
      SELECT CHUONG, LOAI, KHOAN, MUC FROM PMUCLUC(:PNAM, :G, :CLK, :TIEU_MUC) INTO :CHUONG, :LOAI, :KHOAN, :MUC;
      LAST_CLK = CLK; LAST_TM = TIEU_MUC; FIRST_ROW = 0;
    END
    -- Drawn or returned in the period.
    IF (NGAY_HT >= D1) THEN
    BEGIN
      LOAI_SL = IIF(CO = 1, 1, 3);
      PS_RUTTU = IIF(CO = 1, T, 0); PS_TTTU = 0; PS_TUNT = IIF(CO = 1, 0, T);
      NGAY_THANG = LPAD(EXTRACT(DAY FROM NGAY_CT), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM NGAY_CT), 2, '0');
      SUSPEND;
    END
    -- Settled in the period: a row of its own, dated by the settlement.
    IF (CO = 1 AND TT = 'C' AND NTT BETWEEN D1 AND D2) THEN
    BEGIN
      LOAI_SL = 2;
      NGAY_CT = NTT; NGAY_HT = NTT;
      PS_RUTTU = 0; PS_TTTU = T; PS_TUNT = 0;
      NGAY_THANG = LPAD(EXTRACT(DAY FROM NGAY_CT), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM NGAY_CT), 2, '0');
      SUSPEND;
    END
  END
END^
SET TERM ;^
