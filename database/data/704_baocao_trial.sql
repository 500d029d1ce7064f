-- The catalogue rows of the trial balance, the fund balances carried forward, the account balance
-- sheet, the notes to the financial statements and the notices (ID = RID, group RID div 1000).
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (20010, 20010, 20, 'Bảng cân đối tài khoản', 'BẢNG CÂN ĐỐI TÀI KHOẢN', 'CDTK.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (20035, 20035, 20, 'Số dư kinh phí chuyển năm sau', 'SỐ DƯ KINH PHÍ CHUYỂN NĂM SAU', 'INDUKP.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (150010, 150010, 150, 'Bảng cân đối tài khoản (B01-H)', 'BẢNG CÂN ĐỐI TÀI KHOẢN', 'B01H.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (150220, 150220, 150, 'Bảng đối chiếu số dư tài khoản tiền gửi', 'BẢNG ĐỐI CHIẾU SỐ DƯ TÀI KHOẢN TIỀN GỬI', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (150221, 150221, 150, 'Bảng đối chiếu số dư tài khoản tiền gửi (mẫu 2)', 'BẢNG ĐỐI CHIẾU SỐ DƯ TÀI KHOẢN TIỀN GỬI', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (150222, 150222, 150, 'Bảng đối chiếu số dư tài khoản tiền gửi (ngoại tệ)', 'BẢNG ĐỐI CHIẾU SỐ DƯ TÀI KHOẢN TIỀN GỬI', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (150900, 150900, 150, 'Thuyết minh báo cáo tài chính (B06-H)', 'THUYẾT MINH BÁO CÁO TÀI CHÍNH', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (200010, 200010, 200, 'Giấy báo kinh phí thường xuyên', 'GIẤY BÁO KINH PHÍ THƯỜNG XUYÊN', 'GIAYBAO1.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (200020, 200020, 200, 'Giấy báo kinh phí khác', 'GIẤY BÁO KINH PHÍ KHÁC', 'GIAYBAO2.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (200030, 200030, 200, 'Giấy báo theo tài khoản', 'GIẤY BÁO THEO TÀI KHOẢN', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, USED, DV) VALUES (200040, 200040, 200, 'Thông báo kinh phí', 'THÔNG BÁO KINH PHÍ', NULL, 1, 3);
