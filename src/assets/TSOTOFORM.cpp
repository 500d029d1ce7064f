/*
 * Lays out the vehicle card, binds each box to its OTO column, and opens the register on the types
 * that start with 4. Unlike the land and building forms it hands openRegister two different type
 * queries, the shared one of the data module and its own. kindChecks walks a small table of
 * required columns and reports the first blank one.
 */
#include "assets/TSOTOFORM.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "controls/DBQZNavigator.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/ui/DateBox.h"

using namespace vuk::assets;

TTSOTOFORM::TTSOTOFORM(QWidget* parent) : TTSBaseForm(3, QStringLiteral("OTO"), parent)
{
    setObjectName(QStringLiteral("TTSOTOFORM"));
    setWindowTitle(QStringLiteral("Cập nhật TSCĐ ôtô"));
    auto* g = new QGridLayout(pnl4);
    txtDung_Cho =
        detailEdit(g, 0, 0, "txtDung_Cho", QStringLiteral("Mục đích sử dụng"), QStringLiteral("DUNG_CHO"));
    // The set 123 matches the three codes that the caption to the right explains; a new code has
    // to be added in both places.
    vuk::upperCase(txtDung_Cho, QStringLiteral("123"));
    txtDung_Cho->setMaximumWidth(40);
    g->addWidget(
        new QLabel(QStringLiteral("(Nhập: 1 - Xe phục vụ chức danh; 2-Xe phục vụ chung; 3 -Xe chuyên dùng)"),
                   pnl4),
        0, 2, 1, 2);
    txtNhan_Hieu =
        detailEdit(g, 1, 0, "txtNhan_Hieu", QStringLiteral("Nhãn hiệu"), QStringLiteral("NHAN_HIEU"));
    txtBien_So =
        detailEdit(g, 1, 2, "txtBien_So", QStringLiteral("Biển kiểm soát"), QStringLiteral("BIEN_SO"));
    txtSo_Khung = detailEdit(g, 2, 0, "txtSo_Khung", QStringLiteral("Số khung"), QStringLiteral("SO_KHUNG"));
    txtSo_May = detailEdit(g, 2, 2, "txtSo_May", QStringLiteral("Số máy"), QStringLiteral("SO_MAY"));
    txtSo_Cho =
        detailEdit(g, 3, 0, "txtSo_Cho", QStringLiteral("Số chỗ ngồi/tải trọng"), QStringLiteral("SO_CHO"));
    txtNuoc_Sx = detailEdit(g, 3, 2, "txtNuoc_Sx", QStringLiteral("Nước SX"), QStringLiteral("NUOC_SX"));
    txtNam_Sx = detailEdit(g, 4, 0, "txtNam_Sx", QStringLiteral("Năm SX"), QStringLiteral("NAM_SX"), 4);
    txtNgay_Sd = detailDate(g, 4, 2, "txtNgay_Sd", QStringLiteral("Ngày sử dụng"), QStringLiteral("NGAY_SD"));
    txtCong_Suat =
        detailEdit(g, 5, 0, "txtCong_Suat", QStringLiteral("Công suất"), QStringLiteral("CONG_SUAT"));
    txtChuc_DanhSd =
        detailEdit(g, 5, 2, "txtChuc_DanhSd", QStringLiteral("Chức danh SD"), QStringLiteral("CHUC_DANHSD"));
    txtNguon_Goc =
        detailEdit(g, 6, 0, "txtNguon_Goc", QStringLiteral("Nguồn gốc"), QStringLiteral("NGUON_GOC"));
    txtSo_NamSd =
        detailEdit(g, 6, 2, "txtSo_NamSd", QStringLiteral("Số năm SD"), QStringLiteral("SO_NAMSD"), 4);
    // The cost boxes begin at row 7 and take two rows, so the status box goes to row 9.
    const CostBoxes cost = costBoxes(g, 7);
    txtNguon_Ns = cost.ns;
    txtNguon_Khac = cost.khac;
    txtGt_ConLai = cost.conLai;
    txtHien_trang = statusBox(g, 9);
    g->setRowStretch(10, 1);

    TVukDMDFORM& d = vuk::dm();
    // The first query is the data module's catalog and the second this form's own, which gets the
    // filtered statement; passing the same one twice, as the other registers do, would limit the
    // type box to vehicle types.
    openRegister(QStringLiteral("select * from DMLTS where CHITIET = 'C' and MA_HIEU starting with '4' "
                                "order by MA_HIEU"),
                 &d.qDmLTs, &qDmLTs);
    // The column holds seats or a load, so decimals appear only when there are some: 5 shows as 5,
    // and 2.5 keeps its fraction.
    mOTo.field(QStringLiteral("SO_CHO")).setDisplayFormat(QStringLiteral(",0.##"));
}

void TTSOTOFORM::FormShow()
{
    TTSBaseForm::FormShow();
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
}

bool TTSOTOFORM::kindChecks()
{
    // Each entry gives the column, the message and the box to return to. The order is the order of
    // reporting, and it follows the boxes on the form from top to bottom.
    const std::tuple<const char*, const char*, QLineEdit*> blanks[] = {
        {"DUNG_CHO", "Chưa vào mục đích sử dụng ", txtDung_Cho},
        {"NHAN_HIEU", "Chưa vào nhãn hiệu ", txtNhan_Hieu},
        {"BIEN_SO", "Chưa vào biển kiểm soát", txtBien_So},
        {"SO_CHO", "Chưa vào số chỗ ngồi/tải trọng", txtSo_Cho},
        {"HIEN_TRANG", "Chưa vào hiện trạng", txtHien_trang}};
    for (const auto& [field, text, box] : blanks)
        if (isBlank(mOTo, QString::fromLatin1(field))) return refuse(QString::fromUtf8(text), box);
    return true;
}
