-- MERPC: returns nothing. Prepares the allowance lines of payroll row PIDLUONG: one line, with the
-- catalog's defaults and no value, for each allowance of the year's catalog DMPC that the row lacks.
-- Lines the row has are not touched, so running it again adds nothing. PMLTT is accepted for the
-- caller; a new line leaves MLTTTH empty, so the computation applies the run's own base to it.
SET TERM ^;
CREATE OR ALTER PROCEDURE MERPC (PNAM INTEGER, PIDLUONG BIGINT, PTHANG SMALLINT, PMSNV VARCHAR(20),
                                 PMLTT NUMERIC(18,2))
AS
BEGIN
  INSERT INTO PHUCAP (ID, IDLUONG, THANG, MSNV, MA_PC, TEN_PC, STT, TINHBHXH, TINHBHYT, TINHKPCD,
                      TINHBHTN, TRU_NN, BAO_LUU, TINHTHUE, NHOM_MUC, MUC, MUC_BHXH, NHM_BHXH, MUC_BHYT,
                      NHM_BHYT)
    SELECT GEN_ID(G_ID, 1), :PIDLUONG, :PTHANG, :PMSNV, C.MA_HIEU, C.TEN_HIEU, C.STT, C.TINHBHXH,
           C.TINHBHYT, C.TINHKPCD, C.TINHBHTN, C.TRU_NN, C.BAO_LUU, C.TINHTHUE, C.NHOM_MUC, C.MUC,
           C.MUC_BHXH, C.NHM_BHXH, C.MUC_BHYT, C.NHM_BHYT
    FROM DMPC C
    WHERE C.NAM = :PNAM
      AND NOT EXISTS (SELECT 1 FROM PHUCAP P WHERE P.IDLUONG = :PIDLUONG AND P.MA_PC = C.MA_HIEU)
    ORDER BY C.STT, C.MA_HIEU;
END^
SET TERM ;^
