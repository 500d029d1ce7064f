-- PKCSD_TINH: returns nothing. Fills TMPKCSD with what the carry-over of year PNAM writes into the
-- next year, per account and combination, for every detail account whose side is carried ('N', 'C',
-- 'L'; 'T' and 'K' are not); for LK_DAU accounts with the cumulative since the start (the 01/01
-- LK_NO0/LK_CO0 plus the year's turnover).
-- PLOAI 1: every account, the balance engine's 31/12 balance in money, quantity and currency, the
-- cumulative of CDTK, spending split into the part not yet recorded (CHUA_GTGC 'C') and the rest
-- (marked 'X' when the combination holds a flag); each balance keeps only the codes an opening of its
-- account can hold, as the opening-balance form shows them in the next year: the details the
-- account has, the currency when it keeps one, the funding nature on the accounts that take one when
-- detail 2 is a source granted by estimate (the first list of KBNKP); chapter-type-item, unit and
-- programme always.
-- PLOAI 2: the accounts of budget funds (661, 461, 008, 441, 664, 465, 464, 241, 462, 662, 665, 635,
-- 009, 511, 531, 631): the fund's own 01/01 balances (DUKP) plus the year's turnover per
-- combination, so a fund opens the next year split as it closes; the cumulative of DUKP, no
-- currency.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKCSD_TINH (PNAM INTEGER, PLOAI SMALLINT)
AS
DECLARE VARIABLE Y2 DATE;
DECLARE VARIABLE QUY VARCHAR(80) = ',661,461,008,441,664,465,464,241,462,662,665,635,009,511,531,631,';
DECLARE VARIABLE NHOM VARCHAR(200);
DECLARE VARIABLE P VARCHAR(8);
DECLARE VARIABLE NS VARCHAR(800);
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
           IIF(:PLOAI = 1, P.DU_NO2 - P.DU_CO2, P.PS_NO - P.PS_CO), IIF(:PLOAI = 1, P.DU_NO2_L - P.DU_CO2_L, 0),
           IIF(:PLOAI = 1, P.DU_NO2_NT - P.DU_CO2_NT, 0),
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
    -- the funds' own openings: the engine gave the year's turnover alone
    INSERT INTO TMPKCSD (TK, MA_CLK, MA_DV, MA_CTMT, MA_NV, MA_SO1, MA_SO2, MA_SO3, DU, DU_L, DU_NT, LK_NO0, LK_CO0)
      SELECT C.TK, C.MA_CLK, C.MA_DV, C.MA_CTMT, C.MA_NV, C.MA_SO1, C.MA_SO2, C.MA_SO3, C.DU, 0, 0,
             IIF(T.LK_DAU = 'C', C.LK_NO0, 0), IIF(T.LK_DAU = 'C', C.LK_CO0, 0)
      FROM VDUKPDAU C JOIN DMTK T ON T.NAM = C.NAM AND T.MA_HIEU = C.TK
      WHERE C.NAM = :PNAM AND T.LOAI_TK = 'C' AND T.TK_DU_NCL IN ('N', 'C', 'L')
        AND POSITION(',' || LEFT(IIF(C.TK STARTING WITH 'N', SUBSTRING(C.TK FROM 2), C.TK), 3) || ',' IN :QUY) > 0
        AND (C.DU <> 0 OR (T.LK_DAU = 'C' AND (C.LK_NO0 <> 0 OR C.LK_CO0 <> 0)));

  IF (PLOAI = 1) THEN
  BEGIN
    -- Only the codes the account's opening can hold: the rest would split a balance on codes the
    -- opening form neither shows nor lets the accountant correct.
    NS = COALESCE((SELECT FIRST 1 MA1 FROM KBNKP WHERE NAM = :PNAM + 1 ORDER BY ID),
                  (SELECT FIRST 1 MA1 FROM KBNKP WHERE NAM = :PNAM ORDER BY ID), '');
    UPDATE TMPKCSD K SET
      MA_SO1 = IIF(EXISTS (SELECT 1 FROM DMTK T WHERE T.NAM = :PNAM + 1 AND T.MA_HIEU = K.TK
                           AND COALESCE(TRIM(T.NH_DT), '') = ''), NULL, K.MA_SO1),
      MA_SO2 = IIF(EXISTS (SELECT 1 FROM DMTK T WHERE T.NAM = :PNAM + 1 AND T.MA_HIEU = K.TK
                           AND COALESCE(TRIM(T.NH_KM), '') = ''), NULL, K.MA_SO2),
      MA_SO3 = IIF(EXISTS (SELECT 1 FROM DMTK T WHERE T.NAM = :PNAM + 1 AND T.MA_HIEU = K.TK
                           AND COALESCE(TRIM(T.NH_CTK), '') = ''), NULL, K.MA_SO3),
      MA_TTE = IIF(EXISTS (SELECT 1 FROM DMTK T WHERE T.NAM = :PNAM + 1 AND T.MA_HIEU = K.TK
                           AND T.TK_NT IS DISTINCT FROM 'C'), NULL, K.MA_TTE),
      MA_NV = IIF((POSITION(',' || LEFT(K.TK, 4) || ',' IN ',4411,4612,4622,6642,6352,6612,6621,6622,N008,N009,') > 0
                   OR POSITION(',' || LEFT(K.TK, 3) || ',' IN ',241,008,009,') > 0)
                  AND K.MA_SO2 IS NOT NULL AND POSITION('+' || TRIM(K.MA_SO2) || ';' IN :NS) > 0
                  AND NOT EXISTS (SELECT 1 FROM DMTK T WHERE T.NAM = :PNAM + 1 AND T.MA_HIEU = K.TK
                                  AND COALESCE(TRIM(T.NH_KM), '') = ''), K.MA_NV, NULL)
    WHERE K.MA_SO1 IS NOT NULL OR K.MA_SO2 IS NOT NULL OR K.MA_SO3 IS NOT NULL OR K.MA_TTE IS NOT NULL
       OR K.MA_NV IS NOT NULL;
  END
END^
SET TERM ;^
