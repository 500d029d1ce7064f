-- PKCDUKP: returns nothing. Carries the budget funds and the advances of year PNAM into month 1 of
-- year PNAM + 1: into DUKP the 31/12 balances of the fund accounts per combination, DUKP's own
-- 01/01 balances plus the year's turnover (with the cumulative since the start for LK_DAU accounts),
-- so each fund opens the next year split by item as it closes this one; into DUTU
-- the advances still outstanding per account and combination: the 01/01 advance (DUTU) plus the
-- year's advances drawn (credit lines of advance vouchers), less those turned into actual spending
-- (TT_TU 'C') and those paid back (debit lines of advance vouchers), for the advance accounts (461,
-- 441, 465, 464, 462, 336). Replaces its earlier rows; typed rows stay and one in the way stops it.
-- The run takes the year's guard 'PKCDUKP' first.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKCDUKP (PNAM INTEGER)
AS
DECLARE VARIABLE N1 INTEGER;
DECLARE VARIABLE TU VARCHAR(40) = ',461,441,465,464,462,336,';
DECLARE VARIABLE TK VARCHAR(8);
DECLARE VARIABLE CLK VARCHAR(20);
DECLARE VARIABLE DV VARCHAR(20);
DECLARE VARIABLE CTMT VARCHAR(20);
DECLARE VARIABLE NV VARCHAR(20);
DECLARE VARIABLE S1 VARCHAR(20);
DECLARE VARIABLE S2 VARCHAR(20);
DECLARE VARIABLE S3 VARCHAR(20);
DECLARE VARIABLE DU NUMERIC(18,4);
DECLARE VARIABLE G1 VARCHAR(2);
DECLARE VARIABLE G2 VARCHAR(2);
DECLARE VARIABLE G3 VARCHAR(2);
DECLARE VARIABLE GCLK VARCHAR(2);
DECLARE VARIABLE GDV VARCHAR(2);
DECLARE VARIABLE GCTMT VARCHAR(2);
DECLARE VARIABLE GNV VARCHAR(2);
BEGIN
  N1 = PNAM + 1;
  IF (NOT EXISTS (SELECT 1 FROM DMTK WHERE NAM = :N1)) THEN
    EXCEPTION E_CHUYEN_NAM 'Chưa có năm ' || N1;
  EXECUTE PROCEDURE PKCGUARD(:PNAM, 'PKCDUKP');
  EXECUTE PROCEDURE PKCSD_TINH(:PNAM, 2);
  EXECUTE PROCEDURE PKCSD_GHI(:PNAM, 2);

  DELETE FROM DUTU WHERE NAM = :N1 AND NAM_KC = :PNAM;
  FOR SELECT X.TK, X.CLK, X.DV, X.CTMT, X.NV, X.S1, X.S2, X.S3, SUM(X.T)
    FROM (
      SELECT O.TK, O.MA_CLK AS CLK, O.MA_DV AS DV, O.MA_CTMT AS CTMT, O.MA_NV AS NV, O.MA_SO1 AS S1,
             O.MA_SO2 AS S2, O.MA_SO3 AS S3, O.DU_TU AS T
        FROM VDUTUDAU O WHERE O.NAM = :PNAM
      UNION ALL
      SELECT D.TK_CO, D.MA_CLK, D.MA_DV, D.MA_CTMT, D.MA_NV, D.MA_CO1, D.MA_CO2, D.MA_CO3,
             IIF(D.TT_TU = 'C', 0, D.TIEN)
        FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
        WHERE D.NAM = :PNAM AND H.TAM_UNG = 1 AND D.TK_CO IS NOT NULL
          AND POSITION(',' || LEFT(D.TK_CO, 3) || ',' IN :TU) > 0
      UNION ALL
      SELECT D.TK_NO, D.MA_CLK, D.MA_DV, D.MA_CTMT, D.MA_NV, D.MA_NO1, D.MA_NO2, D.MA_NO3, -D.TIEN
        FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC
        WHERE D.NAM = :PNAM AND H.TAM_UNG = 1 AND D.TK_NO IS NOT NULL
          AND POSITION(',' || LEFT(D.TK_NO, 3) || ',' IN :TU) > 0) X
    GROUP BY X.TK, X.CLK, X.DV, X.CTMT, X.NV, X.S1, X.S2, X.S3
    HAVING SUM(X.T) <> 0
    INTO :TK, :CLK, :DV, :CTMT, :NV, :S1, :S2, :S3, :DU
  DO
  BEGIN
    SELECT GCLK, GDV, GCTMT, GNV, G1, G2, G3 FROM PKCSD_MA(:N1, :TK, :CLK, :DV, :CTMT, :NV, :S1, :S2, :S3)
      INTO :GCLK, :GDV, :GCTMT, :GNV, :G1, :G2, :G3;
    IF (EXISTS (SELECT 1 FROM DUTU X WHERE X.NAM = :N1 AND X.THANG = 1 AND X.TK = :TK AND X.NAM_KC IS NULL
          AND X.MA_CLK IS NOT DISTINCT FROM :CLK AND X.MA_DV IS NOT DISTINCT FROM :DV
          AND X.MA_CTMT IS NOT DISTINCT FROM :CTMT AND X.MA_NV IS NOT DISTINCT FROM :NV
          AND X.MA_SO1 IS NOT DISTINCT FROM :S1 AND X.MA_SO2 IS NOT DISTINCT FROM :S2
          AND X.MA_SO3 IS NOT DISTINCT FROM :S3)) THEN
      EXCEPTION E_CHUYEN_NAM 'Năm ' || N1 || ' đã có số dư tạm ứng nhập tay của tài khoản ' || TK || ' với các mã này';
    INSERT INTO DUTU (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, NHOM_DV, MA_DV, NHOM_CTMT, MA_CTMT, NHOM_NV, MA_NV,
                      NHOM_SO1, MA_SO1, NHOM_SO2, MA_SO2, NHOM_SO3, MA_SO3, DU_TU, NAM_KC)
    VALUES (NEXT VALUE FOR G_ID, :N1, 1, :TK, IIF(:CLK IS NULL, NULL, :GCLK), :CLK, IIF(:DV IS NULL, NULL, :GDV), :DV,
            IIF(:CTMT IS NULL, NULL, :GCTMT), :CTMT, IIF(:NV IS NULL, NULL, :GNV), :NV,
            IIF(:S1 IS NULL, NULL, :G1), :S1, IIF(:S2 IS NULL, NULL, :G2), :S2, IIF(:S3 IS NULL, NULL, :G3), :S3,
            :DU, :PNAM);
  END
END^
SET TERM ;^
