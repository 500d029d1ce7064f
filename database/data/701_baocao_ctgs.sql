-- The posting-voucher reports, the source-voucher summaries and the journal-ledger in the report
-- catalogue (group 10), and the tools-and-supplies listings (group 100); ID = RID, clear of the
-- other catalogue files.
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10041, 10041, 10, 'Bảng kê chứng từ ghi sổ', 'BẢNG KÊ CHỨNG TỪ GHI SỔ', 'INCTGSZYQ1.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10042, 10042, 10, 'Chứng từ ghi sổ', 'CHỨNG TỪ GHI SỔ', 'INCTGS2.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10043, 10043, 10, 'Bảng kê chứng từ ghi sổ (ngoại tệ)', 'BẢNG KÊ CHỨNG TỪ GHI SỔ', 'INCTGSZYQ1X.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10044, 10044, 10, 'Bảng kê chứng từ ghi sổ (có ngày chứng từ và đơn vị)', 'BẢNG KÊ CHỨNG TỪ GHI SỔ', 'INCTGSZYQ1XX.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10045, 10045, 10, 'Bảng kê chứng từ ghi sổ (ngoại tệ) (có ngày chứng từ và đơn vị)', 'BẢNG KÊ CHỨNG TỪ GHI SỔ', 'INCTGSZYQ1XXX.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10046, 10046, 10, 'Bảng kê chứng từ ghi sổ (theo nội dung)', 'BẢNG KÊ CHỨNG TỪ GHI SỔ', 'INCTGSZYQ1.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10047, 10047, 10, 'Bảng kê chứng từ ghi sổ (theo nội dung) (có ngày chứng từ và đơn vị)', 'BẢNG KÊ CHỨNG TỪ GHI SỔ', 'INCTGSZYQ1XX.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10048, 10048, 10, 'Chứng từ ghi sổ (theo nội dung)', 'CHỨNG TỪ GHI SỔ', 'INCTGS2.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10051, 10051, 10, 'Tổng hợp chứng từ ghi sổ', 'CHỨNG TỪ GHI SỔ', 'TONGCTGS.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10052, 10052, 10, 'Tổng hợp chứng từ ghi sổ (có ngoại tệ)', 'CHỨNG TỪ GHI SỔ', 'TONGCTGSNT.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10091, 10091, 10, 'Sổ đăng ký chứng từ ghi sổ', 'Sổ đăng ký chứng từ ghi sổ', 'SODKCTGS.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10120, 10120, 10, 'Bảng tổng hợp chứng từ gốc ghi Nợ tài khoản', 'Bảng tổng hợp chứng từ gốc ghi Nợ tài khoản', 'BTHCTGOC.FR3', 'BTHCTGOC2.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10130, 10130, 10, 'Bảng tổng hợp chứng từ gốc ghi Có tài khoản', 'Bảng tổng hợp chứng từ gốc ghi Có tài khoản', 'BTHCTGOC.FR3', 'BTHCTGOC2.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10141, 10141, 10, 'Nhật ký - Sổ cái', 'Nhật ký - Sổ cái', 'NKSC.FR3', 'NKSC2.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10142, 10142, 10, 'Nhật ký - Sổ cái (khổ A3)', 'Nhật ký - Sổ cái', 'NKSCA3.FR3', 'NKSCA32.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10430, 10430, 10, 'Bảng tổng hợp chứng từ gốc ghi Nợ tài khoản tiền mặt', 'Bảng tổng hợp chứng từ gốc ghi Nợ tài khoản tiền mặt', 'BTHCTGOCT.FR3', 'BTHCTGOCT2.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10440, 10440, 10, 'Bảng tổng hợp chứng từ gốc ghi Có tài khoản tiền mặt', 'Bảng tổng hợp chứng từ gốc ghi Có tài khoản tiền mặt', 'BTHCTGOCT.FR3', 'BTHCTGOCT2.FR3', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (10100, 10100, 10, 'Bảng kê chứng từ', 'BẢNG KÊ CHỨNG TỪ', 'BKCT.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (100001, 100001, 100, 'Bảng kê công cụ, dụng cụ tăng', 'BẢNG KÊ CÔNG CỤ, DỤNG CỤ TĂNG', 'BKCCDC.FR3', NULL, 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, REPORTTMP, REPORTTMP2, USED, DV) VALUES (100002, 100002, 100, 'Bảng kê công cụ, dụng cụ giảm', 'BẢNG KÊ CÔNG CỤ, DỤNG CỤ GIẢM', 'BKCCDC.FR3', NULL, 1, 3);
