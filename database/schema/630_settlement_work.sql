-- Work tables of the settlement reports and of the report-line evaluator PMF021. Global temporary
-- per transaction, as the books' (610_book_work.sql): each procedure empties its own first.

-- Raised by PMF021 for a line it cannot evaluate; the message names the report, line and term.
CREATE EXCEPTION E_MF021 'Công thức báo cáo không hợp lệ';

-- PMF021: the journal up to the period's end in one grouped pass: per pair of accounts, closing
-- voucher or not (KC), before or in the period (B), restored estimate or not (R), and the group
-- columns the call needs (detail codes per side: ..N debit, ..C credit; DT the code of the chosen
-- group on each side).
CREATE GLOBAL TEMPORARY TABLE TMPMF021J (
  TKN VARCHAR(8), TKC VARCHAR(8), KC SMALLINT, B SMALLINT, R SMALLINT,
  DV VARCHAR(20), CLK VARCHAR(20), CTMT VARCHAR(20), NV VARCHAR(20),
  SN1 VARCHAR(20), SN2 VARCHAR(20), SN3 VARCHAR(20), DTN VARCHAR(20),
  SC1 VARCHAR(20), SC2 VARCHAR(20), SC3 VARCHAR(20), DTC VARCHAR(20),
  TIEN NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- PMF021: balances per account and group: at 01/01 (D0), at the period's start (D1), at its end
-- (D2), debit positive; SIDE the account's side in the chart.
CREATE GLOBAL TEMPORARY TABLE TMPMF021B (
  TK VARCHAR(8), SIDE CHAR(1),
  DV VARCHAR(20), CLK VARCHAR(20), CTMT VARCHAR(20), NV VARCHAR(20),
  S1 VARCHAR(20), S2 VARCHAR(20), S3 VARCHAR(20), DT VARCHAR(20),
  D0 NUMERIC(18,4), D1 NUMERIC(18,4), D2 NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- PMF021: estimates per account, kind and group (kind 3 positive).
CREATE GLOBAL TEMPORARY TABLE TMPMF021E (
  TK VARCHAR(8), LOAI_DT VARCHAR(1),
  DV VARCHAR(20), CLK VARCHAR(20), CTMT VARCHAR(20), NV VARCHAR(20),
  S1 VARCHAR(20), S2 VARCHAR(20), DT VARCHAR(20),
  TIEN NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- PMF021: the prefixes of the term being evaluated (K 'T' account, 'U' counter-account kept,
-- 'X' counter-account excluded, 'D' code of the DT filter).
CREATE GLOBAL TEMPORARY TABLE TMPMF021P (
  K CHAR(1), P VARCHAR(20)
) ON COMMIT DELETE ROWS;

-- PMF021: each line's value per group, and the lines with their state (DONE 1 once evaluated).
CREATE GLOBAL TEMPORARY TABLE TMPMF021V (
  MA_COT VARCHAR(20),
  DV VARCHAR(20), CLK VARCHAR(20), CTMT VARCHAR(20), NV VARCHAR(20),
  S1 VARCHAR(20), S2 VARCHAR(20), S3 VARCHAR(20), DT VARCHAR(20),
  TIEN NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
CREATE INDEX IX_TMPMF021V ON TMPMF021V (MA_COT);

CREATE GLOBAL TEMPORARY TABLE TMPMF021L (
  MA_COT VARCHAR(20), CONGTHUC VARCHAR(360), DONE SMALLINT
) ON COMMIT DELETE ROWS;

-- PMF021: the references of a formula line (S the sign).
CREATE GLOBAL TEMPORARY TABLE TMPMF021F (
  MA_COT VARCHAR(20), REF VARCHAR(20), S SMALLINT
) ON COMMIT DELETE ROWS;

-- PF021A4: the period and cumulative amounts per item, with the item's path.
CREATE GLOBAL TEMPORARY TABLE TMPF021A4 (
  NHOM VARCHAR(20), TIEU_NHOM VARCHAR(20), MUC VARCHAR(20), TIEU_MUC VARCHAR(20),
  SO_PS NUMERIC(18,4), SO_LK NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
