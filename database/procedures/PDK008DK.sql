-- PDK008DK: returns nothing. Posts the 008/009 entries for the ticked candidates (CHECKDK 1) of run
-- PIDRD in TMPDK0082, then removes the run's candidates. Per source voucher one D08 voucher (the next
-- number, the source's dates and description, RECOLD the source's key); per ticked line, read again
-- from the journal, one single-sided line crediting TK_HM: a drawing its amount (a negative one, a
-- correction, DIEU_CHINH 'C'), money paid back its amount negated (DIEU_CHINH 'K'); with the line's
-- chapter-type-item, unit, programme and funding nature, and each detail of TK_HM taking the source
-- side's code of the same group. A line gone from the journal is skipped; a source voucher in the
-- locked period is refused. Takes the year's guard 'PDK008' of the 008/009 run (DEL008 takes it too).
-- The vouchers and their lines are written by one insert each.
SET TERM ^;
CREATE OR ALTER PROCEDURE PDK008DK (PIDRD VARCHAR(20))
AS
DECLARE VARIABLE NAM INTEGER;
DECLARE VARIABLE SO BIGINT;
DECLARE VARIABLE KHOA DATE;
DECLARE VARIABLE D DATE;
DECLARE VARIABLE K0 BIGINT;
BEGIN
  -- the years of the run's ticked lines still in the journal (one: the candidates come from one year)
  FOR SELECT DISTINCT L.NAM FROM TMPDK0082 T JOIN CTKT_D L ON L.STT_REC0 = T.STT_REC0OLD AND L.STT_REC = T.STT_RECOLD
      WHERE T.IDRANDOM = :PIDRD AND T.CHECKDK = 1 AND T.TK_HM IS NOT NULL
      INTO :NAM
  DO
  BEGIN
    -- the guard keeps other runs out; a source voucher in the locked period refuses the run
    EXECUTE PROCEDURE PKCGUARD(:NAM, 'PDK008');
    KHOA = NULL;
    SELECT NGAY_KHOA FROM PNGAYKHOA(:NAM) INTO :KHOA;
    IF (KHOA IS NOT NULL) THEN
    BEGIN
      SELECT MIN(H.NGAY_HT) FROM TMPDK0082 T
        JOIN CTKT_D L ON L.STT_REC0 = T.STT_REC0OLD AND L.STT_REC = T.STT_RECOLD
        JOIN CTKT_H H ON H.STT_REC = T.STT_RECOLD
        WHERE T.IDRANDOM = :PIDRD AND T.CHECKDK = 1 AND T.TK_HM IS NOT NULL AND L.NAM = :NAM
        INTO :D;
      IF (D <= KHOA) THEN
        EXECUTE PROCEDURE PCHECKKHOA(:NAM, :D);
    END
    SO = NULL;
    SELECT MAXSO_CT FROM GETMAXCT(:NAM, 'CTKT_H', 'D08') INTO :SO;
    SO = COALESCE(SO, 0);
    K0 = GEN_ID(G_ID, 0);
    -- one D08 voucher per source voucher, numbered in the order of the list, with the source's dates
    -- and description
    INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI, RECOLD, LASTEDIT)
      SELECT NEXT VALUE FOR G_ID, :NAM, 0, 'D08', :SO + ROW_NUMBER() OVER (ORDER BY V.NGAY_CT, V.SO_CT, V.STT_RECOLD),
             H.NGAY_CT, H.NGAY_HT, H.DIEN_GIAI, V.STT_RECOLD, CURRENT_TIMESTAMP
        FROM (SELECT T.STT_RECOLD, MIN(T.NGAY_CT) AS NGAY_CT, MIN(T.SO_CT) AS SO_CT FROM TMPDK0082 T
                JOIN CTKT_D L ON L.STT_REC0 = T.STT_REC0OLD AND L.STT_REC = T.STT_RECOLD
                WHERE T.IDRANDOM = :PIDRD AND T.CHECKDK = 1 AND T.TK_HM IS NOT NULL AND L.NAM = :NAM
                GROUP BY T.STT_RECOLD) V
        JOIN CTKT_H H ON H.STT_REC = V.STT_RECOLD;
    -- per ticked line, read again from the journal, one line crediting TK_HM; each detail of TK_HM
    -- takes the source side's code of the same group (the credit side of a drawing, the debit side
    -- of money paid back)
    INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_DV, MA_DV, NHOM_CLK, MA_CLK, TK_CO, NHOM_CO1, MA_CO1,
                        NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN, NHOM_CTMT, MA_CTMT, NHOM_NV, MA_NV, DIEU_CHINH,
                        NOI_DUNG)
      SELECT :NAM, N.STT_REC, NEXT VALUE FOR G_ID, Y.NHOM_DV, Y.MA_DV, Y.NHOM_CLK, Y.MA_CLK, Y.TK_HM,
             IIF(Y.C1 IS NULL, NULL, Y.HG1), Y.C1, IIF(Y.C2 IS NULL, NULL, Y.HG2), Y.C2,
             IIF(Y.C3 IS NULL, NULL, Y.HG3), Y.C3,
             IIF(Y.TRA = 1, -Y.TIEN, Y.TIEN), Y.NHOM_CTMT, Y.MA_CTMT, Y.NHOM_NV, Y.MA_NV,
             IIF(Y.TRA = 0 AND Y.TIEN < 0, 'C', 'K'), Y.NOI_DUNG
        FROM (SELECT Z.*,
                     DECODE(Z.HG1, Z.GS1, Z.MS1, Z.GS2, Z.MS2, Z.GS3, Z.MS3) AS C1,
                     DECODE(Z.HG2, Z.GS1, Z.MS1, Z.GS2, Z.MS2, Z.GS3, Z.MS3) AS C2,
                     DECODE(Z.HG3, Z.GS1, Z.MS1, Z.GS2, Z.MS2, Z.GS3, Z.MS3) AS C3
                FROM (SELECT R.*,
                             IIF(R.TRA = 1, R.NN1, R.NC1) AS GS1, IIF(R.TRA = 1, R.MN1, R.MC1) AS MS1,
                             IIF(R.TRA = 1, R.NN2, R.NC2) AS GS2, IIF(R.TRA = 1, R.MN2, R.MC2) AS MS2,
                             IIF(R.TRA = 1, R.NN3, R.NC3) AS GS3, IIF(R.TRA = 1, R.MN3, R.MC3) AS MS3
                        FROM (SELECT T.STT_RECOLD, T.STT_REC0OLD, T.NGAY_CT AS T_NGAY, T.SO_CT AS T_SO, T.TK_HM,
                                     L.NHOM_DV, L.MA_DV, L.NHOM_CLK, L.MA_CLK, L.NHOM_CTMT, L.MA_CTMT, L.NHOM_NV,
                                     L.MA_NV, L.TIEN, L.NOI_DUNG,
                                     IIF(EXISTS (SELECT 1 FROM DK008 K WHERE K.NAM = L.NAM AND K.TK_NGUON = L.TK_CO),
                                         0, 1) AS TRA,
                                     L.NHOM_NO1 AS NN1, L.MA_NO1 AS MN1, L.NHOM_NO2 AS NN2, L.MA_NO2 AS MN2,
                                     L.NHOM_NO3 AS NN3, L.MA_NO3 AS MN3, L.NHOM_CO1 AS NC1, L.MA_CO1 AS MC1,
                                     L.NHOM_CO2 AS NC2, L.MA_CO2 AS MC2, L.NHOM_CO3 AS NC3, L.MA_CO3 AS MC3,
                                     M.NH_DT AS HG1, M.NH_KM AS HG2, M.NH_CTK AS HG3
                                FROM TMPDK0082 T
                                JOIN CTKT_D L ON L.STT_REC0 = T.STT_REC0OLD AND L.STT_REC = T.STT_RECOLD
                                LEFT JOIN DMTK M ON M.NAM = L.NAM AND M.MA_HIEU = T.TK_HM
                                WHERE T.IDRANDOM = :PIDRD AND T.CHECKDK = 1 AND T.TK_HM IS NOT NULL
                                  AND L.NAM = :NAM) R) Z) Y
        JOIN CTKT_H N ON N.NAM = :NAM AND N.MA_CT = 'D08' AND N.RECOLD = CAST(Y.STT_RECOLD AS VARCHAR(20))
                     AND N.STT_REC + 0 > :K0
        ORDER BY Y.T_NGAY, Y.T_SO, Y.STT_RECOLD, Y.STT_REC0OLD;
  END
  DELETE FROM TMPDK0082 WHERE IDRANDOM = :PIDRD;
END^
SET TERM ;^
