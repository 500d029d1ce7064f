-- PS52: the book of a revenue account PTK (fees and charges, with its sub-accounts) from PNGAY1 to
-- PNGAY2 under the filters given (NULL: no filter). Rows in print order, KIEU telling them apart:
-- 'D' the balance at PNGAY1, 'L' each entry of the account (as the account book lists them, one
-- per line and side) with its receipts THU (credits) and its debits split into NOP_NS (paid to the
-- budget, against 333x), NOP_QUY (to funds, against 46x and 44x) and CHI_KHAC (other), and the
-- balance after it DU_NO2/DU_CO2; then 'P' the period's totals, 'K' the totals from 01/01 and 'C'
-- the balance at PNGAY2. The opening comes from PDU1TK; DIEN_GIAI names the total rows.
SET TERM ^;
CREATE OR ALTER PROCEDURE PS52 (
  PMA_DV2 VARCHAR(20), PNAM DOUBLE PRECISION, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8),
  PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PMA_TTE CHAR(3),
  PORDERBY DOUBLE PRECISION, PLOAISL DOUBLE PRECISION)
RETURNS (
  KIEU CHAR(1), STT_REC BIGINT, SO_CT VARCHAR(10), NGAY_CT DATE, NGAY_HT DATE, SO_CTGS VARCHAR(10),
  DIEN_GIAI VARCHAR(360), TK_DU VARCHAR(8), THU NUMERIC(18,4), NOP_NS NUMERIC(18,4),
  NOP_QUY NUMERIC(18,4), CHI_KHAC NUMERIC(18,4), PS_NO NUMERIC(18,4), PS_CO NUMERIC(18,4),
  DU_NO2 NUMERIC(18,4), DU_CO2 NUMERIC(18,4))
AS
DECLARE VARIABLE NAM INTEGER;
DECLARE VARIABLE TTE VARCHAR(3);
DECLARE VARIABLE DU_NO1 NUMERIC(18,4);
DECLARE VARIABLE DU_CO1 NUMERIC(18,4);
DECLARE VARIABLE T_NO NUMERIC(18,4);
DECLARE VARIABLE T_CO NUMERIC(18,4);
DECLARE VARIABLE L_NO NUMERIC(18,4);
DECLARE VARIABLE L_CO NUMERIC(18,4);
DECLARE VARIABLE C_NO NUMERIC(18,4);
DECLARE VARIABLE C_CO NUMERIC(18,4);
DECLARE VARIABLE S_NS NUMERIC(18,4) = 0;
DECLARE VARIABLE S_QUY NUMERIC(18,4) = 0;
DECLARE VARIABLE S_KHAC NUMERIC(18,4) = 0;
DECLARE VARIABLE K_NS NUMERIC(18,4) = 0;
DECLARE VARIABLE K_QUY NUMERIC(18,4) = 0;
DECLARE VARIABLE K_KHAC NUMERIC(18,4) = 0;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE SIDE CHAR(1);
DECLARE VARIABLE ORD SMALLINT;
DECLARE VARIABLE RUN NUMERIC(18,4);
DECLARE VARIABLE LOAI_PS SMALLINT;
DECLARE VARIABLE SORD SMALLINT;
DECLARE VARIABLE SO_CTN BIGINT;
DECLARE VARIABLE K0 BIGINT;
DECLARE VARIABLE TIEN NUMERIC(18,4);
DECLARE VARIABLE Y2 DATE;
DECLARE VARIABLE ONCE SMALLINT;
BEGIN
  IF (PTK IS NULL) THEN EXIT;
  NAM = CAST(PNAM AS INTEGER);
  TTE = NULLIF(TRIM(PMA_TTE), '');
  Y1 = CAST(NAM || '-01-01' AS DATE);
  D1 = COALESCE(PNGAY1, Y1);
  D2 = COALESCE(PNGAY2, CAST(NAM || '-12-31' AS DATE));
  Y2 = CAST(NAM || '-12-31' AS DATE);
  ORD = COALESCE(CAST(PORDERBY AS SMALLINT), 2);
  -- The period's totals and the closing are summed from the entries below, so the journal is read
  -- once: the engine gives only the opening, over a period ending the day before D1 (from 01/01 it
  -- reads no journal). That holds when the entries are exactly the engine's lines of the period: a
  -- period inside the year, and no voucher of the year posted outside it or undated (the engine
  -- counts those in a period ending 31/12 or, from 01/01, one dated before). Otherwise the engine
  -- gives every figure, as it always did.
  ONCE = IIF(D1 >= Y1 AND D1 <= D2 AND D2 <= Y2, 1, 0);
  IF (ONCE = 1 AND D1 = Y1) THEN
    IF (EXISTS(SELECT 1 FROM CTKT_H WHERE NAM = :NAM AND NGAY_HT < :Y1)) THEN ONCE = 0;
  IF (ONCE = 1 AND D2 = Y2) THEN
    IF (EXISTS(SELECT 1 FROM CTKT_H WHERE NAM = :NAM AND NGAY_HT > :Y2)
        OR EXISTS(SELECT 1 FROM CTKT_H WHERE NAM = :NAM AND NGAY_HT IS NULL)) THEN ONCE = 0;
  IF (ONCE = 1) THEN
  BEGIN
    SELECT DANG_DU, DU_NO1, DU_CO1, LK_NO, LK_CO
    FROM PDU1TK(:PMA_DV2, :NAM, :D1, DATEADD(-1 DAY TO :D1), :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV,
                :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :TTE)
    INTO :SIDE, :DU_NO1, :DU_CO1, :L_NO, :L_CO;
    T_NO = 0; T_CO = 0;
  END
  ELSE
    SELECT DANG_DU, DU_NO1, DU_CO1, PS_NO, PS_CO, LK_NO, LK_CO, DU_NO2, DU_CO2
    FROM PDU1TK(:PMA_DV2, :NAM, :D1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK,
                :PMA_SO1, :PMA_SO2, :PMA_SO3, :TTE)
    INTO :SIDE, :DU_NO1, :DU_CO1, :T_NO, :T_CO, :L_NO, :L_CO, :C_NO, :C_CO;

  KIEU = 'D'; DIEN_GIAI = 'Số dư đầu kỳ';
  DU_NO2 = DU_NO1; DU_CO2 = DU_CO1;
  SUSPEND;

  -- kept inline here and in the entries below: 1.34x through PJOURNAL (200k lines)
  -- The debits of the year before the period, split the same way, for the cumulative row.
  IF (D1 > Y1) THEN
    SELECT SUM(IIF(D.TK_CO STARTING WITH '333', COALESCE(D.TIEN, 0), 0)),
           SUM(IIF(D.TK_CO STARTING WITH '46' OR D.TK_CO STARTING WITH '44',
                   COALESCE(D.TIEN, 0), 0)),
           SUM(IIF(D.TK_CO STARTING WITH '333' OR D.TK_CO STARTING WITH '46' OR D.TK_CO STARTING WITH '44',
                   0, COALESCE(D.TIEN, 0)))
    FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
    WHERE D.NAM = :NAM AND D.TK_NO STARTING WITH :PTK
      AND H.NGAY_HT BETWEEN :Y1 AND DATEADD(DAY, -1, :D1) AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
      AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
      AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
      AND (:TTE IS NULL OR D.MA_TTE = :TTE) AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1)
      AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_NO3 = :PMA_SO3)
    INTO :K_NS, :K_QUY, :K_KHAC;
  K_NS = COALESCE(K_NS, 0); K_QUY = COALESCE(K_QUY, 0); K_KHAC = COALESCE(K_KHAC, 0);

  -- The entries in book order (posting date, debits first with ORD 1 or credits first with 2,
  -- voucher date and number), the running balance kept on the account's side. The one text the
  -- book prints travels in the sort (cheaper here than a read per entry after it).
  KIEU = 'L';
  RUN = DU_NO1 - DU_CO1;
  FOR SELECT H.STT_REC, H.SO_CT,
             CASE WHEN TRIM(H.SO_CT) SIMILAR TO '[[:DIGIT:]]+' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END,
             H.NGAY_CT, H.NGAY_HT, H.SO_CTGS, X.TK_DU, X.TIEN, X.LOAI_PS,
             IIF(:ORD = 2, 3 - X.LOAI_PS, X.LOAI_PS) AS SORD, X.STT_REC0, COALESCE(X.NOI_DUNG, H.DIEN_GIAI)
      FROM (SELECT D.STT_REC, D.STT_REC0, 1 AS LOAI_PS, D.TK_CO AS TK_DU, D.TIEN, D.NOI_DUNG
            FROM CTKT_D D
            WHERE D.NAM = :NAM AND D.TK_NO STARTING WITH :PTK
              AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
              AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
              AND (:TTE IS NULL OR D.MA_TTE = :TTE) AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1)
              AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_NO3 = :PMA_SO3)
            UNION ALL
            SELECT D.STT_REC, D.STT_REC0, 2, D.TK_NO, D.TIEN, D.NOI_DUNG
            FROM CTKT_D D
            WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH :PTK
              AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
              AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
              AND (:TTE IS NULL OR D.MA_TTE = :TTE) AND (:PMA_SO1 IS NULL OR D.MA_CO1 = :PMA_SO1)
              AND (:PMA_SO2 IS NULL OR D.MA_CO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_CO3 = :PMA_SO3)
           ) X
      JOIN CTKT_H H ON H.STT_REC = X.STT_REC
      WHERE H.NGAY_HT BETWEEN :D1 AND :D2 AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
      ORDER BY 5, 10, 4, 3, 2, 1, 11
      INTO :STT_REC, :SO_CT, :SO_CTN, :NGAY_CT, :NGAY_HT, :SO_CTGS, :TK_DU, :TIEN, :LOAI_PS,
           :SORD, :K0, :DIEN_GIAI
  DO
  BEGIN
    PS_NO = IIF(LOAI_PS = 1, COALESCE(TIEN, 0), 0); PS_CO = IIF(LOAI_PS = 2, COALESCE(TIEN, 0), 0);
    RUN = RUN + PS_NO - PS_CO;
    DU_NO2 = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND RUN >= 0), RUN, 0); DU_CO2 = DU_NO2 - RUN;
    THU = PS_CO;
    NOP_NS = IIF(TK_DU STARTING WITH '333', PS_NO, 0);
    NOP_QUY = IIF(TK_DU STARTING WITH '46' OR TK_DU STARTING WITH '44', PS_NO, 0);
    CHI_KHAC = PS_NO - NOP_NS - NOP_QUY;
    S_NS = S_NS + NOP_NS; S_QUY = S_QUY + NOP_QUY; S_KHAC = S_KHAC + CHI_KHAC;
    IF (ONCE = 1) THEN
    BEGIN
      T_NO = T_NO + PS_NO; T_CO = T_CO + PS_CO;
    END
    SUSPEND;
  END
  IF (ONCE = 1) THEN
  BEGIN
    L_NO = L_NO + T_NO; L_CO = L_CO + T_CO;
    C_NO = IIF(SIDE = 'N' OR (SIDE IS DISTINCT FROM 'C' AND RUN >= 0), RUN, 0); C_CO = C_NO - RUN;
  END

  STT_REC = NULL; SO_CT = NULL; NGAY_CT = NULL; NGAY_HT = NULL; SO_CTGS = NULL; TK_DU = NULL;
  KIEU = 'P'; DIEN_GIAI = 'Cộng phát sinh';
  THU = T_CO; NOP_NS = S_NS; NOP_QUY = S_QUY; CHI_KHAC = S_KHAC; PS_NO = T_NO; PS_CO = T_CO;
  DU_NO2 = NULL; DU_CO2 = NULL;
  SUSPEND;
  KIEU = 'K'; DIEN_GIAI = 'Cộng lũy kế từ đầu năm';
  THU = L_CO; NOP_NS = S_NS + K_NS; NOP_QUY = S_QUY + K_QUY; CHI_KHAC = S_KHAC + K_KHAC;
  PS_NO = L_NO; PS_CO = L_CO;
  SUSPEND;
  KIEU = 'C'; DIEN_GIAI = 'Số dư cuối kỳ';
  THU = NULL; NOP_NS = NULL; NOP_QUY = NULL; CHI_KHAC = NULL; PS_NO = NULL; PS_CO = NULL;
  DU_NO2 = C_NO; DU_CO2 = C_CO;
  SUSPEND;
END^
SET TERM ;^
