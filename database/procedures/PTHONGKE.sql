-- PTHONGKE: returns nothing; recomputes the selectivity of every index of the journal (CTKT_H,
-- CTKT_D) and of the opening balances (CDTK). The database never does it by itself: after a bulk
-- load (old-data import, year creation, carry-over of balances) the optimizer would still plan the
-- books on the figures of an empty year and pick the wrong index. A login that may not alter the
-- indices keeps the old figures: they only steer the plans, never a result. When every index was
-- recomputed, the journal's size is written to JOURNAL_STATS: the program recomputes them again
-- once the journal has grown well past it.
SET TERM ^;
CREATE OR ALTER PROCEDURE PTHONGKE
AS
DECLARE IX VARCHAR(63);
DECLARE ALL_DONE SMALLINT = 1;
BEGIN
  FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES
      WHERE RDB$RELATION_NAME IN ('CTKT_H', 'CTKT_D', 'CDTK') AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0
      INTO :IX
  DO
  BEGIN
    EXECUTE STATEMENT 'SET STATISTICS INDEX "' || REPLACE(IX, '"', '""') || '"';
    WHEN ANY DO
      ALL_DONE = 0;
  END
  IF (ALL_DONE = 1) THEN
    UPDATE OR INSERT INTO JOURNAL_STATS (ID, LINES, REFRESHED)
      VALUES (1, (SELECT COUNT(*) FROM CTKT_D), CURRENT_TIMESTAMP) MATCHING (ID);
END^
SET TERM ;^
