-- System parameters of the standard year (NAM 0): the 30 parameters of the parameter editor, then
-- those the payroll and the stock pricing read. TYPE: 'S' text, 'N' number written with '.', 'I' whole
-- number. The NHOM_ values are group numbers of DMNH. Three names are the start of a longer name
-- (TTDV/TTDVCT, MSDVSDNS/MSDVSDNS2, NGAYLV/NGAYLVOD); each shorter one is shipped, so a lookup by
-- prefix finds it before the longer one.
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'M_TEN_CQ1', '', 'S', 'Tên đơn vị cấp trên');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'M_TEN_CQ2', '', 'S', 'Tên đơn vị');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'M_TEN_CQ3', '', 'S', 'Đơn vị cấp kinh phí');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NLB', 'Người lập biểu', 'S', 'Chức danh người lập biểu');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'TEN_NLB', '', 'S', 'Họ và tên người lập biểu');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'KTT', 'Kế toán trưởng', 'S', 'Chức danh kế toán trưởng');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'TEN_KTT', '', 'S', 'Họ và tên kế toán trưởng');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'TTDV', 'Thủ trưởng đơn vị', 'S', 'Chức danh thủ trưởng đơn vị');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'TTDVCT', 'Thủ trưởng đơn vị cấp trên', 'S', 'Chức danh thủ trưởng đơn vị cấp trên');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'TEN_TTDV', '', 'S', 'Họ và tên thủ trưởng đơn vị');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'TEN_TQ', '', 'S', 'Họ và tên thủ quỹ');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'DIA_CHI', '', 'S', 'Địa chỉ');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'MSDVSDNS', '', 'S', 'Mã số quan hệ ngân sách');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'MSDVSDNS2', '', 'S', 'Mã đơn vị');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'MSNS', '', 'S', 'Mã số quan hệ ngân sách (bản sao)');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'MA_DBHC', '', 'S', 'Mã địa bàn hành chính');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'MST', '', 'S', 'Mã số thuế');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_TK', '05', 'S', 'Nhóm tài khoản tiền gửi, dự toán');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_CLK', '01', 'S', 'Nhóm chương, loại, khoản');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_DV', '02', 'S', 'Nhóm đơn vị');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_CTMT', '04', 'S', 'Nhóm chương trình mục tiêu');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_NV', '03', 'S', 'Nhóm nguồn vốn (tính chất nguồn kinh phí)');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_HDSN', '06', 'S', 'Nhóm hoạt động sự nghiệp');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_MUCC', '11', 'S', 'Nhóm mục chi');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_MUCT', '12', 'S', 'Nhóm mục thu');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_NKP', '22', 'S', 'Nhóm nguồn kinh phí');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_NTN', '34', 'S', 'Nhóm nhóm, tiểu nhóm');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'MCHUONG_BC', '', 'S', 'Mã chương in trên báo cáo');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'INPHIEUTT', 'K', 'S', 'Có in phiếu thanh toán không (C/K)');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'LOAIDVX', '0', 'I', 'Loại đơn vị (1-Trại giam, 2-CSGD, 3-TGD, 0-khác)');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'PPGIA', '0', 'I', 'Phương pháp tính giá xuất (0-bình quân gia quyền)');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_PB', '07', 'S', 'Nhóm phòng ban');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NHOM_ATM', '08', 'S', 'Nhóm ngân hàng của tài khoản ATM');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'DKLUONG', 'K', 'S', 'Bảng lương bắt buộc định khoản (C/K)');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'CLK_DV', '', 'S', 'Chương, loại, khoản của bảng lương');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'MLTT', '2340000', 'N', 'Mức lương cơ sở');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NGAYLV', '22', 'I', 'Số ngày làm việc trong tháng');
INSERT INTO SYSVAR (NAM, NAME, VARVALUE, TYPE, DIEN_GIAI) VALUES (0, 'NGAYLVOD', '24', 'I', 'Số ngày làm việc tính trợ cấp ốm đau');
