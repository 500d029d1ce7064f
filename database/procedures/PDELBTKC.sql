-- PDELBTKC: returns nothing; deletes the closing entries of operating results that PBTKC wrote for
-- month PTHANG of year PNAM (PKC_XOA with the marker 'PBTKC').
SET TERM ^;
CREATE OR ALTER PROCEDURE PDELBTKC (PNAM INTEGER, PTHANG INTEGER)
AS
BEGIN
  EXECUTE PROCEDURE PKC_XOA(:PNAM, :PTHANG, 'PBTKC');
END^
SET TERM ;^
