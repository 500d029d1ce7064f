-- TinhLDTG: returns nothing. Computes the night and overtime pay (TT_LDTG) of every payroll row of
-- month PTHANG of year PNAM from its hours in BLDTG, then the row's totals again, so this run and the
-- payroll computation may come in either order:
--   TT_LDTG = R(M * W / (NGAYLV * 8)), M = the month's pay (coefficient * the year's base wage, or the
--   fixed amount) + the full month of its allowances; W = the hours times their multiple: night work
--   0,3; overtime by day 1,5 / 2 / 3 (ordinary day, weekly rest day, holiday), at night 1,95 / 2,6 /
--   3,9, each less 1 (day) or 1,3 (night) when rest in lieu was given.
-- NGAYLV and MLTT are the year's system parameters. A row with hours and no working days raises
-- E_LUONG_NGAY naming the employee.
SET TERM ^;
CREATE OR ALTER PROCEDURE TINHLDTG (PTHANG SMALLINT, PNAM INTEGER, PLAMTRON INTEGER)
AS
DECLARE VARIABLE NGAYLV INTEGER;
DECLARE VARIABLE MLTT NUMERIC(18,2);
DECLARE VARIABLE ID BIGINT;
DECLARE VARIABLE MSNV VARCHAR(20);
DECLARE VARIABLE M NUMERIC(18,6);
DECLARE VARIABLE W NUMERIC(18,4);
DECLARE VARIABLE LINES INTEGER;
DECLARE VARIABLE TT NUMERIC(18,2);
BEGIN
  SELECT FIRST 1 CAST(TRIM(VARVALUE) AS INTEGER) FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'NGAYLV' INTO :NGAYLV;
  SELECT FIRST 1 CAST(TRIM(VARVALUE) AS NUMERIC(18,2)) FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'MLTT' INTO :MLTT;
  NGAYLV = COALESCE(NGAYLV, 0);
  MLTT = COALESCE(MLTT, 0);
  FOR SELECT B.ID, B.MSNV,
             IIF(B.HTLUONG = '2', COALESCE(B.TIENCONG, 0), COALESCE(B.HSLUONG, 0) * :MLTT)
               + COALESCE((SELECT SUM(COALESCE(P.GIA_TRI, 0) * IIF(COALESCE(P.MLTTTH, 0) = 0, :MLTT, P.MLTTTH))
                           FROM PHUCAP P WHERE P.IDLUONG = B.ID), 0)
      FROM BLUONG B WHERE B.NAM = :PNAM AND B.THANG = :PTHANG
      INTO :ID, :MSNV, :M DO
  BEGIN
    SELECT COUNT(*),
           COALESCE(SUM(COALESCE(SG_LD, 0) * 0.3
                        + COALESCE(SG_LTN11, 0) * 1.5 + COALESCE(SG_LTN12, 0) * 2 + COALESCE(SG_LTN13, 0) * 3
                        + COALESCE(SG_LTD11, 0) * 1.95 + COALESCE(SG_LTD12, 0) * 2.6 + COALESCE(SG_LTD13, 0) * 3.9
                        + COALESCE(SG_LTN21, 0) * 0.5 + COALESCE(SG_LTN22, 0) * 1 + COALESCE(SG_LTN23, 0) * 2
                        + COALESCE(SG_LTD21, 0) * 0.65 + COALESCE(SG_LTD22, 0) * 1.3 + COALESCE(SG_LTD23, 0) * 2.6), 0)
    FROM BLDTG WHERE IDLUONG = :ID
    INTO :LINES, :W;
    TT = 0;
    IF (LINES > 0 AND W <> 0) THEN
    BEGIN
      IF (NGAYLV <= 0) THEN
        EXCEPTION E_LUONG_NGAY 'Số ngày làm việc bằng 0, không tính được tiền làm đêm, thêm giờ của cán bộ '
                               || TRIM(MSNV);
      TT = R_LAMTRON(TRUNC(ROUND(M, 2) * W / (NGAYLV * 8), 6), PLAMTRON);
    END
    UPDATE BLUONG SET TT_LDTG = :TT,
           TONG_LUONG = COALESCE(LUONG, 0) + COALESCE(TONG_PC, 0) + :TT + COALESCE(TONG_TNKHAC, 0),
           CON_LINH = COALESCE(LUONG, 0) + COALESCE(TONG_PC, 0) + :TT + COALESCE(TONG_TNKHAC, 0)
                      - COALESCE(TBHXH_CB, 0) - COALESCE(TBHYT_CB, 0) - COALESCE(TKPCD_CB, 0)
                      - COALESCE(TBHTN_CB, 0) - COALESCE(TONG_GTRU, 0)
    WHERE ID = :ID;
  END
END^
SET TERM ;^
