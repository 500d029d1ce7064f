-- MERTNKHAC: returns nothing. Prepares the other-income lines of payroll row PIDLUONG: one line, with
-- the catalog's defaults and no value, for each item of the year's catalog DMTNKHAC that the row
-- lacks; existing lines stay.
SET TERM ^;
CREATE OR ALTER PROCEDURE MERTNKHAC (PNAM INTEGER, PIDLUONG BIGINT, PTHANG SMALLINT, PMSNV VARCHAR(20))
AS
BEGIN
  INSERT INTO TNKHAC (ID, IDLUONG, THANG, MSNV, MA_TNKHAC, TEN_TNKHAC, TINHTHUE, NHOM_MUC, MUC, CQ_TRA,
                      TRU_NN)
    SELECT GEN_ID(G_ID, 1), :PIDLUONG, :PTHANG, :PMSNV, C.MA_HIEU, C.TEN_HIEU, C.TINHTHUE, C.NHOM_MUC,
           C.MUC, C.CQ_TRA, C.TRU_NN
    FROM DMTNKHAC C
    WHERE C.NAM = :PNAM
      AND NOT EXISTS (SELECT 1 FROM TNKHAC T WHERE T.IDLUONG = :PIDLUONG AND T.MA_TNKHAC = C.MA_HIEU)
    ORDER BY C.STT, C.MA_HIEU;
END^
SET TERM ;^
