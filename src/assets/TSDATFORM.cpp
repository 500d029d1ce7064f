/*
 * Lays out the land card's detail boxes on pnl4, each tied to a column by name, then opens the
 * register on the land types and sets the display formats. The list of use areas and
 * setAreaFormats are defined here but the building form uses them too, so a change to either shows
 * in both forms. kindChecks adds the one condition that is special to land.
 */
#include "assets/TSDATFORM.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Format.h"

namespace vuk::assets {

// Order counts: both forms place entry i by its index, and the land form also pairs it with entry
// i of its own pointer array.
const AreaBox kAreas[7] = {{"TRU_SO", "Làm trụ sở làm việc cơ quan nhà nước"},
                           {"HD_SN", "Làm cơ sở hoạt động sự nghiệp"},
                           {"NHA_O", "Làm nhà ở"},
                           {"CHO_THUE", "Cho thuê"},
                           {"LAN_CHIEM", "Lấn chiếm"},
                           {"BO_TRONG", "Bỏ trống"},
                           {"KHAC", "Khác"}};

void setAreaFormats(ds::Dataset& detail, std::initializer_list<const char*> more)
{
    for (const AreaBox& a : kAreas)
        detail.field(QString::fromLatin1(a.field)).setDisplayFormat(ui::kQuantityFormat);
    for (const char* f : more) detail.field(QString::fromLatin1(f)).setDisplayFormat(ui::kQuantityFormat);
}

}  // namespace vuk::assets

using namespace vuk::assets;

TTSDATFORM::TTSDATFORM(QWidget* parent) : TTSBaseForm(1, QStringLiteral("DAT"), parent)
{
    setObjectName(QStringLiteral("TTSDATFORM"));
    setWindowTitle(QStringLiteral("Cập nhật tài sản đất"));
    lblTen_Ts->setText(QStringLiteral("Địa chỉ"));
    auto* g = new QGridLayout(pnl4);
    txtDien_Tich = detailEdit(g, 0, 0, "txtDien_Tich", QStringLiteral("Diện tích khuôn viên đất"),
                              QStringLiteral("DIEN_TICH"));
    txtNguyen_Gia =
        detailEdit(g, 0, 2, "txtNguyen_Gia", QStringLiteral("Giá trị"), QStringLiteral("NGUYEN_GIA"));
    auto* use = new QGroupBox(QStringLiteral("Hiện trạng"), pnl4);
    auto* ug = new QGridLayout(use);
    // Addresses of the members, in the same order as kAreas, so the loop can assign each one;
    // swapping two entries here would bind a box to the wrong column.
    QLineEdit** boxes[7] = {&txtTru_So,    &txtHd_Sn,    &txtNha_O, &txtCho_Thue,
                            &txtLan_Chiem, &txtBo_Trong, &txtKhac};
    for (int i = 0; i < 7; ++i) {
        const QString name = QStringLiteral("txt") + QString::fromLatin1(kAreas[i].field);
        *boxes[i] = detailEdit(ug, i / 2, (i % 2) * 2, name.toLatin1().constData(),
                               QString::fromUtf8(kAreas[i].label), QString::fromLatin1(kAreas[i].field));
    }
    g->addWidget(use, 1, 0, 1, 4);
    auto* cert = new QGroupBox(QStringLiteral("Giấy chứng nhận quyền sử dụng đất"), pnl4);
    auto* cg = new QGridLayout(cert);
    txtSo_CNQSDD = detailEdit(cg, 0, 0, "txtSo_CNQSDD", QStringLiteral("Số"), QStringLiteral("SO_CNQSDD"));
    vuk::upperCase(txtSo_CNQSDD);
    txtNgay_CNQSDD =
        detailDate(cg, 0, 2, "txtNgay_CNQSDD", QStringLiteral("Ngày"), QStringLiteral("NGAY_CNQSDD"));
    g->addWidget(cert, 2, 0, 1, 4);
    txtGiay_To =
        detailEdit(g, 3, 0, "txtGiay_To", QStringLiteral("Giấy tờ khác kèm theo"), QStringLiteral("GIAY_TO"));
    // Adding the box again moves it from its single cell to one that spans the three columns right
    // of the caption.
    g->addWidget(txtGiay_To, 3, 1, 1, 3);
    g->setRowStretch(4, 1);

    openRegister(QStringLiteral("select * from DMLTS where CHITIET = 'C' and MA_HIEU starting with '6' "
                                "order by MA_HIEU"),
                 &qDmLTs, &qDmLTs);
    setAreaFormats(mDat, {"DIEN_TICH"});
}

bool TTSDATFORM::kindChecks()
{
    // Only the plot's own area is demanded here; its value and the seven use areas are not tested.
    if (isZero(mDat, QStringLiteral("DIEN_TICH")))
        return refuse(QStringLiteral("Chưa vào diện tích"), txtDien_Tich);
    return true;
}
