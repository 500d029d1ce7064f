-- PBTKC: returns nothing; writes the closing entries of operating results of month PTHANG of year
-- PNAM from the templates of DMKC (vouchers of type KCP marked 'PBTKC'), replacing the ones an
-- earlier run wrote for that month (PKC_CHAY).
SET TERM ^;
CREATE OR ALTER PROCEDURE PBTKC (PNAM INTEGER, PTHANG INTEGER)
AS
BEGIN
  EXECUTE PROCEDURE PKC_CHAY(:PNAM, :PTHANG, 1);
END^
SET TERM ;^
