-- The statements of revenue-earning activities and the F02-4H cross-tabs (ID = RID). MAU_BC is the
-- report code whose MF021 lines the procedure evaluates; F02-4H part II reads the journal directly and
-- keeps the code only for the record.
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, RTITLE2, REPORTTMP, REPORTTMP2, MAU_BC, USED, DV) VALUES (150080, 150080, 150, 'Báo cáo thu, chi hoạt động sự nghiệp và sản xuất, kinh doanh (B03-H)', 'BÁO CÁO THU, CHI HOẠT ĐỘNG SỰ NGHIỆP VÀ HOẠT ĐỘNG SẢN XUẤT, KINH DOANH', NULL, 'B03.FR3', 'B032.FR3', 'B03TC8', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, RTITLE2, REPORTTMP, REPORTTMP2, MAU_BC, USED, DV) VALUES (150092, 150092, 150, 'Báo cáo B07-H phần II', 'BÁO CÁO B07-H PHẦN II', NULL, 'B07H2.FR3', NULL, 'B07H2', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, RTITLE2, REPORTTMP, REPORTTMP2, MAU_BC, USED, DV) VALUES (150600, 150600, 150, 'Báo cáo F02-4H phần I', 'BÁO CÁO F02-4H PHẦN I', NULL, 'F024H11.FR3', NULL, '4H', 1, 3);
INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, RTITLE2, REPORTTMP, REPORTTMP2, MAU_BC, USED, DV) VALUES (150610, 150610, 150, 'Báo cáo F02-4H phần II', 'BÁO CÁO F02-4H PHẦN II', NULL, 'F024H21.FR3', NULL, '4H', 1, 3);
