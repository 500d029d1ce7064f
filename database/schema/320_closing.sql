-- Period lock and the runs that write or change many vouchers at once (closing entries, year-end
-- carry-over, the automatic off-balance entries, budget recording).
--
-- A voucher is locked when CTKT_H.KHOACT = 1 (set by PKHOACT). The latest locked posting date of a
-- year bounds every posting of that year: nothing may be saved or generated on or before it
-- (PNGAYKHOA, PCHECKKHOA, read from CTKT_KHOA).
--
-- Each run kind of a year has a guard row in KC_GUARD that the run takes first (PKCGUARD) and
-- holds until its transaction ends, so the same run started on two workstations is serialised:
-- the second is refused and writes nothing.

CREATE EXCEPTION E_KHOA_SO 'Đã khóa sổ';
CREATE EXCEPTION E_DANG_THUC_HIEN 'Đang có người khác thực hiện, hãy thực hiện lại sau';

CREATE TABLE KC_GUARD (
  NAM        INTEGER NOT NULL,
  LOAI       VARCHAR(20) NOT NULL,
  NGAY_CHAY  TIMESTAMP,
  CONSTRAINT PK_KC_GUARD PRIMARY KEY (NAM, LOAI)
);

-- The locked vouchers of each year by posting date: a row for each date holding at least one
-- voucher with KHOACT = 1, SO their number, or NULL when a range lock left the date uncounted (it is
-- counted from the vouchers the first time one of them leaves it). The latest locked date, read at
-- every save and run, is then one short index read however many vouchers a lock or unlock has just
-- rewritten. Kept by the trigger CTKT_H_KHOA on every insert, change and delete of a voucher, and by
-- PKHOACT for a whole range at once. It is derived: its year column is not called NAM, so the
-- one-year backup (which copies the tables with a NAM column) leaves it out, and the trigger
-- rebuilds it as the vouchers are copied back.
CREATE TABLE CTKT_KHOA (
  NAM_KHOA   INTEGER NOT NULL,
  NGAY_HT    DATE NOT NULL,
  SO         INTEGER,
  CONSTRAINT PK_CTKT_KHOA PRIMARY KEY (NAM_KHOA, NGAY_HT)
);
CREATE DESCENDING INDEX IX_CTKT_KHOA ON CTKT_KHOA (NAM_KHOA, NGAY_HT);

-- A voucher counts when KHOACT = 1 and it has a posting date. PKHOACT sets the context variable
-- PKHOACT while it rewrites a range and then rewrites that range's rows itself.
SET TERM ^;
CREATE TRIGGER CTKT_H_KHOA FOR CTKT_H ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'PKHOACT') IS NOT NULL) THEN EXIT;
  IF (NOT INSERTING) THEN
    IF (OLD.KHOACT = 1 AND OLD.NGAY_HT IS NOT NULL) THEN
      IF (DELETING OR NEW.KHOACT IS DISTINCT FROM 1 OR NEW.NGAY_HT IS DISTINCT FROM OLD.NGAY_HT
          OR NEW.NAM IS DISTINCT FROM OLD.NAM) THEN
      BEGIN
        -- an uncounted date is counted now; this voucher no longer counts there
        UPDATE CTKT_KHOA SET SO = 1 + (SELECT COUNT(*) FROM CTKT_H H
                                       WHERE H.NAM = OLD.NAM AND H.NGAY_HT = OLD.NGAY_HT AND H.KHOACT = 1)
          WHERE NAM_KHOA = OLD.NAM AND NGAY_HT = OLD.NGAY_HT AND SO IS NULL;
        DELETE FROM CTKT_KHOA WHERE NAM_KHOA = OLD.NAM AND NGAY_HT = OLD.NGAY_HT AND SO <= 1;
        IF (ROW_COUNT = 0) THEN
          UPDATE CTKT_KHOA SET SO = SO - 1 WHERE NAM_KHOA = OLD.NAM AND NGAY_HT = OLD.NGAY_HT;
      END
  IF (NOT DELETING) THEN
    IF (NEW.KHOACT = 1 AND NEW.NGAY_HT IS NOT NULL) THEN
      IF (INSERTING OR OLD.KHOACT IS DISTINCT FROM 1 OR OLD.NGAY_HT IS DISTINCT FROM NEW.NGAY_HT
          OR OLD.NAM IS DISTINCT FROM NEW.NAM) THEN
      BEGIN
        -- an uncounted date stays so (NULL + 1)
        UPDATE CTKT_KHOA SET SO = SO + 1 WHERE NAM_KHOA = NEW.NAM AND NGAY_HT = NEW.NGAY_HT;
        IF (ROW_COUNT = 0) THEN
          INSERT INTO CTKT_KHOA (NAM_KHOA, NGAY_HT, SO) VALUES (NEW.NAM, NEW.NGAY_HT, 1);
      END
END^
SET TERM ;^
-- The vouchers a run generated, by marker (the closing runs replace their own).
CREATE INDEX IX_CTKT_H_RECOLD ON CTKT_H (NAM, RECOLD, NGAY_HT);

-- Closing runs: the balance DU (debit minus credit) of every account the templates close, per
-- combination of codes, read once from the balance engine and kept up to date with the run's own
-- entries, and TIEN what the run has closed from it so far, so the later templates of that account
-- share the same base. Private to the transaction.
CREATE GLOBAL TEMPORARY TABLE TMPKC (
  TK         VARCHAR(8),
  MA_SO1     VARCHAR(20),
  MA_SO2     VARCHAR(20),
  MA_SO3     VARCHAR(20),
  MA_DV      VARCHAR(20),
  MA_CLK     VARCHAR(20),
  MA_CTMT    VARCHAR(20),
  MA_NV      VARCHAR(20),
  DU         NUMERIC(18,4),
  TIEN       NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
CREATE INDEX IX_TMPKC_TK ON TMPKC (TK);

CREATE EXCEPTION E_THANG 'Tháng không hợp lệ';

-- The shares of each account that one closing run has taken so far. Private to the transaction.
CREATE GLOBAL TEMPORARY TABLE TMPKCTY (
  TK         VARCHAR(8),
  TY_LE      NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
