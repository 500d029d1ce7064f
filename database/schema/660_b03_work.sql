-- Work tables of the statement cross-tabs, each emptied by its procedure before it fills it and
-- read back by the report form in the same transaction.
-- PB03 (report B03) and PF024H1 (F02-4H part I): one row per line of the report and code of the
-- chosen dimension (MA_DT NULL: the amounts that carry no code).
CREATE GLOBAL TEMPORARY TABLE TMPCHITIEU_DT2 (
  MA_BC      VARCHAR(20),
  MA_COT     VARCHAR(20),
  TEN_CT     VARCHAR(360),
  MA_HIEU    VARCHAR(20),
  KIEUIN     VARCHAR(3),
  STT        VARCHAR(20),
  CHITIET    CHAR(1),
  MA_DT      VARCHAR(20),
  TEN_DT     VARCHAR(360),
  TEN_RG     VARCHAR(100),
  TIEN       NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
CREATE INDEX IX_TMPCHITIEU_DT2 ON TMPCHITIEU_DT2 (MA_COT, MA_DT);

CREATE GLOBAL TEMPORARY TABLE TMPCHITIEU_DT (
  MA_BC      VARCHAR(20),
  MA_COT     VARCHAR(20),
  TEN_CT     VARCHAR(360),
  MA_HIEU    VARCHAR(20),
  KIEUIN     VARCHAR(3),
  STT        VARCHAR(20),
  CHITIET    CHAR(1),
  MA_DT      VARCHAR(20),
  TEN_DT     VARCHAR(360),
  TEN_RG     VARCHAR(100),
  TIEN       NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
CREATE INDEX IX_TMPCHITIEU_DT ON TMPCHITIEU_DT (MA_COT, MA_DT);

-- PF024H2 (F02-4H part II): the period's spending per item (row) and object (column; NULL: spending
-- without an object).
CREATE GLOBAL TEMPORARY TABLE TMPF024H2 (
  MA_DONG    VARCHAR(20),
  TEN_DONG   VARCHAR(360),
  MA_COT     VARCHAR(20),
  TEN_RG     VARCHAR(100),
  TIEN       NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- PB03: what the amounts typed in B03H0 add to each line, directly or through its formula.
CREATE GLOBAL TEMPORARY TABLE TMPB03H0 (
  MA_COT     VARCHAR(20),
  TIEN       NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
