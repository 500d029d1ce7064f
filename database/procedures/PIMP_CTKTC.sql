-- PIMP_CTKTC: returns nothing; adds the vouchers of year PNAM from IMP_CTK, where each old voucher
-- file holds one line per record with its voucher's columns repeated. The lines of one file with
-- the same MA_CT, SO_CT and NGAY_CT make one voucher (header from its first line); keys from G_ID.
-- A voucher needs a date in the year (its posting date defaults to it). PDELALLNAM deleted the
-- year's vouchers before.
-- A row that cannot be placed raises E_IMP naming its file, record and reason.
SET TERM ^;
CREATE OR ALTER PROCEDURE PIMP_CTKTC (PNAM INTEGER)
AS
DECLARE F VARCHAR(40);
DECLARE R INTEGER;
DECLARE MCT VARCHAR(254);
DECLARE SCT VARCHAR(254);
DECLARE NCT DATE;
DECLARE PF VARCHAR(40);
DECLARE PMCT VARCHAR(254);
DECLARE PSCT VARCHAR(254);
DECLARE PNCT DATE;
DECLARE H BIGINT;
DECLARE T CHAR(1);
DECLARE GDS INTEGER;
DECLARE WHY VARCHAR(300);
BEGIN
  FOR SELECT IMP_FILE, IMP_REC, MA_CT, SO_CT, NGAY_CT FROM IMP_CTK
      ORDER BY IMP_FILE, MA_CT, SO_CT, NGAY_CT, IMP_REC INTO :F, :R, :MCT, :SCT, :NCT
  DO BEGIN
    IF (NCT IS NULL) THEN EXCEPTION E_IMP 'File ' || F || ', bản ghi ' || R || ': thiếu ngày chứng từ (NGAY_CT)';
    IF (EXTRACT(YEAR FROM NCT) <> PNAM) THEN
      EXCEPTION E_IMP 'File ' || F || ', bản ghi ' || R || ': ngày chứng từ ' ||
        LPAD(EXTRACT(DAY FROM NCT), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM NCT), 2, '0') || '/' ||
        EXTRACT(YEAR FROM NCT) || ' không thuộc năm ' || PNAM;
    IF (H IS NULL OR F IS DISTINCT FROM PF OR MCT IS DISTINCT FROM PMCT OR SCT IS DISTINCT FROM PSCT
        OR NCT IS DISTINCT FROM PNCT) THEN
    BEGIN
      T = 'H';
      H = NEXT VALUE FOR G_ID;
      INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, MA_CT, SO_CT, NGAY_CT, NGAY_HT, SO_CTGOC, SO_CTGS, DIEN_GIAI, TK_DV,
                          NHOM_TK, MA_DTTT, ONG_BA, DIA_CHI, MA_DV2, SO_CM, NGAY_CM, SO_TK, TAI_NH, MA_DB, DUYET_TU,
                          NGAY_DUYET, POSTED, RECOLD, KHOACT, USERNAME)
        SELECT :H, :PNAM, COALESCE(S.TAM_UNG, 0), S.MA_CT, S.SO_CT, S.NGAY_CT, COALESCE(S.NGAY_HT, S.NGAY_CT),
               S.SO_CTGOC, S.SO_CTGS, S.DIEN_GIAI, S.TK_DV, S.NHOM_TK, S.MA_DTTT, S.ONG_BA, S.DIA_CHI, S.MA_DV2, S.SO_CM,
               S.NGAY_CM, S.SO_TK, S.TAI_NH, S.MA_DB, S.DUYET_TU, S.NGAY_DUYET, S.POSTED, S.RECOLD, S.KHOACT,
               S.USERNAME
        FROM IMP_CTK S WHERE S.IMP_FILE = :F AND S.IMP_REC = :R;
      PF = F;
      PMCT = MCT;
      PSCT = SCT;
      PNCT = NCT;
    END
    T = 'D';
    INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_DV, MA_DV, NHOM_CLK, MA_CLK, MA_BT, TK_NO, NHOM_NO1, MA_NO1,
                        NHOM_NO2, MA_NO2, NHOM_NO3, MA_NO3, TK_CO, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3,
                        SL, GIA, TIEN, GIA_NT, MA_TTE, TY_GIA, TIEN_NT, TSVT, VAT, KHAU_TRU, TIEN_VAT, GIA0, TIEN0,
                        GIA_NT0, TIEN_NT0, CHUA_GTGC, GTGC, TINH_BH, TC_TU, TT_TU, NGAY_TT, NHOM_CTMT, MA_CTMT, NHOM_NV,
                        MA_NV, DIEU_CHINH, CO_HD, KH_HD, SO_HD, NGAY_HD, NGUOI_BAN, MS_THUE, MAT_HANG, LOAI_HD, NOI_DUNG,
                        SO_CTCKC)
      SELECT :PNAM, :H, NEXT VALUE FOR G_ID, S.NHOM_DV, S.MA_DV, S.NHOM_CLK, S.MA_CLK, S.MA_BT, S.TK_NO, S.NHOM_NO1,
             S.MA_NO1, S.NHOM_NO2, S.MA_NO2, S.NHOM_NO3, S.MA_NO3, S.TK_CO, S.NHOM_CO1, S.MA_CO1, S.NHOM_CO2, S.MA_CO2,
             S.NHOM_CO3, S.MA_CO3, S.SL, S.GIA, S.TIEN, S.GIA_NT, S.MA_TTE, S.TY_GIA, S.TIEN_NT, S.TSVT, S.VAT,
             S.KHAU_TRU, S.TIEN_VAT, S.GIA0, S.TIEN0, S.GIA_NT0, S.TIEN_NT0, S.CHUA_GTGC, S.GTGC, S.TINH_BH, S.TC_TU,
             S.TT_TU, S.NGAY_TT, S.NHOM_CTMT, S.MA_CTMT, S.NHOM_NV, S.MA_NV, S.DIEU_CHINH, S.CO_HD, S.KH_HD, S.SO_HD,
             S.NGAY_HD, S.NGUOI_BAN, S.MS_THUE, S.MAT_HANG, S.LOAI_HD, S.NOI_DUNG, S.SO_CTCKC
      FROM IMP_CTK S WHERE S.IMP_FILE = :F AND S.IMP_REC = :R;
  END
  WHEN EXCEPTION E_IMP DO EXCEPTION;
  WHEN ANY DO
  BEGIN
    GDS = GDSCODE;
    WHY = NULL;
    IF (T = 'H') THEN
      SELECT CASE
               WHEN S.MA_CT IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DMCT C WHERE C.NAM = :PNAM AND C.MA_CT = S.MA_CT)
                 THEN 'loại chứng từ ' || S.MA_CT || ' không có trong danh mục chứng từ năm ' || :PNAM
               WHEN S.MA_DTTT IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DMDTTT O WHERE O.NAM = :PNAM AND O.MA_HIEU = S.MA_DTTT)
                 THEN 'đối tượng ' || S.MA_DTTT || ' không có trong danh mục năm ' || :PNAM
               WHEN S.SO_CTGS IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DMCTGS G WHERE G.NAM = :PNAM AND G.MA_HIEU = S.SO_CTGS)
                 THEN 'chứng từ ghi sổ ' || S.SO_CTGS || ' không có trong danh mục năm ' || :PNAM
               ELSE (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_TK, S.TK_DV))
             END
      FROM IMP_CTK S WHERE S.IMP_FILE = :F AND S.IMP_REC = :R INTO :WHY;
    ELSE
      SELECT COALESCE((SELECT WHY FROM PIMP_TK(:PNAM, S.TK_NO)), (SELECT WHY FROM PIMP_TK(:PNAM, S.TK_CO)),
                      (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_NO1, S.MA_NO1)), (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_NO2, S.MA_NO2)),
                      (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_NO3, S.MA_NO3)), (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_CO1, S.MA_CO1)),
                      (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_CO2, S.MA_CO2)), (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_CO3, S.MA_CO3)),
                      (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_DV, S.MA_DV)), (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_CLK, S.MA_CLK)),
                      (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_CTMT, S.MA_CTMT)), (SELECT WHY FROM PIMP_MA(:PNAM, S.NHOM_NV, S.MA_NV)),
                      CASE WHEN S.MA_TTE IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DMTTE E WHERE E.NAM = :PNAM AND E.MA_HIEU = S.MA_TTE)
                           THEN 'loại tiền ' || S.MA_TTE || ' không có trong danh mục năm ' || :PNAM END)
      FROM IMP_CTK S WHERE S.IMP_FILE = :F AND S.IMP_REC = :R INTO :WHY;
    IF (WHY IS NULL) THEN EXECUTE PROCEDURE PIMP_LYDO(:GDS) RETURNING_VALUES :WHY;
    EXCEPTION E_IMP 'File ' || F || ', bản ghi ' || R || ': ' || WHY;
  END
END^
SET TERM ;^
