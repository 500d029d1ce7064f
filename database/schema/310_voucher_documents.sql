-- Work tables of the budget-withdrawal forms printed from a voucher. TMPINCT holds the voucher's
-- lines of one print grouped by invoice, funding, chapter-type-item and budget item; TMPINCT2 the
-- rows the form prints. Both are private to the connection, so two workstations printing at once
-- never see each other's rows, and they keep the last print's rows after its commit.
CREATE GLOBAL TEMPORARY TABLE TMPINCT (
  SO_HD      VARCHAR(20),
  MA_NV      VARCHAR(20),
  CHUONG     VARCHAR(3),
  LOAI       VARCHAR(3),
  KHOAN      VARCHAR(3),
  MUC        VARCHAR(20),
  NHOM_MUC   VARCHAR(20),
  TIEU_MUC   VARCHAR(20),
  NOI_DUNG   VARCHAR(360),
  TEN_MUC    VARCHAR(360),
  TIEN       NUMERIC(18,2),
  TIEN_VAT   NUMERIC(18,2),
  TIEN_RUT   NUMERIC(18,2)
) ON COMMIT PRESERVE ROWS;

CREATE GLOBAL TEMPORARY TABLE TMPINCT2 (
  MA_NV      VARCHAR(20),
  CHUONG     VARCHAR(3),
  LOAI       VARCHAR(3),
  KHOAN      VARCHAR(3),
  MUC        VARCHAR(20),
  NHOM_MUC   VARCHAR(20),
  TIEU_MUC   VARCHAR(20),
  NOI_DUNG   VARCHAR(360),
  TIEN       NUMERIC(18,2),
  TIEN_VAT   NUMERIC(18,2),
  TIEN_RUT   NUMERIC(18,2),
  STT_REC    BIGINT
) ON COMMIT PRESERVE ROWS;
