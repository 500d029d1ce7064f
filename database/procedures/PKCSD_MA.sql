-- PKCSD_MA: one row for a balance the carry-over writes into year PN1: the groups of its codes in
-- that year (chapter-type-item, unit, programme, funding nature from SYSVAR; the three details from
-- the account) and the account's side and LK_DAU flag there. Stops, naming it, at an account that is
-- not a detail account of PN1's chart or a code missing from PN1's catalog under its group.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKCSD_MA (PN1 INTEGER, PTK VARCHAR(8), PCLK VARCHAR(20), PDV VARCHAR(20),
  PCTMT VARCHAR(20), PNV VARCHAR(20), PS1 VARCHAR(20), PS2 VARCHAR(20), PS3 VARCHAR(20))
RETURNS (GCLK VARCHAR(2), GDV VARCHAR(2), GCTMT VARCHAR(2), GNV VARCHAR(2), G1 VARCHAR(2), G2 VARCHAR(2),
  G3 VARCHAR(2), SIDE CHAR(1), LK_DAU CHAR(1))
AS
DECLARE VARIABLE G VARCHAR(2);
DECLARE VARIABLE C VARCHAR(20);
DECLARE VARIABLE K SMALLINT;
DECLARE VARIABLE FOUND SMALLINT;
BEGIN
  SELECT TK_DU_NCL, LK_DAU, NH_DT, NH_KM, NH_CTK FROM DMTK WHERE NAM = :PN1 AND MA_HIEU = :PTK AND LOAI_TK = 'C'
    INTO :SIDE, :LK_DAU, :G1, :G2, :G3;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_CHUYEN_NAM 'Tài khoản ' || PTK || ' không có trong danh mục năm ' || PN1;
  SELECT TRIM(VARVALUE) FROM SYSVAR WHERE NAM = :PN1 AND NAME = 'NHOM_CLK' INTO :GCLK;
  SELECT TRIM(VARVALUE) FROM SYSVAR WHERE NAM = :PN1 AND NAME = 'NHOM_DV' INTO :GDV;
  SELECT TRIM(VARVALUE) FROM SYSVAR WHERE NAM = :PN1 AND NAME = 'NHOM_CTMT' INTO :GCTMT;
  SELECT TRIM(VARVALUE) FROM SYSVAR WHERE NAM = :PN1 AND NAME = 'NHOM_NV' INTO :GNV;
  K = 1;
  WHILE (K <= 7) DO
  BEGIN
    C = DECODE(K, 1, PCLK, 2, PDV, 3, PCTMT, 4, PNV, 5, PS1, 6, PS2, PS3);
    G = DECODE(K, 1, GCLK, 2, GDV, 3, GCTMT, 4, GNV, 5, G1, 6, G2, G3);
    IF (C IS NOT NULL) THEN
    BEGIN
      FOUND = 0;
      SELECT 1 FROM DM WHERE NAM = :PN1 AND STT_NH = :G AND MA_HIEU = :C INTO :FOUND;
      IF (FOUND IS DISTINCT FROM 1) THEN
        EXCEPTION E_CHUYEN_NAM 'Mã ' || C || ' của tài khoản ' || PTK || ' không có trong danh mục năm ' || PN1;
    END
    K = K + 1;
  END
  SUSPEND;
END^
SET TERM ;^
