-- PCHECKCHUAN_DM: returns nothing. Adds to year PNAM every standard analytic code (NAM 0) the year
-- lacks, after the standard groups the codes belong to; nothing the year has is changed. PCNNSTR is
-- accepted and not used (see PCHECKCHUAN_DMNH).
SET TERM ^;
CREATE OR ALTER PROCEDURE PCHECKCHUAN_DM (PNAM INTEGER, PCNNSTR VARCHAR(500))
AS
BEGIN
  IF (PNAM IS NULL OR PNAM = 0) THEN
    EXIT;
  EXECUTE PROCEDURE PCOPYNAM_BANG('DMNH', 0, :PNAM);
  EXECUTE PROCEDURE PCOPYNAM_BANG('DM', 0, :PNAM);
END^
SET TERM ;^
