-- PKCGUARD: returns nothing; takes the guard row of run kind PLOAI in year PNAM for the caller's
-- transaction. While another transaction holds it (the same run on another workstation), or when
-- that one committed after this transaction began, raises E_DANG_THUC_HIEN "Đang có người khác
-- thực hiện, hãy thực hiện lại sau". A run calls it before it reads or writes anything.
SET TERM ^;
CREATE OR ALTER PROCEDURE PKCGUARD (PNAM INTEGER, PLOAI VARCHAR(20))
AS
BEGIN
  BEGIN
    UPDATE OR INSERT INTO KC_GUARD (NAM, LOAI, NGAY_CHAY) VALUES (:PNAM, :PLOAI, CURRENT_TIMESTAMP)
      MATCHING (NAM, LOAI);
    WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, GDSCODE unique_key_violation,
         GDSCODE no_dup, GDSCODE lock_timeout DO
      EXCEPTION E_DANG_THUC_HIEN;
  END
END^
SET TERM ;^
