-- A code named in a code list ("+code;" tokens) cannot be foreign-keyed: the funding-source lists
-- of KBNKP hold codes of the fixed group 22, and the item lists of DMNMUC codes of the group the
-- year's parameter NHOM_MUCC names. Deleting (or renaming) such a code while a list of its year
-- still names it is refused here.
SET TERM ^;
CREATE TRIGGER DM_BUD_CODE_LISTS FOR DM ACTIVE BEFORE UPDATE OR DELETE POSITION 0 AS
DECLARE VARIABLE TOKEN VARCHAR(24);
BEGIN
  IF (UPDATING AND NEW.NAM = OLD.NAM AND NEW.STT_NH = OLD.STT_NH AND NEW.MA_HIEU = OLD.MA_HIEU) THEN
    EXIT;
  TOKEN = '+' || TRIM(OLD.MA_HIEU) || ';';
  IF (OLD.STT_NH = '22' AND EXISTS (
        SELECT 1 FROM KBNKP K WHERE K.NAM = OLD.NAM
          AND POSITION(:TOKEN IN COALESCE(K.MA1, '') || COALESCE(K.MA2, '') || COALESCE(K.MA3, '')
                    || COALESCE(K.MA4, '') || COALESCE(K.MA5, '') || COALESCE(K.MA6, '')) > 0)) THEN
    EXCEPTION E_MA_DANG_DUNG;
  IF (EXISTS (SELECT 1 FROM SYSVAR S WHERE S.NAM = OLD.NAM AND S.NAME = 'NHOM_MUCC'
                AND TRIM(S.VARVALUE) = OLD.STT_NH)
      AND EXISTS (SELECT 1 FROM DMNMUC G WHERE G.NAM = OLD.NAM AND POSITION(:TOKEN IN G.MUC) > 0)) THEN
    EXCEPTION E_MA_DANG_DUNG;
END^
SET TERM ;^
