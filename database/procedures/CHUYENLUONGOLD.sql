-- CHUYENLUONGOLD: one row, RECC = the number of payroll rows copied. Copies the payroll of month
-- PTHANGOLD of year PNAMOLD into month PTHANG of year PNAM: every row (all its columns) of an
-- employee the target month does not have yet, under a new key, with its allowance, deduction and
-- other-income lines re-linked to the new row. Employees the target has already are left as they
-- are, so nobody is copied twice and no typed row is touched; copying a month onto itself copies
-- nothing. The codes of the rows must exist in the target year's catalogs.
SET TERM ^;
CREATE OR ALTER PROCEDURE CHUYENLUONGOLD (PNAMOLD INTEGER, PTHANGOLD SMALLINT, PTHANG SMALLINT,
                                          PNAM INTEGER)
RETURNS (RECC INTEGER)
AS
DECLARE VARIABLE OLDID BIGINT;
DECLARE VARIABLE NEWID BIGINT;
BEGIN
  RECC = 0;
  FOR SELECT S.ID FROM BLUONG S
      WHERE S.NAM = :PNAMOLD AND S.THANG = :PTHANGOLD
        AND NOT EXISTS (SELECT 1 FROM BLUONG T
                        WHERE T.NAM = :PNAM AND T.THANG = :PTHANG AND T.MSNV = S.MSNV)
      ORDER BY S.MSNV
      INTO :OLDID DO
  BEGIN
    EXECUTE PROCEDURE PCHEPLUONG_DONG(:OLDID, 1, 1, :PNAM, :PTHANG, NULL, NULL, NULL) RETURNING_VALUES :NEWID;
    RECC = RECC + 1;
  END
  SUSPEND;
END^
SET TERM ;^
