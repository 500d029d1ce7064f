-- PTONGTUKB: the treasury advances of the funding accounts of PDMTUKB (those beginning with PTK;
-- NULL: the families 4612, 4621, 4411, 4642, 4652) per funding source MA_NV, khoản, mục and tiểu
-- mục: DU_TU0 the advance outstanding at 01/01 (DUTU), DU_TU1 at PNGAY1, DU_TU2 = DU_TU1 + PS_RUTTU
-- - PS_TTTU - PS_TUNT at PNGAY2, and per kind the period (PS_) and the cumulative from 01/01 (LK_):
-- RUTTU the credits of advance vouchers (TAM_UNG 1), RUTTC the credits of the other vouchers, TTTU
-- the advance lines turned into actual spending (TT_TU 'C') by their settlement date NGAY_TT, TUNT
-- the advances returned (the debits of advance vouchers). Lines by posting date NGAY_HT; year-end
-- transfers and closings (KCP, KCQ) are left out. TIEU_MUC is the line's detail of the item group
-- NHOM_MUCC on its account's side; KHOAN (with CHUONG, LOAI) and MUC come from PMUCLUC. PTC_TU and
-- PLOAI_DL are 3 in every caller: every line. Fills TMPTONGTUKB (the connection's earlier rows
-- deleted first) with those figures, split further by CHUONG and LOAI, before it returns its first
-- row; groups all zero are left out. The lines PTUKB shows for the same parameters are left in TMPTUKB
-- for the transaction.
SET TERM ^;
CREATE OR ALTER PROCEDURE PTONGTUKB (
  PLOAI_DV SMALLINT, PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PTC_TU SMALLINT, PLOAI_DL SMALLINT,
  PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8),
  PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3), PMA_DV2 VARCHAR(20))
RETURNS (
  MA_NV VARCHAR(20), KHOAN VARCHAR(3), MUC VARCHAR(20), TIEU_MUC VARCHAR(20),
  DU_TU0 NUMERIC(18,4), DU_TU1 NUMERIC(18,4), PS_RUTTU NUMERIC(18,4), LK_RUTTU NUMERIC(18,4),
  PS_RUTTC NUMERIC(18,4), LK_RUTTC NUMERIC(18,4), PS_TTTU NUMERIC(18,4), LK_TTTU NUMERIC(18,4),
  PS_TUNT NUMERIC(18,4), LK_TUNT NUMERIC(18,4), DU_TU2 NUMERIC(18,4))
AS
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE G VARCHAR(2);
DECLARE VARIABLE CLK VARCHAR(20);
DECLARE VARIABLE CHUONG VARCHAR(3);
DECLARE VARIABLE LOAI VARCHAR(3);
DECLARE VARIABLE TU1 NUMERIC(18,4);
DECLARE VARIABLE TC1 NUMERIC(18,4);
DECLARE VARIABLE TT1 NUMERIC(18,4);
DECLARE VARIABLE NT1 NUMERIC(18,4);
BEGIN
  DELETE FROM TMPTONGTUKB;
  SELECT Y1, D1, D2, G FROM PTUKB_DAU(:PNAM, :PNGAY1, :PNGAY2) INTO :Y1, :D1, :D2, :G;

  -- One pass over the lines (PDONGTUKB, which keeps the period's advance lines for PTUKB), the 01/01
  -- advances added, grouped by source, chapter-type-item and item.
  FOR WITH A AS (SELECT TK, K FROM PDMTUKB(:PNAM, :PTK, :G))
    SELECT X.NV, X.CLK, X.TM, SUM(X.DAU), SUM(X.TU1), SUM(X.TU), SUM(X.TC1), SUM(X.TC),
           SUM(X.TT1), SUM(X.TT), SUM(X.NT1), SUM(X.NT)
    FROM (
      SELECT O.MA_NV AS NV, O.MA_CLK AS CLK, DECODE(A.K, 1, O.MA_SO1, 2, O.MA_SO2, 3, O.MA_SO3) AS TM,
             O.DU_TU AS DAU, 0 AS TU1, 0 AS TU, 0 AS TC1, 0 AS TC, 0 AS TT1, 0 AS TT, 0 AS NT1, 0 AS NT
        FROM A
        JOIN VDUTUDAU O ON O.NAM = :PNAM AND O.TK = A.TK
        WHERE (:PMA_DV2 IS NULL OR O.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR O.MA_CLK = :PMA_CLK)
          AND (:PMA_CTMT IS NULL OR O.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR O.MA_DV = :PMA_DV)
          AND (:PMA_NV IS NULL OR O.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR O.MA_SO1 = :PMA_SO1)
          AND (:PMA_SO2 IS NULL OR O.MA_SO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR O.MA_SO3 = :PMA_SO3)
      UNION ALL
      SELECT L.MA_NV, L.MA_CLK, L.TM, 0,
             IIF(L.CO = 1 AND L.TU = 1 AND L.NGAY_HT < :D1, L.TIEN, 0),
             IIF(L.CO = 1 AND L.TU = 1 AND L.NGAY_HT >= :D1, L.TIEN, 0),
             IIF(L.CO = 1 AND L.TU IS DISTINCT FROM 1 AND L.NGAY_HT < :D1, L.TIEN, 0),
             IIF(L.CO = 1 AND L.TU IS DISTINCT FROM 1 AND L.NGAY_HT >= :D1, L.TIEN, 0),
             IIF(L.CO = 1 AND L.TU = 1 AND L.TT_TU = 'C' AND L.NGAY_TT < :D1, L.TIEN, 0),
             IIF(L.CO = 1 AND L.TU = 1 AND L.TT_TU = 'C' AND L.NGAY_TT BETWEEN :D1 AND :D2, L.TIEN, 0),
             IIF(L.CO = 0 AND L.NGAY_HT < :D1, L.TIEN, 0), IIF(L.CO = 0 AND L.NGAY_HT >= :D1, L.TIEN, 0)
        FROM PDONGTUKB(:PNAM, :D1, :D2, :PTK, :G, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2,
                       :PMA_SO3, :PMA_TTE, :PMA_DV2, 0) L) X
    GROUP BY X.NV, X.CLK, X.TM
    INTO :MA_NV, :CLK, :TIEU_MUC, :DU_TU0, :TU1, :PS_RUTTU, :TC1, :PS_RUTTC, :TT1, :PS_TTTU, :NT1, :PS_TUNT
  DO
  BEGIN
    DU_TU1 = DU_TU0 + TU1 - TT1 - NT1;
    LK_RUTTU = TU1 + PS_RUTTU; LK_RUTTC = TC1 + PS_RUTTC; LK_TTTU = TT1 + PS_TTTU; LK_TUNT = NT1 + PS_TUNT;
    DU_TU2 = DU_TU1 + PS_RUTTU - PS_TTTU - PS_TUNT;
    IF (DU_TU0 <> 0 OR DU_TU1 <> 0 OR DU_TU2 <> 0 OR LK_RUTTU <> 0 OR LK_RUTTC <> 0 OR LK_TTTU <> 0 OR
        LK_TUNT <> 0) THEN
    BEGIN
      SELECT CHUONG, LOAI, KHOAN, MUC FROM PMUCLUC(:PNAM, :G, :CLK, :TIEU_MUC) INTO :CHUONG, :LOAI, :KHOAN, :MUC;
      INSERT INTO TMPTONGTUKB (MA_NV, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, DU_TU0, DU_TU1, PS_RUTTU, LK_RUTTU,
                               PS_RUTTC, LK_RUTTC, PS_TTTU, LK_TTTU, PS_TUNT, LK_TUNT, DU_TU2)
      VALUES (:MA_NV, :CHUONG, :LOAI, :KHOAN, :MUC, :TIEU_MUC, :DU_TU0, :DU_TU1, :PS_RUTTU,
              :LK_RUTTU, :PS_RUTTC, :LK_RUTTC, :PS_TTTU, :LK_TTTU, :PS_TUNT, :LK_TUNT, :DU_TU2);
    END
  END

  FOR SELECT MA_NV, KHOAN, MUC, TIEU_MUC, SUM(DU_TU0), SUM(DU_TU1), SUM(PS_RUTTU), SUM(LK_RUTTU),
             SUM(PS_RUTTC), SUM(LK_RUTTC), SUM(PS_TTTU), SUM(LK_TTTU), SUM(PS_TUNT), SUM(LK_TUNT), SUM(DU_TU2)
      FROM TMPTONGTUKB GROUP BY KHOAN, MUC, TIEU_MUC, MA_NV
      INTO :MA_NV, :KHOAN, :MUC, :TIEU_MUC, :DU_TU0, :DU_TU1, :PS_RUTTU, :LK_RUTTU, :PS_RUTTC, :LK_RUTTC,
           :PS_TTTU, :LK_TTTU, :PS_TUNT, :LK_TUNT, :DU_TU2
  DO
    SUSPEND;
END^
SET TERM ;^
