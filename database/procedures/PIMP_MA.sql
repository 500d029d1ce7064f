-- PIMP_MA: returns WHY when the analytic code MA of group NHOM (both not NULL) is missing from
-- year PNAM, else NULL.
SET TERM ^;
CREATE OR ALTER PROCEDURE PIMP_MA (PNAM INTEGER, NHOM VARCHAR(254), MA VARCHAR(254))
RETURNS (WHY VARCHAR(300))
AS
BEGIN
  WHY = NULL;
  IF (NHOM IS NOT NULL AND MA IS NOT NULL
      AND NOT EXISTS (SELECT 1 FROM DM WHERE NAM = :PNAM AND STT_NH = :NHOM AND MA_HIEU = :MA)) THEN
    WHY = 'mã ' || MA || ' (nhóm ' || NHOM || ') không có trong danh mục năm ' || PNAM;
  SUSPEND;
END^
SET TERM ;^
