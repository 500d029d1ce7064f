-- Working years and the 2018 budget-code conversion.

-- Raised by PCOPYNAM_BANG for a name that is not a table whose key carries NAM.
CREATE EXCEPTION E_BANG_NAM 'Bảng không có dữ liệu theo năm';
-- Raised by PCONVERTML when the year's codes were converted already: converting them again
-- would map codes of the new list a second time.
CREATE EXCEPTION E_DA_CHUYEN_MLNS 'Dữ liệu năm này đã được chuyển sang MLNS mới';

-- Old budget codes and the codes of the new list (MLNS mới). LOAI_MA 'CLK': MA_CU and MA_MOI are the
-- loại and khoản (3 + 3 digits) of a chương-loại-khoản code, whose chương is kept; 'MUC': a mục or
-- tiểu mục of the expenditure items. TEN_MOI names the new code when the year lacks it.
CREATE TABLE MAPCHI2018 (
  LOAI_MA    VARCHAR(3) NOT NULL,
  MA_CU      VARCHAR(20) NOT NULL,
  MA_MOI     VARCHAR(20) NOT NULL,
  TEN_MOI    VARCHAR(360),
  CONSTRAINT PK_MAPCHI2018 PRIMARY KEY (LOAI_MA, MA_CU),
  CONSTRAINT CK_MAPCHI2018_LOAI CHECK (LOAI_MA IN ('CLK', 'MUC'))
);

-- The codes one run of PCONVERTML converts: group, old code, new code.
CREATE GLOBAL TEMPORARY TABLE TMPCONVERTML (
  NHOM       VARCHAR(2) NOT NULL,
  MA_CU      VARCHAR(20) NOT NULL,
  MA_MOI     VARCHAR(20) NOT NULL,
  TEN_MOI    VARCHAR(360),
  CONSTRAINT PK_TMPCONVERTML PRIMARY KEY (NHOM, MA_CU)
) ON COMMIT DELETE ROWS;
