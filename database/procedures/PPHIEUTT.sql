-- PPHIEUTT: the rows of the payment request of voucher PSTT_REC: one per saved line whose account
-- on side PNOCO ('N' debit, otherwise credit) is PTK (every line when PTK is blank), in line order:
-- the line's text (the voucher's when the line has none), its accounts, the amount to pay in PS_NO
-- and TIEN, PS_CO 0 and LOAI 1.
SET TERM ^;
CREATE OR ALTER PROCEDURE PPHIEUTT (PNOCO CHAR(1), PTK VARCHAR(8), PSTT_REC BIGINT)
RETURNS (NOI_DUNG VARCHAR(360), TK_NO VARCHAR(8), TK_CO VARCHAR(8), PS_NO NUMERIC(18,4),
         PS_CO NUMERIC(18,4), TIEN NUMERIC(18,4), LOAI SMALLINT)
AS
DECLARE VARIABLE TK VARCHAR(8);
BEGIN
  TK = NULLIF(TRIM(COALESCE(PTK, '')), '');
  FOR SELECT COALESCE(NULLIF(TRIM(D.NOI_DUNG), ''), H.DIEN_GIAI), D.TK_NO, D.TK_CO, COALESCE(D.TIEN, 0)
      FROM CTKT_D D
      JOIN CTKT_H H ON H.STT_REC = D.STT_REC
      WHERE D.STT_REC = :PSTT_REC
        AND (:TK IS NULL OR TRIM(IIF(:PNOCO = 'N', D.TK_NO, D.TK_CO)) = :TK)
      ORDER BY D.STT_REC0
      INTO :NOI_DUNG, :TK_NO, :TK_CO, :PS_NO DO
  BEGIN
    TIEN = PS_NO;
    PS_CO = 0;
    LOAI = 1;
    SUSPEND;
  END
END^
SET TERM ;^
