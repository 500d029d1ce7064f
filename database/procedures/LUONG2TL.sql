-- LUONG2TL: one row, RECC = the number of rows written. Fills the retroactive sheet of entry month
-- PTHANG/PNAM for the month made up PTHANG_TL/PNAM_TL at the base wage PMLTT_TL from the payroll of
-- month PTHANGOLD/PNAMOLD: every employee of that payroll who was paid in the made-up month gets one
-- row (PTRUYLINH_DONG); others are skipped. The sheet is replaced, so running it again writes no
-- duplicates; a source that gives no row leaves the sheet as it is.
SET TERM ^;
CREATE OR ALTER PROCEDURE LUONG2TL (PTHANGOLD SMALLINT, PNAMOLD INTEGER, PTHANG SMALLINT, PNAM INTEGER,
                                    PTHANG_TL SMALLINT, PNAM_TL INTEGER, PMLTT_TL NUMERIC(18,2))
RETURNS (RECC INTEGER)
AS
DECLARE VARIABLE SRC BIGINT;
DECLARE VARIABLE MADE BIGINT;
DECLARE VARIABLE NGAYLV INTEGER;
DECLARE VARIABLE NGAYLVOD INTEGER;
BEGIN
  RECC = 0;
  IF (NOT EXISTS (SELECT 1 FROM BLUONG S JOIN BLUONG M ON M.NAM = :PNAM_TL AND M.THANG = :PTHANG_TL
                                                     AND M.MSNV = S.MSNV
                  WHERE S.NAM = :PNAMOLD AND S.THANG = :PTHANGOLD)) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  SELECT NGAYLV, NGAYLVOD FROM PTRUYLINH_NGAY(:PNAM_TL, :PNAM) INTO :NGAYLV, :NGAYLVOD;
  DELETE FROM BTLINH2L WHERE NAM = :PNAM AND THANG = :PTHANG AND NAM_TL = :PNAM_TL AND THANG_TL = :PTHANG_TL;
  FOR SELECT S.ID, M.ID FROM BLUONG S JOIN BLUONG M ON M.NAM = :PNAM_TL AND M.THANG = :PTHANG_TL
                                                   AND M.MSNV = S.MSNV
      WHERE S.NAM = :PNAMOLD AND S.THANG = :PTHANGOLD
      ORDER BY S.MSNV
      INTO :SRC, :MADE DO
  BEGIN
    EXECUTE PROCEDURE PTRUYLINH_DONG(:SRC, 1, :MADE, :PTHANG, :PNAM, :PTHANG_TL, :PNAM_TL, :PMLTT_TL,
                                     :NGAYLV, :NGAYLVOD);
    RECC = RECC + 1;
  END
  SUSPEND;
END^
SET TERM ;^
