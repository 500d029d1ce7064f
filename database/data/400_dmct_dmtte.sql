-- Voucher types and currencies of the standard year (NAM 0). D08, KCP and KCQ are the types of the
-- vouchers the 008/009 run and the closing runs generate; the entry form never offers them.
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'PT', 'Phiếu thu', 1);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'PC', 'Phiếu chi', 2);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'BC', 'Giấy báo Có (ngân hàng, kho bạc)', 3);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'BN', 'Giấy báo Nợ (ngân hàng, kho bạc)', 4);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'RDT', 'Giấy rút dự toán ngân sách', 5);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'TTU', 'Giấy đề nghị thanh toán tạm ứng', 6);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'PN', 'Phiếu nhập kho', 7);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'PX', 'Phiếu xuất kho', 8);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'TS', 'Chứng từ tăng, giảm tài sản cố định', 9);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'CTK', 'Chứng từ kế toán khác', 10);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'D08', 'Định khoản tự động có 008, 009', 97);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'KCP', 'Kết chuyển kết quả sản xuất, kinh doanh', 98);
INSERT INTO DMCT (NAM, MA_CT, TEN_CT, STT) VALUES (0, 'KCQ', 'Kết chuyển các quỹ', 99);

-- The rates of a foreign currency are set by the unit month by month.
INSERT INTO DMTTE (NAM, MA_HIEU, TEN_HIEU, TY_GIA01, TY_GIA02, TY_GIA03, TY_GIA04, TY_GIA05, TY_GIA06,
  TY_GIA07, TY_GIA08, TY_GIA09, TY_GIA10, TY_GIA11, TY_GIA12)
  VALUES (0, 'VND', 'Việt Nam đồng', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO DMTTE (NAM, MA_HIEU, TEN_HIEU) VALUES (0, 'USD', 'Đô la Mỹ');
