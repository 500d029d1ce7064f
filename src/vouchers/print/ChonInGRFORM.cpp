/*
 * Builds the dialog in code: the constructor gives the client area its layout, radios() then
 * appends one titled group of buttons per question and hands back a Choice, and the check boxes
 * follow. The accept button closes the dialog as accepted, after which the caller reads the
 * answers through index() and the check boxes.
 */
#include "vouchers/print/ChonInGRFORM.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The number is the item's position in the list given to radios(), or -1 when no button is
// checked.
int TChonInGRFORM::Choice::index() const
{
    return group->checkedId();
}

// A number that has no button leaves the selection as it was.
void TChonInGRFORM::Choice::setIndex(int i)
{
    if (QAbstractButton* b = group->button(i)) b->setChecked(true);
}

// Qt's parent links own what is made here: the box belongs to the client area, the group and the
// buttons to the box. The returned Choice holds plain pointers, so copies are cheap but are valid
// only while the dialog lives.
TChonInGRFORM::Choice TChonInGRFORM::radios(const QString& name, const QString& caption,
                                            const QStringList& items, int columns)
{
    Choice c;
    c.box = new QGroupBox(caption, clientArea());
    c.box->setObjectName(name);
    c.group = new QButtonGroup(c.box);
    auto* grid = new QGridLayout(c.box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], c.box);
        c.group->addButton(b, i);
        // Buttons run row by row: with 3 columns item 2 lands in row 0, column 2; with 1 column
        // item 1 lands in row 1.
        grid->addWidget(b, i / columns, i % columns);
    }
    c.setIndex(0);
    clientArea()->layout()->addWidget(c.box);
    return c;
}

TChonInGRFORM::TChonInGRFORM(QWidget* parent) : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("In giấy rút"));
    setObjectName(QStringLiteral("ChonInGRFORM"));
    // radios() adds its boxes through clientArea()->layout(), so the layout has to exist before
    // the first call.
    auto* lay = new QVBoxLayout(clientArea());
    (void)lay;
    opLoai_Dien_Giai =
        radios(QStringLiteral("opLoai_Dien_Giai"), QStringLiteral("In nội dung thanh toán theo"),
               {QStringLiteral("Diễn giải của chứng từ"), QStringLiteral("Mục lục nggân sách")}, 1);
    opNgan_Sach = radios(QStringLiteral("opNgan_Sach"), QStringLiteral("Ngân sách"),
                         {QStringLiteral("Trung Ương"), QStringLiteral("Tỉnh"), QStringLiteral("Huyện")}, 3);
    opDanhDau = radios(
        QStringLiteral("opDanhDau"),
        QStringLiteral(
            "Thực chi                 tạm ứng             |      Chuyển khoản                 tiền mặt"),
        {QStringLiteral("Đánh dấu X vào ô  sử dụng"), QStringLiteral("Đánh dấu X vào ô  không sử dụng")}, 2);
    opTienMat = radios(QStringLiteral("opTienMat"), QStringLiteral("Tiền mặt"),
                       {QStringLiteral("Tiền mặt tại KB"), QStringLiteral("Tiền mặt tại NH")}, 2);
    chkInBangKe = new QCheckBox(QStringLiteral("In bảng kê chứng từ thanh toán kèm theo"), clientArea());
    chkInBangKe->setObjectName(QStringLiteral("chkInBangKe"));
    lay->addWidget(chkInBangKe);
    chkTinhTong = new QGroupBox(QStringLiteral("Bảng kê chứng từ thanh toán"), clientArea());
    chkTinhTong->setObjectName(QStringLiteral("chkTinhTong"));
    auto* sums = new QHBoxLayout(chkTinhTong);
    chkTheoMuc = new QCheckBox(QStringLiteral("Tính tổng theo mục"), chkTinhTong);
    chkTheoTieuMuc = new QCheckBox(QStringLiteral("Tính tổng theo tiểu mục"), chkTinhTong);
    chkTatCa = new QCheckBox(QStringLiteral("Tính tổng tất cả các tiểu mục"), chkTinhTong);
    for (QCheckBox* b : {chkTheoMuc, chkTheoTieuMuc, chkTatCa}) sums->addWidget(b);
    chkTheoTieuMuc->setChecked(true);
    lay->addWidget(chkTinhTong);
    connect(btChapNhan, &QPushButton::clicked, this, &QDialog::accept);
}
