-- PMUCLUC: one row placing a line in the budget code list of year PNAM: CHUONG, LOAI and KHOAN the
-- first, second and last three characters of its chapter-type-item code PMA_CLK (KHOAN NULL for a
-- code of three characters or fewer), MUC the heading of its item PTIEU_MUC of group PNHOM: the
-- item's MA_HIEU1, else the last heading (CHITIET 'K') listed at or before it, else the item itself;
-- NULL without an item.
SET TERM ^;
CREATE OR ALTER PROCEDURE PMUCLUC (PNAM INTEGER, PNHOM VARCHAR(2), PMA_CLK VARCHAR(20), PTIEU_MUC VARCHAR(20))
RETURNS (CHUONG VARCHAR(3), LOAI VARCHAR(3), KHOAN VARCHAR(3), MUC VARCHAR(20))
AS
BEGIN
  CHUONG = SUBSTRING(PMA_CLK FROM 1 FOR 3);
  LOAI = SUBSTRING(PMA_CLK FROM 4 FOR 3);
  KHOAN = IIF(CHAR_LENGTH(PMA_CLK) > 3, RIGHT(PMA_CLK, 3), NULL);
  MUC = NULL;
  IF (PTIEU_MUC IS NOT NULL) THEN
  BEGIN
    SELECT MA_HIEU1 FROM DM WHERE NAM = :PNAM AND STT_NH = :PNHOM AND MA_HIEU = :PTIEU_MUC INTO :MUC;
    IF (MUC IS NULL) THEN
      SELECT MAX(MA_HIEU) FROM DM
        WHERE NAM = :PNAM AND STT_NH = :PNHOM AND CHITIET = 'K' AND MA_HIEU <= :PTIEU_MUC
        INTO :MUC;
    MUC = COALESCE(MUC, PTIEU_MUC);
  END
  SUSPEND;
END^
SET TERM ;^
