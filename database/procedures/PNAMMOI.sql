-- PNAMMOI: returns nothing. Makes the year PNAM ready for work: for each year-bound catalog, in the
-- order their references need, first the rows of the latest earlier year (the unit's own codes,
-- accounts, parameters ...), then the standard rows (NAM 0) that are still missing. Only missing rows
-- are added, so running it again for a year that exists changes nothing the user made; parameters
-- left empty before the year was made take the values of the year it is made from. Posting
-- vouchers (DMCTGS) belong to their year and are not carried over.
SET TERM ^;
CREATE OR ALTER PROCEDURE PNAMMOI (PNAM INTEGER)
AS
DECLARE VARIABLE TRUOC INTEGER;
DECLARE VARIABLE TU INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE MOI SMALLINT;
BEGIN
  IF (PNAM IS NULL OR PNAM = 0) THEN
    EXIT;
  -- a year with no chart of accounts yet is being made now (its groups come before, from the standard)
  MOI = IIF(EXISTS (SELECT 1 FROM DMTK WHERE NAM = :PNAM), 0, 1);
  SELECT MAX(NAM) FROM DMNH WHERE NAM > 0 AND NAM < :PNAM INTO :TRUOC;
  I = 0;
  WHILE (I < 2) DO
  BEGIN
    TU = IIF(I = 0, TRUOC, 0);
    I = I + 1;
    IF (TU IS NOT NULL) THEN
    BEGIN
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMNH', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DM', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMTK', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMPC', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMGTRU', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMTNKHAC', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMTTE', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMCT', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMDTTT', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMDV', :TU, :PNAM);
      IF (TU = 0) THEN
        EXECUTE PROCEDURE PCOPYNAM_BANG('DMCTGS', 0, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMBT', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMKC', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMKC2', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DK008', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('NTNN', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('DMNMUC', :TU, :PNAM);
      EXECUTE PROCEDURE PCOPYNAM_BANG('SYSVAR', :TU, :PNAM);
      -- the parameters window saves every parameter, the empty ones too: saved before its year was
      -- made, they would keep the year's catalogue groups empty, so they take the source's values
      IF (MOI = 1) THEN
        UPDATE SYSVAR D
        SET VARVALUE = (SELECT S.VARVALUE FROM SYSVAR S WHERE S.NAM = :TU AND S.NAME = D.NAME)
        WHERE D.NAM = :PNAM AND COALESCE(TRIM(D.VARVALUE), '') = ''
          AND EXISTS (SELECT 1 FROM SYSVAR S
                      WHERE S.NAM = :TU AND S.NAME = D.NAME AND COALESCE(TRIM(S.VARVALUE), '') <> '');
      -- One row of funding-source lists per year; its key is a surrogate.
      IF (NOT EXISTS (SELECT 1 FROM KBNKP WHERE NAM = :PNAM)) THEN
        INSERT INTO KBNKP (ID, NAM, MA1, MA2, MA3, MA4, MA5, MA6)
          SELECT FIRST 1 GEN_ID(G_ID, 1), :PNAM, MA1, MA2, MA3, MA4, MA5, MA6
          FROM KBNKP WHERE NAM = :TU ORDER BY ID;
    END
  END
  -- The new year's rows came in bulk: the plans of its books must see them.
  EXECUTE PROCEDURE PTHONGKE;
END^
SET TERM ;^
