-- PINCTGS1: the print of one posting voucher: the lines of the year's vouchers filed under PSO_CTGS
-- that carry an account under the posting voucher's account TK on its side NOCO ("N" debit, else
-- credit), each with its counter-account TK_DU (the other side), its amount TIEN (TIEN_NT when
-- PLOAITIEN is 2), the voucher's STT_REC, SO_CT, SO_CTN (SOCT2N), NGAY_CT, the unit name TEN_DV of
-- the line, and DIEN_GIAI: the voucher's description, or with PLOAI_BC 2 the line's content (the
-- description when it has none). PMA_DV2 (NULL: any) restricts the vouchers' unit.
SET TERM ^;
CREATE OR ALTER PROCEDURE PINCTGS1 (
  PMA_DV2 VARCHAR(20), PNAM INTEGER, PSO_CTGS VARCHAR(10), PLOAITIEN INTEGER, PLOAI_BC INTEGER)
RETURNS (
  STT_REC BIGINT, SO_CTN BIGINT, SO_CT VARCHAR(10), NGAY_CT DATE, DIEN_GIAI VARCHAR(360),
  TK_DU VARCHAR(8), TIEN NUMERIC(18,4), TEN_DV VARCHAR(360))
AS
DECLARE VARIABLE NOCO CHAR(1);
DECLARE VARIABLE TK VARCHAR(8);
BEGIN
  SELECT NOCO, TK FROM DMCTGS WHERE NAM = :PNAM AND MA_HIEU = :PSO_CTGS INTO :NOCO, :TK;
  IF (TK IS NULL) THEN EXIT;
  -- One statement per side; the account is no index condition ("|| ''"), so the lines are read through
  -- the posting voucher's index, never through the account's (all of its year). The plan is written
  -- out: on statistics as year creation leaves them the optimizer read the vouchers another way.
  IF (NOCO = 'N') THEN
    FOR SELECT H.STT_REC,
               -- SOCT2N inline: the first run of digits (SO_CT has at most 10 characters), 0 without one.
               COALESCE(CAST(SUBSTRING(H.SO_CT SIMILAR '[^0-9]*#"[0-9]+#"%' ESCAPE '#') AS BIGINT), 0),
               H.SO_CT, H.NGAY_CT,
               IIF(:PLOAI_BC = 2, COALESCE(D.NOI_DUNG, H.DIEN_GIAI), H.DIEN_GIAI),
               D.TK_CO,
               IIF(:PLOAITIEN = 2, D.TIEN_NT, D.TIEN),
               U.TEN_HIEU
        FROM CTKT_H H
        JOIN CTKT_D D ON D.STT_REC = H.STT_REC
        LEFT JOIN DM U ON U.NAM = D.NAM AND U.STT_NH = D.NHOM_DV AND U.MA_HIEU = D.MA_DV
        WHERE H.NAM = :PNAM AND H.SO_CTGS = :PSO_CTGS AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
          AND D.TK_NO || '' STARTING WITH :TK
        PLAN JOIN (JOIN (H INDEX (FK_CTKT_H_DMCTGS), D INDEX (FK_CTKT_D_H)), U INDEX (PK_DM))
        INTO :STT_REC, :SO_CTN, :SO_CT, :NGAY_CT, :DIEN_GIAI, :TK_DU, :TIEN, :TEN_DV
    DO
      SUSPEND;
  ELSE
    FOR SELECT H.STT_REC,
               COALESCE(CAST(SUBSTRING(H.SO_CT SIMILAR '[^0-9]*#"[0-9]+#"%' ESCAPE '#') AS BIGINT), 0),
               H.SO_CT, H.NGAY_CT,
               IIF(:PLOAI_BC = 2, COALESCE(D.NOI_DUNG, H.DIEN_GIAI), H.DIEN_GIAI),
               D.TK_NO,
               IIF(:PLOAITIEN = 2, D.TIEN_NT, D.TIEN),
               U.TEN_HIEU
        FROM CTKT_H H
        JOIN CTKT_D D ON D.STT_REC = H.STT_REC
        LEFT JOIN DM U ON U.NAM = D.NAM AND U.STT_NH = D.NHOM_DV AND U.MA_HIEU = D.MA_DV
        WHERE H.NAM = :PNAM AND H.SO_CTGS = :PSO_CTGS AND (:PMA_DV2 IS NULL OR H.MA_DV2 = :PMA_DV2)
          AND D.TK_CO || '' STARTING WITH :TK
        PLAN JOIN (JOIN (H INDEX (FK_CTKT_H_DMCTGS), D INDEX (FK_CTKT_D_H)), U INDEX (PK_DM))
        INTO :STT_REC, :SO_CTN, :SO_CT, :NGAY_CT, :DIEN_GIAI, :TK_DU, :TIEN, :TEN_DV
    DO
      SUSPEND;
END^
SET TERM ;^
