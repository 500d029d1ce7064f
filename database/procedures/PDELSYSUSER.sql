-- PDELSYSUSER: returns nothing; empties SYSUSER, the copy of the server's login names, before the
-- login synchronisation fills it again from the server.
SET TERM ^;
CREATE OR ALTER PROCEDURE PDELSYSUSER
AS
BEGIN
  DELETE FROM SYSUSER;
END^
SET TERM ;^
