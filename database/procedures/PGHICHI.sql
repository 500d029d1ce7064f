-- PGHICHI: returns nothing. Records (PGTGC 'C') budget expenditure on the voucher line OLDID0, whose
-- expense was entered as not yet recorded (CHUA_GTGC 'C'): GTGC 'C' and NGAY_TT = PNGAYTT, the date of
-- the recording; or takes the recording back ('K'): both cleared. Only the flags change. Refused, with
-- the reason: a line no longer as the run listed it, a line of a locked voucher, a line holding the
-- date of an advance transfer, a date on or before the locked date.
SET TERM ^;
CREATE OR ALTER PROCEDURE PGHICHI (OLDID0 BIGINT, PGTGC CHAR(1), PNGAYTT TIMESTAMP)
AS
DECLARE VARIABLE NAM INTEGER;
DECLARE VARIABLE CHUA CHAR(1);
DECLARE VARIABLE GTGC CHAR(1);
DECLARE VARIABLE TT_TU VARCHAR(1);
DECLARE VARIABLE NGAY_TT DATE;
DECLARE VARIABLE KHOACT SMALLINT;
DECLARE VARIABLE KHOA DATE;
DECLARE VARIABLE D DATE;
BEGIN
  IF (PGTGC IS DISTINCT FROM 'C' AND PGTGC IS DISTINCT FROM 'K') THEN
    EXCEPTION E_DONG_CT 'Ghi chi ngân sách phải nhận giá trị C hoặc K';
  SELECT D.NAM, H.KHOACT
    FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
    WHERE D.STT_REC0 = :OLDID0
    INTO :NAM, :KHOACT;
  IF (NAM IS NULL) THEN
    EXCEPTION E_DONG_CT 'Dòng chứng từ không còn';
  -- the line is taken and written at once, so a second run on it waits for the first; once that one
  -- is committed the line has changed under it. A refusal below undoes the write with the call
  BEGIN
    IF (PGTGC = 'C') THEN
      UPDATE CTKT_D SET GTGC = 'C', NGAY_TT = CAST(:PNGAYTT AS DATE) WHERE STT_REC0 = :OLDID0
        RETURNING OLD.CHUA_GTGC, OLD.GTGC, OLD.TT_TU, OLD.NGAY_TT INTO :CHUA, :GTGC, :TT_TU, :NGAY_TT;
    ELSE
      UPDATE CTKT_D SET GTGC = NULL, NGAY_TT = NULL WHERE STT_REC0 = :OLDID0
        RETURNING OLD.CHUA_GTGC, OLD.GTGC, OLD.TT_TU, OLD.NGAY_TT INTO :CHUA, :GTGC, :TT_TU, :NGAY_TT;
    WHEN GDSCODE deadlock, GDSCODE update_conflict, GDSCODE lock_conflict, GDSCODE lock_timeout DO
      EXCEPTION E_DONG_CT 'Dòng chứng từ đã thay đổi từ khi chọn';
  END
  IF (CHUA IS DISTINCT FROM 'C' OR (PGTGC = 'C' AND GTGC = 'C') OR (PGTGC = 'K' AND GTGC IS DISTINCT FROM 'C')) THEN
    EXCEPTION E_DONG_CT 'Dòng chứng từ đã thay đổi từ khi chọn';
  IF (KHOACT = 1) THEN
    EXCEPTION E_DONG_CT 'Chứng từ đã khóa';
  IF (TT_TU = 'C') THEN
    EXCEPTION E_DONG_CT 'Dòng chứng từ đã chuyển tạm ứng thành thực chi';
  SELECT NGAY_KHOA FROM PNGAYKHOA(:NAM) INTO :KHOA;
  D = IIF(PGTGC = 'C', CAST(PNGAYTT AS DATE), NGAY_TT);
  IF (PGTGC = 'C' AND D IS NULL) THEN
    EXCEPTION E_DONG_CT 'Chưa vào ngày thanh toán';
  IF (KHOA IS NOT NULL AND D <= KHOA) THEN
    EXCEPTION E_DONG_CT 'Đã khóa sổ đến ngày ' || LPAD(EXTRACT(DAY FROM KHOA), 2, '0') || '/' ||
      LPAD(EXTRACT(MONTH FROM KHOA), 2, '0') || '/' || EXTRACT(YEAR FROM KHOA);
END^
SET TERM ;^
