-- Work tables of the sector and fund statements. Global temporary per transaction: the report fills
-- and reads one in its own short transaction, so two users of one server never see each other's
-- rows; the procedure that fills one still empties it first.

-- Revenue and spending per activity under its sector (PBCPL02).
CREATE GLOBAL TEMPORARY TABLE TMPBCPL02 (
  STT_NGANH  VARCHAR(2),
  MA_NGANH   VARCHAR(20),
  MA_HD      VARCHAR(20),
  TEN_HD     VARCHAR(360),
  DT_PS      NUMERIC(18,4),
  DT_LK      NUMERIC(18,4),
  CP_PS      NUMERIC(18,4),
  CP_LK      NUMERIC(18,4)
) ON COMMIT DELETE ROWS;

-- Balances, movements and receipts of a fund account per object under its parent code (PBQUY2).
CREATE GLOBAL TEMPORARY TABLE TMPBCQUY (
  TK         VARCHAR(8),
  MA_ME      VARCHAR(20),
  NHOM_SO    VARCHAR(2),
  MA_DT      VARCHAR(20),
  TEN_DT     VARCHAR(360),
  DU_NO1     NUMERIC(18,4),
  DU_CO1     NUMERIC(18,4),
  PS_NO      NUMERIC(18,4),
  PS_CO      NUMERIC(18,4),
  PS_TRICH   NUMERIC(18,4),
  PS_THUKHAC NUMERIC(18,4),
  LK_TRICH   NUMERIC(18,4),
  LK_THUKHAC NUMERIC(18,4),
  LK_NO      NUMERIC(18,4),
  LK_CO      NUMERIC(18,4),
  DU_NO2     NUMERIC(18,4),
  DU_CO2     NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
