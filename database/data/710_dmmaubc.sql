-- Book kinds chosen in the books' "Sổ cần in" / "Loại kinh phí" lists (LOAI): 1 the spending books of
-- the regular and irregular funding, 2 those of projects.
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('SCHI66121', 'Sổ chi tiết chi hoạt động thường xuyên', '66121', 1, 3, 1);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('SCHI66122', 'Sổ chi tiết chi hoạt động không thường xuyên', '66122', 1, 3, 2);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('SCHI6621', 'Sổ chi tiết chi quản lý dự án', '6621', 2, 3, 1);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('SCHI6622', 'Sổ chi tiết chi thực hiện dự án', '6622', 2, 3, 2);
