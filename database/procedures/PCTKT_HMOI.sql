-- PCTKT_HMOI: one row; writes the header of a voucher that a run generates and returns its key
-- STT_REC (from G_ID) and number SO_CT (the largest whole number of type PMA_CT in year PNAM plus
-- one, GETMAXCT). The voucher is dated PNGAY (voucher and posting date), carries the description
-- PDIEN_GIAI, the posting voucher PSO_CTGS and the run's marker PRECOLD. Refuses a date on or
-- before the locked date (PCHECKKHOA).
SET TERM ^;
CREATE OR ALTER PROCEDURE PCTKT_HMOI (
  PNAM INTEGER, PMA_CT VARCHAR(3), PNGAY DATE, PDIEN_GIAI VARCHAR(360), PSO_CTGS VARCHAR(10),
  PRECOLD VARCHAR(20), PUSERNAME VARCHAR(20))
RETURNS (STT_REC BIGINT, SO_CT VARCHAR(10))
AS
DECLARE VARIABLE N BIGINT;
BEGIN
  EXECUTE PROCEDURE PCHECKKHOA(:PNAM, :PNGAY);
  SELECT MAXSO_CT FROM GETMAXCT(:PNAM, 'CTKT_H', :PMA_CT) INTO :N;
  SO_CT = COALESCE(N, 0) + 1;
  STT_REC = NEXT VALUE FOR G_ID;
  INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, MA_CT, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, DIEN_GIAI, RECOLD,
                      USERNAME, LASTEDIT)
    VALUES (:STT_REC, :PNAM, 0, :PMA_CT, :SO_CT, :PNGAY, :PNGAY, :PSO_CTGS, :PDIEN_GIAI, :PRECOLD,
            :PUSERNAME, CURRENT_TIMESTAMP);
  SUSPEND;
END^
SET TERM ;^
