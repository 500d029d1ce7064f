-- Report B03-H (code B03TC8): revenue and spending of the revenue-earning activities, one column
-- per activity. Line 01 has neither accounts nor formula: it is the amount brought forward from the
-- previous period, typed in B03H0. Line 16 adds the period figures to it (the cumulative ones would
-- count the earlier periods twice). B07H2 and 4H ship without lines: each unit declares its own.
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT, BCTC) VALUES ('B03TC8', 'Báo cáo thu, chi hoạt động sự nghiệp và sản xuất, kinh doanh (B03-H)', NULL, 0, 3, 80, 1);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT, BCTC) VALUES ('B07H2', 'Báo cáo B07-H phần II', NULL, 0, 3, 92, 1);
INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT, BCTC) VALUES ('4H', 'Báo cáo F02-4H', NULL, 0, 3, 600, 1);
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120001, 'B03TC8', '01', 'Chênh lệch thu lớn hơn chi chưa phân phối kỳ trước chuyển sang', NULL, NULL, NULL, NULL, '1', '01', 'B', 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120002, 'B03TC8', '02', 'Thu trong kỳ', 'PSC:511,531', NULL, NULL, NULL, '2', '02', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120003, 'B03TC8', '03', 'Thu lũy kế từ đầu năm', 'LKC:511,531', NULL, NULL, NULL, '3', '03', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120004, 'B03TC8', '04', 'Chi trong kỳ', 'PSN:631,635', NULL, NULL, NULL, '4', '04', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120005, 'B03TC8', '05', 'Chi lũy kế từ đầu năm', 'LKN:631,635', NULL, NULL, NULL, '5', '05', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120006, 'B03TC8', '06', 'Chênh lệch thu lớn hơn chi kỳ này', NULL, NULL, NULL, '[02]-[04]', '6', '06', 'B', 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120007, 'B03TC8', '07', 'Chênh lệch thu lớn hơn chi lũy kế từ đầu năm', NULL, NULL, NULL, '[03]-[05]', '7', '07', 'B', 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120008, 'B03TC8', '08', 'Nộp ngân sách nhà nước kỳ này', 'PSN:511,421', '333', NULL, NULL, '8', '08', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120009, 'B03TC8', '09', 'Nộp ngân sách nhà nước lũy kế từ đầu năm', 'LKN:511,421', '333', NULL, NULL, '9', '09', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120010, 'B03TC8', '10', 'Nộp cấp trên kỳ này', 'PSN:421', '342', NULL, NULL, '10', '10', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120011, 'B03TC8', '11', 'Nộp cấp trên lũy kế từ đầu năm', 'LKN:421', '342', NULL, NULL, '11', '11', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120012, 'B03TC8', '12', 'Bổ sung nguồn kinh phí kỳ này', 'PSN:421,511', '461,441,411', NULL, NULL, '12', '12', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120013, 'B03TC8', '13', 'Bổ sung nguồn kinh phí lũy kế từ đầu năm', 'LKN:421,511', '461,441,411', NULL, NULL, '13', '13', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120014, 'B03TC8', '14', 'Trích lập các quỹ kỳ này', 'PSN:421', '431', NULL, NULL, '14', '14', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120015, 'B03TC8', '15', 'Trích lập các quỹ lũy kế từ đầu năm', 'LKN:421', '431', NULL, NULL, '15', '15', NULL, 'C');
INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) VALUES (7120016, 'B03TC8', '16', 'Chênh lệch thu lớn hơn chi chưa phân phối đến cuối kỳ', NULL, NULL, NULL, '[01]+[06]-[08]-[10]-[12]-[14]', '16', '16', 'B', 'C');
