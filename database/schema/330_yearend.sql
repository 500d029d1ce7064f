-- Batches over voucher lines (budget-expenditure recording, advance transfer, the 008/009 entries) and
-- the year-end runs (carry-over of balances, the year transfer of funding and spending accounts).

-- A line a recording or transfer run cannot take, with the reason.
CREATE EXCEPTION E_DONG_CT 'Không thực hiện được trên dòng chứng từ này';
-- A year-end run that cannot go on, with the reason (the account or code in the way).
CREATE EXCEPTION E_CHUYEN_NAM 'Không chuyển được số dư sang năm sau';

-- Candidate lines of one 008/009 run, under the run's random tag IDRANDOM: the source voucher and
-- line, what the tick list shows, TK_HM the estimate account the entry goes to, and the tick. Rows
-- belong to the connection and stay until the run removes them (the tick list runs outside any
-- transaction). The key leads with the tag, so a run reads only its own rows: the removed rows of
-- earlier runs of the connection are never read (nor collected) again.
CREATE GLOBAL TEMPORARY TABLE TMPDK0082 (
  IDRANDOM     VARCHAR(20) NOT NULL,
  STT_REC0OLD  BIGINT NOT NULL,
  STT_RECOLD   BIGINT,
  CHECKDK      SMALLINT,
  TAM_UNG      SMALLINT,
  SO_CT        VARCHAR(10),
  NGAY_CT      DATE,
  SO_CTGS      VARCHAR(10),
  MA_CLK       VARCHAR(20),
  MA_NV        VARCHAR(20),
  TK_NO        VARCHAR(8),
  TK_CO        VARCHAR(8),
  TK_HM        VARCHAR(8),
  NHOM_CO1     VARCHAR(2),
  MA_CO1       VARCHAR(20),
  NHOM_CO2     VARCHAR(2),
  MA_CO2       VARCHAR(20),
  NHOM_CO3     VARCHAR(2),
  MA_CO3       VARCHAR(20),
  TIEN         NUMERIC(18,4),
  NOI_DUNG     VARCHAR(360),
  CONSTRAINT PK_TMPDK0082 PRIMARY KEY (IDRANDOM, STT_REC0OLD)
) ON COMMIT PRESERVE ROWS;

-- The balances one carry-over computes, per account and combination, before they are written into
-- the next year: DU net debit minus credit (money, quantity, currency), LK_NO0/LK_CO0 the cumulative
-- since the start, CHUA_GTGC the not-yet-recorded part of spending. The year transfer keeps its
-- balances here too (DU, and the not-yet-recorded part in rows of CHUA_GTGC 'C').
CREATE GLOBAL TEMPORARY TABLE TMPKCSD (
  TK         VARCHAR(8),
  MA_CLK     VARCHAR(20),
  MA_DV      VARCHAR(20),
  MA_CTMT    VARCHAR(20),
  MA_NV      VARCHAR(20),
  MA_SO1     VARCHAR(20),
  MA_SO2     VARCHAR(20),
  MA_SO3     VARCHAR(20),
  MA_TTE     VARCHAR(3),
  CHUA_GTGC  CHAR(1),
  DU         NUMERIC(18,4),
  DU_L       NUMERIC(18,4),
  DU_NT      NUMERIC(18,4),
  LK_NO0     NUMERIC(18,4),
  LK_CO0     NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
