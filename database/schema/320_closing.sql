-- Period lock and the runs that write or change many vouchers at once (closing entries, year-end
-- carry-over, the automatic off-balance entries, budget recording).
--
-- A voucher is locked when CTKT_H.KHOACT = 1 (set by PKHOACT). The latest locked posting date of a
-- year bounds every posting of that year: nothing may be saved or generated on or before it
-- (PNGAYKHOA, PCHECKKHOA).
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

-- The latest locked posting date of a year, read at every save.
CREATE DESCENDING INDEX IX_CTKT_H_KHOA ON CTKT_H (NAM, KHOACT, NGAY_HT);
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
  DU         NUMERIC(18,2),
  TIEN       NUMERIC(18,2)
) ON COMMIT DELETE ROWS;
CREATE INDEX IX_TMPKC_TK ON TMPKC (TK);

CREATE EXCEPTION E_THANG 'Tháng không hợp lệ';

-- The shares of each account that one closing run has taken so far. Private to the transaction.
CREATE GLOBAL TEMPORARY TABLE TMPKCTY (
  TK         VARCHAR(8),
  TY_LE      NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
