-- The voucher journal: CTKT_H one row per voucher, CTKT_D one row per line (one debit and one
-- credit account, one amount). Every catalog reference carries the voucher's NAM, so a code
-- still used by a voucher of its year cannot be deleted (or renamed): the database refuses
-- with a foreign-key error. Empty codes are stored as NULL and are not checked.
-- Amounts, prices, quantities and rates keep four decimals: the entry form computes them as
-- currency values (quantity x price, foreign amount x rate, rounded to four places), and the
-- column must hold what was computed without rounding it again.
-- REC0_CKC holds the key ID of the commitment line (CKC_D) a line spends against, SO_CTCKC the
-- commitment's number; the commitment tables come with the budget tables, after this file.

CREATE TABLE CTKT_H (
  STT_REC    DM_ID NOT NULL,
  NAM        INTEGER NOT NULL,
  TAM_UNG    SMALLINT DEFAULT 0,
  MA_CT      VARCHAR(3),
  SO_CT      VARCHAR(10),
  NGAY_CT    DATE,
  NGAY_HT    DATE,
  SO_CTGOC   INTEGER,
  SO_CTGS    VARCHAR(10),
  DIEN_GIAI  DM_DIEN_GIAI,
  TK_DV      VARCHAR(20),
  NHOM_TK    VARCHAR(2),
  MA_DTTT    VARCHAR(20),
  ONG_BA     DM_ONG_BA,
  DIA_CHI    VARCHAR(100),
  MA_DV2     VARCHAR(20),
  SO_CM      VARCHAR(20),
  NGAY_CM    DATE,
  SO_TK      VARCHAR(30),
  TAI_NH     VARCHAR(100),
  MA_DB      VARCHAR(10),
  DUYET_TU   CHAR(1),
  NGAY_DUYET DATE,
  POSTED     CHAR(1),
  RECOLD     VARCHAR(20),
  KHOACT     SMALLINT,
  USERNAME   VARCHAR(20),
  LASTEDIT   TIMESTAMP,
  CONSTRAINT PK_CTKT_H PRIMARY KEY (STT_REC),
  CONSTRAINT FK_CTKT_H_DMCT FOREIGN KEY (NAM, MA_CT) REFERENCES DMCT (NAM, MA_CT),
  CONSTRAINT FK_CTKT_H_DMCTGS FOREIGN KEY (NAM, SO_CTGS) REFERENCES DMCTGS (NAM, MA_HIEU),
  CONSTRAINT FK_CTKT_H_DMDTTT FOREIGN KEY (NAM, MA_DTTT) REFERENCES DMDTTT (NAM, MA_HIEU),
  CONSTRAINT FK_CTKT_H_TK_DV FOREIGN KEY (NAM, NHOM_TK, TK_DV) REFERENCES DM (NAM, STT_NH, MA_HIEU)
);
CREATE INDEX IX_CTKT_H_NAM_NGAY ON CTKT_H (NAM, NGAY_CT);
CREATE INDEX IX_CTKT_H_NAM_NGAY_HT ON CTKT_H (NAM, NGAY_HT);
-- Numbering (the largest number of a type in a year) and the search by type and number.
CREATE INDEX IX_CTKT_H_NAM_CT_SO ON CTKT_H (NAM, MA_CT, SO_CT);
-- The vouchers filed under a posting voucher (registers, CHECKCTGSCTU) are read through the index
-- of FK_CTKT_H_DMCTGS (NAM, SO_CTGS); a second index on the same columns would only slow every write.

-- Deleting a voucher deletes its lines.
CREATE TABLE CTKT_D (
  NAM        INTEGER NOT NULL,
  STT_REC    DM_ID NOT NULL,
  STT_REC0   DM_ID NOT NULL,
  NHOM_DV    VARCHAR(2),
  MA_DV      VARCHAR(20),
  NHOM_CLK   VARCHAR(2),
  MA_CLK     VARCHAR(20),
  MA_BT      VARCHAR(20),
  TK_NO      DM_TK,
  NHOM_NO1   VARCHAR(2),
  MA_NO1     VARCHAR(20),
  NHOM_NO2   VARCHAR(2),
  MA_NO2     VARCHAR(20),
  NHOM_NO3   VARCHAR(2),
  MA_NO3     VARCHAR(20),
  TK_CO      DM_TK,
  NHOM_CO1   VARCHAR(2),
  MA_CO1     VARCHAR(20),
  NHOM_CO2   VARCHAR(2),
  MA_CO2     VARCHAR(20),
  NHOM_CO3   VARCHAR(2),
  MA_CO3     VARCHAR(20),
  SL         NUMERIC(18,4),
  GIA        NUMERIC(18,4),
  TIEN       NUMERIC(18,4),
  GIA_NT     NUMERIC(18,4),
  MA_TTE     VARCHAR(3),
  TY_GIA     NUMERIC(18,4),
  TIEN_NT    NUMERIC(18,4),
  TSVT       CHAR(1),
  VAT        NUMERIC(18,4),
  KHAU_TRU   CHAR(1),
  TIEN_VAT   NUMERIC(18,4),
  GIA0       NUMERIC(18,4),
  TIEN0      NUMERIC(18,4),
  GIA_NT0    NUMERIC(18,4),
  TIEN_NT0   NUMERIC(18,4),
  CHUA_GTGC  CHAR(1),
  GTGC       CHAR(1),
  TINH_BH    CHAR(1),
  TC_TU      CHAR(1),
  TT_TU      VARCHAR(1),
  NGAY_TT    DATE,
  NHOM_CTMT  VARCHAR(2),
  MA_CTMT    VARCHAR(20),
  NHOM_NV    VARCHAR(2),
  MA_NV      VARCHAR(20),
  DIEU_CHINH CHAR(1),
  CO_HD      CHAR(1),
  KH_HD      VARCHAR(20),
  SO_HD      VARCHAR(20),
  NGAY_HD    DATE,
  NGUOI_BAN  VARCHAR(100),
  MS_THUE    VARCHAR(20),
  MAT_HANG   VARCHAR(100),
  LOAI_HD    CHAR(1),
  NOI_DUNG   DM_DIEN_GIAI,
  SO_CTCKC   VARCHAR(10),
  REC0_CKC   DM_ID,
  CONSTRAINT PK_CTKT_D PRIMARY KEY (STT_REC0),
  CONSTRAINT FK_CTKT_D_H FOREIGN KEY (STT_REC) REFERENCES CTKT_H (STT_REC) ON DELETE CASCADE,
  CONSTRAINT FK_CTKT_D_TK_NO FOREIGN KEY (NAM, TK_NO) REFERENCES DMTK (NAM, MA_HIEU),
  CONSTRAINT FK_CTKT_D_TK_CO FOREIGN KEY (NAM, TK_CO) REFERENCES DMTK (NAM, MA_HIEU),
  CONSTRAINT FK_CTKT_D_NO1 FOREIGN KEY (NAM, NHOM_NO1, MA_NO1) REFERENCES DM (NAM, STT_NH, MA_HIEU),
  CONSTRAINT FK_CTKT_D_NO2 FOREIGN KEY (NAM, NHOM_NO2, MA_NO2) REFERENCES DM (NAM, STT_NH, MA_HIEU),
  CONSTRAINT FK_CTKT_D_NO3 FOREIGN KEY (NAM, NHOM_NO3, MA_NO3) REFERENCES DM (NAM, STT_NH, MA_HIEU),
  CONSTRAINT FK_CTKT_D_CO1 FOREIGN KEY (NAM, NHOM_CO1, MA_CO1) REFERENCES DM (NAM, STT_NH, MA_HIEU),
  CONSTRAINT FK_CTKT_D_CO2 FOREIGN KEY (NAM, NHOM_CO2, MA_CO2) REFERENCES DM (NAM, STT_NH, MA_HIEU),
  CONSTRAINT FK_CTKT_D_CO3 FOREIGN KEY (NAM, NHOM_CO3, MA_CO3) REFERENCES DM (NAM, STT_NH, MA_HIEU),
  CONSTRAINT FK_CTKT_D_DV FOREIGN KEY (NAM, NHOM_DV, MA_DV) REFERENCES DM (NAM, STT_NH, MA_HIEU),
  CONSTRAINT FK_CTKT_D_CLK FOREIGN KEY (NAM, NHOM_CLK, MA_CLK) REFERENCES DM (NAM, STT_NH, MA_HIEU),
  CONSTRAINT FK_CTKT_D_CTMT FOREIGN KEY (NAM, NHOM_CTMT, MA_CTMT) REFERENCES DM (NAM, STT_NH, MA_HIEU),
  CONSTRAINT FK_CTKT_D_NV FOREIGN KEY (NAM, NHOM_NV, MA_NV) REFERENCES DM (NAM, STT_NH, MA_HIEU),
  CONSTRAINT FK_CTKT_D_TTE FOREIGN KEY (NAM, MA_TTE) REFERENCES DMTTE (NAM, MA_HIEU),
  CONSTRAINT CK_CTKT_D_CHUA_GTGC CHECK (CHUA_GTGC IS NULL OR CHUA_GTGC IN ('C', 'K')),
  CONSTRAINT CK_CTKT_D_DIEU_CHINH CHECK (DIEU_CHINH IS NULL OR DIEU_CHINH IN ('C', 'K')),
  CONSTRAINT CK_CTKT_D_TC_TU CHECK (TC_TU IS NULL OR TC_TU IN ('1', '2'))
);
-- The foreign keys above index the lines by voucher (STT_REC), by account (NAM, TK_NO) and
-- (NAM, TK_CO), and by every analytic pair (NAM, NHOM_xx, MA_xx). Every line written pays for each
-- index, so there is no other: the books and the stock pricing select an account by prefix or with
-- optional details, which only the account's part of an index can serve.
-- Commitments spent by voucher lines: through the index of FK_CTKT_D_CKC (REC0_CKC, added with the
-- commitments' tables).

-- Stock batches of one pricing run of GETGIA0 (issue price by batch): one row per receipt line,
-- ORD its place in posting order, CON the quantity not yet issued. Private to the transaction.
CREATE GLOBAL TEMPORARY TABLE TMPGIA (
  ORD        INTEGER NOT NULL,
  SL         NUMERIC(18,4),
  TIEN       NUMERIC(18,4),
  CON        NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
