-- PGIAYBAO: the rows of a funding notice: the debit turnover NO_TIEN of the period PNGAY1..PNGAY2
-- (posting date NGAY_HT) of year PNAM on the accounts named by PTK1 and PTK2, under the filters
-- given (NULL: no filter; the detail filters PMA_SO1..3 on the debit side), one row per
-- chapter-type-item MA_CLK and item TIEU_MUC (the line's debit detail of the item group NHOM_MUCC),
-- with KHOAN and MUC from PMUCLUC and NOI_DUNG the item's name. PTK1 and PTK2 are LIKE patterns,
-- several joined by "|" ("4612%|4411%"); for kind PLOAISL 3 PTK1 is an account typed by the user
-- and takes the accounts it begins, its characters matched as they are. In print order; rows
-- whose amount is zero are left out.
SET TERM ^;
CREATE OR ALTER PROCEDURE PGIAYBAO (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK VARCHAR(20),
  PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20),
  PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3), PTK1 VARCHAR(200),
  PTK2 VARCHAR(200), PLOAISL SMALLINT)
RETURNS (
  MA_CLK VARCHAR(20), KHOAN VARCHAR(3), MUC VARCHAR(20), TIEU_MUC VARCHAR(20), NOI_DUNG VARCHAR(360),
  NO_TIEN NUMERIC(18,4))
AS
DECLARE VARIABLE G VARCHAR(2);
DECLARE VARIABLE CHUONG VARCHAR(3);
DECLARE VARIABLE LOAI VARCHAR(3);
DECLARE VARIABLE ALLP VARCHAR(420);
BEGIN
  G = NULL;
  SELECT TRIM(VARVALUE) FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'NHOM_MUCC' INTO :G;
  G = COALESCE(NULLIF(G, ''), '11');
  IF (PLOAISL = 3) THEN
    ALLP = TRIM(PTK1);
  ELSE
    ALLP = COALESCE(PTK1, '') || '|' || COALESCE(PTK2, '');

  -- Without filters (the usual notice) the lines are read by a statement that tests none: the
  -- nine tests of parameters cost as much per line as reading it. Both reads take the accounts
  -- grouped before the join: joined straight from the recursive list of patterns, every line
  -- read cost half as much again.
  IF (PMA_DV2 IS NULL AND PMA_CLK IS NULL AND PMA_CTMT IS NULL AND PMA_DV IS NULL AND PMA_NV IS NULL
      AND PMA_SO1 IS NULL AND PMA_SO2 IS NULL AND PMA_SO3 IS NULL AND PMA_TTE IS NULL) THEN
    FOR WITH RECURSIVE PAT (P, REST) AS (
          SELECT CAST(NULL AS VARCHAR(200)), CAST(:ALLP || '|' AS VARCHAR(421)) FROM RDB$DATABASE
          UNION ALL
          SELECT CAST(TRIM(SUBSTRING(REST FROM 1 FOR POSITION('|', REST) - 1)) AS VARCHAR(200)),
                 CAST(SUBSTRING(REST FROM POSITION('|', REST) + 1) AS VARCHAR(421))
            FROM PAT WHERE POSITION('|', REST) > 0),
        A AS (
          SELECT DISTINCT T.MA_HIEU AS TK,
                 IIF(T.NH_DT = :G, 1, IIF(T.NH_KM = :G, 2, IIF(T.NH_CTK = :G, 3, 0))) AS K
            FROM DMTK T JOIN PAT ON PAT.P > ''
            WHERE T.NAM = :PNAM
              AND ((:PLOAISL = 3 AND T.MA_HIEU STARTING WITH PAT.P)
                OR (:PLOAISL IS DISTINCT FROM 3 AND T.MA_HIEU LIKE PAT.P)))
      SELECT D.MA_CLK, DECODE(A.K, 1, D.MA_NO1, 2, D.MA_NO2, 3, D.MA_NO3), SUM(D.TIEN)
        FROM (SELECT TK, K FROM A GROUP BY TK, K) A
        JOIN CTKT_D D ON D.NAM = :PNAM AND D.TK_NO = A.TK
        JOIN CTKT_H H ON H.STT_REC = D.STT_REC
        WHERE H.NGAY_HT BETWEEN :PNGAY1 AND :PNGAY2
        GROUP BY 1, 2
        HAVING SUM(D.TIEN) <> 0
        ORDER BY 1, 2
        INTO :MA_CLK, :TIEU_MUC, :NO_TIEN
    DO
    BEGIN
      SELECT KHOAN, MUC FROM PMUCLUC(:PNAM, :G, :MA_CLK, :TIEU_MUC) INTO :KHOAN, :MUC;
      NOI_DUNG = NULL;
      SELECT TEN_HIEU FROM DM WHERE NAM = :PNAM AND STT_NH = :G AND MA_HIEU = :TIEU_MUC INTO :NOI_DUNG;
      SUSPEND;
    END
  ELSE
    FOR WITH RECURSIVE PAT (P, REST) AS (
          SELECT CAST(NULL AS VARCHAR(200)), CAST(:ALLP || '|' AS VARCHAR(421)) FROM RDB$DATABASE
          UNION ALL
          SELECT CAST(TRIM(SUBSTRING(REST FROM 1 FOR POSITION('|', REST) - 1)) AS VARCHAR(200)),
                 CAST(SUBSTRING(REST FROM POSITION('|', REST) + 1) AS VARCHAR(421))
            FROM PAT WHERE POSITION('|', REST) > 0),
        A AS (
          SELECT DISTINCT T.MA_HIEU AS TK,
                 IIF(T.NH_DT = :G, 1, IIF(T.NH_KM = :G, 2, IIF(T.NH_CTK = :G, 3, 0))) AS K
            FROM DMTK T JOIN PAT ON PAT.P > ''
            WHERE T.NAM = :PNAM
              AND ((:PLOAISL = 3 AND T.MA_HIEU STARTING WITH PAT.P)
                OR (:PLOAISL IS DISTINCT FROM 3 AND T.MA_HIEU LIKE PAT.P)))
      SELECT D.MA_CLK, DECODE(A.K, 1, D.MA_NO1, 2, D.MA_NO2, 3, D.MA_NO3), SUM(D.TIEN)
        FROM (SELECT TK, K FROM A GROUP BY TK, K) A
        JOIN CTKT_D D ON D.NAM = :PNAM AND D.TK_NO = A.TK
        JOIN CTKT_H H ON H.STT_REC = D.STT_REC
        WHERE H.NGAY_HT BETWEEN :PNGAY1 AND :PNGAY2
          AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2) AND (:PMA_CLK IS NULL OR D.MA_CLK = :PMA_CLK)
          AND (:PMA_CTMT IS NULL OR D.MA_CTMT = :PMA_CTMT) AND (:PMA_DV IS NULL OR D.MA_DV = :PMA_DV)
          AND (:PMA_NV IS NULL OR D.MA_NV = :PMA_NV) AND (:PMA_SO1 IS NULL OR D.MA_NO1 = :PMA_SO1)
          AND (:PMA_SO2 IS NULL OR D.MA_NO2 = :PMA_SO2) AND (:PMA_SO3 IS NULL OR D.MA_NO3 = :PMA_SO3)
          AND (:PMA_TTE IS NULL OR D.MA_TTE = :PMA_TTE)
        GROUP BY 1, 2
        HAVING SUM(D.TIEN) <> 0
        ORDER BY 1, 2
        INTO :MA_CLK, :TIEU_MUC, :NO_TIEN
    DO
    BEGIN
      SELECT KHOAN, MUC FROM PMUCLUC(:PNAM, :G, :MA_CLK, :TIEU_MUC) INTO :KHOAN, :MUC;
      NOI_DUNG = NULL;
      SELECT TEN_HIEU FROM DM WHERE NAM = :PNAM AND STT_NH = :G AND MA_HIEU = :TIEU_MUC INTO :NOI_DUNG;
      SUSPEND;
    END
END^
SET TERM ;^
