-- CHECKCTGSCTU: one row, CO_CTGS = 1 when a voucher of year PNAM is already filed under the posting
-- voucher PSO_CTGS (its account and side must then stay as they are), otherwise 0.
SET TERM ^;
CREATE OR ALTER PROCEDURE CHECKCTGSCTU (PNAM INTEGER, PSO_CTGS VARCHAR(10))
RETURNS (CO_CTGS INTEGER)
AS
BEGIN
  CO_CTGS = IIF(EXISTS (SELECT 1 FROM CTKT_H H WHERE H.NAM = :PNAM AND H.SO_CTGS = :PSO_CTGS), 1, 0);
  SUSPEND;
END^
SET TERM ;^
