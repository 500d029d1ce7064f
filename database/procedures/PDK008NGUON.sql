-- PDK008NGUON: one row, the funding-source accounts of DK008 for year PNAM, as the 008/009 run tests a
-- line's accounts against them: NS their number; S1..S8 the first eight, the slots past NS repeating
-- S1, so that "X IN (S1, ..., S8)" is the exact test while NS <= 8 (plain comparisons, far cheaper per
-- line than searching a text); SRCS all of them between bars, or NULL when they do not fit its 4,000
-- characters (then each line looks its account up).
SET TERM ^;
CREATE OR ALTER PROCEDURE PDK008NGUON (PNAM INTEGER)
RETURNS (NS INTEGER, S1 VARCHAR(8), S2 VARCHAR(8), S3 VARCHAR(8), S4 VARCHAR(8), S5 VARCHAR(8),
         S6 VARCHAR(8), S7 VARCHAR(8), S8 VARCHAR(8), SRCS VARCHAR(4000))
AS
DECLARE VARIABLE SRC VARCHAR(8);
BEGIN
  NS = 0;
  SRCS = '|';
  FOR SELECT DISTINCT TRIM(TRAILING FROM K.TK_NGUON) FROM DK008 K WHERE K.NAM = :PNAM INTO :SRC DO
  BEGIN
    NS = NS + 1;
    IF (NS = 1) THEN S1 = SRC;
    ELSE IF (NS = 2) THEN S2 = SRC;
    ELSE IF (NS = 3) THEN S3 = SRC;
    ELSE IF (NS = 4) THEN S4 = SRC;
    ELSE IF (NS = 5) THEN S5 = SRC;
    ELSE IF (NS = 6) THEN S6 = SRC;
    ELSE IF (NS = 7) THEN S7 = SRC;
    ELSE IF (NS = 8) THEN S8 = SRC;
    IF (SRCS IS NOT NULL) THEN
      IF (CHAR_LENGTH(SRCS) + CHAR_LENGTH(SRC) < 4000) THEN SRCS = SRCS || SRC || '|'; ELSE SRCS = NULL;
  END
  S2 = COALESCE(S2, S1);
  S3 = COALESCE(S3, S1);
  S4 = COALESCE(S4, S1);
  S5 = COALESCE(S5, S1);
  S6 = COALESCE(S6, S1);
  S7 = COALESCE(S7, S1);
  S8 = COALESCE(S8, S1);
  SUSPEND;
END^
SET TERM ;^
