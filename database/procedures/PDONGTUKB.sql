-- PDONGTUKB: the voucher lines the treasury advance books read, up to PNGAY2 of year PNAM: on the
-- funding accounts of PDMTUKB (PTK, PNHOM), the credits of every voucher (CO 1) and the debits of the
-- advance vouchers (CO 0), year-end transfers and closings (KCP, KCQ) left out, under the filters
-- given (NULL: none; the detail codes those of the line's side). Per line: the voucher's key, number,
-- dates, posting voucher and advance flag TU, the line's text (else the voucher's), funding source,
-- chapter-type-item code, item TM (the detail holding group PNHOM), amount, TT_TU and NGAY_TT.
-- In the same pass the period's advance lines (an advance voucher's line posted from PNGAY1 on, or
-- credited and settled between PNGAY1 and PNGAY2) are written into TMPTUKB, and TMPTUKB_KHOA keeps
-- the settings they were read with. PTU 0: every line is also returned (PTONGTUKB adds them up).
-- PTU 1 (PTUKB): only the advance vouchers' lines are read, none returned, and nothing at all is
-- read when TMPTUKB already holds the lines of these settings.
SET TERM ^;
CREATE OR ALTER PROCEDURE PDONGTUKB (
  PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PTK VARCHAR(8), PNHOM VARCHAR(2), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20),
  PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20),
  PMA_TTE VARCHAR(3), PMA_DV2 VARCHAR(20), PTU SMALLINT)
RETURNS (
  CO SMALLINT, STT_REC BIGINT, SO_CT VARCHAR(10), NGAY_CT DATE, NGAY_HT DATE, SO_CTGS VARCHAR(10), TU SMALLINT,
  NOI_DUNG VARCHAR(360), MA_NV VARCHAR(20), MA_CLK VARCHAR(20), TM VARCHAR(20), TIEN NUMERIC(18,4),
  TT_TU VARCHAR(1), NGAY_TT DATE)
AS
DECLARE VARIABLE TMIN VARCHAR(8);
DECLARE VARIABLE TMAX VARCHAR(8);
DECLARE VARIABLE KHOA VARCHAR(1000);
BEGIN
  -- Each code with its length, so no two settings read alike.
  KHOA = PNAM || '|' || PNGAY1 || '|' || PNGAY2 || '|' || COALESCE(CHAR_LENGTH(PNHOM) || ':' || PNHOM, '-') || '|' ||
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

  -- Each side is read as one range of its account index from the first account to the last, and
  -- matched to the accounts by a hash join: the lines' pages are read once, not once per account.
  SELECT MIN(TK), MAX(TK) FROM PDMTUKB(:PNAM, :PTK, :PNHOM) INTO :TMIN, :TMAX;
  FOR SELECT L.CO, H.STT_REC, H.SO_CT, H.NGAY_CT, H.NGAY_HT, H.SO_CTGS, H.TAM_UNG,
             COALESCE(L.NOI_DUNG, H.DIEN_GIAI), L.MA_NV, L.MA_CLK, DECODE(L.K, 1, L.S1, 2, L.S2, 3, L.S3), L.TIEN,
             L.TT_TU, L.NGAY_TT
      FROM (SELECT 1 AS CO, D.STT_REC, D.NOI_DUNG, D.MA_NV, D.MA_CLK, D.MA_CTMT, D.MA_DV, D.MA_TTE,
                   D.MA_CO1 AS S1, D.MA_CO2 AS S2, D.MA_CO3 AS S3, A.K, D.TIEN, D.TT_TU, D.NGAY_TT
            FROM CTKT_D D
            JOIN PDMTUKB(:PNAM, :PTK, :PNHOM) A ON A.TK = D.TK_CO || ''
            WHERE D.NAM = :PNAM AND D.TK_CO BETWEEN :TMIN AND :TMAX
            UNION ALL
            -- A line on the account on both sides counts once, as a credit.
            SELECT 0, D.STT_REC, D.NOI_DUNG, D.MA_NV, D.MA_CLK, D.MA_CTMT, D.MA_DV, D.MA_TTE,
                   D.MA_NO1, D.MA_NO2, D.MA_NO3, A.K, D.TIEN, D.TT_TU, D.NGAY_TT
            FROM CTKT_D D
            JOIN PDMTUKB(:PNAM, :PTK, :PNHOM) A ON A.TK = D.TK_NO || ''
            WHERE D.NAM = :PNAM AND D.TK_NO BETWEEN :TMIN AND :TMAX AND D.TK_CO IS DISTINCT FROM D.TK_NO) L
      JOIN CTKT_H H ON H.STT_REC = L.STT_REC
      WHERE (L.CO = 1 OR H.TAM_UNG = 1) AND H.NGAY_HT + 0 <= :PNGAY2
        AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
        AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR L.MA_CLK = :PMA_CLK)
        AND (:PMA_CTMT IS NULL OR L.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR L.MA_DV = :PMA_DV)
        AND (:PMA_NV IS NULL OR L.MA_NV = :PMA_NV) AND (:PMA_TTE IS NULL OR L.MA_TTE = :PMA_TTE)
        AND (:PTU IS DISTINCT FROM 1 OR H.TAM_UNG = 1)
        AND (:PMA_SO1 IS NULL OR L.S1 = :PMA_SO1) AND (:PMA_SO2 IS NULL OR L.S2 = :PMA_SO2)
        AND (:PMA_SO3 IS NULL OR L.S3 = :PMA_SO3)
      INTO :CO, :STT_REC, :SO_CT, :NGAY_CT, :NGAY_HT, :SO_CTGS, :TU, :NOI_DUNG, :MA_NV, :MA_CLK, :TM, :TIEN,
           :TT_TU, :NGAY_TT
  DO
  BEGIN
    IF (TU = 1 AND (NGAY_HT >= PNGAY1 OR (CO = 1 AND TT_TU = 'C' AND NGAY_TT BETWEEN PNGAY1 AND PNGAY2))) THEN
      INSERT INTO TMPTUKB (CO, STT_REC, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, NOI_DUNG, MA_NV, MA_CLK, TM, TIEN, TT_TU,
                           NGAY_TT)
      VALUES (:CO, :STT_REC, :SO_CT, :NGAY_CT, :NGAY_HT, :SO_CTGS, :NOI_DUNG, :MA_NV, :MA_CLK, :TM, :TIEN, :TT_TU,
              :NGAY_TT);
    IF (PTU IS DISTINCT FROM 1) THEN SUSPEND;
  END
  INSERT INTO TMPTUKB_KHOA (KHOA) VALUES (:KHOA);
END^
SET TERM ;^
