-- Work tables of the posting-voucher registers and the journal-ledger. Global temporary per
-- transaction, as the book work tables: a report fills and reads them in its own short transaction;
-- the procedure that fills one empties it first.

-- The balance engine's groups of one PSODUTKCAY pass: per posting account, detail codes and
-- currency, the net balances (debit less credit) and the turnovers, before they are rolled up.
CREATE GLOBAL TEMPORARY TABLE TMPSODUTKCAY (
  TK         VARCHAR(8),
  HAI_BEN    SMALLINT,
  MA_SO1     VARCHAR(20),
  MA_SO2     VARCHAR(20),
  MA_SO3     VARCHAR(20),
  MA_TTE     VARCHAR(3),
  DU1        NUMERIC(18,4),
  PS_NO      NUMERIC(18,4),
  PS_CO      NUMERIC(18,4),
  LK_NO      NUMERIC(18,4),
  LK_CO      NUMERIC(18,4),
  DU2        NUMERIC(18,4),
  DU1_NT     NUMERIC(18,4),
  PS_NO_NT   NUMERIC(18,4),
  PS_CO_NT   NUMERIC(18,4),
  LK_NO_NT   NUMERIC(18,4),
  LK_CO_NT   NUMERIC(18,4),
  DU2_NT     NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
CREATE INDEX IX_TMPSODUTKCAY_TK ON TMPSODUTKCAY (TK);

-- The journal-ledger's totals rows: one row per level-1 account.
CREATE GLOBAL TEMPORARY TABLE TMPNKSCTONGPS (
  TK         VARCHAR(8),
  DANG_DU    CHAR(1),
  DU_NO1     NUMERIC(18,4),
  DU_CO1     NUMERIC(18,4),
  PS_NO      NUMERIC(18,4),
  PS_CO      NUMERIC(18,4),
  LK_NO      NUMERIC(18,4),
  LK_CO      NUMERIC(18,4),
  DU_NO2     NUMERIC(18,4),
  DU_CO2     NUMERIC(18,4)
) ON COMMIT DELETE ROWS;
