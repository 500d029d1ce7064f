-- PIMP_TK: returns WHY when account TK (not NULL) is missing from the chart of accounts of year
-- PNAM, else NULL.
SET TERM ^;
CREATE OR ALTER PROCEDURE PIMP_TK (PNAM INTEGER, TK VARCHAR(254))
RETURNS (WHY VARCHAR(300))
AS
BEGIN
  WHY = NULL;
  IF (TK IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DMTK WHERE NAM = :PNAM AND MA_HIEU = :TK)) THEN
    WHY = 'tài khoản ' || TK || ' không có trong danh mục tài khoản năm ' || PNAM;
  SUSPEND;
END^
SET TERM ;^
