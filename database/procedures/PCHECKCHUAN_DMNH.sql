-- PCHECKCHUAN_DMNH: returns nothing. Adds to year PNAM every standard analytic group (NAM 0) the year
-- lacks; the year's own groups and its changes to standard ones stay as they are. PCNNSTR, the path
-- of the standard database, is accepted and not used: the program refreshes the standard rows of
-- this database from the standard database before it runs the year procedures.
SET TERM ^;
CREATE OR ALTER PROCEDURE PCHECKCHUAN_DMNH (PNAM INTEGER, PCNNSTR VARCHAR(500))
AS
BEGIN
  IF (PNAM IS NULL OR PNAM = 0) THEN
    EXIT;
  EXECUTE PROCEDURE PCOPYNAM_BANG('DMNH', 0, :PNAM);
END^
SET TERM ;^
