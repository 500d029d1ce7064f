-- PDK008DK: returns nothing. Posts the 008/009 entries for the ticked candidates (CHECKDK 1) of run
-- PIDRD in TMPDK0082, then removes the run's candidates. Per source voucher one D08 voucher (the next
-- number, the source's dates and description, RECOLD the source's key); per ticked line, read again
-- from the journal, one single-sided line crediting TK_HM: a drawing its amount (a negative one, a
-- correction, DIEU_CHINH 'C'), money paid back its amount negated (DIEU_CHINH 'K'); with the line's
-- chapter-type-item, unit, programme and funding nature, and each detail of TK_HM taking the source
-- side's code of the same group. A line gone from the journal is skipped; a source voucher in the
-- locked period is refused. Takes the year's guard 'PDK008' of the 008/009 run (DEL008 takes it too).
-- One ordered pass over the ticked lines writes each voucher and then its lines.
SET TERM ^;
CREATE OR ALTER PROCEDURE PDK008DK (PIDRD VARCHAR(20))
AS
DECLARE VARIABLE NAM INTEGER;
DECLARE VARIABLE LNAM INTEGER;
DECLARE VARIABLE SO BIGINT;
DECLARE VARIABLE KHOA DATE;
DECLARE VARIABLE H BIGINT;
DECLARE VARIABLE REC BIGINT;
DECLARE VARIABLE REC0 BIGINT;
DECLARE VARIABLE LREC BIGINT;
DECLARE VARIABLE SNGAY_CT DATE;
DECLARE VARIABLE SNGAY_HT DATE;
DECLARE VARIABLE SDG VARCHAR(360);
DECLARE VARIABLE TKHM VARCHAR(8);
DECLARE VARIABLE LTKHM VARCHAR(8);
DECLARE VARIABLE NDV VARCHAR(2);
DECLARE VARIABLE DV VARCHAR(20);
DECLARE VARIABLE NCLK VARCHAR(2);
DECLARE VARIABLE CLK VARCHAR(20);
DECLARE VARIABLE NCTMT VARCHAR(2);
DECLARE VARIABLE CTMT VARCHAR(20);
DECLARE VARIABLE NNV VARCHAR(2);
DECLARE VARIABLE NV VARCHAR(20);
DECLARE VARIABLE TIEN NUMERIC(18,4);
DECLARE VARIABLE ND VARCHAR(360);
DECLARE VARIABLE TRA SMALLINT;
DECLARE VARIABLE TKCO VARCHAR(8);
DECLARE VARIABLE SRCS VARCHAR(4000);
DECLARE VARIABLE NS INTEGER;
DECLARE VARIABLE S1 VARCHAR(8);
DECLARE VARIABLE S2 VARCHAR(8);
DECLARE VARIABLE S3 VARCHAR(8);
DECLARE VARIABLE S4 VARCHAR(8);
DECLARE VARIABLE S5 VARCHAR(8);
DECLARE VARIABLE S6 VARCHAR(8);
DECLARE VARIABLE S7 VARCHAR(8);
DECLARE VARIABLE S8 VARCHAR(8);
DECLARE VARIABLE NN1 VARCHAR(2);
DECLARE VARIABLE MN1 VARCHAR(20);
DECLARE VARIABLE NC1 VARCHAR(2);
DECLARE VARIABLE MC1 VARCHAR(20);
DECLARE VARIABLE NN2 VARCHAR(2);
DECLARE VARIABLE MN2 VARCHAR(20);
DECLARE VARIABLE NC2 VARCHAR(2);
DECLARE VARIABLE MC2 VARCHAR(20);
DECLARE VARIABLE NN3 VARCHAR(2);
DECLARE VARIABLE MN3 VARCHAR(20);
DECLARE VARIABLE NC3 VARCHAR(2);
DECLARE VARIABLE MC3 VARCHAR(20);
DECLARE VARIABLE HG1 VARCHAR(2);
DECLARE VARIABLE HG2 VARCHAR(2);
DECLARE VARIABLE HG3 VARCHAR(2);
DECLARE VARIABLE C1 VARCHAR(20);
DECLARE VARIABLE C2 VARCHAR(20);
DECLARE VARIABLE C3 VARCHAR(20);
BEGIN
  -- the ticked lines in the order of the list: a source voucher's lines together (they carry their
  -- voucher's date and number). Only the keys go through the sort, and only the list's: a run lists
  -- one year, so the year needs no place in it. Each line is then read by its key (one gone from the
  -- journal is skipped) and its voucher once, at its first line (the voucher exists while the line
  -- does); the estimate account's detail groups are read once per account
  FOR SELECT Q.STT_REC0OLD, Q.STT_RECOLD, Q.TK_HM
        FROM TMPDK0082 Q
        WHERE Q.IDRANDOM = :PIDRD AND Q.CHECKDK = 1 AND Q.TK_HM IS NOT NULL
        PLAN SORT (Q INDEX (PK_TMPDK0082))
        ORDER BY Q.NGAY_CT, Q.SO_CT, Q.STT_RECOLD, Q.STT_REC0OLD
        INTO :REC0, :REC, :TKHM
  DO
  BEGIN
    SELECT L.NAM, L.NHOM_DV, L.MA_DV, L.NHOM_CLK, L.MA_CLK, L.NHOM_CTMT, L.MA_CTMT, L.NHOM_NV, L.MA_NV, L.TIEN,
           L.NOI_DUNG, L.TK_CO, L.NHOM_NO1, L.MA_NO1, L.NHOM_CO1, L.MA_CO1, L.NHOM_NO2, L.MA_NO2, L.NHOM_CO2,
           L.MA_CO2, L.NHOM_NO3, L.MA_NO3, L.NHOM_CO3, L.MA_CO3
      FROM CTKT_D L
      WHERE L.STT_REC0 = :REC0 AND L.STT_REC = :REC
      INTO :LNAM, :NDV, :DV, :NCLK, :CLK, :NCTMT, :CTMT, :NNV, :NV,
           :TIEN, :ND, :TKCO, :NN1, :MN1, :NC1, :MC1, :NN2, :MN2, :NC2, :MC2, :NN3, :MN3, :NC3, :MC3;
    IF (ROW_COUNT = 0) THEN CONTINUE;
    IF (LNAM IS DISTINCT FROM NAM) THEN
    BEGIN
      -- a year's first line: the guard keeps other runs out; its lock date, numbering and source
      -- accounts (up to eight compared one by one, else between bars, or NULL when they do not fit,
      -- then each line looks its account up) read once
      NAM = LNAM;
      SELECT NS, S1, S2, S3, S4, S5, S6, S7, S8, SRCS FROM PDK008NGUON(:NAM)
        INTO :NS, :S1, :S2, :S3, :S4, :S5, :S6, :S7, :S8, :SRCS;
      EXECUTE PROCEDURE PKCGUARD(:NAM, 'PDK008');
      KHOA = NULL;
      SELECT NGAY_KHOA FROM PNGAYKHOA(:NAM) INTO :KHOA;
      SO = NULL;
      SELECT MAXSO_CT FROM GETMAXCT(:NAM, 'CTKT_H', 'D08') INTO :SO;
      SO = COALESCE(SO, 0);
      LREC = NULL;
      LTKHM = NULL;
    END
    IF (TKHM IS DISTINCT FROM LTKHM) THEN
    BEGIN
      LTKHM = TKHM;
      HG1 = NULL; HG2 = NULL; HG3 = NULL;
      SELECT M.NH_DT, M.NH_KM, M.NH_CTK FROM DMTK M WHERE M.NAM = :NAM AND M.MA_HIEU = :TKHM
        INTO :HG1, :HG2, :HG3;
    END
    IF (REC IS DISTINCT FROM LREC) THEN
      SELECT S.NGAY_CT, S.NGAY_HT, S.DIEN_GIAI FROM CTKT_H S WHERE S.STT_REC = :REC
        INTO :SNGAY_CT, :SNGAY_HT, :SDG;
    -- a source voucher in the locked period refuses the run, undoing what it wrote
    IF (KHOA IS NOT NULL AND SNGAY_HT <= KHOA) THEN
      EXECUTE PROCEDURE PCHECKKHOA(:NAM, :SNGAY_HT);
    IF (REC IS DISTINCT FROM LREC) THEN
    BEGIN
      LREC = REC;
      SO = SO + 1;
      H = NEXT VALUE FOR G_ID;
      INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI, RECOLD, LASTEDIT)
        VALUES (:H, :NAM, 0, 'D08', :SO, :SNGAY_CT, :SNGAY_HT, :SDG, :REC, CURRENT_TIMESTAMP);
    END
    -- a line crediting a source is a drawing, else it is money paid back
    IF (NS <= 8) THEN
      TRA = IIF(TKCO IN (S1, S2, S3, S4, S5, S6, S7, S8), 0, 1);
    ELSE IF (SRCS IS NULL) THEN
      TRA = IIF(EXISTS (SELECT 1 FROM DK008 K WHERE K.NAM = :NAM AND K.TK_NGUON = :TKCO), 0, 1);
    ELSE
      TRA = IIF(POSITION('|' || TRIM(TRAILING FROM TKCO) || '|' IN SRCS) > 0, 0, 1);
    -- each detail of TK_HM takes the source side's code of the same group: the credit side of a
    -- drawing, the debit side of money paid back
    IF (TRA = 1) THEN
    BEGIN
      C1 = DECODE(HG1, NN1, MN1, NN2, MN2, NN3, MN3);
      C2 = DECODE(HG2, NN1, MN1, NN2, MN2, NN3, MN3);
      C3 = DECODE(HG3, NN1, MN1, NN2, MN2, NN3, MN3);
    END
    ELSE
    BEGIN
      C1 = DECODE(HG1, NC1, MC1, NC2, MC2, NC3, MC3);
      C2 = DECODE(HG2, NC1, MC1, NC2, MC2, NC3, MC3);
      C3 = DECODE(HG3, NC1, MC1, NC2, MC2, NC3, MC3);
    END
    INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_DV, MA_DV, NHOM_CLK, MA_CLK, TK_CO, NHOM_CO1, MA_CO1,
                        NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN, NHOM_CTMT, MA_CTMT, NHOM_NV, MA_NV, DIEU_CHINH,
                        NOI_DUNG)
      VALUES (:NAM, :H, NEXT VALUE FOR G_ID, :NDV, :DV, :NCLK, :CLK, :TKHM, IIF(:C1 IS NULL, NULL, :HG1), :C1,
              IIF(:C2 IS NULL, NULL, :HG2), :C2, IIF(:C3 IS NULL, NULL, :HG3), :C3,
              IIF(:TRA = 1, -:TIEN, :TIEN), :NCTMT, :CTMT, :NNV, :NV, IIF(:TRA = 0 AND :TIEN < 0, 'C', 'K'), :ND);
  END
  DELETE FROM TMPDK0082 WHERE IDRANDOM = :PIDRD;
END^
SET TERM ;^
