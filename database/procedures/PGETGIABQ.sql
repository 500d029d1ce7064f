-- PGETGIABQ: one row, SL and TIEN, the quantity and value on hand of stock account PTK in year PNAM:
-- what the lines debiting it brought in less what the lines crediting it took out, narrowed to the
-- detail codes PMA_SO1..PMA_SO3 that are not blank. With PNGAY only vouchers posted on or before
-- that date count; the voucher PSTT_REC (the one being priced) is left out. The weighted average
-- price of an issue is TIEN / SL. PSL is accepted for the callers and not used.
SET TERM ^;
CREATE OR ALTER PROCEDURE PGETGIABQ (PNAM INTEGER, PTK VARCHAR(8), PMA_SO1 VARCHAR(20),
  PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PSL NUMERIC(18,4), PNGAY DATE = NULL, PSTT_REC BIGINT = NULL)
RETURNS (SL NUMERIC(18,4), TIEN NUMERIC(18,4))
AS
DECLARE M1 VARCHAR(20);
DECLARE M2 VARCHAR(20);
DECLARE M3 VARCHAR(20);
DECLARE SL_RA NUMERIC(18,4);
DECLARE TIEN_RA NUMERIC(18,4);
BEGIN
  M1 = NULLIF(TRIM(PMA_SO1), ''); M2 = NULLIF(TRIM(PMA_SO2), ''); M3 = NULLIF(TRIM(PMA_SO3), '');
  SELECT COALESCE(SUM(D.SL), 0), COALESCE(SUM(D.TIEN), 0)
    FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
    WHERE D.NAM = :PNAM AND D.TK_NO = :PTK
      AND (:M1 IS NULL OR D.MA_NO1 = :M1) AND (:M2 IS NULL OR D.MA_NO2 = :M2) AND (:M3 IS NULL OR D.MA_NO3 = :M3)
      AND (:PNGAY IS NULL OR H.NGAY_HT <= :PNGAY) AND D.STT_REC IS DISTINCT FROM :PSTT_REC
    INTO :SL, :TIEN;
  SELECT COALESCE(SUM(D.SL), 0), COALESCE(SUM(D.TIEN), 0)
    FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
    WHERE D.NAM = :PNAM AND D.TK_CO = :PTK
      AND (:M1 IS NULL OR D.MA_CO1 = :M1) AND (:M2 IS NULL OR D.MA_CO2 = :M2) AND (:M3 IS NULL OR D.MA_CO3 = :M3)
      AND (:PNGAY IS NULL OR H.NGAY_HT <= :PNGAY) AND D.STT_REC IS DISTINCT FROM :PSTT_REC
    INTO :SL_RA, :TIEN_RA;
  SL = SL - SL_RA;
  TIEN = TIEN - TIEN_RA;
  SUSPEND;
END^
SET TERM ;^
