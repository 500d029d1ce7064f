-- Staging tables of the import from the older dBASE program. Each holds the columns of the table it
-- feeds, read from that table's definition below, so the two cannot drift apart: the year and the
-- generated keys left out (the year comes from the import, keys from G_ID), all nullable, texts as
-- wide as a dBASE text field; the old voucher files all go into IMP_CTK (header and line columns).
-- IMP_FILE and IMP_REC name the source file and its record, so a row that cannot be placed is
-- reported where the user can find it. CT_ID of the estimate tables is the older program's link
-- between a header and its lines. The rows stay until the next import empties the tables.

CREATE EXCEPTION E_IMP 'Không nhận được dữ liệu';

SET TERM ^;
EXECUTE BLOCK AS
  -- T gets the columns of the tables in SRC (a comma list; a name met twice is taken once) except
  -- NAM and those in SKIP, then EXTRA (column definitions of its own) and the source columns.
  DECLARE PROCEDURE STAGE (T VARCHAR(31), SRC VARCHAR(100), SKIP VARCHAR(300), EXTRA VARCHAR(300))
  AS
    DECLARE COLS VARCHAR(8000) = '';
    DECLARE SEEN VARCHAR(4000) = ',NAM,';
    DECLARE C VARCHAR(31);
    DECLARE TY SMALLINT;
    DECLARE SUB SMALLINT;
    DECLARE PREC SMALLINT;
    DECLARE SCALE SMALLINT;
    DECLARE DEF VARCHAR(60);
  BEGIN
    SEEN = SEEN || REPLACE(SKIP, ' ', '') || ',';
    FOR SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0),
               COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$FIELD_SCALE, 0)
        FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
        WHERE POSITION(',' || TRIM(RF.RDB$RELATION_NAME) || ',' IN ',' || :SRC || ',') > 0
        ORDER BY POSITION(',' || TRIM(RF.RDB$RELATION_NAME) || ',' IN ',' || :SRC || ','), RF.RDB$FIELD_POSITION
        INTO :C, :TY, :SUB, :PREC, :SCALE DO
    BEGIN
      IF (POSITION(',' || C || ',' IN SEEN) = 0) THEN
      BEGIN
        SEEN = SEEN || C || ',';
        IF (TY IN (14, 37)) THEN
          DEF = 'VARCHAR(254)';
        ELSE IF (TY IN (7, 8, 16) AND SCALE < 0) THEN
          DEF = IIF(SUB = 2, 'DECIMAL(', 'NUMERIC(') || PREC || ',' || (-SCALE) || ')';
        ELSE
          DEF = DECODE(TY, 7, 'SMALLINT', 8, 'INTEGER', 16, 'BIGINT', 10, 'FLOAT', 27, 'DOUBLE PRECISION',
                       12, 'DATE', 13, 'TIME', 35, 'TIMESTAMP', 23, 'BOOLEAN', 261, 'BLOB SUB_TYPE ' || SUB);
        IF (DEF IS NULL) THEN
          EXCEPTION E_IMP 'Kiểu cột không nhận được: ' || SRC || '.' || C;
        COLS = COLS || '"' || C || '" ' || DEF || ', ';
      END
    END
    IF (COLS = '') THEN
      EXCEPTION E_IMP 'Không có bảng ' || SRC;
    EXECUTE STATEMENT 'CREATE TABLE ' || T || ' (' || COLS || IIF(EXTRA = '', '', EXTRA || ', ')
                      || 'IMP_FILE VARCHAR(40) NOT NULL, IMP_REC INTEGER NOT NULL, CONSTRAINT PK_' || T
                      || ' PRIMARY KEY (IMP_FILE, IMP_REC))';
  END
BEGIN
  EXECUTE PROCEDURE STAGE('IMP_DMNH', 'DMNH', '', '');
  EXECUTE PROCEDURE STAGE('IMP_DMTK', 'DMTK', '', '');
  -- the fields the older program's code catalogue has; NAM_SX, NAM_SD and TL_HM have no place in DM
  -- and stay here
  EXECUTE PROCEDURE STAGE('IMP_DM', 'DM', 'STT_NH1, MUC_OLD, MSNS, SAP_XEP, TEN_DV, KHONG_SD',
                          'NAM_SX SMALLINT, NAM_SD SMALLINT, TL_HM DOUBLE PRECISION');
  EXECUTE PROCEDURE STAGE('IMP_DMCTGS', 'DMCTGS', '', '');
  EXECUTE PROCEDURE STAGE('IMP_DMCT', 'DMCT', '', '');
  EXECUTE PROCEDURE STAGE('IMP_SYSVAR', 'SYSVAR', '', '');
  EXECUTE PROCEDURE STAGE('IMP_DMDTTT', 'DMDTTT', '', '');
  EXECUTE PROCEDURE STAGE('IMP_NTNN', 'NTNN', '', '');
  EXECUTE PROCEDURE STAGE('IMP_DK008', 'DK008', '', '');
  EXECUTE PROCEDURE STAGE('IMP_DMKC', 'DMKC', '', '');
  EXECUTE PROCEDURE STAGE('IMP_DMKC2', 'DMKC2', '', '');
  -- voucher lines of every old voucher file: the header's columns repeated on each line
  EXECUTE PROCEDURE STAGE('IMP_CTK', 'CTKT_H,CTKT_D', 'STT_REC, LASTEDIT, STT_REC0, REC0_CKC', '');
  EXECUTE PROCEDURE STAGE('IMP_CDTK', 'CDTK', 'ID, NAM_KC', '');
  EXECUTE PROCEDURE STAGE('IMP_DUKP', 'DUKP', 'ID, NAM_KC', '');
  EXECUTE PROCEDURE STAGE('IMP_DUTU', 'DUTU', 'ID, NAM_KC', '');
  -- the older program's estimates by chapter-type-item: headers and their quarter lines, which
  -- become one DTKP3 row per header
  EXECUTE PROCEDURE STAGE('IMP_DTKP1_H', 'DTKP3', 'QUI1, QUI2, QUI3, QUI4', '');
  EXECUTE PROCEDURE STAGE('IMP_DTKP1_D', 'DTKP1_D', 'ID', '');
  EXECUTE PROCEDURE STAGE('IMP_DTKP2_H', 'DTKP2_H', '', '');
  EXECUTE PROCEDURE STAGE('IMP_DTKP2_D', 'DTKP2_D', 'ID', '');
END^
SET TERM ;^
COMMIT;

CREATE INDEX IX_IMP_DTKP1_D_CT ON IMP_DTKP1_D (CT_ID);
CREATE INDEX IX_IMP_DTKP2_D_CT ON IMP_DTKP2_D (CT_ID);
