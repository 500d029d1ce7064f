-- PINGR: returns nothing; fills the work tables of one budget-withdrawal form. TMPINCT receives the
-- saved lines of voucher PSTT_REC (year PNAM) that fall under test PTEST of FINCT_TEST, grouped by
-- invoice, funding, chapter/type/item (split from MA_CLK), item, item group, sub-item, text and item
-- name; TMPINCT2 the rows the form prints, grouped without the invoice under a description that is
-- the line text (PLOAI_IN = 1) or the sub-item's name (PLOAI_IN = 2). Both tables are emptied first.
SET TERM ^;
CREATE OR ALTER PROCEDURE PINGR (PLOAI_IN SMALLINT, PNAM INTEGER, PSTT_REC BIGINT, PTEST SMALLINT)
AS
BEGIN
  DELETE FROM TMPINCT;
  DELETE FROM TMPINCT2;
  INSERT INTO TMPINCT (SO_HD, MA_NV, CHUONG, LOAI, KHOAN, MUC, NHOM_MUC, TIEU_MUC, NOI_DUNG, TEN_MUC,
                       TIEN, TIEN_VAT, TIEN_RUT)
    SELECT D.SO_HD, D.MA_NV,
           SUBSTRING(D.MA_CLK FROM 1 FOR 3), SUBSTRING(D.MA_CLK FROM 4 FOR 3),
           IIF(CHAR_LENGTH(D.MA_CLK) > 3, RIGHT(D.MA_CLK, 3), NULL),
           M.MA_HIEU1, D.NHOM_CO3, D.MA_CO3, COALESCE(D.NOI_DUNG, H.DIEN_GIAI), M.TEN_HIEU,
           SUM(COALESCE(D.TIEN, 0)), SUM(COALESCE(D.TIEN_VAT, 0)),
           SUM(COALESCE(D.TIEN, 0) - COALESCE(D.TIEN_VAT, 0))
    FROM CTKT_D D
    JOIN CTKT_H H ON H.STT_REC = D.STT_REC
    LEFT JOIN DM M ON M.NAM = :PNAM AND M.STT_NH = D.NHOM_CO3 AND M.MA_HIEU = D.MA_CO3
    WHERE D.STT_REC = :PSTT_REC AND FINCT_TEST(D.TK_NO, D.TK_CO) = :PTEST
    GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10;
  INSERT INTO TMPINCT2 (MA_NV, CHUONG, LOAI, KHOAN, MUC, NHOM_MUC, TIEU_MUC, NOI_DUNG, TIEN, TIEN_VAT,
                        TIEN_RUT, STT_REC)
    SELECT MA_NV, CHUONG, LOAI, KHOAN, MUC, NHOM_MUC, TIEU_MUC, IIF(:PLOAI_IN = 2, TEN_MUC, NOI_DUNG),
           SUM(TIEN), SUM(TIEN_VAT), SUM(TIEN_RUT), :PSTT_REC
    FROM TMPINCT
    GROUP BY 1, 2, 3, 4, 5, 6, 7, 8;
END^
SET TERM ;^
