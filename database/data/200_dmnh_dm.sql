-- Analytic groups and the standard analytic codes of the standard year (NAM 0). The system
-- parameters NHOM_CLK, NHOM_DV, NHOM_NV, NHOM_CTMT, NHOM_MUCC, NHOM_TK ... point at these groups;
-- 22 is the fixed group of funding sources and 11 the group of expenditure items that the
-- reports read. LOAI_NH: 1 materials, 2 other, 3 budget code list.
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '01', NULL, 'Chương, loại, khoản', 'C/L/K', 3);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '02', NULL, 'Đơn vị', 'Đơn vị', 2);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '03', NULL, 'Tính chất nguồn kinh phí', 'Nguồn vốn', 3);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '04', NULL, 'Chương trình mục tiêu, dự án', 'CTMT', 3);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '05', NULL, 'Tài khoản tiền gửi, dự toán', 'TK dự toán/tiền gửi', 2);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '06', NULL, 'Hoạt động sự nghiệp có thu', 'HĐSN', 2);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '07', NULL, 'Phòng ban', 'Phòng ban', 2);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '08', NULL, 'Ngân hàng', 'Ngân hàng', 2);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '09', NULL, 'Vật tư, hàng hóa', 'Vật tư', 1);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '10', NULL, 'Cán bộ, viên chức', 'Cán bộ', 2);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '11', NULL, 'Mục, tiểu mục chi', 'Mục, TM', 3);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '12', NULL, 'Mục, tiểu mục thu', 'Mục thu', 3);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '13', NULL, 'Đối tượng công nợ', 'Đối tượng', 2);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '22', NULL, 'Nguồn kinh phí', 'Mã nguồn', 3);
INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '34', NULL, 'Nhóm, tiểu nhóm', 'Nhóm, TN', 3);

-- Funding natures.
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, BAC) VALUES (0, '03', '1', 'Kinh phí thường xuyên (giao tự chủ)', 'Thường xuyên', 'C', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, BAC) VALUES (0, '03', '2', 'Kinh phí không thường xuyên (không giao tự chủ)', 'Không thường xuyên', 'C', 1);

-- Funding sources (budget source codes).
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, BAC) VALUES (0, '22', '12', 'Kinh phí thực hiện chế độ tự chủ', 'KP tự chủ', 'C', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, BAC) VALUES (0, '22', '13', 'Kinh phí không thực hiện chế độ tự chủ', 'KP không tự chủ', 'C', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, BAC) VALUES (0, '22', '14', 'Kinh phí thực hiện cải cách tiền lương', 'KP CCTL', 'C', 1);

-- Groups and sub-groups of expenditure items.
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, BAC) VALUES (0, '34', '0500', 'Chi thường xuyên', 'Chi thường xuyên', 'K', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, BAC) VALUES (0, '34', '0129', 'Chi thanh toán cho cá nhân', 'Thanh toán cá nhân', 'C', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, BAC) VALUES (0, '34', '0130', 'Chi về hàng hóa, dịch vụ', 'Hàng hóa, dịch vụ', 'C', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, BAC) VALUES (0, '34', '0132', 'Các khoản chi khác', 'Chi khác', 'C', 2);

-- Expenditure items (mục, headings) and sub-items (tiểu mục, posting codes).
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6000', 'Tiền lương', 'Tiền lương', 'K', '0129', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6001', 'Lương theo ngạch, bậc', 'Lương theo ngạch, bậc', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6003', 'Lương hợp đồng dài hạn', 'Lương hợp đồng dài hạn', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6049', 'Lương khác', 'Lương khác', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6050', 'Tiền công trả cho vị trí lao động thường xuyên theo hợp đồng', 'Tiền công trả cho vị trí lao', 'K', '0129', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6051', 'Tiền công trả cho vị trí lao động thường xuyên theo hợp đồng', 'Tiền công trả cho vị trí lao', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6099', 'Tiền công khác', 'Tiền công khác', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6100', 'Phụ cấp lương', 'Phụ cấp lương', 'K', '0129', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6101', 'Phụ cấp chức vụ', 'Phụ cấp chức vụ', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6102', 'Phụ cấp khu vực', 'Phụ cấp khu vực', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6105', 'Phụ cấp làm đêm', 'Phụ cấp làm đêm', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6106', 'Phụ cấp thêm giờ', 'Phụ cấp thêm giờ', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6107', 'Phụ cấp độc hại, nguy hiểm', 'Phụ cấp độc hại, nguy hiểm', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6112', 'Phụ cấp ưu đãi nghề', 'Phụ cấp ưu đãi nghề', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6113', 'Phụ cấp trách nhiệm theo nghề, theo công việc', 'Phụ cấp trách nhiệm theo', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6115', 'Phụ cấp thâm niên vượt khung; phụ cấp thâm niên nghề', 'Phụ cấp thâm niên vượt khung', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6149', 'Phụ cấp khác', 'Phụ cấp khác', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6200', 'Tiền thưởng', 'Tiền thưởng', 'K', '0129', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6201', 'Thưởng thường xuyên', 'Thưởng thường xuyên', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6202', 'Thưởng đột xuất', 'Thưởng đột xuất', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6249', 'Tiền thưởng khác', 'Tiền thưởng khác', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6250', 'Phúc lợi tập thể', 'Phúc lợi tập thể', 'K', '0129', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6253', 'Tiền tàu xe nghỉ phép năm', 'Tiền tàu xe nghỉ phép năm', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6299', 'Các khoản phúc lợi khác', 'Các khoản phúc lợi khác', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6300', 'Các khoản đóng góp', 'Các khoản đóng góp', 'K', '0129', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6301', 'Bảo hiểm xã hội', 'Bảo hiểm xã hội', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6302', 'Bảo hiểm y tế', 'Bảo hiểm y tế', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6303', 'Kinh phí công đoàn', 'Kinh phí công đoàn', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6304', 'Bảo hiểm thất nghiệp', 'Bảo hiểm thất nghiệp', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6400', 'Các khoản thanh toán khác cho cá nhân', 'Các khoản thanh toán khác cho', 'K', '0129', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6449', 'Trợ cấp, phụ cấp khác', 'Trợ cấp, phụ cấp khác', 'C', '0129', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6500', 'Thanh toán dịch vụ công cộng', 'Thanh toán dịch vụ công cộng', 'K', '0130', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6501', 'Thanh toán tiền điện', 'Thanh toán tiền điện', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6502', 'Thanh toán tiền nước', 'Thanh toán tiền nước', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6503', 'Thanh toán tiền nhiên liệu', 'Thanh toán tiền nhiên liệu', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6504', 'Thanh toán tiền vệ sinh, môi trường', 'Thanh toán tiền vệ sinh, môi', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6549', 'Dịch vụ công cộng khác', 'Dịch vụ công cộng khác', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6550', 'Vật tư văn phòng', 'Vật tư văn phòng', 'K', '0130', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6551', 'Văn phòng phẩm', 'Văn phòng phẩm', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6552', 'Mua sắm công cụ, dụng cụ văn phòng', 'Mua sắm công cụ, dụng cụ văn', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6599', 'Vật tư văn phòng khác', 'Vật tư văn phòng khác', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6600', 'Thông tin, tuyên truyền, liên lạc', 'Thông tin, tuyên truyền, liên', 'K', '0130', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6601', 'Cước phí điện thoại trong nước', 'Cước phí điện thoại trong nước', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6603', 'Cước phí bưu chính', 'Cước phí bưu chính', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6612', 'Sách, báo, tạp chí thư viện', 'Sách, báo, tạp chí thư viện', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6617', 'Cước phí Internet, thư viện điện tử', 'Cước phí Internet, thư viện', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6649', 'Thông tin, tuyên truyền, liên lạc khác', 'Thông tin, tuyên truyền, liên', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6650', 'Hội nghị', 'Hội nghị', 'K', '0130', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6651', 'In, mua tài liệu', 'In, mua tài liệu', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6699', 'Chi phí hội nghị khác', 'Chi phí hội nghị khác', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6700', 'Công tác phí', 'Công tác phí', 'K', '0130', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6701', 'Tiền vé máy bay, tàu, xe', 'Tiền vé máy bay, tàu, xe', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6702', 'Phụ cấp công tác phí', 'Phụ cấp công tác phí', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6703', 'Tiền thuê phòng ngủ', 'Tiền thuê phòng ngủ', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6704', 'Khoán công tác phí', 'Khoán công tác phí', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6749', 'Công tác phí khác', 'Công tác phí khác', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6750', 'Chi phí thuê mướn', 'Chi phí thuê mướn', 'K', '0130', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6751', 'Thuê phương tiện vận chuyển', 'Thuê phương tiện vận chuyển', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6757', 'Thuê lao động trong nước', 'Thuê lao động trong nước', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6799', 'Chi phí thuê mướn khác', 'Chi phí thuê mướn khác', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6900', 'Sửa chữa, duy tu tài sản phục vụ công tác chuyên môn', 'Sửa chữa, duy tu tài sản phục', 'K', '0130', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6905', 'Trang thiết bị kỹ thuật chuyên dụng', 'Trang thiết bị kỹ thuật', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6907', 'Nhà cửa', 'Nhà cửa', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6912', 'Các thiết bị công nghệ thông tin', 'Các thiết bị công nghệ thông', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '6949', 'Các tài sản và công trình hạ tầng cơ sở khác', 'Các tài sản và công trình hạ', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '7000', 'Chi phí nghiệp vụ chuyên môn của từng ngành', 'Chi phí nghiệp vụ chuyên môn', 'K', '0130', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '7001', 'Chi mua hàng hóa, vật tư', 'Chi mua hàng hóa, vật tư', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '7006', 'Sách, tài liệu, chế độ dùng cho công tác chuyên môn', 'Sách, tài liệu, chế độ dùng', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '7012', 'Chi thanh toán hợp đồng thực hiện nghiệp vụ chuyên môn', 'Chi thanh toán hợp đồng thực', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '7049', 'Chi phí nghiệp vụ chuyên môn khác', 'Chi phí nghiệp vụ chuyên môn', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '7750', 'Chi khác', 'Chi khác', 'K', '0132', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '7756', 'Chi các khoản phí và lệ phí', 'Chi các khoản phí và lệ phí', 'C', '0132', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '7757', 'Chi bảo hiểm tài sản và phương tiện', 'Chi bảo hiểm tài sản và', 'C', '0132', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '7799', 'Chi các khoản khác', 'Chi các khoản khác', 'C', '0132', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '9050', 'Mua sắm tài sản dùng cho công tác chuyên môn', 'Mua sắm tài sản dùng cho công', 'K', '0130', 1);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '9062', 'Máy tính, máy photocopy, máy fax', 'Máy tính, máy photocopy, máy', 'C', '0130', 2);
INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, NHOM_TN, BAC) VALUES (0, '11', '9099', 'Tài sản khác', 'Tài sản khác', 'C', '0130', 2);
