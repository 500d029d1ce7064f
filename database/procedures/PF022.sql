-- PF022: the project settlement PMA_BC in two parts.
--   Its rows: each line of the report (MF021, through PMF021) per type and sub-section (LOAI, KHOAN:
--     the second and third thirds of MA_CLK), SO_PS for the period, SO_LK from 01/01 to PNGAY2 and
--     SO_LK0 since the project's start: SO_LK plus the cumulative figures the 01/01 fund balances
--     carry (LK_CO0 for credit turnovers, LK_NO0 for debit ones) on the accounts kept since their
--     start (DMTK.LK_DAU 'C'), whose opening balances count as nothing there; a formula line adds up
--     those of its lines.
--   TMPSOTDNGUONKPT (emptied first): the spending account's debits (the report's account DMMAUBC.TK
--     mirrored, 462 -> 662) per type, sub-section and sub-item (the account's detail of group
--     NHOM_MUCC, MUC its heading): COT08 the period, COT07 from 01/01, COT09 since the start.
-- Closing and year-transfer vouchers (KCP, KCQ) never count in turnovers.
SET TERM ^;
CREATE OR ALTER PROCEDURE PF022 (
  PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20), PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20))
RETURNS (
  LOAI VARCHAR(3), KHOAN VARCHAR(3), MA_BC VARCHAR(20), MA_COT VARCHAR(20), TEN_CT VARCHAR(360),
  MA_HIEU VARCHAR(20), KIEUIN CHAR(3), STT VARCHAR(10), CHITIET CHAR(1), SO_PS NUMERIC(18,4),
  SO_LK NUMERIC(18,4), SO_LK0 NUMERIC(18,4))
AS
DECLARE VARIABLE TK VARCHAR(100);
DECLARE VARIABLE SP VARCHAR(8);
DECLARE VARIABLE Y1 DATE;
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
DECLARE VARIABLE G VARCHAR(2);
DECLARE VARIABLE K SMALLINT;
DECLARE VARIABLE C VARCHAR(20);
DECLARE VARIABLE LTK VARCHAR(500);
DECLARE VARIABLE LCT VARCHAR(360);
DECLARE VARIABLE REST VARCHAR(500);
DECLARE VARIABLE TERM VARCHAR(500);
DECLARE VARIABLE MS VARCHAR(3);
DECLARE VARIABLE LST VARCHAR(500);
DECLARE VARIABLE PX VARCHAR(20);
DECLARE VARIABLE PX2 VARCHAR(20);
DECLARE VARIABLE SG SMALLINT;
DECLARE VARIABLE POS INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE CH VARCHAR(1);
DECLARE VARIABLE REF VARCHAR(20);
DECLARE VARIABLE INREF SMALLINT;
DECLARE VARIABLE T VARCHAR(20);
DECLARE VARIABLE M VARCHAR(20);
DECLARE VARIABLE TEN VARCHAR(360);
BEGIN
  DELETE FROM TMPF022;
  DELETE FROM TMPSOTDNGUONKPT;
  SELECT TK, Y1, D1, D2, G FROM PSOKP_DAU(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC) INTO :TK, :Y1, :D1, :D2, :G;

  -- The period and the year to date from one pass of the line evaluator.
  INSERT INTO TMPF022 (MA_COT, LOAI, KHOAN, SO_PS, SO_LK, SO_LK0)
  SELECT X.MA_COT, NULLIF(SUBSTRING(X.MA_CLK FROM 4 FOR 3), ''), NULLIF(SUBSTRING(X.MA_CLK FROM 7 FOR 3), ''),
         X.TIEN, X.TIEN_LK, X.TIEN_LK
  FROM PMF021(:PNAM, :D1, :D2, :PMA_BC, 'MA_CLK', NULL, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV,
              :PMA_SO1, :PMA_SO2, 1) X;

  -- Since the start, on the accounts kept since their start: a turnover term adds their cumulative
  -- 01/01 figures, and a term of the balance at 01/01 or at the period's start gives nothing (there
  -- was nothing before the start), so what is carried forward since the start stays the balance. A
  -- formula adds those of its lines (beside the line's own terms, as the evaluator adds them), in
  -- line order (the evaluator has refused a bad term or formula already).
  FOR SELECT MA_COT, TK, CONGTHUC FROM MF021 WHERE MA_BC = :PMA_BC ORDER BY MA_COT INTO :C, :LTK, :LCT DO
  BEGIN
    REST = TRIM(COALESCE(LTK, ''));
    WHILE (REST <> '') DO
    BEGIN
      POS = POSITION(';' IN REST);
      IF (POS = 0) THEN
      BEGIN
        TERM = TRIM(REST);
        REST = '';
      END
      ELSE
      BEGIN
        TERM = TRIM(SUBSTRING(REST FROM 1 FOR POS - 1));
        REST = TRIM(SUBSTRING(REST FROM POS + 1));
      END
      SG = 1;
      IF (TERM STARTING WITH '-') THEN
      BEGIN
        SG = -1;
        TERM = TRIM(SUBSTRING(TERM FROM 2));
      END
      MS = UPPER(LEFT(TERM, 3));
      LST = TRIM(SUBSTRING(TERM FROM 5));
      IF (MS IN ('PSN', 'PSC', 'LKN', 'LKC', 'DNN', 'DNC', 'DKN', 'DKC')) THEN
        WHILE (LST <> '') DO
        BEGIN
          POS = POSITION(',' IN LST);
          IF (POS = 0) THEN
          BEGIN
            PX = TRIM(LST);
            LST = '';
          END
          ELSE
          BEGIN
            PX = TRIM(SUBSTRING(LST FROM 1 FOR POS - 1));
            LST = TRIM(SUBSTRING(LST FROM POS + 1));
          END
          -- An off-balance account in both spellings.
          PX2 = CASE WHEN PX STARTING WITH 'N' THEN SUBSTRING(PX FROM 2)
                     WHEN PX STARTING WITH '0' THEN 'N' || PX ELSE PX END;
          IF (PX <> '') THEN
            INSERT INTO TMPF022 (MA_COT, LOAI, KHOAN, SO_PS, SO_LK, SO_LK0)
            SELECT :C, NULLIF(SUBSTRING(O.MA_CLK FROM 4 FOR 3), ''), NULLIF(SUBSTRING(O.MA_CLK FROM 7 FOR 3), ''),
                   0, 0, :SG * SUM(CASE WHEN :MS STARTING WITH 'D' THEN IIF(RIGHT(:MS, 1) = 'C', O.DU, -O.DU)
                                        WHEN RIGHT(:MS, 1) = 'C' THEN O.LK_CO0 ELSE O.LK_NO0 END)
            FROM VDUKPDAU O
            JOIN DMTK A ON A.NAM = O.NAM AND A.MA_HIEU = O.TK
            WHERE O.NAM = :PNAM AND A.LK_DAU = 'C' AND (O.TK STARTING WITH :PX OR O.TK STARTING WITH :PX2)
              AND (:PMA_DV2 IS NULL OR O.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR O.MA_CLK = :PMA_CLK)
              AND (:PMA_CTMT IS NULL OR O.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR O.MA_DV = :PMA_DV)
              AND (:PMA_NV IS NULL OR O.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR O.MA_SO1 = :PMA_SO1)
              AND (:PMA_SO2 IS NULL OR O.MA_SO2 = :PMA_SO2)
            GROUP BY 2, 3
            HAVING SUM(CASE WHEN :MS STARTING WITH 'D' THEN O.DU WHEN RIGHT(:MS, 1) = 'C' THEN O.LK_CO0
                            ELSE O.LK_NO0 END) <> 0;
        END
    END
    IF (COALESCE(LCT, '') <> '') THEN
    BEGIN
      SG = 1; I = 1; INREF = 0; REF = '';
      WHILE (I <= CHAR_LENGTH(LCT)) DO
      BEGIN
        CH = SUBSTRING(LCT FROM I FOR 1);
        IF (INREF = 1) THEN
        BEGIN
          IF (CH = ']') THEN
          BEGIN
            INSERT INTO TMPF022 (MA_COT, LOAI, KHOAN, SO_PS, SO_LK, SO_LK0)
            SELECT :C, LOAI, KHOAN, 0, 0, :SG * SUM(SO_LK0 - SO_LK)
            FROM TMPF022 WHERE MA_COT = TRIM(:REF) GROUP BY LOAI, KHOAN
            HAVING SUM(SO_LK0 - SO_LK) <> 0;
            INREF = 0; REF = '';
          END
          ELSE REF = REF || CH;
        END
        ELSE IF (CH = '[') THEN INREF = 1;
        ELSE IF (CH = '+') THEN SG = 1;
        ELSE IF (CH = '-') THEN SG = -1;
        I = I + 1;
      END
    END
  END

  -- Part 2: the spending account's debits per sub-item, the 01/01 figures since the start added.
  SP = CASE WHEN TK STARTING WITH '46' THEN '66' || SUBSTRING(TK FROM 3) ELSE TK END;
  K = 0;
  SELECT FIRST 1 CASE WHEN NH_DT = :G THEN 1 WHEN NH_KM = :G THEN 2 WHEN NH_CTK = :G THEN 3 ELSE 0 END
    FROM DMTK WHERE NAM = :PNAM AND MA_HIEU STARTING WITH :SP ORDER BY MA_HIEU INTO :K;
  K = COALESCE(K, 0);
  IF (COALESCE(SP, '') <> '') THEN
    INSERT INTO TMPSOTDNGUONKPT (CHUONG, LOAI, KHOAN, TIEU_MUC, COT01, COT03, COT04, COT07, COT08, COT09, COT10)
    SELECT NULLIF(SUBSTRING(X.CLK FROM 1 FOR 3), ''), NULLIF(SUBSTRING(X.CLK FROM 4 FOR 3), ''),
           NULLIF(SUBSTRING(X.CLK FROM 7 FOR 3), ''), X.ITEM, 0, 0, 0, SUM(X.LK), SUM(X.PS), SUM(X.LK + X.L0), 0
    FROM (SELECT D.MA_CLK AS CLK, DECODE(:K, 1, D.MA_NO1, 2, D.MA_NO2, 3, D.MA_NO3) AS ITEM,
                 SUM(D.TIEN) AS LK, SUM(IIF(H.NGAY_HT >= :D1, D.TIEN, 0)) AS PS, 0 AS L0
          FROM CTKT_D D
          JOIN CTKT_H H ON H.STT_REC = D.STT_REC
          WHERE D.NAM = :PNAM AND D.TK_NO STARTING WITH :SP
            AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK) AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT)
            AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV) AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV)
            AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1) AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2)
            AND H.NGAY_HT <= :D2 AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')
            AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
          GROUP BY 1, 2
          PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))
          UNION ALL
          SELECT O.MA_CLK, DECODE(:K, 1, O.MA_SO1, 2, O.MA_SO2, 3, O.MA_SO3), 0, 0, SUM(O.LK_NO0)
          FROM VDUKPDAU O
          JOIN DMTK A ON A.NAM = O.NAM AND A.MA_HIEU = O.TK
          WHERE O.NAM = :PNAM AND A.LK_DAU = 'C' AND O.TK STARTING WITH :SP AND O.LK_NO0 <> 0
            AND (:PMA_DV2 IS NULL OR O.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR O.MA_CLK = :PMA_CLK)
            AND (:PMA_CTMT IS NULL OR O.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR O.MA_DV = :PMA_DV)
            AND (:PMA_NV IS NULL OR O.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR O.MA_SO1 = :PMA_SO1)
            AND (:PMA_SO2 IS NULL OR O.MA_SO2 = :PMA_SO2)
          GROUP BY 1, 2) X
    GROUP BY 1, 2, 3, 4;
  FOR SELECT DISTINCT TIEU_MUC FROM TMPSOTDNGUONKPT WHERE TIEU_MUC IS NOT NULL INTO :T DO
  BEGIN
    M = FMUC(PNAM, G, T);
    TEN = NULL;
    SELECT TEN_HIEU FROM DM WHERE NAM = :PNAM AND STT_NH = :G AND MA_HIEU = :T INTO :TEN;
    UPDATE TMPSOTDNGUONKPT SET MUC = :M, NOI_DUNG = :TEN WHERE TIEU_MUC = :T;
  END

  -- Every line per type and sub-section that has figures.
  MA_BC = PMA_BC;
  FOR SELECT P.LOAI, P.KHOAN, L.MA_COT, L.TEN_HIEU, L.MA_HIEU, L.KIEUIN, L.STT, L.CHITIET,
             COALESCE(SUM(F.SO_PS), 0), COALESCE(SUM(F.SO_LK), 0), COALESCE(SUM(F.SO_LK0), 0)
      FROM (SELECT DISTINCT LOAI, KHOAN FROM TMPF022) P
      CROSS JOIN MF021 L
      LEFT JOIN TMPF022 F ON F.MA_COT = L.MA_COT AND F.LOAI IS NOT DISTINCT FROM P.LOAI
                         AND F.KHOAN IS NOT DISTINCT FROM P.KHOAN
      WHERE L.MA_BC = :PMA_BC
      GROUP BY P.LOAI, P.KHOAN, L.MA_COT, L.TEN_HIEU, L.MA_HIEU, L.KIEUIN, L.STT, L.CHITIET
      ORDER BY P.LOAI, P.KHOAN, L.MA_COT
      INTO :LOAI, :KHOAN, :MA_COT, :TEN_CT, :MA_HIEU, :KIEUIN, :STT, :CHITIET, :SO_PS, :SO_LK, :SO_LK0
  DO
    SUSPEND;
END^
SET TERM ;^
