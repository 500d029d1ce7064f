-- Shared domains: surrogate keys (the one-year restore renumbers the tables whose key has DM_ID),
-- account codes, and the description and name widths that report queries cast to.
CREATE DOMAIN DM_ID AS BIGINT;
CREATE DOMAIN DM_TK AS VARCHAR(8);
CREATE DOMAIN DM_DIEN_GIAI AS VARCHAR(360);
CREATE DOMAIN DM_ONG_BA AS VARCHAR(100);

-- Every per-user server login ("UD_" + user name) works through this one role; PGRANT gives it
-- its rights, PCHECKUSERS grants it to the logins.
CREATE ROLE VUK_USER;

-- Raised by getmaxct for a table that is not a voucher journal.
CREATE EXCEPTION E_BANG_CHUNG_TU 'Tên bảng chứng từ không hợp lệ';
-- Raised when a code still listed in a code list (funding sources, item groups) is deleted.
CREATE EXCEPTION E_MA_DANG_DUNG 'Không thể xóa được: mã đang được dùng';
