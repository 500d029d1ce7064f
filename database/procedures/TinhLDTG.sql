-- TinhLDTG: returns nothing. Computes the night and overtime pay (TT_LDTG) of every payroll row of
-- month PTHANG of year PNAM from its hours in BLDTG, then the row's totals again, so this run and the
-- payroll computation may come in either order:
--   TT_LDTG = R(M * W / (NGAYLV * 8)), M = the month's pay (coefficient * the year's base wage, or the
--   fixed amount) + the full month of its allowances; W = the hours times their multiple: night work
--   0,3; overtime by day 1,5 / 2 / 3 (ordinary day, weekly rest day, holiday), at night 1,95 / 2,6 /
--   3,9, each less 1 (day) or 1,3 (night) when rest in lieu was given.
-- NGAYLV and MLTT are the year's system parameters. A row with hours and no working days raises
-- E_LUONG_NGAY naming the employee. A row that already holds its figures is not written again.
SET TERM ^;
CREATE OR ALTER PROCEDURE TINHLDTG (PTHANG SMALLINT, PNAM INTEGER, PLAMTRON INTEGER)
AS
DECLARE VARIABLE NGAYLV INTEGER;
DECLARE VARIABLE MLTT NUMERIC(18,2);
DECLARE VARIABLE ID BIGINT;
DECLARE VARIABLE MSNV VARCHAR(20);
DECLARE VARIABLE M NUMERIC(18,6);
DECLARE VARIABLE W NUMERIC(18,4);
DECLARE VARIABLE TT NUMERIC(18,2);
DECLARE VARIABLE OLD_TT NUMERIC(18,2);
DECLARE VARIABLE OLD_TONG NUMERIC(18,2);
DECLARE VARIABLE OLD_CON NUMERIC(18,2);
DECLARE VARIABLE TONG NUMERIC(18,2);
DECLARE VARIABLE CON NUMERIC(18,2);
BEGIN
  SELECT FIRST 1 CAST(TRIM(VARVALUE) AS INTEGER) FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'NGAYLV' INTO :NGAYLV;
  SELECT FIRST 1 CAST(TRIM(VARVALUE) AS NUMERIC(18,2)) FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'MLTT' INTO :MLTT;
  NGAYLV = COALESCE(NGAYLV, 0);
  MLTT = COALESCE(MLTT, 0);
  -- the month's hours in one pass, weighted, per payroll row
  FOR SELECT B.ID, B.MSNV, H.W, B.TT_LDTG, B.TONG_LUONG, B.CON_LINH,
             COALESCE(B.LUONG, 0) + COALESCE(B.TONG_PC, 0) + COALESCE(B.TONG_TNKHAC, 0),
             COALESCE(B.TBHXH_CB, 0) + COALESCE(B.TBHYT_CB, 0) + COALESCE(B.TKPCD_CB, 0)
               + COALESCE(B.TBHTN_CB, 0) + COALESCE(B.TONG_GTRU, 0),
             IIF(B.HTLUONG = '2', COALESCE(B.TIENCONG, 0), COALESCE(B.HSLUONG, 0) * :MLTT)
      FROM BLUONG B
      LEFT JOIN (SELECT IDLUONG,
                        SUM(COALESCE(SG_LD, 0) * 0.3
                            + COALESCE(SG_LTN11, 0) * 1.5 + COALESCE(SG_LTN12, 0) * 2 + COALESCE(SG_LTN13, 0) * 3
                            + COALESCE(SG_LTD11, 0) * 1.95 + COALESCE(SG_LTD12, 0) * 2.6 + COALESCE(SG_LTD13, 0) * 3.9
                            + COALESCE(SG_LTN21, 0) * 0.5 + COALESCE(SG_LTN22, 0) * 1 + COALESCE(SG_LTN23, 0) * 2
                            + COALESCE(SG_LTD21, 0) * 0.65 + COALESCE(SG_LTD22, 0) * 1.3 + COALESCE(SG_LTD23, 0) * 2.6) W
                 FROM BLDTG WHERE NAM = :PNAM AND THANG = :PTHANG GROUP BY IDLUONG) H ON H.IDLUONG = B.ID
      WHERE B.NAM = :PNAM AND B.THANG = :PTHANG
      -- read whole, in storage order, before the first write (as in TINHLUONG: fewer page writes)
      ORDER BY B.RDB$DB_KEY
      INTO :ID, :MSNV, :W, :OLD_TT, :OLD_TONG, :OLD_CON, :TONG, :CON, :M DO
  BEGIN
    TT = 0;
    IF (COALESCE(W, 0) <> 0) THEN
    BEGIN
      IF (NGAYLV <= 0) THEN
        EXCEPTION E_LUONG_NGAY 'Số ngày làm việc bằng 0, không tính được tiền làm đêm, thêm giờ của cán bộ '
                               || TRIM(MSNV);
      -- the allowances are read only for a row that has hours
      M = M + COALESCE((SELECT SUM(COALESCE(P.GIA_TRI, 0) * IIF(COALESCE(P.MLTTTH, 0) = 0, :MLTT, P.MLTTTH))
                        FROM PHUCAP P WHERE P.IDLUONG = :ID), 0);
      TT = R_LAMTRON(TRUNC(ROUND(M, 2) * W / (NGAYLV * 8), 6), PLAMTRON);
    END
    CON = TONG + TT - CON;
    TONG = TONG + TT;
    IF (OLD_TT IS DISTINCT FROM TT OR OLD_TONG IS DISTINCT FROM TONG OR OLD_CON IS DISTINCT FROM CON) THEN
      UPDATE BLUONG SET TT_LDTG = :TT, TONG_LUONG = :TONG, CON_LINH = :CON WHERE ID = :ID;
  END
END^
SET TERM ;^
