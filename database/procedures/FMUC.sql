-- FMUC: the heading (mục) of the budget item PMA of group PNHOM in year PNAM: the parent code the
-- catalog gives it, else the item itself when it is a heading (CHITIET 'K'), else the nearest
-- heading before it in code order (6001 under 6000), else the item; NULL for no item.
SET TERM ^;
CREATE OR ALTER FUNCTION FMUC (PNAM INTEGER, PNHOM VARCHAR(2), PMA VARCHAR(20)) RETURNS VARCHAR(20)
AS
DECLARE VARIABLE M VARCHAR(20);
DECLARE VARIABLE CT CHAR(1);
BEGIN
  IF (PMA IS NULL) THEN RETURN NULL;
  SELECT NULLIF(TRIM(MA_HIEU1), ''), CHITIET FROM DM WHERE NAM = :PNAM AND STT_NH = :PNHOM AND MA_HIEU = :PMA
    INTO :M, :CT;
  IF (M IS NOT NULL) THEN RETURN M;
  IF (CT = 'K') THEN RETURN PMA;
  SELECT MAX(MA_HIEU) FROM DM
    WHERE NAM = :PNAM AND STT_NH = :PNHOM AND CHITIET = 'K' AND MA_HIEU <= :PMA
      AND CHAR_LENGTH(MA_HIEU) = CHAR_LENGTH(:PMA)
    INTO :M;
  RETURN COALESCE(M, PMA);
END^
SET TERM ;^
