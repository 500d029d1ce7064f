-- PMF021: the lines of report PMA_BC (MF021) evaluated for year PNAM and the period PNGAY1..PNGAY2
-- under the filters given (NULL: no filter), in MA_COT order per group of PNHOM: a comma list of
-- MA_SO1, MA_SO2, MA_SO3, MA_DV, MA_CLK, MA_CTMT, MA_NV and MA_DT (the code of group PSTT_NH on
-- the measured side, found by the NHOM_* columns); a column not named comes back NULL. Without a
-- grouping every line comes back once; with one, once per group that has figures.
--   TK: terms joined by ";", each "[-]MEASURE:prefix,prefix" (whole prefixes; an off-balance
--     account in both spellings). Balances per account on its own side: DNN/DNC at 01/01, DKN/DKC
--     at PNGAY1, CKN/CKC at PNGAY2. Turnovers: PSN/PSC the period, LKN/LKC from 01/01; PSR/LKR the
--     restored estimate (negative credits with DIEU_CHINH 'K', positive). DT0..DT3 the estimates of
--     that kind on the account posted up to PNGAY2 (kind 0 always, kind 3 positive). Turnovers
--     leave out the closing and year-transfer vouchers (KCP, KCQ); balances keep them.
--   TK_DU: counter-account prefixes the turnovers keep ("-" excludes one).
--   DT: "group=code,code", the lines (openings, estimates) whose code of that group is listed; one
--     such group per call (the MA_DT group when grouped by it).
--   CONGTHUC: "[01]+[04]-[06]", other lines of the report added or subtracted.
-- A line with neither TK nor CONGTHUC is 0. An unknown measure, a bad term, an account prefix that
-- is not digits (or N and digits), a code or line reference longer than its column, a missing line
-- or a cycle raises E_MF021 "Công thức báo cáo … dòng … không hợp lệ: term (what is wrong)", the
-- term cut at 60 characters so the message stays whole; no row comes back.
-- PLK 1: TIEN_LK beside TIEN, each line's figure for 01/01..PNGAY2 from the same pass (a group
-- comes back when it has figures in either); else TIEN_LK is NULL.
-- PMA_COT: a comma list of the lines wanted (NULL: all); only they and the lines their formulas
-- use are evaluated, and only they come back.
-- The journal is read only for the accounts the evaluated lines measure, one index range per
-- prefix, so a report on a few accounts does not pay for the whole year.
SET TERM ^;
CREATE OR ALTER PROCEDURE PMF021 (
  PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20), PNHOM VARCHAR(200), PSTT_NH VARCHAR(2),
  PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20),
  PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PLK SMALLINT DEFAULT 0, PMA_COT VARCHAR(200) DEFAULT NULL)
RETURNS (
  MA_COT VARCHAR(20), TEN_HIEU VARCHAR(360), STT VARCHAR(10), MA_HIEU VARCHAR(20), KIEUIN CHAR(3),
  CHITIET CHAR(1), MA_SO1 VARCHAR(20), MA_SO2 VARCHAR(20), MA_SO3 VARCHAR(20), MA_DV VARCHAR(20),
  MA_CLK VARCHAR(20), MA_CTMT VARCHAR(20), MA_NV VARCHAR(20), MA_DT VARCHAR(20), TIEN NUMERIC(18,4),
  TIEN_LK NUMERIC(18,4))
AS
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE NH VARCHAR(220);
DECLARE VARIABLE G_S1 SMALLINT;
DECLARE VARIABLE G_S2 SMALLINT;
DECLARE VARIABLE G_S3 SMALLINT;
DECLARE VARIABLE G_DV SMALLINT;
DECLARE VARIABLE G_CLK SMALLINT;
DECLARE VARIABLE G_CTMT SMALLINT;
DECLARE VARIABLE G_NV SMALLINT;
DECLARE VARIABLE G_DT SMALLINT;
DECLARE VARIABLE K_S1 SMALLINT;
DECLARE VARIABLE K_S2 SMALLINT;
DECLARE VARIABLE K_DT SMALLINT;
DECLARE VARIABLE DG VARCHAR(2);
DECLARE VARIABLE C VARCHAR(20);
DECLARE VARIABLE LTK VARCHAR(500);
DECLARE VARIABLE LDU VARCHAR(360);
DECLARE VARIABLE LDT VARCHAR(360);
DECLARE VARIABLE LCT VARCHAR(360);
DECLARE VARIABLE REST VARCHAR(500);
DECLARE VARIABLE TERM VARCHAR(1000);
DECLARE VARIABLE TOK VARCHAR(1000);
DECLARE VARIABLE LST VARCHAR(4000);
DECLARE VARIABLE PX VARCHAR(500);
DECLARE VARIABLE MS VARCHAR(3);
DECLARE VARIABLE SG SMALLINT;
DECLARE VARIABLE POS INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE CH VARCHAR(1);
DECLARE VARIABLE REF VARCHAR(360);
DECLARE VARIABLE OPW SMALLINT;
DECLARE VARIABLE NREF INTEGER;
DECLARE VARIABLE HASU SMALLINT;
DECLARE VARIABLE HASD SMALLINT;
DECLARE VARIABLE LK SMALLINT;
DECLARE VARIABLE RR SMALLINT;
DECLARE VARIABLE BC SMALLINT;
DECLARE VARIABLE KIND VARCHAR(1);
DECLARE VARIABLE MSG VARCHAR(1000);
DECLARE VARIABLE LEFT_N INTEGER;
DECLARE VARIABLE NEED SMALLINT;
DECLARE VARIABLE YL SMALLINT;
DECLARE VARIABLE SQ VARCHAR(4000);
DECLARE VARIABLE GB VARCHAR(100);
-- A piece of a formula as a message quotes it.
DECLARE FUNCTION SHOWN (T VARCHAR(1000)) RETURNS VARCHAR(61)
AS
BEGIN
  RETURN IIF(CHAR_LENGTH(T) > 60, LEFT(T, 59) || '…', T);
END
-- Whether a piece is an account prefix: digits, or N and digits, as long as an account.
DECLARE FUNCTION IS_TK (T VARCHAR(500)) RETURNS BOOLEAN
AS
BEGIN
  RETURN CHAR_LENGTH(T) BETWEEN 1 AND 8 AND T SIMILAR TO 'N?[0-9]+';
END
BEGIN
  DELETE FROM TMPMF021J;
  DELETE FROM TMPMF021B;
  DELETE FROM TMPMF021E;
  DELETE FROM TMPMF021P;
  DELETE FROM TMPMF021V;
  DELETE FROM TMPMF021L;
  DELETE FROM TMPMF021F;
  DELETE FROM TMPMF021K;
  YL = IIF(PLK = 1, 1, 0);
  Y1 = CAST(PNAM || '-01-01' AS DATE);
  D1 = COALESCE(PNGAY1, Y1);
  IF (D1 < Y1) THEN D1 = Y1;
  D2 = COALESCE(PNGAY2, CAST(PNAM || '-12-31' AS DATE));

  NH = ',' || REPLACE(UPPER(COALESCE(PNHOM, '')), ' ', '') || ',';
  G_S1 = IIF(POSITION(',MA_SO1,' IN NH) > 0, 1, 0);
  G_S2 = IIF(POSITION(',MA_SO2,' IN NH) > 0, 1, 0);
  G_S3 = IIF(POSITION(',MA_SO3,' IN NH) > 0, 1, 0);
  G_DV = IIF(POSITION(',MA_DV,' IN NH) > 0, 1, 0);
  G_CLK = IIF(POSITION(',MA_CLK,' IN NH) > 0, 1, 0);
  G_CTMT = IIF(POSITION(',MA_CTMT,' IN NH) > 0, 1, 0);
  G_NV = IIF(POSITION(',MA_NV,' IN NH) > 0, 1, 0);
  G_DT = IIF(POSITION(',MA_DT,' IN NH) > 0, 1, 0);
  NH = REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(NH,
         ',MA_SO1,', ',,'), ',MA_SO2,', ',,'), ',MA_SO3,', ',,'), ',MA_DV,', ',,'), ',MA_CLK,', ',,'),
         ',MA_CTMT,', ',,'), ',MA_NV,', ',,'), ',MA_DT,', ',,'), ',', '');
  IF (NH <> '' OR (G_DT = 1 AND COALESCE(PSTT_NH, '') = '')) THEN
    EXCEPTION E_NHOM_SODU 'Cách nhóm số dư không hợp lệ: ' || COALESCE(PNHOM, '');
  K_S1 = IIF(G_S1 = 1 OR PMA_SO1 IS NOT NULL, 1, 0);
  K_S2 = IIF(G_S2 = 1 OR PMA_SO2 IS NOT NULL, 1, 0);
  -- The one group whose codes the lines carry: MA_DT's, else that of the first DT filter.
  DG = NULL;
  IF (G_DT = 1) THEN DG = PSTT_NH;
  ELSE
  BEGIN
    SELECT FIRST 1 MA_COT, TRIM(LEFT(DT, POSITION('=' IN DT) - 1)), TRIM(DT) FROM MF021
      WHERE MA_BC = :PMA_BC AND POSITION('=' IN COALESCE(DT, '')) > 1 ORDER BY MA_COT INTO :C, :LDU, :LDT;
    IF (CHAR_LENGTH(LDU) > 2) THEN
      EXCEPTION E_MF021 'Công thức báo cáo ' || PMA_BC || ' dòng ' || C || ' không hợp lệ: ' || SHOWN(LDT)
        || ' (nhóm mã ' || SHOWN(LDU) || ' dài quá 2 ký tự)';
    DG = LDU;
  END
  K_DT = IIF(DG IS NULL, 0, 1);

  -- The lines, their codes checked by the formulas.
  INSERT INTO TMPMF021L (MA_COT, CONGTHUC, DONE, NEED, W, X)
  SELECT MA_COT, TRIM(CONGTHUC), IIF(COALESCE(TRIM(CONGTHUC), '') = '', 1, 0), IIF(:PMA_COT IS NULL, 1, 0),
         IIF(:PMA_COT IS NULL, 1, 0), 0
  FROM MF021 WHERE MA_BC = :PMA_BC;
  IF (PMA_COT IS NOT NULL) THEN
  BEGIN
    -- The lines asked for, then those their formulas use, until nothing is added.
    REST = PMA_COT;
    WHILE (REST <> '') DO
    BEGIN
      POS = POSITION(',' IN REST);
      IF (POS = 0) THEN BEGIN TOK = TRIM(REST); REST = ''; END
      ELSE BEGIN TOK = TRIM(LEFT(REST, POS - 1)); REST = TRIM(SUBSTRING(REST FROM POS + 1)); END
      UPDATE TMPMF021L SET NEED = 1, W = 1 WHERE MA_COT = :TOK;
    END
    N = 1;
    WHILE (N > 0) DO
    BEGIN
      N = 0;
      FOR SELECT MA_COT, CONGTHUC FROM TMPMF021L WHERE NEED = 1 AND X = 0 AND COALESCE(CONGTHUC, '') <> ''
          INTO :C, :LCT
      DO
      BEGIN
        UPDATE TMPMF021L SET X = 1 WHERE MA_COT = :C;
        POS = POSITION('[' IN LCT);
        WHILE (POS > 0) DO
        BEGIN
          I = POSITION(']', LCT, POS);
          IF (I = 0) THEN POS = 0;
          ELSE
          BEGIN
            REF = TRIM(SUBSTRING(LCT FROM POS + 1 FOR I - POS - 1));
            UPDATE TMPMF021L SET NEED = 1 WHERE MA_COT = :REF AND NEED = 0;
            N = N + ROW_COUNT;
            POS = POSITION('[', LCT, I);
          END
        END
      END
    END
  END

  -- The accounts the evaluated lines measure, in both spellings, on the journal (J) or on the
  -- estimates (E, the DT measures); a prefix inside another of its kind is dropped, so the ranges
  -- below do not overlap. A malformed term is refused further down.
  FOR SELECT TRIM(COALESCE(M.TK, '')) FROM MF021 M JOIN TMPMF021L L ON L.MA_COT = M.MA_COT
      WHERE M.MA_BC = :PMA_BC AND L.NEED = 1 AND COALESCE(TRIM(M.TK), '') <> ''
      INTO :REST
  DO
    WHILE (REST <> '') DO
    BEGIN
      POS = POSITION(';' IN REST);
      IF (POS = 0) THEN BEGIN TERM = TRIM(REST); REST = ''; END
      ELSE BEGIN TERM = TRIM(LEFT(REST, POS - 1)); REST = TRIM(SUBSTRING(REST FROM POS + 1)); END
      IF (TERM STARTING WITH '-' OR TERM STARTING WITH '+') THEN TERM = TRIM(SUBSTRING(TERM FROM 2));
      IF (POSITION(':' IN TERM) = 4) THEN
      BEGIN
        KIND = IIF(UPPER(TERM) STARTING WITH 'DT', 'E', 'J');
        LST = TRIM(SUBSTRING(TERM FROM 5));
        WHILE (LST <> '') DO
        BEGIN
          POS = POSITION(',' IN LST);
          IF (POS = 0) THEN BEGIN PX = TRIM(LST); LST = ''; END
          ELSE BEGIN PX = TRIM(LEFT(LST, POS - 1)); LST = TRIM(SUBSTRING(LST FROM POS + 1)); END
          IF (IS_TK(PX)) THEN
          BEGIN
            IF (NOT EXISTS (SELECT 1 FROM TMPMF021K WHERE K = :KIND AND P = :PX)) THEN
              INSERT INTO TMPMF021K (K, P) VALUES (:KIND, :PX);
            TOK = CASE WHEN PX STARTING WITH 'N' THEN SUBSTRING(PX FROM 2)
                       WHEN PX STARTING WITH '0' THEN 'N' || PX END;
            IF (TOK <> '' AND NOT EXISTS (SELECT 1 FROM TMPMF021K WHERE K = :KIND AND P = :TOK)) THEN
              INSERT INTO TMPMF021K (K, P) VALUES (:KIND, :TOK);
          END
        END
      END
    END
  DELETE FROM TMPMF021K K
    WHERE EXISTS (SELECT 1 FROM TMPMF021K O WHERE O.K = K.K AND O.P <> K.P AND K.P STARTING WITH O.P);

  -- The journal to the period's end, grouped, read per prefix through the account index of each
  -- side: S 'N' the lines whose debit account has the prefix, with the debit side's codes, S 'C' those
  -- whose credit account has it, with the credit side's (a line with both accounts measured comes
  -- once on each). The prefixes do not overlap, so no line comes twice on one side.
  -- B: 0 before 01/01, 1 before the period, 2 in it. Only the group columns the call needs are sort
  -- keys (the others are NULL, not grouped): each key widens the sort of every line read. The texts
  -- are built from this fixed list alone, the values bound as parameters.
  SQ = '';
  LST = '';
  GB = '1, 2, 3, 4, 5';
  REST = GB;
  I = 5;
  FOR SELECT X.E, X.G, X.S FROM (
        SELECT 1 AS O, 'D.MA_DV' AS E, :G_DV AS G, 'B' AS S FROM RDB$DATABASE
        UNION ALL SELECT 2, 'D.MA_CLK', :G_CLK, 'B' FROM RDB$DATABASE
        UNION ALL SELECT 3, 'D.MA_CTMT', :G_CTMT, 'B' FROM RDB$DATABASE
        UNION ALL SELECT 4, 'D.MA_NV', :G_NV, 'B' FROM RDB$DATABASE
        UNION ALL SELECT 5, 'D.MA_NO1', :K_S1, 'N' FROM RDB$DATABASE
        UNION ALL SELECT 6, 'D.MA_NO2', :K_S2, 'N' FROM RDB$DATABASE
        UNION ALL SELECT 7, 'D.MA_NO3', :G_S3, 'N' FROM RDB$DATABASE
        UNION ALL SELECT 8, 'CASE :DG WHEN D.NHOM_NO1 THEN D.MA_NO1 WHEN D.NHOM_NO2 THEN D.MA_NO2 '
                            || 'WHEN D.NHOM_NO3 THEN D.MA_NO3 WHEN D.NHOM_DV THEN D.MA_DV '
                            || 'WHEN D.NHOM_CLK THEN D.MA_CLK WHEN D.NHOM_CTMT THEN D.MA_CTMT '
                            || 'WHEN D.NHOM_NV THEN D.MA_NV END', :K_DT, 'N' FROM RDB$DATABASE
        UNION ALL SELECT 9, 'D.MA_CO1', :K_S1, 'C' FROM RDB$DATABASE
        UNION ALL SELECT 10, 'D.MA_CO2', :K_S2, 'C' FROM RDB$DATABASE
        UNION ALL SELECT 11, 'D.MA_CO3', :G_S3, 'C' FROM RDB$DATABASE
        UNION ALL SELECT 12, 'CASE :DG WHEN D.NHOM_CO1 THEN D.MA_CO1 WHEN D.NHOM_CO2 THEN D.MA_CO2 '
                             || 'WHEN D.NHOM_CO3 THEN D.MA_CO3 WHEN D.NHOM_DV THEN D.MA_DV '
                             || 'WHEN D.NHOM_CLK THEN D.MA_CLK WHEN D.NHOM_CTMT THEN D.MA_CTMT '
                             || 'WHEN D.NHOM_NV THEN D.MA_NV END', :K_DT, 'C' FROM RDB$DATABASE) X
      ORDER BY X.O
      INTO :TOK, :SG, :CH
  DO
  BEGIN
    I = I + 1;
    -- SQ the debit side's text, LST the credit side's; GB and REST their keys. DG stays in use in
    -- both (it is NULL when no code of a group is asked).
    IF (SG = 1 AND CH IN ('B', 'N')) THEN BEGIN SQ = SQ || ', ' || TOK; GB = GB || ', ' || I; END
    ELSE SQ = SQ || IIF(I IN (13, 17), ', CAST(:DG AS VARCHAR(20))', ', CAST(NULL AS VARCHAR(20))');
    IF (SG = 1 AND CH IN ('B', 'C')) THEN BEGIN LST = LST || ', ' || TOK; REST = REST || ', ' || I; END
    ELSE LST = LST || IIF(I IN (13, 17), ', CAST(:DG AS VARCHAR(20))', ', CAST(NULL AS VARCHAR(20))');
  END
  TERM = 'IIF(COALESCE(H.MA_CT, '''') IN (''KCP'', ''KCQ''), 1, 0), '
         || 'IIF(H.NGAY_HT < :Y1, 0, IIF(H.NGAY_HT < :D1, 1, 2)), IIF(D.TIEN < 0 AND D.DIEU_CHINH = ''K'', 1, 0)';
  TOK = ' FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :PNAM AND H.NGAY_HT <= :D2 '
        || 'AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) '
        || 'AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) '
        || 'AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV) ';
  SQ = 'INSERT INTO TMPMF021J (TKN, TKC, KC, B, R, DV, CLK, CTMT, NV, SN1, SN2, SN3, DTN, SC1, SC2, SC3, DTC, TIEN, S) '
       || 'SELECT D.TK_NO, D.TK_CO, ' || TERM || SQ || ', SUM(D.TIEN), ''N''' || TOK
       || 'AND D.TK_NO STARTING WITH :PX '
       || 'GROUP BY ' || GB
       -- each side through its account index whatever the statistics say (on those of an empty
       -- year the optimizer adds the year-wide index of another column to the walk)
       || ' PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))';
  LST = 'INSERT INTO TMPMF021J (TKN, TKC, KC, B, R, DV, CLK, CTMT, NV, SN1, SN2, SN3, DTN, SC1, SC2, SC3, DTC, TIEN, S) '
        || 'SELECT D.TK_NO, D.TK_CO, ' || TERM || LST || ', SUM(D.TIEN), ''C''' || TOK
        || 'AND D.TK_CO STARTING WITH :PX '
        || 'GROUP BY ' || REST || ' PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H))';
  FOR SELECT P FROM TMPMF021K WHERE K = 'J' INTO :PX DO
  BEGIN
    EXECUTE STATEMENT (SQ)
      (PNAM := PNAM, PX := PX, Y1 := Y1, D1 := D1, D2 := D2, DG := DG, PMA_DV2 := PMA_DV2,
       PMA_CLK := PMA_CLK, PMA_CTMT := PMA_CTMT, PMA_DV := PMA_DV, PMA_NV := PMA_NV);
    EXECUTE STATEMENT (LST)
      (PNAM := PNAM, PX := PX, Y1 := Y1, D1 := D1, D2 := D2, DG := DG, PMA_DV2 := PMA_DV2,
       PMA_CLK := PMA_CLK, PMA_CTMT := PMA_CTMT, PMA_DV := PMA_DV, PMA_NV := PMA_NV);
  END

  -- Balances per account and group: the 01/01 figures and each side of the journal.
  INSERT INTO TMPMF021B (TK, DV, CLK, CTMT, NV, S1, S2, S3, DT, D0, D1, DY, D2)
  SELECT X.TK, X.DV, X.CLK, X.CTMT, X.NV, X.S1, X.S2, X.S3, X.DT, SUM(X.D0), SUM(X.D1), SUM(X.DY), SUM(X.D2)
  FROM (SELECT J.TKN AS TK, J.DV, J.CLK, J.CTMT, J.NV, J.SN1 AS S1, J.SN2 AS S2, J.SN3 AS S3, J.DTN AS DT,
               CAST(0 AS NUMERIC(18,4)) AS D0, IIF(J.B < 2, J.TIEN, 0) AS D1, IIF(J.B = 0, J.TIEN, 0) AS DY,
               J.TIEN AS D2
        FROM TMPMF021J J WHERE J.S = 'N'
        UNION ALL
        SELECT J.TKC, J.DV, J.CLK, J.CTMT, J.NV, J.SC1, J.SC2, J.SC3, J.DTC, 0, IIF(J.B < 2, -J.TIEN, 0),
               IIF(J.B = 0, -J.TIEN, 0), -J.TIEN
        FROM TMPMF021J J WHERE J.S = 'C'
        UNION ALL
        SELECT O.TK, IIF(:G_DV = 1, O.MA_DV, NULL), IIF(:G_CLK = 1, O.MA_CLK, NULL),
               IIF(:G_CTMT = 1, O.MA_CTMT, NULL), IIF(:G_NV = 1, O.MA_NV, NULL),
               IIF(:K_S1 = 1, O.MA_SO1, NULL), IIF(:K_S2 = 1, O.MA_SO2, NULL), IIF(:G_S3 = 1, O.MA_SO3, NULL),
               IIF(:K_DT = 1, CASE :DG WHEN O.NHOM_SO1 THEN O.MA_SO1 WHEN O.NHOM_SO2 THEN O.MA_SO2
                                       WHEN O.NHOM_SO3 THEN O.MA_SO3 WHEN O.NHOM_DV THEN O.MA_DV
                                       WHEN O.NHOM_CLK THEN O.MA_CLK WHEN O.NHOM_CTMT THEN O.MA_CTMT
                                       WHEN O.NHOM_NV THEN O.MA_NV END, NULL),
               COALESCE(O.DU_NO1, 0) - COALESCE(O.DU_CO1, 0), COALESCE(O.DU_NO1, 0) - COALESCE(O.DU_CO1, 0),
               COALESCE(O.DU_NO1, 0) - COALESCE(O.DU_CO1, 0), COALESCE(O.DU_NO1, 0) - COALESCE(O.DU_CO1, 0)
        FROM CDTK O
        WHERE O.NAM = :PNAM AND (O.THANG = 1 OR O.THANG IS NULL)
          AND EXISTS (SELECT 1 FROM TMPMF021K K WHERE K.K = 'J' AND O.TK STARTING WITH K.P)
          AND (:PMA_DV2 IS NULL OR O.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR O.MA_CLK = :PMA_CLK)
          AND (:PMA_CTMT IS NULL OR O.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR O.MA_DV = :PMA_DV)
          AND (:PMA_NV IS NULL OR O.MA_NV = :PMA_NV)) X
  GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9;
  UPDATE TMPMF021B B SET SIDE = (SELECT T.TK_DU_NCL FROM DMTK T WHERE T.NAM = :PNAM AND T.MA_HIEU = B.TK);

  -- The estimates posted to the period's end, per account, kind and group.
  INSERT INTO TMPMF021E (TK, LOAI_DT, DV, CLK, CTMT, NV, S1, S2, DT, TIEN)
  SELECT X.TK, X.LOAI_DT, IIF(:G_DV = 1, X.MA_DV, NULL), IIF(:G_CLK = 1, X.MA_CLK, NULL),
         IIF(:G_CTMT = 1, X.MA_CTMT, NULL), IIF(:G_NV = 1, X.MA_NV, NULL), IIF(:K_S1 = 1, X.MA_SO1, NULL),
         IIF(:K_S2 = 1, X.MA_SO2, NULL), IIF(:K_DT = 1, X.DT, NULL), SUM(X.T)
  FROM (SELECT H.NAM, H.TK, H.LOAI_DT, H.NGAY_HT, H.MA_DV2, H.MA_DV, H.MA_CLK, H.MA_CTMT, H.MA_NV, H.MA_SO1,
               H.MA_SO2,
               CASE :DG WHEN D.NHOM_MUC THEN D.MUC WHEN H.NHOM_SO1 THEN H.MA_SO1 WHEN H.NHOM_SO2 THEN H.MA_SO2
                        WHEN H.NHOM_DV THEN H.MA_DV WHEN H.NHOM_CLK THEN H.MA_CLK WHEN H.NHOM_CTMT THEN H.MA_CTMT
                        WHEN H.NHOM_NV THEN H.MA_NV END AS DT,
               COALESCE(D.QUI1, 0) + COALESCE(D.QUI2, 0) + COALESCE(D.QUI3, 0) + COALESCE(D.QUI4, 0) AS T
        FROM DTKP2_H H JOIN DTKP2_D D ON D.CT_ID = H.CT_ID
        UNION ALL
        SELECT H.NAM, H.TK, H.LOAI_DT, H.NGAY_HT, H.MA_DV2, H.MA_DV, H.MA_CLK, H.MA_CTMT, H.MA_NV, H.MA_SO1,
               H.MA_SO2,
               CASE :DG WHEN H.NHOM_SO1 THEN H.MA_SO1 WHEN H.NHOM_SO2 THEN H.MA_SO2 WHEN H.NHOM_DV THEN H.MA_DV
                        WHEN H.NHOM_CLK THEN H.MA_CLK WHEN H.NHOM_CTMT THEN H.MA_CTMT WHEN H.NHOM_NV THEN H.MA_NV END,
               COALESCE(D.QUI1, 0) + COALESCE(D.QUI2, 0) + COALESCE(D.QUI3, 0) + COALESCE(D.QUI4, 0)
        FROM DTKP1_H H JOIN DTKP1_D D ON D.CT_ID = H.CT_ID
        UNION ALL
        SELECT H.NAM, H.TK, H.LOAI_DT, H.NGAY_HT, H.MA_DV2, H.MA_DV, H.MA_CLK, H.MA_CTMT, H.MA_NV, H.MA_SO1,
               H.MA_SO2,
               CASE :DG WHEN H.NHOM_SO1 THEN H.MA_SO1 WHEN H.NHOM_SO2 THEN H.MA_SO2 WHEN H.NHOM_DV THEN H.MA_DV
                        WHEN H.NHOM_CLK THEN H.MA_CLK WHEN H.NHOM_CTMT THEN H.MA_CTMT WHEN H.NHOM_NV THEN H.MA_NV END,
               COALESCE(H.QUI1, 0) + COALESCE(H.QUI2, 0) + COALESCE(H.QUI3, 0) + COALESCE(H.QUI4, 0)
        FROM DTKP3 H) X
  WHERE X.NAM = :PNAM AND (X.LOAI_DT = '0' OR X.NGAY_HT IS NULL OR X.NGAY_HT <= :D2)
    AND EXISTS (SELECT 1 FROM TMPMF021K K WHERE K.K = 'E' AND X.TK STARTING WITH K.P)
    AND (:PMA_DV2 IS NULL OR X.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR X.MA_CLK = :PMA_CLK)
    AND (:PMA_CTMT IS NULL OR X.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR X.MA_DV = :PMA_DV)
    AND (:PMA_NV IS NULL OR X.MA_NV = :PMA_NV)
  GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9;

  -- Each line's terms, evaluated over the three summaries.
  FOR SELECT M.MA_COT, TRIM(COALESCE(M.TK, '')), TRIM(COALESCE(M.TK_DU, '')), TRIM(COALESCE(M.DT, '')),
             TRIM(COALESCE(M.CONGTHUC, '')), (SELECT FIRST 1 L.NEED FROM TMPMF021L L WHERE L.MA_COT = M.MA_COT)
      FROM MF021 M WHERE M.MA_BC = :PMA_BC ORDER BY M.MA_COT
      INTO :C, :LTK, :LDU, :LDT, :LCT, :NEED
  DO
  BEGIN
    DELETE FROM TMPMF021P;
    -- Counter-accounts.
    REST = LDU;
    WHILE (REST <> '') DO
    BEGIN
      POS = POSITION(',' IN REST);
      IF (POS = 0) THEN BEGIN TOK = TRIM(REST); REST = ''; END
      ELSE BEGIN TOK = TRIM(LEFT(REST, POS - 1)); REST = TRIM(SUBSTRING(REST FROM POS + 1)); END
      IF (TOK <> '') THEN
      BEGIN
        KIND = 'U';
        IF (TOK STARTING WITH '-') THEN BEGIN KIND = 'X'; TOK = TRIM(SUBSTRING(TOK FROM 2)); END
        IF (NOT IS_TK(TOK)) THEN
          EXCEPTION E_MF021 'Công thức báo cáo ' || PMA_BC || ' dòng ' || C || ' không hợp lệ: ' || SHOWN(LDU)
            || IIF(TOK = '', ' (thiếu tài khoản đối ứng)', ' (' || SHOWN(TOK) || ' không phải số hiệu tài khoản)');
        INSERT INTO TMPMF021P (K, P) VALUES (:KIND, :TOK);
        IF (TOK STARTING WITH 'N') THEN INSERT INTO TMPMF021P (K, P) VALUES (:KIND, SUBSTRING(:TOK FROM 2));
        ELSE IF (TOK STARTING WITH '0') THEN INSERT INTO TMPMF021P (K, P) VALUES (:KIND, 'N' || :TOK);
      END
    END
    HASU = IIF(EXISTS (SELECT 1 FROM TMPMF021P WHERE K = 'U'), 1, 0);
    -- The DT filter.
    HASD = 0;
    IF (LDT <> '') THEN
    BEGIN
      POS = POSITION('=' IN LDT);
      MSG = 'Công thức báo cáo ' || PMA_BC || ' dòng ' || C || ' không hợp lệ: ' || SHOWN(LDT);
      IF (POS <= 1 OR TRIM(LEFT(LDT, POS - 1)) IS DISTINCT FROM DG) THEN
        EXCEPTION E_MF021 MSG || IIF(DG IS NULL, ' (phải có dạng nhóm mã=mã,mã...)',
          ' (nhóm mã phải là ' || DG || ')');
      REST = TRIM(SUBSTRING(LDT FROM POS + 1));
      IF (REST = '') THEN
        EXCEPTION E_MF021 MSG || ' (thiếu mã)';
      WHILE (REST <> '') DO
      BEGIN
        POS = POSITION(',' IN REST);
        IF (POS = 0) THEN BEGIN TOK = TRIM(REST); REST = ''; END
        ELSE BEGIN TOK = TRIM(LEFT(REST, POS - 1)); REST = TRIM(SUBSTRING(REST FROM POS + 1)); END
        IF (CHAR_LENGTH(TOK) > 20) THEN
          EXCEPTION E_MF021 MSG || ' (mã ' || SHOWN(TOK) || ' dài quá 20 ký tự)';
        IF (TOK <> '') THEN INSERT INTO TMPMF021P (K, P) VALUES ('D', :TOK);
      END
      HASD = 1;
    END

    REST = LTK;
    WHILE (REST <> '') DO
    BEGIN
      POS = POSITION(';' IN REST);
      IF (POS = 0) THEN BEGIN TERM = TRIM(REST); REST = ''; END
      ELSE BEGIN TERM = TRIM(LEFT(REST, POS - 1)); REST = TRIM(SUBSTRING(REST FROM POS + 1)); END
      IF (TERM <> '') THEN
      BEGIN
        MSG = 'Công thức báo cáo ' || PMA_BC || ' dòng ' || C || ' không hợp lệ: ' || SHOWN(TERM);
        SG = 1;
        TOK = TERM;
        IF (TOK STARTING WITH '-') THEN BEGIN SG = -1; TOK = TRIM(SUBSTRING(TOK FROM 2)); END
        ELSE IF (TOK STARTING WITH '+') THEN TOK = TRIM(SUBSTRING(TOK FROM 2));
        IF (POSITION(':' IN TOK) <> 4) THEN
          EXCEPTION E_MF021 MSG || ' (một số hạng là phép đo ba chữ, dấu hai chấm và các tài khoản)';
        MS = UPPER(LEFT(TOK, 3));
        IF (MS NOT IN ('DNN', 'DNC', 'DKN', 'DKC', 'CKN', 'CKC', 'PSN', 'PSC', 'LKN', 'LKC', 'PSR', 'LKR',
                       'DT0', 'DT1', 'DT2', 'DT3')) THEN
          EXCEPTION E_MF021 MSG || ' (không có phép đo ' || LEFT(TOK, 3) || ')';
        DELETE FROM TMPMF021P WHERE K = 'T';
        LST = TRIM(SUBSTRING(TOK FROM 5));
        IF (LST = '') THEN EXCEPTION E_MF021 MSG || ' (thiếu tài khoản)';
        WHILE (LST <> '') DO
        BEGIN
          POS = POSITION(',' IN LST);
          IF (POS = 0) THEN BEGIN PX = TRIM(LST); LST = ''; END
          ELSE BEGIN PX = TRIM(LEFT(LST, POS - 1)); LST = TRIM(SUBSTRING(LST FROM POS + 1)); END
          IF (NOT IS_TK(PX)) THEN
            EXCEPTION E_MF021 MSG || IIF(PX = '', ' (thiếu tài khoản)',
                                         ' (' || SHOWN(PX) || ' không phải số hiệu tài khoản)');
          INSERT INTO TMPMF021P (K, P) VALUES ('T', :PX);
          IF (PX STARTING WITH 'N') THEN INSERT INTO TMPMF021P (K, P) VALUES ('T', SUBSTRING(:PX FROM 2));
          ELSE IF (PX STARTING WITH '0') THEN INSERT INTO TMPMF021P (K, P) VALUES ('T', 'N' || :PX);
        END

        -- A line no figure is asked of is checked only.
        IF (NEED = 1 AND MS IN ('PSC', 'LKC', 'PSR', 'LKR')) THEN
        BEGIN
          LK = IIF(MS STARTING WITH 'LK', 1, 0);
          RR = IIF(MS IN ('PSR', 'LKR'), 1, 0);
          INSERT INTO TMPMF021V (MA_COT, DV, CLK, CTMT, NV, S1, S2, S3, DT, TIEN, TL)
          SELECT :C, J.DV, J.CLK, J.CTMT, J.NV, IIF(:G_S1 = 1, J.SC1, NULL), IIF(:G_S2 = 1, J.SC2, NULL), J.SC3,
                 IIF(:G_DT = 1, J.DTC, NULL), SUM(IIF(:LK = 1 OR J.B = 2, IIF(:RR = 1, -J.TIEN, J.TIEN), 0)) * :SG,
                 IIF(:YL = 1, SUM(IIF(:RR = 1, -J.TIEN, J.TIEN)) * :SG, NULL)
          FROM TMPMF021J J
          WHERE J.S = 'C' AND J.KC = 0 AND (:LK = 1 OR J.B = 2 OR (:YL = 1 AND J.B = 1)) AND (:RR = 0 OR J.R = 1)
            AND EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'T' AND J.TKC STARTING WITH P.P)
            AND (:HASU = 0 OR EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'U' AND J.TKN STARTING WITH P.P))
            AND NOT EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'X' AND J.TKN STARTING WITH P.P)
            AND (:PMA_SO1 IS NULL OR J.SC1 = :PMA_SO1) AND (:PMA_SO2 IS NULL OR J.SC2 = :PMA_SO2)
            AND (:HASD = 0 OR EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'D' AND J.DTC = P.P))
          GROUP BY J.DV, J.CLK, J.CTMT, J.NV, IIF(:G_S1 = 1, J.SC1, NULL), IIF(:G_S2 = 1, J.SC2, NULL), J.SC3,
                   IIF(:G_DT = 1, J.DTC, NULL);
        END
        ELSE IF (NEED = 1 AND MS IN ('PSN', 'LKN')) THEN
        BEGIN
          LK = IIF(MS STARTING WITH 'LK', 1, 0);
          INSERT INTO TMPMF021V (MA_COT, DV, CLK, CTMT, NV, S1, S2, S3, DT, TIEN, TL)
          SELECT :C, J.DV, J.CLK, J.CTMT, J.NV, IIF(:G_S1 = 1, J.SN1, NULL), IIF(:G_S2 = 1, J.SN2, NULL), J.SN3,
                 IIF(:G_DT = 1, J.DTN, NULL), SUM(IIF(:LK = 1 OR J.B = 2, J.TIEN, 0)) * :SG,
                 IIF(:YL = 1, SUM(J.TIEN) * :SG, NULL)
          FROM TMPMF021J J
          WHERE J.S = 'N' AND J.KC = 0 AND (:LK = 1 OR J.B = 2 OR (:YL = 1 AND J.B = 1))
            AND EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'T' AND J.TKN STARTING WITH P.P)
            AND (:HASU = 0 OR EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'U' AND J.TKC STARTING WITH P.P))
            AND NOT EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'X' AND J.TKC STARTING WITH P.P)
            AND (:PMA_SO1 IS NULL OR J.SN1 = :PMA_SO1) AND (:PMA_SO2 IS NULL OR J.SN2 = :PMA_SO2)
            AND (:HASD = 0 OR EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'D' AND J.DTN = P.P))
          GROUP BY J.DV, J.CLK, J.CTMT, J.NV, IIF(:G_S1 = 1, J.SN1, NULL), IIF(:G_S2 = 1, J.SN2, NULL), J.SN3,
                   IIF(:G_DT = 1, J.DTN, NULL);
        END
        ELSE IF (NEED = 1 AND MS STARTING WITH 'DT') THEN
        BEGIN
          KIND = RIGHT(MS, 1);
          INSERT INTO TMPMF021V (MA_COT, DV, CLK, CTMT, NV, S1, S2, S3, DT, TIEN, TL)
          SELECT :C, E.DV, E.CLK, E.CTMT, E.NV, IIF(:G_S1 = 1, E.S1, NULL), IIF(:G_S2 = 1, E.S2, NULL), NULL,
                 IIF(:G_DT = 1, E.DT, NULL), SUM(E.TIEN) * :SG, IIF(:YL = 1, SUM(E.TIEN) * :SG, NULL)
          FROM TMPMF021E E
          WHERE E.LOAI_DT = :KIND
            AND EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'T' AND E.TK STARTING WITH P.P)
            AND (:PMA_SO1 IS NULL OR E.S1 = :PMA_SO1) AND (:PMA_SO2 IS NULL OR E.S2 = :PMA_SO2)
            AND (:HASD = 0 OR EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'D' AND E.DT = P.P))
          GROUP BY E.DV, E.CLK, E.CTMT, E.NV, IIF(:G_S1 = 1, E.S1, NULL), IIF(:G_S2 = 1, E.S2, NULL),
                   IIF(:G_DT = 1, E.DT, NULL);
        END
        ELSE IF (NEED = 1) THEN
        BEGIN
          -- A balance: 0 at 01/01, 1 at the period's start, 2 at its end; the account's own side. From
          -- 01/01 the period's start is 01/01 with the lines of the year dated before it (DY).
          BC = CASE LEFT(MS, 2) WHEN 'DN' THEN 0 WHEN 'DK' THEN 1 ELSE 2 END;
          KIND = RIGHT(MS, 1);
          INSERT INTO TMPMF021V (MA_COT, DV, CLK, CTMT, NV, S1, S2, S3, DT, TIEN, TL)
          SELECT :C, X.DV, X.CLK, X.CTMT, X.NV, X.S1, X.S2, X.S3, X.DT,
                 SUM(IIF(:KIND = 'N', X.DN, X.DN - X.X)) * :SG,
                 IIF(:YL = 1, SUM(IIF(:KIND = 'N', X.DNL, X.DNL - X.XL)) * :SG, NULL)
          FROM (SELECT B.DV, B.CLK, B.CTMT, B.NV, IIF(:G_S1 = 1, B.S1, NULL) AS S1, IIF(:G_S2 = 1, B.S2, NULL) AS S2,
                       B.S3, IIF(:G_DT = 1, B.DT, NULL) AS DT, DECODE(:BC, 0, B.D0, 1, B.D1, B.D2) AS X,
                       IIF(B.SIDE = 'N' OR (B.SIDE IS DISTINCT FROM 'C' AND DECODE(:BC, 0, B.D0, 1, B.D1, B.D2) >= 0),
                           DECODE(:BC, 0, B.D0, 1, B.D1, B.D2), 0) AS DN,
                       DECODE(:BC, 0, B.D0, 1, B.DY, B.D2) AS XL,
                       IIF(B.SIDE = 'N' OR (B.SIDE IS DISTINCT FROM 'C' AND DECODE(:BC, 0, B.D0, 1, B.DY, B.D2) >= 0),
                           DECODE(:BC, 0, B.D0, 1, B.DY, B.D2), 0) AS DNL
                FROM TMPMF021B B
                WHERE EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'T' AND B.TK STARTING WITH P.P)
                  AND (:PMA_SO1 IS NULL OR B.S1 = :PMA_SO1) AND (:PMA_SO2 IS NULL OR B.S2 = :PMA_SO2)
                  AND (:HASD = 0 OR EXISTS (SELECT 1 FROM TMPMF021P P WHERE P.K = 'D' AND B.DT = P.P))) X
          GROUP BY X.DV, X.CLK, X.CTMT, X.NV, X.S1, X.S2, X.S3, X.DT;
        END
      END
    END

    -- The formula's references.
    IF (LCT <> '') THEN
    BEGIN
      MSG = 'Công thức báo cáo ' || PMA_BC || ' dòng ' || C || ' không hợp lệ: ' || SHOWN(LCT);
      I = 1; N = CHAR_LENGTH(LCT); SG = 1; OPW = 1; NREF = 0;
      WHILE (I <= N) DO
      BEGIN
        CH = SUBSTRING(LCT FROM I FOR 1);
        IF (CH = ' ') THEN I = I + 1;
        ELSE IF (CH = '+' OR CH = '-') THEN
        BEGIN
          IF (CH = '-') THEN SG = -SG;
          OPW = 1; I = I + 1;
        END
        ELSE IF (CH = '[' AND OPW = 1) THEN
        BEGIN
          POS = POSITION(']', LCT, I);
          IF (POS = 0) THEN EXCEPTION E_MF021 MSG || ' (thiếu dấu ])';
          REF = TRIM(SUBSTRING(LCT FROM I + 1 FOR POS - I - 1));
          IF (CHAR_LENGTH(REF) > 20) THEN
            EXCEPTION E_MF021 'Công thức báo cáo ' || PMA_BC || ' dòng ' || C || ' không hợp lệ: ['
              || SHOWN(REF) || '] (mã dòng dài quá 20 ký tự)';
          IF (REF = '' OR NOT EXISTS (SELECT 1 FROM TMPMF021L WHERE MA_COT = :REF)) THEN
            EXCEPTION E_MF021 'Công thức báo cáo ' || PMA_BC || ' dòng ' || C || ' không hợp lệ: [' || REF
              || '] (báo cáo không có dòng này)';
          INSERT INTO TMPMF021F (MA_COT, REF, S) VALUES (:C, :REF, :SG);
          NREF = NREF + 1; SG = 1; OPW = 0; I = POS + 1;
        END
        ELSE EXCEPTION E_MF021 MSG || ' (chỉ được cộng, trừ các dòng [mã dòng])';
      END
      IF (NREF = 0 OR OPW = 1) THEN EXCEPTION E_MF021 MSG || ' (chỉ được cộng, trừ các dòng [mã dòng])';
    END
  END

  -- Formulas in the order their references allow; what is left over is a cycle.
  LEFT_N = 1;
  WHILE (LEFT_N > 0) DO
  BEGIN
    C = NULL;
    SELECT FIRST 1 L.MA_COT, L.NEED FROM TMPMF021L L
      WHERE L.DONE = 0 AND NOT EXISTS (SELECT 1 FROM TMPMF021F F JOIN TMPMF021L R ON R.MA_COT = F.REF
                                       WHERE F.MA_COT = L.MA_COT AND R.DONE = 0)
      INTO :C, :NEED;
    IF (C IS NULL) THEN
    BEGIN
      SELECT COUNT(*) FROM TMPMF021L WHERE DONE = 0 INTO :LEFT_N;
      IF (LEFT_N > 0) THEN
      BEGIN
        SELECT FIRST 1 MA_COT, CONGTHUC FROM TMPMF021L WHERE DONE = 0 ORDER BY MA_COT INTO :C, :LCT;
        EXCEPTION E_MF021 'Công thức báo cáo ' || PMA_BC || ' dòng ' || C || ' không hợp lệ: ' || SHOWN(LCT)
          || ' (các dòng tính vòng tròn qua nhau)';
      END
    END
    ELSE
    BEGIN
      IF (NEED = 1) THEN
        INSERT INTO TMPMF021V (MA_COT, DV, CLK, CTMT, NV, S1, S2, S3, DT, TIEN, TL)
        SELECT :C, V.DV, V.CLK, V.CTMT, V.NV, V.S1, V.S2, V.S3, V.DT, SUM(F.S * V.TIEN), SUM(F.S * V.TL)
        FROM TMPMF021F F JOIN TMPMF021V V ON V.MA_COT = F.REF
        WHERE F.MA_COT = :C
        GROUP BY V.DV, V.CLK, V.CTMT, V.NV, V.S1, V.S2, V.S3, V.DT;
      UPDATE TMPMF021L SET DONE = 1 WHERE MA_COT = :C;
    END
  END

  -- Every line per group: without a grouping the one group, else those with figures.
  FOR SELECT DISTINCT S1, S2, S3, DV, CLK, CTMT, NV, DT FROM TMPMF021V
      WHERE :G_S1 + :G_S2 + :G_S3 + :G_DV + :G_CLK + :G_CTMT + :G_NV + :G_DT > 0
      UNION
      SELECT CAST(NULL AS VARCHAR(20)), CAST(NULL AS VARCHAR(20)), CAST(NULL AS VARCHAR(20)),
             CAST(NULL AS VARCHAR(20)), CAST(NULL AS VARCHAR(20)), CAST(NULL AS VARCHAR(20)),
             CAST(NULL AS VARCHAR(20)), CAST(NULL AS VARCHAR(20)) FROM RDB$DATABASE
      WHERE :G_S1 + :G_S2 + :G_S3 + :G_DV + :G_CLK + :G_CTMT + :G_NV + :G_DT = 0
      ORDER BY 1, 2, 3, 4, 5, 6, 7, 8
      INTO :MA_SO1, :MA_SO2, :MA_SO3, :MA_DV, :MA_CLK, :MA_CTMT, :MA_NV, :MA_DT
  DO
    FOR SELECT M.MA_COT, M.TEN_HIEU, M.STT, M.MA_HIEU, M.KIEUIN, M.CHITIET FROM MF021 M
        WHERE M.MA_BC = :PMA_BC AND (:PMA_COT IS NULL OR EXISTS (SELECT 1 FROM TMPMF021L L
                                                                WHERE L.MA_COT = M.MA_COT AND L.W = 1))
        ORDER BY M.MA_COT
        INTO :MA_COT, :TEN_HIEU, :STT, :MA_HIEU, :KIEUIN, :CHITIET
    DO
    BEGIN
      TIEN = NULL;
      TIEN_LK = NULL;
      SELECT SUM(TIEN), SUM(TL) FROM TMPMF021V
        WHERE MA_COT = :MA_COT AND S1 IS NOT DISTINCT FROM :MA_SO1 AND S2 IS NOT DISTINCT FROM :MA_SO2
          AND S3 IS NOT DISTINCT FROM :MA_SO3 AND DV IS NOT DISTINCT FROM :MA_DV
          AND CLK IS NOT DISTINCT FROM :MA_CLK AND CTMT IS NOT DISTINCT FROM :MA_CTMT
          AND NV IS NOT DISTINCT FROM :MA_NV AND DT IS NOT DISTINCT FROM :MA_DT
        INTO :TIEN, :TIEN_LK;
      TIEN = COALESCE(TIEN, 0);
      TIEN_LK = IIF(:YL = 1, COALESCE(TIEN_LK, 0), NULL);
      SUSPEND;
    END
END^
SET TERM ;^
