-- PINSERTB03: the lines of report B03 (the report code of catalogue row 150080), for the entry of
-- their prior-quarter amounts in B03H0: MA_COT and TEN_HIEU in line order. The lines do not change
-- with the year; PNAM is the year the grid is entered for.
SET TERM ^;
CREATE OR ALTER PROCEDURE PINSERTB03 (PNAM INTEGER)
RETURNS (MA_COT VARCHAR(20), TEN_HIEU VARCHAR(360))
AS
BEGIN
  FOR SELECT L.MA_COT, L.TEN_HIEU
      FROM MF021 L
      WHERE L.MA_BC = (SELECT FIRST 1 B.MAU_BC FROM BAOCAO B WHERE B.RID = 150080 ORDER BY B.ID)
        AND L.MA_COT IS NOT NULL
      ORDER BY L.MA_COT
      INTO :MA_COT, :TEN_HIEU
  DO
    SUSPEND;
END^
SET TERM ;^
