-- PKCGUARDCHO: one row; takes the guard row PLOAI of year PNAM (KC_GUARD) for the caller's
-- transaction, waiting while another transaction holds it. OK = 1 when taken; OK = 0 when the other
-- transaction committed it meanwhile (or the wait timed out): the caller then starts a new
-- transaction, which sees what the other one wrote, and asks again.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKCGUARDCHO (PNAM INTEGER, PLOAI VARCHAR(20))
RETURNS (OK SMALLINT)
AS
BEGIN
  OK = 1;
  BEGIN
    UPDATE OR INSERT INTO KC_GUARD (NAM, LOAI, NGAY_CHAY) VALUES (:PNAM, :PLOAI, CURRENT_TIMESTAMP)
      MATCHING (NAM, LOAI);
    WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, GDSCODE unique_key_violation,
         GDSCODE no_dup, GDSCODE lock_timeout DO
      OK = 0;
  END
  SUSPEND;
END^
SET TERM ;^
