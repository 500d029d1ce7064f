-- Asset kinds. The first character of the code chooses the register: '6' land, '1' buildings,
-- '4' vehicles, anything else the other assets.
INSERT INTO DMLTS (MA_HIEU, TEN_HIEU, TEN_RG, BAC, CHITIET) VALUES ('1', 'Nhà, công trình xây dựng', 'Nhà', 1, 'C');
INSERT INTO DMLTS (MA_HIEU, TEN_HIEU, TEN_RG, BAC, CHITIET) VALUES ('2', 'Vật kiến trúc', 'Vật kiến trúc', 1, 'C');
INSERT INTO DMLTS (MA_HIEU, TEN_HIEU, TEN_RG, BAC, CHITIET) VALUES ('3', 'Máy móc, thiết bị', 'Máy móc, thiết bị', 1, 'C');
INSERT INTO DMLTS (MA_HIEU, TEN_HIEU, TEN_RG, BAC, CHITIET) VALUES ('4', 'Phương tiện vận tải', 'Phương tiện vận tải', 1, 'C');
INSERT INTO DMLTS (MA_HIEU, TEN_HIEU, TEN_RG, BAC, CHITIET) VALUES ('5', 'Cây lâu năm, súc vật làm việc', 'Cây lâu năm, súc vật', 1, 'C');
INSERT INTO DMLTS (MA_HIEU, TEN_HIEU, TEN_RG, BAC, CHITIET) VALUES ('6', 'Quyền sử dụng đất', 'Đất', 1, 'C');
INSERT INTO DMLTS (MA_HIEU, TEN_HIEU, TEN_RG, BAC, CHITIET) VALUES ('7', 'Tài sản cố định vô hình khác', 'TSCĐ vô hình', 1, 'C');
INSERT INTO DMLTS (MA_HIEU, TEN_HIEU, TEN_RG, BAC, CHITIET) VALUES ('8', 'Tài sản cố định hữu hình khác', 'TSCĐ khác', 1, 'C');
