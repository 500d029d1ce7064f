-- The balance engine's opening step reads the 01/01 figures through this view: one row per balance,
-- the money, quantity and foreign-currency figures as debit minus credit. Another source of opening
-- figures joins the engine by adding its rows here. CHUA_GTGC 'C' marks spending not yet recorded as
-- budget expenditure.
CREATE VIEW VSODUDAU (NAM, TK, MA_DV2, MA_CLK, MA_DV, MA_CTMT, MA_NV, MA_SO1, MA_SO2, MA_SO3, MA_TTE,
                      DU, DU_L, DU_NT, CHUA_GTGC) AS
  SELECT NAM, TK, MA_DV2, MA_CLK, MA_DV, MA_CTMT, MA_NV, MA_SO1, MA_SO2, MA_SO3, MA_TTE,
         COALESCE(DU_NO1, 0) - COALESCE(DU_CO1, 0),
         COALESCE(DU_NO1_L, 0) - COALESCE(DU_CO1_L, 0),
         COALESCE(DU_NO1_NT, 0) - COALESCE(DU_CO1_NT, 0),
         CHUA_GTGC
  FROM CDTK
  WHERE THANG = 1 OR THANG IS NULL;

-- Raised by the balance engine for a grouping it does not know.
CREATE EXCEPTION E_NHOM_SODU 'Cách nhóm số dư không hợp lệ';
