-- Work tables of the detail, posting-voucher and cross-tab books. Each is global temporary per
-- transaction: a report fills and reads them in its own short transaction, so two users of one
-- server never see each other's rows; the procedure that fills one still empties it first.

-- Balances per object of one dimension of an account (PDUCT).
CREATE GLOBAL TEMPORARY TABLE TMPDUCT (
  MA_DT      VARCHAR(20),
  TEN_DT     VARCHAR(360),
  TEN_RG     VARCHAR(30),
  SAP_XEP    BIGINT,
  DANG_DU    CHAR(1),
  DVT        VARCHAR(6),
  DU_NO1 NUMERIC(18,4), DU_CO1 NUMERIC(18,4), DU_NO1_L NUMERIC(18,4), DU_CO1_L NUMERIC(18,4),
  DU_NO1_NT NUMERIC(18,4), DU_CO1_NT NUMERIC(18,4),
  PS_NO1 NUMERIC(18,4), PS_CO1 NUMERIC(18,4), PS_NO1_L NUMERIC(18,4), PS_CO1_L NUMERIC(18,4),
  PS_NO1_NT NUMERIC(18,4), PS_CO1_NT NUMERIC(18,4),
  PS_NO NUMERIC(18,4), PS_CO NUMERIC(18,4), PS_NO_L NUMERIC(18,4), PS_CO_L NUMERIC(18,4),
  PS_NO_NT NUMERIC(18,4), PS_CO_NT NUMERIC(18,4),
  LK_NO NUMERIC(18,4), LK_CO NUMERIC(18,4), LK_NO_L NUMERIC(18,4), LK_CO_L NUMERIC(18,4),
  LK_NO_NT NUMERIC(18,4), LK_CO_NT NUMERIC(18,4),
  DU_NO2 NUMERIC(18,4), DU_CO2 NUMERIC(18,4), DU_NO2_L NUMERIC(18,4), DU_CO2_L NUMERIC(18,4),
  DU_NO2_NT NUMERIC(18,4), DU_CO2_NT NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- Postings under their posting vouchers: one row per posting voucher, account and counter-account
-- and side (the account book by posting voucher, the journal-ledger).
CREATE GLOBAL TEMPORARY TABLE TMPNKSC (
  SO_CTGS    VARCHAR(10),
  SO_CTGSN   BIGINT,
  NGAY_CTGS  DATE,
  TEN_CTGS   VARCHAR(360),
  NOCO       CHAR(1),
  NOCO_DU    CHAR(1),
  TK         VARCHAR(8),
  TK_DU      VARCHAR(8),
  TIEN       NUMERIC(18,4),
  PS_NO      NUMERIC(18,4),
  PS_CO      NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- Spending by item of the horizontal spending book; rows without STT_REC hold the cumulative.
CREATE GLOBAL TEMPORARY TABLE TMPSOCHIHD (
  STT_REC    BIGINT,
  NGAY_CT    DATE,
  NGAY_HT    DATE,
  SO_CT      VARCHAR(10),
  SO_CTGS    VARCHAR(10),
  NOI_DUNG   VARCHAR(360),
  MA_DT      VARCHAR(20),
  PS_NO      NUMERIC(18,4),
  PS_CO      NUMERIC(18,4),
  LK_NO      NUMERIC(18,4),
  LK_CO      NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
-- The forms read the lines in voucher order and add them up per voucher and content: an index keeps
-- the wide content out of a sort (a sort holds the whole declared width, the index only the text).
CREATE INDEX IX_TMPSOCHIHD_CT ON TMPSOCHIHD (STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT);

-- Debits of the period per object (the horizontal cost book).
CREATE GLOBAL TEMPORARY TABLE TMPSOCHIPHI (
  STT_REC    BIGINT,
  NGAY_CT    DATE,
  NGAY_HT    DATE,
  SO_CT      VARCHAR(10),
  SO_CTGS    VARCHAR(10),
  NOI_DUNG   VARCHAR(360),
  MA_DT      VARCHAR(20),
  TIEN       NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
CREATE INDEX IX_TMPSOCHIPHI_CT ON TMPSOCHIPHI (STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT);

-- One side of an account from 01/01 per object (the books of the level-I unit group).
CREATE GLOBAL TEMPORARY TABLE TMPSOTGX (
  STT_REC    BIGINT,
  NGAY_CT    DATE,
  NGAY_HT    DATE,
  SO_CT      VARCHAR(10),
  SO_CTGS    VARCHAR(10),
  NOI_DUNG   VARCHAR(360),
  TK_DU      VARCHAR(8),
  MA_DT      VARCHAR(20),
  TEN_RG     VARCHAR(30),
  SAP_XEP    BIGINT,
  TIEN       NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- One figure per pair of codes of two dimensions.
CREATE GLOBAL TEMPORARY TABLE TMPSONGANG (
  MA_DONG    VARCHAR(20),
  TEN_DONG   VARCHAR(360),
  MA_COT     VARCHAR(20),
  TEN_COT    VARCHAR(360),
  TIEN       NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- The budget-estimate book (PS41). Section 1: the year's estimates on the book's account, one row per
-- item, item group or chapter-type-item, by kind and quarter (cancellations negative).
CREATE GLOBAL TEMPORARY TABLE TMPS41P1 (
  LOAI_DT    VARCHAR(1),
  MA_NV      VARCHAR(20),
  CHUONG     VARCHAR(3),
  LOAI       VARCHAR(3),
  KHOAN      VARCHAR(3),
  MUC        VARCHAR(20),
  TIEU_MUC   VARCHAR(20),
  TIET       VARCHAR(20),
  NOI_DUNG   VARCHAR(360),
  TONG       NUMERIC(18,4),
  QUI1       NUMERIC(18,4),
  QUI2       NUMERIC(18,4),
  QUI3       NUMERIC(18,4),
  QUI4       NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- Section 2: the lines drawn on the account from 01/01, odd columns the period, even ones from 01/01.
CREATE GLOBAL TEMPORARY TABLE TMPS41P2 (
  STT_REC    BIGINT,
  SO_CT      VARCHAR(10),
  SO_CTGS    VARCHAR(10),
  NGAY_CT    DATE,
  NGAY_HT    DATE,
  MA_NV      VARCHAR(20),
  CHUONG     VARCHAR(3),
  LOAI       VARCHAR(3),
  KHOAN      VARCHAR(3),
  MUC        VARCHAR(20),
  TIEU_MUC   VARCHAR(20),
  NOI_DUNG   VARCHAR(360),
  COT01 NUMERIC(18,4), COT02 NUMERIC(18,4), COT03 NUMERIC(18,4), COT04 NUMERIC(18,4),
  COT05 NUMERIC(18,4), COT06 NUMERIC(18,4), COT07 NUMERIC(18,4), COT08 NUMERIC(18,4),
  COT09 NUMERIC(18,4), COT10 NUMERIC(18,4), COT11 NUMERIC(18,4), COT12 NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- The funding-source books (PSOTDNGUONKP, the settlement reports): per chapter-type-item and item,
-- COT01 unused at 01/01, COT03/COT04 received from 01/01 / in the period, COT07/COT08 used,
-- COT09/COT10 reduced. Readers add the rows up by their codes.
CREATE GLOBAL TEMPORARY TABLE TMPSOTDNGUONKPT (
  CHUONG     VARCHAR(3),
  LOAI       VARCHAR(3),
  KHOAN      VARCHAR(3),
  MUC        VARCHAR(20),
  TIEU_MUC   VARCHAR(20),
  NOI_DUNG   VARCHAR(360),
  COT01 NUMERIC(18,4), COT03 NUMERIC(18,4), COT04 NUMERIC(18,4), COT07 NUMERIC(18,4),
  COT08 NUMERIC(18,4), COT09 NUMERIC(18,4), COT10 NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- The period's lines behind TMPSOTDNGUONKPT: received COT03, used COT07, reduced COT09.
CREATE GLOBAL TEMPORARY TABLE TMPSOTDNGUONKPCT (
  STT_REC    BIGINT,
  SO_CT      VARCHAR(10),
  NGAY_CT    DATE,
  NGAY_HT    DATE,
  SO_CTGS    VARCHAR(10),
  CHUONG     VARCHAR(3),
  LOAI       VARCHAR(3),
  KHOAN      VARCHAR(3),
  MUC        VARCHAR(20),
  TIEU_MUC   VARCHAR(20),
  NOI_DUNG   VARCHAR(360),
  COT03 NUMERIC(18,4), COT07 NUMERIC(18,4), COT09 NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- The heading (FMUC) of every item of the item group, filled by PMUC_NAP, so that the books name the
-- heading of each line as they write it instead of rewriting their rows per item.
CREATE GLOBAL TEMPORARY TABLE TMPMUC (
  TIEU_MUC   VARCHAR(20) NOT NULL,
  MUC        VARCHAR(20),
  CONSTRAINT PK_TMPMUC PRIMARY KEY (TIEU_MUC)
) ON COMMIT DELETE ROWS;

-- Treasury advances per funding source, khoản, mục and tiểu mục (PTONGTUKB): the 01/01 advance
-- DU_TU0, the advance at the period's start DU_TU1 and at its end DU_TU2, and the period (PS_) and
-- cumulative (LK_) advances drawn RUTTU, actual drawings RUTTC, advances settled TTTU and returned
-- TUNT.
CREATE GLOBAL TEMPORARY TABLE TMPTONGTUKB (
  MA_NV      VARCHAR(20),
  CHUONG     VARCHAR(3),
  LOAI       VARCHAR(3),
  KHOAN      VARCHAR(3),
  MUC        VARCHAR(20),
  TIEU_MUC   VARCHAR(20),
  DU_TU0 NUMERIC(18,4), DU_TU1 NUMERIC(18,4),
  PS_RUTTU NUMERIC(18,4), LK_RUTTU NUMERIC(18,4), PS_RUTTC NUMERIC(18,4), LK_RUTTC NUMERIC(18,4),
  PS_TTTU NUMERIC(18,4), LK_TTTU NUMERIC(18,4), PS_TUNT NUMERIC(18,4), LK_TUNT NUMERIC(18,4),
  DU_TU2 NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- The period's advance lines of the treasury advance book (PDONGTUKB), filled while PTONGTUKB adds up
-- the same lines, so PTUKB need not read them again; TMPTUKB_KHOA holds the settings they were read
-- with (a single row).
CREATE GLOBAL TEMPORARY TABLE TMPTUKB (
  CO         SMALLINT,
  STT_REC    BIGINT,
  SO_CT      VARCHAR(10),
  NGAY_CT    DATE,
  NGAY_HT    DATE,
  SO_CTGS    VARCHAR(10),
  NOI_DUNG   VARCHAR(360),
  MA_NV      VARCHAR(20),
  MA_CLK     VARCHAR(20),
  TM         VARCHAR(20),
  TIEN       NUMERIC(18,4),
  TT_TU      VARCHAR(1),
  NGAY_TT    DATE
) ON COMMIT DELETE ROWS;

CREATE GLOBAL TEMPORARY TABLE TMPTUKB_KHOA (
  KHOA       VARCHAR(1000)
) ON COMMIT DELETE ROWS;
