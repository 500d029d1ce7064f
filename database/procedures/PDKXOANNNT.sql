-- PDKXOANNNT: returns nothing. Deletes the year-transfer entries PDKNNNT posted for year PNAM (its
-- KCQ vouchers, RECOLD 'PDKNNNT', with their lines); takes the guard 'PDKNNNT' of the year first and
-- refuses a locked 31/12.
SET TERM ^;
CREATE OR ALTER PROCEDURE PDKXOANNNT (PNAM INTEGER)
AS
BEGIN
  EXECUTE PROCEDURE PKCGUARD(:PNAM, 'PDKNNNT');
  EXECUTE PROCEDURE PCHECKKHOA(:PNAM, CAST(PNAM || '-12-31' AS DATE));
  DELETE FROM CTKT_H WHERE NAM = :PNAM AND MA_CT = 'KCQ' AND RECOLD = 'PDKNNNT';
END^
SET TERM ;^
