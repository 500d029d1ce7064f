-- PDMTUKB: the funding accounts of the treasury advance books in year PNAM: those beginning with PTK,
-- or with PTK NULL those whose first four characters are one of 4612, 4621, 4411, 4642, 4652; each
-- with K, the number (1 to 3) of its detail that holds group PNHOM (0: none).
SET TERM ^;
CREATE OR ALTER PROCEDURE PDMTUKB (PNAM INTEGER, PTK VARCHAR(8), PNHOM VARCHAR(2))
RETURNS (TK VARCHAR(8), K SMALLINT)
AS
BEGIN
  FOR SELECT MA_HIEU, IIF(NH_DT = :PNHOM, 1, IIF(NH_KM = :PNHOM, 2, IIF(NH_CTK = :PNHOM, 3, 0)))
      FROM DMTK
      WHERE NAM = :PNAM AND ((:PTK IS NULL AND LEFT(MA_HIEU, 4) IN ('4612', '4621', '4411', '4642', '4652'))
        OR MA_HIEU STARTING WITH :PTK)
      INTO :TK, :K
  DO
    SUSPEND;
END^
SET TERM ;^
