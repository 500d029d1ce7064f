-- PSODUTKCAY: one row per account of the chart (of the year) that has figures for the period and
-- the filters given (NULL: no filter): the balance at PNGAY1 (DU_NO1/DU_CO1), the turnover of the
-- period (PS_NO/PS_CO), from 01/01 to PNGAY2 (LK_NO/LK_CO) and the balance at PNGAY2
-- (DU_NO2/DU_CO2), in money and foreign currency (_NT), each account taking in every posting account
-- whose code begins with its own. A two-sided posting account (TK_DU_NCL neither 'N' nor 'C') is
-- split per combination of its three detail codes, each on the side of its sign, and the sides are
-- summed; the other posting accounts under an account are netted together on that account's side, as
-- PDU1TK does. _NT is NULL where several currencies meet. PTKNB 0 keeps the on-balance accounts
-- (TRONG_BANG 1) only; NULL or any other value keeps all. One pass of the balance engine.
SET TERM ^;
CREATE OR ALTER PROCEDURE PSODUTKCAY (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTKNB INTEGER)
RETURNS (
  TK VARCHAR(8), TEN_TK VARCHAR(100), BAC_TK INTEGER, LOAI_TK CHAR(1), TRONG_BANG INTEGER,
  DANG_DU CHAR(1),
  DU_NO1 NUMERIC(18,4), DU_CO1 NUMERIC(18,4), PS_NO NUMERIC(18,4), PS_CO NUMERIC(18,4),
  LK_NO NUMERIC(18,4), LK_CO NUMERIC(18,4), DU_NO2 NUMERIC(18,4), DU_CO2 NUMERIC(18,4),
  DU_NO1_NT NUMERIC(18,4), DU_CO1_NT NUMERIC(18,4), PS_NO_NT NUMERIC(18,4), PS_CO_NT NUMERIC(18,4),
  LK_NO_NT NUMERIC(18,4), LK_CO_NT NUMERIC(18,4), DU_NO2_NT NUMERIC(18,4), DU_CO2_NT NUMERIC(18,4))
AS
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE NTTE INTEGER;
DECLARE VARIABLE X1 NUMERIC(18,4);
DECLARE VARIABLE X2 NUMERIC(18,4);
DECLARE VARIABLE Y1 NUMERIC(18,4);
DECLARE VARIABLE Y2 NUMERIC(18,4);
DECLARE VARIABLE SN1 NUMERIC(18,4);
DECLARE VARIABLE SC1 NUMERIC(18,4);
DECLARE VARIABLE SN2 NUMERIC(18,4);
DECLARE VARIABLE SC2 NUMERIC(18,4);
DECLARE VARIABLE TN1 NUMERIC(18,4);
DECLARE VARIABLE TC1 NUMERIC(18,4);
DECLARE VARIABLE TN2 NUMERIC(18,4);
DECLARE VARIABLE TC2 NUMERIC(18,4);
BEGIN
  DELETE FROM TMPSODUTKCAY;
  -- Net balances keep their sign here (debit less credit), whatever side the engine gave them.
  INSERT INTO TMPSODUTKCAY (TK, HAI_BEN, MA_SO1, MA_SO2, MA_SO3, MA_TTE, DU1, PS_NO, PS_CO, LK_NO, LK_CO,
                            DU2, DU1_NT, PS_NO_NT, PS_CO_NT, LK_NO_NT, LK_CO_NT, DU2_NT)
  SELECT P.TK, IIF(P.DANG_DU IS NOT DISTINCT FROM 'N' OR P.DANG_DU IS NOT DISTINCT FROM 'C', 0, 1),
         P.MA_SO1, P.MA_SO2, P.MA_SO3, P.MA_TTE,
         P.DU_NO1 - P.DU_CO1, P.PS_NO, P.PS_CO, P.LK_NO, P.LK_CO, P.DU_NO2 - P.DU_CO2,
         P.DU_NO1_NT - P.DU_CO1_NT, P.PS_NO_NT, P.PS_CO_NT, P.LK_NO_NT, P.LK_CO_NT, P.DU_NO2_NT - P.DU_CO2_NT
  FROM PSODUTK(:PNAM, :PNGAY1, :PNGAY2, NULL, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV,
               NULL, NULL, NULL, NULL, 'TK,MA_SO1,MA_SO2,MA_SO3,MA_TTE') P;

  FOR SELECT A.MA_HIEU, A.TEN_HIEU, A.BAC_TK, A.LOAI_TK, A.TRONG_BANG, A.TK_DU_NCL
      FROM DMTK A
      WHERE A.NAM = :PNAM AND (:PTKNB IS DISTINCT FROM 0 OR A.TRONG_BANG = 1)
      ORDER BY A.MA_HIEU
      INTO :TK, :TEN_TK, :BAC_TK, :LOAI_TK, :TRONG_BANG, :DANG_DU
  DO
  BEGIN
    SELECT COUNT(*), COUNT(DISTINCT IIF(DU1_NT <> 0 OR DU2_NT <> 0 OR LK_NO_NT <> 0 OR LK_CO_NT <> 0, MA_TTE, NULL)),
           COALESCE(SUM(PS_NO), 0), COALESCE(SUM(PS_CO), 0), COALESCE(SUM(LK_NO), 0), COALESCE(SUM(LK_CO), 0),
           COALESCE(SUM(PS_NO_NT), 0), COALESCE(SUM(PS_CO_NT), 0), COALESCE(SUM(LK_NO_NT), 0),
           COALESCE(SUM(LK_CO_NT), 0),
           COALESCE(SUM(IIF(HAI_BEN = 0, DU1, 0)), 0), COALESCE(SUM(IIF(HAI_BEN = 0, DU2, 0)), 0),
           COALESCE(SUM(IIF(HAI_BEN = 0, DU1_NT, 0)), 0), COALESCE(SUM(IIF(HAI_BEN = 0, DU2_NT, 0)), 0)
    FROM TMPSODUTKCAY WHERE TK STARTING WITH :TK
    INTO :N, :NTTE, :PS_NO, :PS_CO, :LK_NO, :LK_CO, :PS_NO_NT, :PS_CO_NT, :LK_NO_NT, :LK_CO_NT,
         :X1, :X2, :Y1, :Y2;
    IF (N > 0) THEN
    BEGIN
      -- The two-sided posting accounts: each combination of detail codes on the side of its sign.
      SELECT COALESCE(SUM(IIF(S.X1 > 0, S.X1, 0)), 0), COALESCE(SUM(IIF(S.X1 < 0, -S.X1, 0)), 0),
             COALESCE(SUM(IIF(S.X2 > 0, S.X2, 0)), 0), COALESCE(SUM(IIF(S.X2 < 0, -S.X2, 0)), 0),
             COALESCE(SUM(IIF(S.Y1 > 0, S.Y1, 0)), 0), COALESCE(SUM(IIF(S.Y1 < 0, -S.Y1, 0)), 0),
             COALESCE(SUM(IIF(S.Y2 > 0, S.Y2, 0)), 0), COALESCE(SUM(IIF(S.Y2 < 0, -S.Y2, 0)), 0)
      FROM (SELECT SUM(DU1) AS X1, SUM(DU2) AS X2, SUM(DU1_NT) AS Y1, SUM(DU2_NT) AS Y2
            FROM TMPSODUTKCAY WHERE TK STARTING WITH :TK AND HAI_BEN = 1
            GROUP BY TK, MA_SO1, MA_SO2, MA_SO3) S
      INTO :SN1, :SC1, :SN2, :SC2, :TN1, :TC1, :TN2, :TC2;
      -- The others, netted on the account's own side.
      DU_NO1 = SN1 + IIF(DANG_DU = 'N' OR (DANG_DU IS DISTINCT FROM 'C' AND X1 >= 0), X1, 0);
      DU_CO1 = SC1 + IIF(DANG_DU = 'N' OR (DANG_DU IS DISTINCT FROM 'C' AND X1 >= 0), 0, -X1);
      DU_NO2 = SN2 + IIF(DANG_DU = 'N' OR (DANG_DU IS DISTINCT FROM 'C' AND X2 >= 0), X2, 0);
      DU_CO2 = SC2 + IIF(DANG_DU = 'N' OR (DANG_DU IS DISTINCT FROM 'C' AND X2 >= 0), 0, -X2);
      DU_NO1_NT = TN1 + IIF(DANG_DU = 'N' OR (DANG_DU IS DISTINCT FROM 'C' AND Y1 >= 0), Y1, 0);
      DU_CO1_NT = TC1 + IIF(DANG_DU = 'N' OR (DANG_DU IS DISTINCT FROM 'C' AND Y1 >= 0), 0, -Y1);
      DU_NO2_NT = TN2 + IIF(DANG_DU = 'N' OR (DANG_DU IS DISTINCT FROM 'C' AND Y2 >= 0), Y2, 0);
      DU_CO2_NT = TC2 + IIF(DANG_DU = 'N' OR (DANG_DU IS DISTINCT FROM 'C' AND Y2 >= 0), 0, -Y2);
      IF (NTTE > 1) THEN
      BEGIN
        DU_NO1_NT = NULL; DU_CO1_NT = NULL; PS_NO_NT = NULL; PS_CO_NT = NULL;
        LK_NO_NT = NULL; LK_CO_NT = NULL; DU_NO2_NT = NULL; DU_CO2_NT = NULL;
      END
      IF (DU_NO1 <> 0 OR DU_CO1 <> 0 OR PS_NO <> 0 OR PS_CO <> 0 OR LK_NO <> 0 OR LK_CO <> 0 OR
          DU_NO2 <> 0 OR DU_CO2 <> 0 OR NTTE > 0) THEN
        SUSPEND;
    END
  END
END^
SET TERM ;^
