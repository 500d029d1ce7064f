-- Payroll catalogs of the standard year (NAM 0): the usual allowances on the sub-items 6101..6149,
-- the deductions and the other income an employee may have. An allowance on the coefficient counts for
-- social and health insurance when the law says so (position, seniority above the grade's top,
-- seniority in the profession); the others do not. The year creation copies them into a new year.
UPDATE OR INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC)
  VALUES (0, '11', '6103', 'Phụ cấp thu hút', 'Phụ cấp thu hút', 'C', '0129', 2) MATCHING (NAM, STT_NH, MA_HIEU);

INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHBHXH, TINHBHYT, TINHKPCD, TINHBHTN, TRU_NN, BAO_LUU, TINHTHUE, NHOM_MUC, MUC)
  VALUES (0, 'CV', 'Phụ cấp chức vụ', 'PC chức vụ', 1, 'C', 'C', 'C', 'C', 'K', 'K', 'C', '11', '6101');
INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHBHXH, TINHBHYT, TINHKPCD, TINHBHTN, TRU_NN, BAO_LUU, TINHTHUE, NHOM_MUC, MUC)
  VALUES (0, 'KV', 'Phụ cấp khu vực', 'PC khu vực', 2, 'K', 'K', 'K', 'K', 'K', 'K', 'K', '11', '6102');
INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHBHXH, TINHBHYT, TINHKPCD, TINHBHTN, TRU_NN, BAO_LUU, TINHTHUE, NHOM_MUC, MUC)
  VALUES (0, 'TH', 'Phụ cấp thu hút', 'PC thu hút', 3, 'K', 'K', 'K', 'K', 'C', 'K', 'K', '11', '6103');
INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHBHXH, TINHBHYT, TINHKPCD, TINHBHTN, TRU_NN, BAO_LUU, TINHTHUE, NHOM_MUC, MUC)
  VALUES (0, 'DH', 'Phụ cấp độc hại, nguy hiểm', 'PC độc hại', 4, 'K', 'K', 'K', 'K', 'C', 'K', 'K', '11', '6107');
INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHBHXH, TINHBHYT, TINHKPCD, TINHBHTN, TRU_NN, BAO_LUU, TINHTHUE, NHOM_MUC, MUC)
  VALUES (0, 'UD', 'Phụ cấp ưu đãi nghề', 'PC ưu đãi', 5, 'K', 'K', 'K', 'K', 'C', 'K', 'C', '11', '6112');
INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHBHXH, TINHBHYT, TINHKPCD, TINHBHTN, TRU_NN, BAO_LUU, TINHTHUE, NHOM_MUC, MUC)
  VALUES (0, 'TN', 'Phụ cấp trách nhiệm theo nghề, theo công việc', 'PC trách nhiệm', 6, 'K', 'K', 'K', 'K', 'K', 'K', 'C', '11', '6113');
INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHBHXH, TINHBHYT, TINHKPCD, TINHBHTN, TRU_NN, BAO_LUU, TINHTHUE, NHOM_MUC, MUC)
  VALUES (0, 'VK', 'Phụ cấp thâm niên vượt khung', 'PC TN vượt khung', 7, 'C', 'C', 'C', 'C', 'K', 'K', 'C', '11', '6115');
INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHBHXH, TINHBHYT, TINHKPCD, TINHBHTN, TRU_NN, BAO_LUU, TINHTHUE, NHOM_MUC, MUC)
  VALUES (0, 'TNN', 'Phụ cấp thâm niên nghề', 'PC TN nghề', 8, 'C', 'C', 'C', 'C', 'K', 'K', 'C', '11', '6115');
INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHBHXH, TINHBHYT, TINHKPCD, TINHBHTN, TRU_NN, BAO_LUU, TINHTHUE, NHOM_MUC, MUC)
  VALUES (0, 'KHAC', 'Phụ cấp khác', 'PC khác', 9, 'K', 'K', 'K', 'K', 'K', 'K', 'C', '11', '6149');

INSERT INTO DMGTRU (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHTHUE) VALUES (0, 'TU', 'Khấu trừ tiền tạm ứng', 'Tạm ứng', 1, 'K');
INSERT INTO DMGTRU (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHTHUE) VALUES (0, 'DP', 'Đảng phí', 'Đảng phí', 2, 'K');
INSERT INTO DMGTRU (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHTHUE) VALUES (0, 'CD', 'Đoàn phí công đoàn', 'Đoàn phí CĐ', 3, 'K');
INSERT INTO DMGTRU (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHTHUE) VALUES (0, 'BT', 'Bồi thường, khấu trừ theo quyết định', 'Bồi thường', 4, 'K');
INSERT INTO DMGTRU (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHTHUE) VALUES (0, 'KHAC', 'Các khoản giảm trừ khác', 'Giảm trừ khác', 5, 'K');

INSERT INTO DMTNKHAC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHTHUE, CQ_TRA, TRU_NN, NHOM_MUC, MUC)
  VALUES (0, 'TX', 'Thưởng thường xuyên', 'Thưởng TX', 1, 'C', 'C', 'K', '11', '6201');
INSERT INTO DMTNKHAC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHTHUE, CQ_TRA, TRU_NN, NHOM_MUC, MUC)
  VALUES (0, 'DX', 'Thưởng đột xuất', 'Thưởng ĐX', 2, 'C', 'C', 'K', '11', '6202');
INSERT INTO DMTNKHAC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHTHUE, CQ_TRA, TRU_NN, NHOM_MUC, MUC)
  VALUES (0, 'PL', 'Các khoản phúc lợi khác', 'Phúc lợi', 3, 'K', 'C', 'K', '11', '6299');
INSERT INTO DMTNKHAC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHTHUE, CQ_TRA, TRU_NN, NHOM_MUC, MUC)
  VALUES (0, 'TCK', 'Trợ cấp, phụ cấp khác', 'Trợ cấp khác', 4, 'K', 'C', 'K', '11', '6449');
INSERT INTO DMTNKHAC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHTHUE, CQ_TRA, TRU_NN, NHOM_MUC, MUC)
  VALUES (0, 'NGOAI', 'Thu nhập do cơ quan khác trả', 'CQ khác trả', 5, 'C', 'K', 'K', NULL, NULL);
