-- The catalogue rows of the object balance reports and of the sector, fund and funding statements
-- (ID = RID, menu group RID div 1000); offered to every unit kind.
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (20030, 20030, 20, 'Bảng tổng hợp số dư theo đối tượng', 'BẢNG TỔNG HỢP SỐ DƯ THEO ĐỐI TƯỢNG', 'DUCT4.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (20060, 20060, 20, 'Bảng tổng hợp số dư của một mã cấp trên', 'BẢNG TỔNG HỢP SỐ DƯ CỦA MỘT MÃ CẤP TRÊN', 'DUCT4.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (20070, 20070, 20, 'Bảng tổng hợp số dư theo mã cấp trên', 'BẢNG TỔNG HỢP SỐ DƯ THEO MÃ CẤP TRÊN', 'DUCT4.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (80050, 80050, 80, 'Bảng tổng hợp nhập, xuất, tồn vật tư', 'BẢNG TỔNG HỢP NHẬP, XUẤT, TỒN VẬT TƯ', 'TON4.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (80080, 80080, 80, 'Bảng tổng hợp chi tiết vật liệu, dụng cụ', 'BẢNG TỔNG HỢP CHI TIẾT VẬT LIỆU, DỤNG CỤ', 'DUCTSL.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (80090, 80090, 80, 'Bảng tổng hợp chi tiết vật liệu, dụng cụ (theo kho)', 'BẢNG TỔNG HỢP CHI TIẾT VẬT LIỆU, DỤNG CỤ', 'DUCTSL.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (100020, 100020, 100, 'Bảng tổng hợp công cụ, dụng cụ', 'BẢNG TỔNG HỢP CÔNG CỤ, DỤNG CỤ', 'DUCTSL.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (100030, 100030, 100, 'Bảng tổng hợp công cụ, dụng cụ đang sử dụng', 'BẢNG TỔNG HỢP CÔNG CỤ, DỤNG CỤ ĐANG SỬ DỤNG', 'DUCTSL.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, RTITLE2, REPORTTMP, USED, DV) VALUES (150081, 150081, 150, 'Báo cáo thu, chi theo ngành, hoạt động', 'BÁO CÁO THU, CHI THEO NGÀNH, HOẠT ĐỘNG', NULL, 'BCPL02.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (150082, 150082, 150, 'Báo cáo tình hình trích lập và sử dụng các quỹ', 'BÁO CÁO TÌNH HÌNH TRÍCH LẬP VÀ SỬ DỤNG CÁC QUỸ', 'BCQUY.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (150083, 150083, 150, 'Báo cáo tình hình nguồn kinh phí', 'BÁO CÁO TÌNH HÌNH NGUỒN KINH PHÍ', 'BCNGUON.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (150810, 150810, 150, 'Báo cáo phát sinh Có theo đối tượng (F02-6H)', 'BÁO CÁO PHÁT SINH CÓ THEO ĐỐI TƯỢNG', 'F026H.FR3', 1, 3);
