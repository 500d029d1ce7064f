-- PIMP_LYDO: returns WHY, the reason an import procedure gives for a database error of code GDS
-- (the reference checks of PIMP_TK, PIMP_NH and PIMP_MA name the missing code first).
SET TERM ^;
CREATE OR ALTER PROCEDURE PIMP_LYDO (GDS INTEGER)
RETURNS (WHY VARCHAR(300))
AS
BEGIN
  WHY = CASE GDS
          WHEN 335544466 THEN 'mã không có trong danh mục'
          WHEN 335544665 THEN 'trùng mã'
          WHEN 335544349 THEN 'trùng mã'
          WHEN 335544347 THEN 'thiếu giá trị bắt buộc'
          WHEN 335544558 THEN 'giá trị không hợp lệ'
          WHEN 335544321 THEN 'số quá lớn hoặc chuỗi quá dài'
          WHEN 335544914 THEN 'chuỗi quá dài'
          ELSE 'lỗi cơ sở dữ liệu (mã ' || GDS || ')'
        END;
END^
SET TERM ;^
