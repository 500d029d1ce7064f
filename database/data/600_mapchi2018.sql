-- The 2018 budget-code map (MAPCHI2018). The list of QĐ 33/2008/QĐ-BTC was replaced by that of
-- TT 324/2016/TT-BTC (in force 04/02/2017, applied from budget year 2018); loại and khoản were
-- renumbered, while mục and tiểu mục kept most of their codes, so an item code absent from the map
-- stays as it is. Only the pairs whose new code is certain are listed; a unit adds its own rows
-- (the table is additive and the conversion reads it as it stands).
INSERT INTO MAPCHI2018 (LOAI_MA, MA_CU, MA_MOI, TEN_MOI) VALUES ('CLK', '460463', '340341', 'Quản lý nhà nước');
