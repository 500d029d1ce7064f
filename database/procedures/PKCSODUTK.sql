-- PKCSODUTK: returns nothing. Carries the account balances at 31/12 of year PNAM into the opening
-- balances (CDTK, month 1) of year PNAM + 1: per account and combination of the codes and currency
-- an opening of the account can hold (PKCSD_TINH), money,
-- quantity and foreign currency on the account's side ('L' accounts each combination on its own side,
-- 'T' and 'K' accounts not at all), off-balance accounts alike, the cumulative since the start for
-- LK_DAU accounts, spending split into the part not yet recorded as budget expenditure and the rest.
-- A second run replaces the rows of the first; typed rows of the next year stay, and one on a
-- combination the run must write stops it (PKCSD_GHI). The run takes the year's guard 'PKCSODUTK'
-- first.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKCSODUTK (PNAM INTEGER)
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM DMTK WHERE NAM = :PNAM + 1)) THEN
    EXCEPTION E_CHUYEN_NAM 'Chưa có năm ' || (PNAM + 1);
  EXECUTE PROCEDURE PKCGUARD(:PNAM, 'PKCSODUTK');
  EXECUTE PROCEDURE PKCSD_TINH(:PNAM, 1);
  EXECUTE PROCEDURE PKCSD_GHI(:PNAM, 1);
  EXECUTE PROCEDURE PTHONGKE;
END^
SET TERM ;^
