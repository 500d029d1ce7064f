-- PDELALLNAM: returns nothing; deletes the rows of year PNAM that the import from the older
-- program refills: vouchers (their lines go with them), estimates by item and by
-- chapter-type-item, and the opening balances of accounts, funds and advances. Catalogs are kept:
-- the import updates or adds codes and never deletes one.
SET TERM ^;
CREATE OR ALTER PROCEDURE PDELALLNAM (PNAM INTEGER)
AS
BEGIN
  DELETE FROM CTKT_H WHERE NAM = :PNAM;
  DELETE FROM DTKP2_H WHERE NAM = :PNAM;
  DELETE FROM DTKP3 WHERE NAM = :PNAM;
  DELETE FROM CDTK WHERE NAM = :PNAM;
  DELETE FROM DUKP WHERE NAM = :PNAM;
  DELETE FROM DUTU WHERE NAM = :PNAM;
END^
SET TERM ;^
