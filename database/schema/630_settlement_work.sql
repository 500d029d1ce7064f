-- Work tables of the settlement reports and of the report-line evaluator PMF021. Global temporary
-- per transaction, as the books' (610_book_work.sql): each procedure empties its own first.

-- Raised by PMF021 for a line it cannot evaluate; the message names the report, line and term.
CREATE EXCEPTION E_MF021 'Công thức báo cáo không hợp lệ';

-- PMF021: the journal up to the period's end in one grouped pass: per pair of accounts, closing
-- voucher or not (KC), before or in the period (B), restored estimate or not (R), and the group
-- columns the call needs (detail codes per side: ..N debit, ..C credit; DT the code of the chosen
-- group on each side). B: 0 dated before 01/01, 1 before the period, 2 in it. S 'N': lines read by
-- their debit account, the debit side's codes filled; 'C' by their credit account.
CREATE GLOBAL TEMPORARY TABLE TMPMF021J (
  TKN VARCHAR(8), TKC VARCHAR(8), KC SMALLINT, B SMALLINT, R SMALLINT,
  DV VARCHAR(20), CLK VARCHAR(20), CTMT VARCHAR(20), NV VARCHAR(20),
  SN1 VARCHAR(20), SN2 VARCHAR(20), SN3 VARCHAR(20), DTN VARCHAR(20),
  SC1 VARCHAR(20), SC2 VARCHAR(20), SC3 VARCHAR(20), DTC VARCHAR(20),
  TIEN NUMERIC(18,4), S CHAR(1)
) ON COMMIT DELETE ROWS;

-- PMF021: balances per account and group: at 01/01 (D0), at the period's start (D1), at its end
-- (D2), debit positive; DY at 01/01 with the year's lines dated before it (the start of a run from
-- 01/01); SIDE the account's side in the chart.
CREATE GLOBAL TEMPORARY TABLE TMPMF021B (
  TK VARCHAR(8), SIDE CHAR(1),
  DV VARCHAR(20), CLK VARCHAR(20), CTMT VARCHAR(20), NV VARCHAR(20),
  S1 VARCHAR(20), S2 VARCHAR(20), S3 VARCHAR(20), DT VARCHAR(20),
  D0 NUMERIC(18,4), D1 NUMERIC(18,4), D2 NUMERIC(18,4), DY NUMERIC(18,4)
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

-- PMF021: each line's value per group (TL from 01/01 when asked), and the lines with their state
-- (DONE 1 once evaluated; NEED 1 evaluated, W 1 returned, X 1 its formula's lines marked).
CREATE GLOBAL TEMPORARY TABLE TMPMF021V (
  MA_COT VARCHAR(20),
  DV VARCHAR(20), CLK VARCHAR(20), CTMT VARCHAR(20), NV VARCHAR(20),
  S1 VARCHAR(20), S2 VARCHAR(20), S3 VARCHAR(20), DT VARCHAR(20),
  TIEN NUMERIC(18,4), TL NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
CREATE INDEX IX_TMPMF021V ON TMPMF021V (MA_COT);

CREATE GLOBAL TEMPORARY TABLE TMPMF021L (
  MA_COT VARCHAR(20), CONGTHUC VARCHAR(360), DONE SMALLINT, NEED SMALLINT, W SMALLINT, X SMALLINT
) ON COMMIT DELETE ROWS;

-- PMF021: the account prefixes the evaluated lines measure, K 'J' on the journal and balances, 'E'
-- on the estimates.
CREATE GLOBAL TEMPORARY TABLE TMPMF021K (
  K CHAR(1), P VARCHAR(20)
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

-- PF0271, PF0272: the fee report's twelve lines per revenue-item path.
CREATE GLOBAL TEMPORARY TABLE TMPF0271 (
  NHOM VARCHAR(20), TIEU_NHOM VARCHAR(20), MUC VARCHAR(20), TIEU_MUC VARCHAR(20), TIET VARCHAR(20),
  COT01 NUMERIC(18,4), COT02 NUMERIC(18,4), COT03 NUMERIC(18,4), COT04 NUMERIC(18,4),
  COT05 NUMERIC(18,4), COT06 NUMERIC(18,4), COT07 NUMERIC(18,4), COT08 NUMERIC(18,4),
  COT09 NUMERIC(18,4), COT10 NUMERIC(18,4), COT11 NUMERIC(18,4), COT12 NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- PF022: the project settlement's lines per type and sub-section: SO_PS the period, SO_LK from
-- 01/01, SO_LK0 since the project's start (01/01 figures carried from earlier years added).
CREATE GLOBAL TEMPORARY TABLE TMPF022 (
  MA_COT VARCHAR(20), LOAI VARCHAR(3), KHOAN VARCHAR(3),
  SO_PS NUMERIC(18,4), SO_LK NUMERIC(18,4), SO_LK0 NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- PF0231: estimates, allotments, cancellations, drawings and commitments of the year per funding
-- source, sub-section, programme, item and sub-item. PS_ the period, LK_ from 01/01 to its end.
CREATE GLOBAL TEMPORARY TABLE TMPF0231 (
  MA_NV VARCHAR(20), KHOAN VARCHAR(3), MA_CTMT VARCHAR(20), MUC VARCHAR(20), TIEU_MUC VARCHAR(20),
  DU_TOAN0 NUMERIC(18,4), DU_TOAN1 NUMERIC(18,4), GIAO_DN NUMERIC(18,4), GIAO_DNLK NUMERIC(18,4),
  PS_BS NUMERIC(18,4), LK_BS NUMERIC(18,4), PS_DT NUMERIC(18,4), DU_TOAN NUMERIC(18,4),
  PS_HUY NUMERIC(18,4), LK_HUY NUMERIC(18,4), DSD_CANAM NUMERIC(18,4), DSD_TRONGKY NUMERIC(18,4),
  PS_RUT NUMERIC(18,4), LK_RUT NUMERIC(18,4), PS_AM NUMERIC(18,4), LK_AM NUMERIC(18,4),
  SO_CKC NUMERIC(18,4), PS_CKC NUMERIC(18,4), RUT_CKC NUMERIC(18,4), DU_CKC NUMERIC(18,4),
  DT_GL NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
