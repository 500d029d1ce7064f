-- PDELBTKC2: returns nothing; deletes the fund closing entries that PBTKC2 wrote for month PTHANG of
-- year PNAM (PKC_XOA with the marker 'PBTKC2').
SET TERM ^;
CREATE OR ALTER PROCEDURE PDELBTKC2 (PNAM INTEGER, PTHANG INTEGER)
AS
BEGIN
  EXECUTE PROCEDURE PKC_XOA(:PNAM, :PTHANG, 'PBTKC2');
END^
SET TERM ;^
