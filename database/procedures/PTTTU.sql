-- PTTTU: returns nothing. Turns the line OLDID0 of an advance voucher into actual spending (PTT_TU
-- 'C'): TT_TU 'C' and NGAY_TT = PNGAYTT, the payment date, not before the posting date; or takes the
-- transfer back ('K'): both cleared. Only the flags change. Refused, with the reason: a line no longer
-- as the run listed it, a line of a locked voucher, a line holding the date of a budget-expenditure
-- recording, a date on or before the locked date.
SET TERM ^;
CREATE OR ALTER PROCEDURE PTTTU (OLDID0 BIGINT, PTT_TU CHAR(1), PNGAYTT TIMESTAMP)
AS
DECLARE VARIABLE NAM INTEGER;
DECLARE VARIABLE TAM_UNG SMALLINT;
DECLARE VARIABLE GTGC CHAR(1);
DECLARE VARIABLE TT_TU VARCHAR(1);
DECLARE VARIABLE NGAY_TT DATE;
DECLARE VARIABLE NGAY_HT DATE;
DECLARE VARIABLE KHOACT SMALLINT;
DECLARE VARIABLE KHOA DATE;
DECLARE VARIABLE D DATE;
BEGIN
  IF (PTT_TU IS DISTINCT FROM 'C' AND PTT_TU IS DISTINCT FROM 'K') THEN
    EXCEPTION E_DONG_CT 'Chuyển tạm ứng phải nhận giá trị C hoặc K';
  SELECT D.NAM, H.TAM_UNG, H.NGAY_HT, H.KHOACT
    FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
    WHERE D.STT_REC0 = :OLDID0
    INTO :NAM, :TAM_UNG, :NGAY_HT, :KHOACT;
  IF (NAM IS NULL) THEN
    EXCEPTION E_DONG_CT 'Dòng chứng từ không còn';
  -- the line is taken and written at once, so a second run on it waits for the first; once that one
  -- is committed the line has changed under it. A refusal below undoes the write with the call
  BEGIN
    IF (PTT_TU = 'C') THEN
      UPDATE CTKT_D SET TT_TU = 'C', NGAY_TT = CAST(:PNGAYTT AS DATE) WHERE STT_REC0 = :OLDID0
        RETURNING OLD.GTGC, OLD.TT_TU, OLD.NGAY_TT INTO :GTGC, :TT_TU, :NGAY_TT;
    ELSE
      UPDATE CTKT_D SET TT_TU = NULL, NGAY_TT = NULL WHERE STT_REC0 = :OLDID0
        RETURNING OLD.GTGC, OLD.TT_TU, OLD.NGAY_TT INTO :GTGC, :TT_TU, :NGAY_TT;
    WHEN GDSCODE deadlock, GDSCODE update_conflict, GDSCODE lock_conflict, GDSCODE lock_timeout DO
      EXCEPTION E_DONG_CT 'Dòng chứng từ đã thay đổi từ khi chọn';
  END
  IF (TAM_UNG IS DISTINCT FROM 1 OR (PTT_TU = 'C' AND TT_TU = 'C') OR (PTT_TU = 'K' AND TT_TU IS DISTINCT FROM 'C')) THEN
    EXCEPTION E_DONG_CT 'Dòng chứng từ đã thay đổi từ khi chọn';
  IF (KHOACT = 1) THEN
    EXCEPTION E_DONG_CT 'Chứng từ đã khóa';
  IF (GTGC = 'C') THEN
    EXCEPTION E_DONG_CT 'Dòng chứng từ đã ghi chi ngân sách';
  D = IIF(PTT_TU = 'C', CAST(PNGAYTT AS DATE), NGAY_TT);
  IF (PTT_TU = 'C' AND D IS NULL) THEN
    EXCEPTION E_DONG_CT 'Chưa vào ngày thanh toán';
  IF (PTT_TU = 'C' AND D < NGAY_HT) THEN
    EXCEPTION E_DONG_CT 'Ngày thanh toán trước ngày hạch toán';
  SELECT NGAY_KHOA FROM PNGAYKHOA(:NAM) INTO :KHOA;
  IF (KHOA IS NOT NULL AND D <= KHOA) THEN
    EXCEPTION E_DONG_CT 'Đã khóa sổ đến ngày ' || LPAD(EXTRACT(DAY FROM KHOA), 2, '0') || '/' ||
      LPAD(EXTRACT(MONTH FROM KHOA), 2, '0') || '/' || EXTRACT(YEAR FROM KHOA);
END^
SET TERM ;^
