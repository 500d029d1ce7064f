-- GETGIA0: the stock batches an issue of PSL units of stock account PTK takes, one row per batch:
-- SL the quantity taken from it, GIA the batch's unit price (four decimals), TIEN the value taken
-- (the whole batch's value when all of it is taken). The batches are the receipts (lines debiting
-- PTK) of year PNAM posted on or before PNGAY; the issues (lines crediting PTK) posted by then have
-- used them up first, in posting order. PLIFO 0 takes the oldest batches first, 1 the newest.
-- Detail groups and codes (PNHOM_SO1/PMA_SO1 ...) narrow the lines where they are not blank. The line
-- PID (the one being priced) is left out. Fewer rows than asked for: the stock did not suffice.
SET TERM ^;
CREATE OR ALTER PROCEDURE GETGIA0 (PNAM INTEGER, PID BIGINT, PNGAY DATE, PTK VARCHAR(8),
  PNHOM_SO1 VARCHAR(2), PMA_SO1 VARCHAR(20), PNHOM_SO2 VARCHAR(2), PMA_SO2 VARCHAR(20),
  PNHOM_SO3 VARCHAR(2), PMA_SO3 VARCHAR(20), PSL NUMERIC(18,4), PLIFO SMALLINT)
RETURNS (SL NUMERIC(18,4), GIA NUMERIC(18,4), TIEN NUMERIC(18,4))
AS
DECLARE N1 VARCHAR(2); DECLARE M1 VARCHAR(20);
DECLARE N2 VARCHAR(2); DECLARE M2 VARCHAR(20);
DECLARE N3 VARCHAR(2); DECLARE M3 VARCHAR(20);
DECLARE KIND SMALLINT;
DECLARE Q NUMERIC(18,4);
DECLARE V NUMERIC(18,4);
DECLARE B_ORD INTEGER;
DECLARE B_CON NUMERIC(18,4);
DECLARE B_SL NUMERIC(18,4);
DECLARE B_TIEN NUMERIC(18,4);
DECLARE T NUMERIC(18,4);
DECLARE SEQ INTEGER = 0;
DECLARE NEED NUMERIC(18,4);
DECLARE QI BIGINT;
DECLARE L_NGAY DATE;
DECLARE L_ID BIGINT;
BEGIN
  N1 = NULLIF(TRIM(PNHOM_SO1), ''); M1 = NULLIF(TRIM(PMA_SO1), '');
  N2 = NULLIF(TRIM(PNHOM_SO2), ''); M2 = NULLIF(TRIM(PMA_SO2), '');
  N3 = NULLIF(TRIM(PNHOM_SO3), ''); M3 = NULLIF(TRIM(PMA_SO3), '');
  DELETE FROM TMPGIA;
  -- Replay the movements in posting order; a receipt comes before an issue of the same day.
  FOR SELECT 0, D.SL, D.TIEN, H.NGAY_HT, D.STT_REC0 FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      WHERE D.NAM = :PNAM AND D.TK_NO = :PTK AND H.NGAY_HT <= :PNGAY AND D.STT_REC0 IS DISTINCT FROM :PID
        AND (:N1 IS NULL OR D.NHOM_NO1 = :N1) AND (:M1 IS NULL OR D.MA_NO1 = :M1)
        AND (:N2 IS NULL OR D.NHOM_NO2 = :N2) AND (:M2 IS NULL OR D.MA_NO2 = :M2)
        AND (:N3 IS NULL OR D.NHOM_NO3 = :N3) AND (:M3 IS NULL OR D.MA_NO3 = :M3)
    UNION ALL
    SELECT 1, D.SL, D.TIEN, H.NGAY_HT, D.STT_REC0 FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      WHERE D.NAM = :PNAM AND D.TK_CO = :PTK AND H.NGAY_HT <= :PNGAY AND D.STT_REC0 IS DISTINCT FROM :PID
        AND (:N1 IS NULL OR D.NHOM_CO1 = :N1) AND (:M1 IS NULL OR D.MA_CO1 = :M1)
        AND (:N2 IS NULL OR D.NHOM_CO2 = :N2) AND (:M2 IS NULL OR D.MA_CO2 = :M2)
        AND (:N3 IS NULL OR D.NHOM_CO3 = :N3) AND (:M3 IS NULL OR D.MA_CO3 = :M3)
    ORDER BY 4, 1, 5
    INTO :KIND, :Q, :V, :L_NGAY, :L_ID
  DO
  BEGIN
    IF (KIND = 0) THEN
    BEGIN
      IF (Q > 0) THEN
      BEGIN
        SEQ = SEQ + 1;
        INSERT INTO TMPGIA (ORD, SL, TIEN, CON) VALUES (:SEQ, :Q, COALESCE(:V, 0), :Q);
      END
    END
    ELSE IF (Q > 0) THEN
    BEGIN
      FOR SELECT ORD, CON FROM TMPGIA WHERE CON > 0 ORDER BY IIF(:PLIFO = 1, -ORD, ORD)
        INTO :B_ORD, :B_CON
      DO
      BEGIN
        IF (Q <= 0) THEN LEAVE;
        T = IIF(B_CON < Q, B_CON, Q);
        UPDATE TMPGIA SET CON = CON - :T WHERE ORD = :B_ORD;
        Q = Q - T;
      END
    END
  END
  NEED = COALESCE(PSL, 0);
  FOR SELECT CON, SL, TIEN FROM TMPGIA WHERE CON > 0 ORDER BY IIF(:PLIFO = 1, -ORD, ORD)
    INTO :B_CON, :B_SL, :B_TIEN
  DO
  BEGIN
    IF (NEED <= 0) THEN LEAVE;
    SL = IIF(B_CON < NEED, B_CON, NEED);
    GIA = CAST(B_TIEN / B_SL AS NUMERIC(18,4));
    IF (SL = B_SL) THEN
      TIEN = B_TIEN;
    ELSE
    BEGIN
      -- price x quantity in two steps, so large values do not overflow the scale of the product
      QI = CAST(TRUNC(SL) AS BIGINT);
      TIEN = GIA * QI + CAST(GIA * (SL - QI) AS NUMERIC(18,4));
    END
    NEED = NEED - SL;
    SUSPEND;
  END
END^
SET TERM ;^
