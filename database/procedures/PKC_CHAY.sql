-- PKC_CHAY: returns nothing; the closing run of month PTHANG of year PNAM. PLOAI 1 takes the templates
-- of DMKC and writes vouchers of type KCP marked 'PBTKC' (operating results); PLOAI 2 takes DMKC2 and
-- writes type KCQ marked 'PBTKC2' (funds). The run first takes its guard (PKCGUARD), refuses a month
-- whose last day D is locked (PCHECKKHOA) and deletes its own entries of the month; then it takes
-- the templates in their closing order STT (numbers in numeric order), each into one voucher dated D
-- whose description is the template's name.
-- A template closes the balance of TK_CHINH at D, per account under it and combination of codes
-- (the account's three details, MA_DV, MA_CLK, MA_CTMT, MA_NV), so the entries of the earlier
-- templates count; the base of a template is that balance before this run's entries of the same
-- account, so the templates of one account share it. The balance engine PSODUTK is read once per
-- account closed, or once for all of them when several hold many lines, grouped only by the codes
-- the lines carry (PKC_NHOM); the run's own entries are added to what it gave (TMPKC). TC_KC 'C' closes a
-- credit balance (debit TK_CHINH, credit TK_DKC), 'N' a debit one (debit TK_DKC, credit TK_CHINH);
-- TINH_LAI 'C' closes either. The amount is base x TY_LE / 100 rounded to whole units (an empty
-- ratio is 0); once the shares of an account reach 100 the template takes what is left. The target
-- account's details take the codes of the same groups on the source side (PLOAI 1) or the template's
-- MA_SO1..3 (PLOAI 2); the codes of the fixed dimensions stay.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKC_CHAY (PNAM INTEGER, PTHANG INTEGER, PLOAI SMALLINT)
AS
DECLARE VARIABLE D DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE MARK VARCHAR(20);
DECLARE VARIABLE MACT VARCHAR(3);
DECLARE VARIABLE T_TEN VARCHAR(360);
DECLARE VARIABLE T_A VARCHAR(8);
DECLARE VARIABLE T_B VARCHAR(8);
DECLARE VARIABLE T_TC CHAR(1);
DECLARE VARIABLE T_TY NUMERIC(18,4);
DECLARE VARIABLE T_LAI CHAR(1);
DECLARE VARIABLE T_G1 VARCHAR(2);
DECLARE VARIABLE T_G2 VARCHAR(2);
DECLARE VARIABLE T_G3 VARCHAR(2);
DECLARE VARIABLE T_M1 VARCHAR(20);
DECLARE VARIABLE T_M2 VARCHAR(20);
DECLARE VARIABLE T_M3 VARCHAR(20);
DECLARE VARIABLE CUM NUMERIC(18,4);
DECLARE VARIABLE LAST_SHARE SMALLINT;
DECLARE VARIABLE K BIGINT;
DECLARE VARIABLE SOCT VARCHAR(10);
DECLARE VARIABLE TK VARCHAR(8);
DECLARE VARIABLE S1 VARCHAR(20);
DECLARE VARIABLE S2 VARCHAR(20);
DECLARE VARIABLE S3 VARCHAR(20);
DECLARE VARIABLE DV VARCHAR(20);
DECLARE VARIABLE CLK VARCHAR(20);
DECLARE VARIABLE CTMT VARCHAR(20);
DECLARE VARIABLE NV VARCHAR(20);
DECLARE VARIABLE NET NUMERIC(18,4);
DECLARE VARIABLE DONE NUMERIC(18,4);
DECLARE VARIABLE BASE NUMERIC(18,4);
DECLARE VARIABLE AMT NUMERIC(18,4);
DECLARE VARIABLE AG1 VARCHAR(2);
DECLARE VARIABLE AG2 VARCHAR(2);
DECLARE VARIABLE AG3 VARCHAR(2);
DECLARE VARIABLE BG1 VARCHAR(2);
DECLARE VARIABLE BG2 VARCHAR(2);
DECLARE VARIABLE BG3 VARCHAR(2);
DECLARE VARIABLE B1 VARCHAR(20);
DECLARE VARIABLE B2 VARCHAR(20);
DECLARE VARIABLE B3 VARCHAR(20);
DECLARE VARIABLE G_DV VARCHAR(2);
DECLARE VARIABLE G_CLK VARCHAR(2);
DECLARE VARIABLE G_CTMT VARCHAR(2);
DECLARE VARIABLE G_NV VARCHAR(2);
DECLARE VARIABLE T_BG1 VARCHAR(2);
DECLARE VARIABLE T_BG2 VARCHAR(2);
DECLARE VARIABLE T_BG3 VARCHAR(2);
DECLARE VARIABLE LOADED SMALLINT;
DECLARE VARIABLE B_LOADED SMALLINT;
DECLARE VARIABLE ROW_KEY CHAR(8) CHARACTER SET OCTETS;
DECLARE VARIABLE NHOM VARCHAR(200);
DECLARE VARIABLE BIG SMALLINT;
BEGIN
  IF (PTHANG IS NULL OR PTHANG < 1 OR PTHANG > 12) THEN EXCEPTION E_THANG;
  MARK = TRIM(IIF(PLOAI = 2, 'PBTKC2', 'PBTKC'));
  MACT = IIF(PLOAI = 2, 'KCQ', 'KCP');
  EXECUTE PROCEDURE PKCGUARD(:PNAM, :MARK);
  D1 = CAST(PNAM || '-' || PTHANG || '-01' AS DATE);
  D = DATEADD(-1 DAY TO DATEADD(1 MONTH TO D1));
  EXECUTE PROCEDURE PCHECKKHOA(:PNAM, :D);
  DELETE FROM CTKT_H WHERE NAM = :PNAM AND RECOLD = :MARK AND NGAY_HT BETWEEN :D1 AND :D;
  DELETE FROM TMPKC;
  DELETE FROM TMPKCTY;

  SELECT MAX(IIF(NAME = 'NHOM_DV', TRIM(VARVALUE), NULL)), MAX(IIF(NAME = 'NHOM_CLK', TRIM(VARVALUE), NULL)),
         MAX(IIF(NAME = 'NHOM_CTMT', TRIM(VARVALUE), NULL)), MAX(IIF(NAME = 'NHOM_NV', TRIM(VARVALUE), NULL))
    FROM SYSVAR WHERE NAM = :PNAM AND NAME IN ('NHOM_DV', 'NHOM_CLK', 'NHOM_CTMT', 'NHOM_NV')
    INTO :G_DV, :G_CLK, :G_CTMT, :G_NV;

  -- An account's lines lie spread over the whole journal, so reading the balances one account at a
  -- time reads every page again for each. When several closed accounts hold many lines, the engine
  -- reads the year once for all of them instead (their shares start at 0 in TMPKCTY, which marks
  -- them as read); the entries of the run are then followed in TMPKC as they are written.
  BIG = 0;
  FOR SELECT TK_CHINH FROM DMKC WHERE NAM = :PNAM AND :PLOAI = 1 AND TK_CHINH IS NOT NULL AND TK_DKC IS NOT NULL
      UNION
      SELECT TK_CHINH FROM DMKC2 WHERE NAM = :PNAM AND :PLOAI = 2 AND TK_CHINH IS NOT NULL AND TK_DKC IS NOT NULL
      INTO :TK
  DO
  BEGIN
    INSERT INTO TMPKCTY (TK, TY_LE) VALUES (:TK, 0);
    IF (BIG < 3) THEN
      SELECT :BIG + NHIEU FROM PKC_NHIEU(:PNAM, :TK) INTO :BIG;
  END
  IF (BIG >= 3) THEN
  BEGIN
    SELECT NHOM FROM PKC_NHOM(:PNAM, NULL, 0) INTO :NHOM;
    INSERT INTO TMPKC (TK, MA_SO1, MA_SO2, MA_SO3, MA_DV, MA_CLK, MA_CTMT, MA_NV, DU, TIEN)
      SELECT P.TK, P.MA_SO1, P.MA_SO2, P.MA_SO3, P.MA_DV, P.MA_CLK, P.MA_CTMT, P.MA_NV,
             COALESCE(P.DU_NO2, 0) - COALESCE(P.DU_CO2, 0), 0
        FROM PSODUTK(:PNAM, NULL, :D, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, :NHOM) P
        WHERE EXISTS (SELECT 1 FROM TMPKCTY Y WHERE P.TK STARTING WITH Y.TK);
  END
  ELSE
    DELETE FROM TMPKCTY;

  FOR SELECT TEN_HIEU, TK_CHINH, TK_DKC, TC_KC, COALESCE(TY_LE, 0), TINH_LAI, NHOM_SO1, NHOM_SO2, NHOM_SO3,
             MA_SO1, MA_SO2, MA_SO3
      FROM (SELECT MA_HIEU, STT, TEN_HIEU, TK_CHINH, TK_DKC, TC_KC, TY_LE, TINH_LAI,
                   CAST(NULL AS VARCHAR(2)) AS NHOM_SO1, CAST(NULL AS VARCHAR(2)) AS NHOM_SO2,
                   CAST(NULL AS VARCHAR(2)) AS NHOM_SO3, CAST(NULL AS VARCHAR(20)) AS MA_SO1,
                   CAST(NULL AS VARCHAR(20)) AS MA_SO2, CAST(NULL AS VARCHAR(20)) AS MA_SO3
              FROM DMKC WHERE NAM = :PNAM AND :PLOAI = 1
            UNION ALL
            SELECT MA_HIEU, STT, TEN_HIEU, TK_CHINH, TK_DKC, TC_KC, TY_LE, TINH_LAI, NHOM_SO1, NHOM_SO2,
                   NHOM_SO3, MA_SO1, MA_SO2, MA_SO3
              FROM DMKC2 WHERE NAM = :PNAM AND :PLOAI = 2) T
      WHERE TK_CHINH IS NOT NULL AND TK_DKC IS NOT NULL
      ORDER BY LPAD(TRIM(COALESCE(STT, '')), 10, ' '), MA_HIEU
      INTO :T_TEN, :T_A, :T_B, :T_TC, :T_TY, :T_LAI, :T_G1, :T_G2, :T_G3, :T_M1, :T_M2, :T_M3
  DO
  BEGIN
    CUM = NULL;
    SELECT SUM(TY_LE) FROM TMPKCTY WHERE TK = :T_A INTO :CUM;
    CUM = COALESCE(CUM, 0);
    LAST_SHARE = IIF(CUM + T_TY >= 100, 1, 0);
    -- TMPKC holds the current balances of every account under a TK_CHINH taken so far (TMPKCTY);
    -- an account not yet there is read from the engine now, which counts this run's entries
    LOADED = IIF(EXISTS (SELECT 1 FROM TMPKCTY WHERE :T_A STARTING WITH TK), 1, 0);
    INSERT INTO TMPKCTY (TK, TY_LE) VALUES (:T_A, :T_TY);
    IF (LOADED = 0) THEN
    BEGIN
      SELECT NHOM FROM PKC_NHOM(:PNAM, :T_A, 0) INTO :NHOM;
      MERGE INTO TMPKC C
        USING (SELECT TK, MA_SO1, MA_SO2, MA_SO3, MA_DV, MA_CLK, MA_CTMT, MA_NV,
                      COALESCE(DU_NO2, 0) - COALESCE(DU_CO2, 0) AS DU
                 FROM PSODUTK(:PNAM, NULL, :D, :T_A, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                              :NHOM)) P
        ON C.TK = P.TK AND C.MA_SO1 IS NOT DISTINCT FROM P.MA_SO1 AND C.MA_SO2 IS NOT DISTINCT FROM P.MA_SO2
          AND C.MA_SO3 IS NOT DISTINCT FROM P.MA_SO3 AND C.MA_DV IS NOT DISTINCT FROM P.MA_DV
          AND C.MA_CLK IS NOT DISTINCT FROM P.MA_CLK AND C.MA_CTMT IS NOT DISTINCT FROM P.MA_CTMT
          AND C.MA_NV IS NOT DISTINCT FROM P.MA_NV
        WHEN NOT MATCHED THEN
          INSERT (TK, MA_SO1, MA_SO2, MA_SO3, MA_DV, MA_CLK, MA_CTMT, MA_NV, DU, TIEN)
          VALUES (P.TK, P.MA_SO1, P.MA_SO2, P.MA_SO3, P.MA_DV, P.MA_CLK, P.MA_CTMT, P.MA_NV, P.DU, 0);
    END
    -- the target's balances are kept only once they are there
    B_LOADED = IIF(EXISTS (SELECT 1 FROM TMPKCTY WHERE :T_B STARTING WITH TK), 1, 0);
    T_BG1 = NULL; T_BG2 = NULL; T_BG3 = NULL;
    SELECT NULLIF(TRIM(NH_DT), ''), NULLIF(TRIM(NH_KM), ''), NULLIF(TRIM(NH_CTK), '') FROM DMTK
      WHERE NAM = :PNAM AND MA_HIEU = :T_B INTO :T_BG1, :T_BG2, :T_BG3;
    K = NULL;

    -- sorted, so the cursor reads the balances as they were when the template began
    FOR SELECT C.RDB$DB_KEY, C.TK, C.MA_SO1, C.MA_SO2, C.MA_SO3, C.MA_DV, C.MA_CLK, C.MA_CTMT, C.MA_NV, C.DU,
               C.TIEN, NULLIF(TRIM(A.NH_DT), ''), NULLIF(TRIM(A.NH_KM), ''), NULLIF(TRIM(A.NH_CTK), '')
        FROM TMPKC C LEFT JOIN DMTK A ON A.NAM = :PNAM AND A.MA_HIEU = C.TK
        WHERE C.TK STARTING WITH :T_A
        ORDER BY C.TK, C.MA_SO1, C.MA_SO2, C.MA_SO3, C.MA_DV, C.MA_CLK, C.MA_CTMT, C.MA_NV
        INTO :ROW_KEY, :TK, :S1, :S2, :S3, :DV, :CLK, :CTMT, :NV, :NET, :DONE, :AG1, :AG2, :AG3
    DO
    BEGIN
      BASE = NET + DONE;
      AMT = 0;
      IF ((T_LAI = 'C') OR (T_TC = 'C' AND BASE < 0) OR (T_TC = 'N' AND BASE > 0)) THEN
      BEGIN
        IF (LAST_SHARE = 1) THEN AMT = NET;
        ELSE SELECT R FROM PKC_TYLE(:BASE, :T_TY) INTO :AMT;
      END
      IF (AMT <> 0) THEN
      BEGIN
        IF (K IS NULL) THEN
          SELECT STT_REC, SO_CT FROM PCTKT_HMOI(:PNAM, :MACT, :D, :T_TEN, NULL, :MARK, NULL) INTO :K, :SOCT;
        BG1 = T_BG1; BG2 = T_BG2; BG3 = T_BG3;
        IF (PLOAI = 2) THEN
        BEGIN
          B1 = IIF(BG1 IS NULL, NULL, T_M1); B2 = IIF(BG2 IS NULL, NULL, T_M2); B3 = IIF(BG3 IS NULL, NULL, T_M3);
        END
        ELSE
        BEGIN
          B1 = CASE BG1 WHEN AG1 THEN S1 WHEN AG2 THEN S2 WHEN AG3 THEN S3 ELSE NULL END;
          B2 = CASE BG2 WHEN AG1 THEN S1 WHEN AG2 THEN S2 WHEN AG3 THEN S3 ELSE NULL END;
          B3 = CASE BG3 WHEN AG1 THEN S1 WHEN AG2 THEN S2 WHEN AG3 THEN S3 ELSE NULL END;
        END
        IF (S1 IS NULL) THEN AG1 = NULL;
        IF (S2 IS NULL) THEN AG2 = NULL;
        IF (S3 IS NULL) THEN AG3 = NULL;
        IF (B1 IS NULL) THEN BG1 = NULL;
        IF (B2 IS NULL) THEN BG2 = NULL;
        IF (B3 IS NULL) THEN BG3 = NULL;
        -- a credit balance: debit the account closed, credit the target; a debit one the other way
        INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO1, MA_NO1, NHOM_NO2, MA_NO2, NHOM_NO3,
                            MA_NO3, TK_CO, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN,
                            NHOM_DV, MA_DV, NHOM_CLK, MA_CLK, NHOM_CTMT, MA_CTMT, NHOM_NV, MA_NV, NOI_DUNG)
          SELECT :PNAM, :K, NEXT VALUE FOR G_ID,
                 IIF(X.CR, :TK, :T_B), IIF(X.CR, :AG1, :BG1), IIF(X.CR, :S1, :B1), IIF(X.CR, :AG2, :BG2),
                 IIF(X.CR, :S2, :B2), IIF(X.CR, :AG3, :BG3), IIF(X.CR, :S3, :B3),
                 IIF(X.CR, :T_B, :TK), IIF(X.CR, :BG1, :AG1), IIF(X.CR, :B1, :S1), IIF(X.CR, :BG2, :AG2),
                 IIF(X.CR, :B2, :S2), IIF(X.CR, :BG3, :AG3), IIF(X.CR, :B3, :S3), ABS(:AMT),
                 IIF(:DV IS NULL, NULL, :G_DV), :DV, IIF(:CLK IS NULL, NULL, :G_CLK), :CLK,
                 IIF(:CTMT IS NULL, NULL, :G_CTMT), :CTMT, IIF(:NV IS NULL, NULL, :G_NV), :NV, :T_TEN
            FROM (SELECT (CAST(:AMT AS NUMERIC(18,4)) < 0) AS CR FROM RDB$DATABASE) X;
        -- the entry moves AMT (debit minus credit) from the account closed to the target
        UPDATE TMPKC SET DU = DU - :AMT, TIEN = TIEN + :AMT WHERE RDB$DB_KEY = :ROW_KEY;
        IF (B_LOADED = 1) THEN
        BEGIN
          UPDATE TMPKC SET DU = DU + :AMT
            WHERE TK = :T_B AND MA_SO1 IS NOT DISTINCT FROM :B1 AND MA_SO2 IS NOT DISTINCT FROM :B2
              AND MA_SO3 IS NOT DISTINCT FROM :B3 AND MA_DV IS NOT DISTINCT FROM :DV
              AND MA_CLK IS NOT DISTINCT FROM :CLK AND MA_CTMT IS NOT DISTINCT FROM :CTMT
              AND MA_NV IS NOT DISTINCT FROM :NV;
          IF (ROW_COUNT = 0) THEN
            INSERT INTO TMPKC (TK, MA_SO1, MA_SO2, MA_SO3, MA_DV, MA_CLK, MA_CTMT, MA_NV, DU, TIEN)
              VALUES (:T_B, :B1, :B2, :B3, :DV, :CLK, :CTMT, :NV, :AMT, 0);
        END
      END
    END
  END
END^
SET TERM ;^
