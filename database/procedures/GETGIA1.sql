-- GETGIA1: the stock batches an issue of PSL units takes, first in, first out: the oldest batches first;
-- one row per batch with SL the quantity taken, GIA its unit price and TIEN the value taken
-- (GETGIA0 gives the rules). PID is the line being priced (left out), PNGAY its posting date;
-- PNAM, the year of the lines, defaults to the year of PNGAY. Blank groups and codes do not
-- narrow the lines.
SET TERM ^;
CREATE OR ALTER PROCEDURE GETGIA1 (PID BIGINT, PNGAY DATE, PTK VARCHAR(8),
  PNHOM_SO1 VARCHAR(2), PMA_SO1 VARCHAR(20), PNHOM_SO2 VARCHAR(2), PMA_SO2 VARCHAR(20),
  PNHOM_SO3 VARCHAR(2), PMA_SO3 VARCHAR(20), PSL NUMERIC(18,4), PNAM INTEGER = NULL)
RETURNS (SL NUMERIC(18,4), GIA NUMERIC(18,4), TIEN NUMERIC(18,4))
AS
BEGIN
  FOR SELECT SL, GIA, TIEN FROM GETGIA0(COALESCE(:PNAM, EXTRACT(YEAR FROM :PNGAY)), :PID, :PNGAY, :PTK,
      :PNHOM_SO1, :PMA_SO1, :PNHOM_SO2, :PMA_SO2, :PNHOM_SO3, :PMA_SO3, :PSL, 0)
    INTO :SL, :GIA, :TIEN
  DO SUSPEND;
END^
SET TERM ;^
