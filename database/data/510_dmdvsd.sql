-- Using organisations with their superior unit (a short sample list; a unit's real entry is added
-- with the installation). LOAIDV: 1 prison, 2 compulsory education centre, 3 reform school, 0 other.
INSERT INTO DMDVSD (MA_DV, TEN_CQ1, TEN_CQ2, LOAIDV) VALUES ('TG001', 'Cục Quản lý trại giam, cơ sở giáo dục, trường giáo dưỡng', 'Trại giam số 1', 1);
INSERT INTO DMDVSD (MA_DV, TEN_CQ1, TEN_CQ2, LOAIDV) VALUES ('TG002', 'Cục Quản lý trại giam, cơ sở giáo dục, trường giáo dưỡng', 'Trại giam số 2', 1);
INSERT INTO DMDVSD (MA_DV, TEN_CQ1, TEN_CQ2, LOAIDV) VALUES ('CS001', 'Cục Quản lý trại giam, cơ sở giáo dục, trường giáo dưỡng', 'Cơ sở giáo dục bắt buộc số 1', 2);
INSERT INTO DMDVSD (MA_DV, TEN_CQ1, TEN_CQ2, LOAIDV) VALUES ('GD001', 'Cục Quản lý trại giam, cơ sở giáo dục, trường giáo dưỡng', 'Trường giáo dưỡng số 1', 3);
INSERT INTO DMDVSD (MA_DV, TEN_CQ1, TEN_CQ2, LOAIDV) VALUES ('HC001', 'Sở Tài chính', 'Văn phòng Sở', 0);
INSERT INTO DMDVSD (MA_DV, TEN_CQ1, TEN_CQ2, LOAIDV) VALUES ('HC002', 'Sở Tài chính', 'Trung tâm Thông tin và Dịch vụ tài chính', 0);
