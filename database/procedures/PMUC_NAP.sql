-- PMUC_NAP: fills TMPMUC (emptied first) with the heading FMUC gives every item of group PNHOM in
-- year PNAM. An item missing from the catalog is not in it: readers fall back on FMUC for it.
SET TERM ^;
CREATE OR ALTER PROCEDURE PMUC_NAP (PNAM INTEGER, PNHOM VARCHAR(2))
AS
BEGIN
  DELETE FROM TMPMUC;
  INSERT INTO TMPMUC (TIEU_MUC, MUC)
  SELECT MA_HIEU, FMUC(:PNAM, :PNHOM, MA_HIEU) FROM DM WHERE NAM = :PNAM AND STT_NH = :PNHOM;
END^
SET TERM ;^
