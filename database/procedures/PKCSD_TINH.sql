-- PKCSD_TINH: returns nothing. Fills TMPKCSD with what the carry-over of year PNAM writes into the
-- next year, per account and combination: the balance engine's 31/12 balance of every detail account
-- whose side is carried ('N', 'C', 'L'; 'T' and 'K' are not), in money, quantity and currency; for
-- LK_DAU accounts the cumulative since the start (the 01/01 LK_NO0/LK_CO0 plus the year's turnover).
-- PLOAI 1: every account, the cumulative of CDTK, spending split into the part not yet recorded
-- (CHUA_GTGC 'C') and the rest (marked 'X' when the combination holds a flag); PLOAI 2: the accounts
-- of budget funds (661, 461, 008, 441, 664, 465, 464, 241, 462, 662, 665, 635, 009, 511, 531, 631),
-- the cumulative of DUKP, no currency.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKCSD_TINH (PNAM INTEGER, PLOAI SMALLINT)
AS
DECLARE VARIABLE Y2 DATE;
DECLARE VARIABLE QUY VARCHAR(80) = ',661,461,008,441,664,465,464,241,462,662,665,635,009,511,531,631,';
DECLARE VARIABLE NHOM VARCHAR(200);
DECLARE VARIABLE P VARCHAR(8);
BEGIN
  Y2 = CAST(PNAM || '-12-31' AS DATE);
  DELETE FROM TMPKCSD;
  -- the engine groups only by the code columns some line or opening row fills (the others would
  -- group nothing and only widen its sort)
  SELECT NHOM FROM PKC_NHOM(:PNAM, NULL, 1) INTO :NHOM;
  INSERT INTO TMPKCSD (TK, MA_CLK, MA_DV, MA_CTMT, MA_NV, MA_SO1, MA_SO2, MA_SO3, MA_TTE, CHUA_GTGC,
                       DU, DU_L, DU_NT, LK_NO0, LK_CO0)
    SELECT P.TK, P.MA_CLK, P.MA_DV, P.MA_CTMT, P.MA_NV, P.MA_SO1, P.MA_SO2, P.MA_SO3,
           IIF(:PLOAI = 1, P.MA_TTE, NULL), NULL,
           P.DU_NO2 - P.DU_CO2, P.DU_NO2_L - P.DU_CO2_L, P.DU_NO2_NT - P.DU_CO2_NT,
           IIF(T.LK_DAU = 'C', P.LK_NO, 0), IIF(T.LK_DAU = 'C', P.LK_CO, 0)
    FROM PSODUTK(:PNAM, NULL, :Y2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, :NHOM) P
    JOIN DMTK T ON T.NAM = :PNAM AND T.MA_HIEU = P.TK
    WHERE T.LOAI_TK = 'C' AND T.TK_DU_NCL IN ('N', 'C', 'L')
      AND (:PLOAI = 1 OR POSITION(',' || LEFT(IIF(P.TK STARTING WITH 'N', SUBSTRING(P.TK FROM 2), P.TK), 3) || ','
                                  IN :QUY) > 0);
  IF (PLOAI = 1) THEN
  BEGIN
    INSERT INTO TMPKCSD (TK, MA_CLK, MA_DV, MA_CTMT, MA_NV, MA_SO1, MA_SO2, MA_SO3, MA_TTE, DU, DU_L, DU_NT,
                         LK_NO0, LK_CO0)
      SELECT C.TK, C.MA_CLK, C.MA_DV, C.MA_CTMT, C.MA_NV, C.MA_SO1, C.MA_SO2, C.MA_SO3, C.MA_TTE, 0, 0, 0,
             COALESCE(C.LK_NO0, 0), COALESCE(C.LK_CO0, 0)
      FROM CDTK C JOIN DMTK T ON T.NAM = C.NAM AND T.MA_HIEU = C.TK
      WHERE C.NAM = :PNAM AND (C.THANG = 1 OR C.THANG IS NULL) AND T.LK_DAU = 'C' AND T.TK_DU_NCL IN ('N', 'C', 'L')
        AND (COALESCE(C.LK_NO0, 0) <> 0 OR COALESCE(C.LK_CO0, 0) <> 0);
    -- the part not yet recorded leaves the rest of the balance, which keeps a 'K' where flags are held;
    -- only spending accounts hold it, each family read through the account indexes
    FOR SELECT TRIM(O.N || F.P) FROM (SELECT '661' AS P FROM RDB$DATABASE UNION ALL SELECT '662' FROM RDB$DATABASE
                         UNION ALL SELECT '663' FROM RDB$DATABASE UNION ALL SELECT '664' FROM RDB$DATABASE
                         UNION ALL SELECT '241' FROM RDB$DATABASE) F
        JOIN (SELECT '' AS N FROM RDB$DATABASE UNION ALL SELECT 'N' FROM RDB$DATABASE) O ON 1 = 1
        INTO :P DO
      INSERT INTO TMPKCSD (TK, MA_CLK, MA_DV, MA_CTMT, MA_NV, MA_SO1, MA_SO2, MA_SO3, MA_TTE, CHUA_GTGC,
                           DU, DU_L, DU_NT, LK_NO0, LK_CO0)
        SELECT G.TK, G.MA_CLK, G.MA_DV, G.MA_CTMT, G.MA_NV, G.MA_SO1, G.MA_SO2, G.MA_SO3, G.MA_TTE, S.F,
               IIF(S.F = 'C', G.CHUA, -G.CHUA), 0, 0, 0, 0
        FROM PCHUAGTGC(:PNAM, :P) G
        JOIN DMTK T ON T.NAM = :PNAM AND T.MA_HIEU = G.TK AND T.LOAI_TK = 'C' AND T.TK_DU_NCL IN ('N', 'C', 'L')
        JOIN (SELECT 'C' AS F FROM RDB$DATABASE UNION ALL SELECT 'X' FROM RDB$DATABASE) S ON S.F = 'X' OR G.CHUA <> 0;
  END
  ELSE
    INSERT INTO TMPKCSD (TK, MA_CLK, MA_DV, MA_CTMT, MA_NV, MA_SO1, MA_SO2, MA_SO3, DU, DU_L, DU_NT, LK_NO0, LK_CO0)
      SELECT C.TK, C.MA_CLK, C.MA_DV, C.MA_CTMT, C.MA_NV, C.MA_SO1, C.MA_SO2, C.MA_SO3, 0, 0, 0, C.LK_NO0, C.LK_CO0
      FROM VDUKPDAU C JOIN DMTK T ON T.NAM = C.NAM AND T.MA_HIEU = C.TK
      WHERE C.NAM = :PNAM AND T.LK_DAU = 'C' AND T.TK_DU_NCL IN ('N', 'C', 'L') AND (C.LK_NO0 <> 0 OR C.LK_CO0 <> 0);
END^
SET TERM ;^
