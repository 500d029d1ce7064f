-- Book kinds chosen in the books' "Sổ cần in" / "Loại kinh phí" lists (LOAI): 1 the spending books of
-- the regular and irregular funding, 2 those of projects.
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('SCHI66121', 'Sổ chi tiết chi hoạt động thường xuyên', '66121', 1, 3, 1);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('SCHI66122', 'Sổ chi tiết chi hoạt động không thường xuyên', '66122', 1, 3, 2);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('SCHI6621', 'Sổ chi tiết chi quản lý dự án', '6621', 2, 3, 1);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('SCHI6622', 'Sổ chi tiết chi thực hiện dự án', '6622', 2, 3, 2);
-- LOAI 5: the budget-estimate books, one per estimate account; LOAI 3: the funding-source books.
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('S41N0081', 'Sổ theo dõi dự toán chi thường xuyên', 'N0081', 5, 3, 1);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('S41N0082', 'Sổ theo dõi dự toán chi không thường xuyên', 'N0082', 5, 3, 2);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('S41N0091', 'Sổ theo dõi dự toán chi chương trình, dự án', 'N0091', 5, 3, 3);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('S41N0092', 'Sổ theo dõi dự toán chi đầu tư xây dựng cơ bản', 'N0092', 5, 3, 4);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('STDN46121', 'Sổ theo dõi nguồn kinh phí thường xuyên', '46121', 3, 3, 1);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('STDN46122', 'Sổ theo dõi nguồn kinh phí không thường xuyên', '46122', 3, 3, 2);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('STDN4621', 'Sổ theo dõi nguồn kinh phí dự án', '4621', 3, 3, 3);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('STDN4411', 'Sổ theo dõi nguồn kinh phí đầu tư xây dựng cơ bản', '4411', 3, 3, 4);
