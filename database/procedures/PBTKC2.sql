-- PBTKC2: returns nothing; writes the fund closing entries of month PTHANG of year PNAM from the
-- templates of DMKC2 (vouchers of type KCQ marked 'PBTKC2'), replacing the ones an earlier run wrote
-- for that month (PKC_CHAY).
SET TERM ^;
CREATE OR ALTER PROCEDURE PBTKC2 (PNAM INTEGER, PTHANG INTEGER)
AS
BEGIN
  EXECUTE PROCEDURE PKC_CHAY(:PNAM, :PTHANG, 2);
END^
SET TERM ;^
