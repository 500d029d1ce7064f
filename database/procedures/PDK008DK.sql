-- PDK008DK: returns nothing. Posts the 008/009 entries for the ticked candidates (CHECKDK 1) of run
-- PIDRD in TMPDK0082, then removes the run's candidates. Per source voucher one D08 voucher (the next
-- number, the source's dates and description, RECOLD the source's key); per ticked line, read again
-- from the journal, one single-sided line crediting TK_HM: a drawing its amount (a negative one, a
-- correction, DIEU_CHINH 'C'), money paid back its amount negated (DIEU_CHINH 'K'); with the line's
-- chapter-type-item, unit, programme and funding nature, and each detail of TK_HM taking the source
-- side's code of the same group. A line gone from the journal is skipped; a source voucher in the
-- locked period is refused. Takes the year's guard 'PDK008' of the 008/009 run (DEL008 takes it too).
-- Numbers and keys follow the list's order; a large run reads the journal in key order, a quarter at a
-- time.
SET TERM ^;
CREATE OR ALTER PROCEDURE PDK008DK (PIDRD VARCHAR(20))
AS
DECLARE VARIABLE NAM INTEGER;
DECLARE VARIABLE LNAM INTEGER;
DECLARE VARIABLE SO BIGINT;
DECLARE VARIABLE KHOA DATE;
DECLARE VARIABLE BASE BIGINT;
DECLARE VARIABLE N BIGINT;
DECLARE VARIABLE KEYS BIGINT;
DECLARE VARIABLE RN BIGINT;
DECLARE VARIABLE CV BIGINT;
DECLARE VARIABLE LCV BIGINT;
DECLARE VARIABLE KNAM INTEGER;
DECLARE VARIABLE KNGAY DATE;
DECLARE VARIABLE RS BIGINT;
DECLARE VARIABLE VN BIGINT;
DECLARE VARIABLE REC BIGINT;
DECLARE VARIABLE REC0 BIGINT;
DECLARE VARIABLE KEYED SMALLINT;
DECLARE VARIABLE NEWV SMALLINT;
DECLARE VARIABLE H BIGINT;
DECLARE VARIABLE K BIGINT;
DECLARE VARIABLE VSO BIGINT;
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
-- The ticked lines still in the journal (looked up in key order), ranked in one pass in the list's
-- order: the source vouchers by date and number, each one's lines together. RN is a line's place; a
-- voucher starts where the source voucher or the year changes, CV counts them, RS is the place of its
-- first line and VN its place in its year (a year's count kept aside while another year's lines come).
-- QUY is the quarter of the list's date. Last a row of no line with N, the keys the run takes.
DECLARE PROCEDURE LISTED (PIDRD VARCHAR(20))
RETURNS (REC BIGINT, REC0 BIGINT, TKHM VARCHAR(8), NAM INTEGER,
         QUY INTEGER, RN BIGINT, CV BIGINT, RS BIGINT, VN BIGINT, N BIGINT)
AS
DECLARE VARIABLE LREC BIGINT;
DECLARE VARIABLE LNAM INTEGER;
BEGIN
  RN = 0;
  CV = 0;
  FOR SELECT T.REC, T.REC0, T.TKHM, L.NAM,
             EXTRACT(YEAR FROM T.NGAY_CT) * 4 + (EXTRACT(MONTH FROM T.NGAY_CT) - 1) / 3
        FROM (SELECT Q.STT_RECOLD AS REC, Q.STT_REC0OLD AS REC0, Q.TK_HM AS TKHM, Q.NGAY_CT, Q.SO_CT
                FROM TMPDK0082 Q
                WHERE Q.IDRANDOM = :PIDRD AND Q.CHECKDK = 1 AND Q.TK_HM IS NOT NULL
                ORDER BY Q.IDRANDOM, Q.STT_REC0OLD) T
          JOIN CTKT_D L ON L.STT_REC0 = T.REC0 AND L.STT_REC = T.REC
        ORDER BY T.NGAY_CT, T.SO_CT, T.REC, T.REC0
        INTO :REC, :REC0, :TKHM, :NAM, :QUY
  DO
  BEGIN
    RN = RN + 1;
    IF (REC IS DISTINCT FROM LREC OR NAM IS DISTINCT FROM LNAM) THEN
    BEGIN
      IF (NAM IS DISTINCT FROM LNAM) THEN
      BEGIN
        IF (LNAM IS NOT NULL) THEN
          RDB$SET_CONTEXT('USER_TRANSACTION', 'PDK008DK ' || LNAM, VN);
        VN = COALESCE(CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'PDK008DK ' || NAM) AS BIGINT), 0);
      END
      LREC = REC;
      LNAM = NAM;
      CV = CV + 1;
      RS = RN;
      VN = VN + 1;
    END
    SUSPEND;
  END
  REC = NULL; REC0 = NULL; TKHM = NULL; NAM = NULL; QUY = NULL;
  N = RN + CV;
  SUSPEND;
END
-- A month's ticked lines in the list's order, as they are posted: its sources are few enough for the
-- cache, and ranking them first would cost more than the reads it saves.
DECLARE C_LIST CURSOR FOR (
  SELECT Q.STT_RECOLD, Q.STT_REC0OLD, Q.TK_HM
  FROM TMPDK0082 Q
  WHERE Q.IDRANDOM = :PIDRD AND Q.CHECKDK = 1 AND Q.TK_HM IS NOT NULL
  PLAN SORT (Q INDEX (PK_TMPDK0082))
  ORDER BY Q.NGAY_CT, Q.SO_CT, Q.STT_RECOLD, Q.STT_REC0OLD);
-- A large run's ranked lines by year and quarter, in key order within each (below)
DECLARE C_KEY CURSOR FOR (
  SELECT R.REC, R.REC0, R.TKHM, R.NAM, R.RN, R.CV, R.RS, R.VN, R.N
  FROM LISTED(:PIDRD) R
  ORDER BY R.NAM NULLS FIRST, R.QUY, R.REC, R.CV, R.REC0);
BEGIN
  -- Reading the journal in the list's order jumps over the tables, so a large run's ranked lines are
  -- posted by year and quarter, in key order within each: a quarter's lines share the pages of the
  -- year's, and a month's entries stay within their quarter for the run that deletes and posts the
  -- month again. A voucher gets the key it would take from G_ID at its first line and each line its
  -- own, as in a pass in the list's order, out of one block. A smaller run takes them from G_ID as it
  -- goes, in the list's order. Each source line is read again by its key and its voucher once; the
  -- estimate account's detail groups are read once per account
  SELECT COUNT(*) FROM TMPDK0082 Q WHERE Q.IDRANDOM = :PIDRD AND Q.CHECKDK = 1 AND Q.TK_HM IS NOT NULL
    INTO :N;
  -- from 100,000 listed lines (about four months of a 1,000,000-line year) the ranking pays; a session
  -- may set another bound (the tests post both ways)
  KEYED = IIF(N >= COALESCE(CAST(RDB$GET_CONTEXT('USER_SESSION', 'PDK008DK_RANKED_FROM') AS BIGINT), 100000),
              1, 0);
  IF (KEYED = 1) THEN OPEN C_KEY; ELSE OPEN C_LIST;
  WHILE (1 = 1) DO
  BEGIN
    IF (KEYED = 1) THEN
    BEGIN
      FETCH C_KEY INTO :REC, :REC0, :TKHM, :LNAM, :RN, :CV, :RS, :VN, :N;
      IF (ROW_COUNT = 0) THEN LEAVE;
      IF (REC IS NULL) THEN
      BEGIN
        KEYS = N;
        CONTINUE;
      END
    END
    ELSE
    BEGIN
      FETCH C_LIST INTO :REC, :REC0, :TKHM;
      IF (ROW_COUNT = 0) THEN LEAVE;
    END
    SELECT L.NHOM_DV, L.MA_DV, L.NHOM_CLK, L.MA_CLK, L.NHOM_CTMT, L.MA_CTMT, L.NHOM_NV, L.MA_NV, L.TIEN,
           L.NOI_DUNG, L.TK_CO, L.NHOM_NO1, L.MA_NO1, L.NHOM_CO1, L.MA_CO1, L.NHOM_NO2, L.MA_NO2, L.NHOM_CO2,
           L.MA_CO2, L.NHOM_NO3, L.MA_NO3, L.NHOM_CO3, L.MA_CO3, L.NAM
      FROM CTKT_D L
      WHERE L.STT_REC0 = :REC0 AND L.STT_REC = :REC
      INTO :NDV, :DV, :NCLK, :CLK, :NCTMT, :CTMT, :NNV, :NV,
           :TIEN, :ND, :TKCO, :NN1, :MN1, :NC1, :MC1, :NN2, :MN2, :NC2, :MC2, :NN3, :MN3, :NC3, :MC3, :LNAM;
    -- gone from the journal (since it was ranked: its key stays unused)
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
      -- the ranking's count kept aside for this year is not needed again
      RDB$SET_CONTEXT('USER_TRANSACTION', 'PDK008DK ' || NAM, NULL);
      LREC = NULL;
      LCV = NULL;
      LTKHM = NULL;
    END
    IF (TKHM IS DISTINCT FROM LTKHM) THEN
    BEGIN
      LTKHM = TKHM;
      HG1 = NULL; HG2 = NULL; HG3 = NULL;
      SELECT M.NH_DT, M.NH_KM, M.NH_CTK FROM DMTK M WHERE M.NAM = :NAM AND M.MA_HIEU = :TKHM
        INTO :HG1, :HG2, :HG3;
    END
    NEWV = 0;
    IF (REC IS DISTINCT FROM LREC) THEN
    BEGIN
      LREC = REC;
      NEWV = 1 - KEYED;
      SELECT S.NGAY_CT, S.NGAY_HT, S.DIEN_GIAI FROM CTKT_H S WHERE S.STT_REC = :REC
        INTO :SNGAY_CT, :SNGAY_HT, :SDG;
      -- a source voucher in the locked period refuses the run, undoing what it wrote; the refusal
      -- names the lock of the first such line's year in the list's order
      IF (KHOA IS NOT NULL AND SNGAY_HT <= KHOA) THEN
      BEGIN
        FOR SELECT FIRST 1 L.NAM, S.NGAY_HT
              FROM TMPDK0082 Q JOIN CTKT_D L ON L.STT_REC0 = Q.STT_REC0OLD AND L.STT_REC = Q.STT_RECOLD
                JOIN CTKT_H S ON S.STT_REC = Q.STT_RECOLD
              WHERE Q.IDRANDOM = :PIDRD AND Q.CHECKDK = 1 AND Q.TK_HM IS NOT NULL
                AND S.NGAY_HT <= (SELECT MAX(K.NGAY_HT) FROM CTKT_KHOA K WHERE K.NAM_KHOA = L.NAM)
              ORDER BY Q.NGAY_CT, Q.SO_CT, Q.STT_RECOLD, Q.STT_REC0OLD
              INTO :KNAM, :KNGAY
        DO
          EXECUTE PROCEDURE PCHECKKHOA(:KNAM, :KNGAY);
        EXECUTE PROCEDURE PCHECKKHOA(:NAM, :SNGAY_HT);
      END
    END
    IF (KEYED = 1) THEN
    BEGIN
      IF (CV IS DISTINCT FROM LCV) THEN
      BEGIN
        -- the block is drawn at the first voucher, so a run refused at its first one takes no keys
        IF (BASE IS NULL) THEN
          BASE = GEN_ID(G_ID, KEYS) - KEYS;
        LCV = CV;
        NEWV = 1;
        H = BASE + RS + CV - 1;
        VSO = SO + VN;
      END
      K = BASE + RN + CV;
    END
    ELSE IF (NEWV = 1) THEN
    BEGIN
      SO = SO + 1;
      VSO = SO;
      H = NEXT VALUE FOR G_ID;
    END
    IF (NEWV = 1) THEN
      INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI, RECOLD, LASTEDIT)
        VALUES (:H, :NAM, 0, 'D08', :VSO, :SNGAY_CT, :SNGAY_HT, :SDG, :REC, CURRENT_TIMESTAMP);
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
    IF (KEYED = 0) THEN K = NEXT VALUE FOR G_ID;
    INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_DV, MA_DV, NHOM_CLK, MA_CLK, TK_CO, NHOM_CO1, MA_CO1,
                        NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN, NHOM_CTMT, MA_CTMT, NHOM_NV, MA_NV, DIEU_CHINH,
                        NOI_DUNG)
      VALUES (:NAM, :H, :K, :NDV, :DV, :NCLK, :CLK, :TKHM,
              IIF(:C1 IS NULL, NULL, :HG1), :C1, IIF(:C2 IS NULL, NULL, :HG2), :C2,
              IIF(:C3 IS NULL, NULL, :HG3), :C3,
              IIF(:TRA = 1, -:TIEN, :TIEN), :NCTMT, :CTMT, :NNV, :NV, IIF(:TRA = 0 AND :TIEN < 0, 'C', 'K'), :ND);
  END
  IF (KEYED = 1) THEN CLOSE C_KEY; ELSE CLOSE C_LIST;
  DELETE FROM TMPDK0082 WHERE IDRANDOM = :PIDRD;
END^
SET TERM ;^
