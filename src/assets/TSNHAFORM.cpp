/*
 * Lays out the building card and fills its land-plot picker once, while the form is being built.
 * qDat reads the cards of kind 1 into a two-column model behind CboDat, and the choice is bound to
 * ID_DAT. The use areas come from the same list as on the land form, so columns and captions
 * agree. kindChecks tests plot, grade, built area and floor area in that order and stops at the
 * first one that fails.
 */
#include "assets/TSNHAFORM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeView>

#include "assets/TSDATFORM.h"
#include "controls/DBQZNavigator.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/ui/DateBox.h"

using namespace vuk::assets;

TTSNHAFORM::TTSNHAFORM(QWidget* parent) : TTSBaseForm(2, QStringLiteral("NHA"), parent), qDat(vuk::dm().Cnn)
{
    setObjectName(QStringLiteral("TTSNHAFORM"));
    setWindowTitle(QStringLiteral("Cập nhật tài sản nhà cửa"));
    lblTen_Ts->setText(QStringLiteral("Địa chỉ"));
    qDat.setObjectName(QStringLiteral("qDat"));
    qDat.setSql(QStringLiteral("SELECT TEN_TS, MA_TS, ID FROM THETS WHERE LOAI_TS=1"));
    qDat.setReadOnly(true);
    qDat.open();

    auto* g = new QGridLayout(pnl4);
    CboDat = new QComboBox(pnl4);
    CboDat->setObjectName(QStringLiteral("CboDat"));
    auto* model = new QStandardItemModel(0, 2, CboDat);
    model->setHorizontalHeaderLabels({QStringLiteral("Tên tài sản"), QStringLiteral("Mã tài sản")});
    for (qDat.first(); !qDat.eof(); qDat.next()) {
        auto* name = new QStandardItem(qDat.field(QStringLiteral("TEN_TS")).asString());
        // The plot's ID travels unseen in UserRole beside the address, so two plots with the same
        // address can still be told apart.
        name->setData(qDat.field(QStringLiteral("ID")).asString(), Qt::UserRole);
        model->appendRow({name, new QStandardItem(qDat.field(QStringLiteral("MA_TS")).asString())});
    }
    auto* view = new QTreeView(CboDat);
    view->setRootIsDecorated(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    CboDat->setModel(model);
    CboDat->setView(view);
    // A combo box selects its first row once it gets a model with rows. Without this reset the
    // first plot would look chosen, and the index test in kindChecks would not notice a missing
    // choice.
    CboDat->setCurrentIndex(-1);
    CboDat->setMinimumWidth(320);
    auto* l = new QLabel(QStringLiteral("Thuộc khuôn viên đất"), pnl4);
    l->setBuddy(CboDat);
    g->addWidget(l, 0, 0);
    g->addWidget(CboDat, 0, 1, 1, 3);
    bindDetail(CboDat, QStringLiteral("ID_DAT"));

    txtCap_Hang = detailEdit(g, 1, 0, "txtCap_Hang", QStringLiteral("Cấp hạng"), QStringLiteral("CAP_HANG"));
    txtNam_Xd = detailEdit(g, 1, 2, "txtNam_Xd", QStringLiteral("Năm xây dựng"), QStringLiteral("NAM_XD"), 4);
    txtNgay_Sd = detailDate(g, 2, 0, "txtNgay_Sd", QStringLiteral("Ngày sử dụng"), QStringLiteral("NGAY_SD"));
    txtSo_NamSd =
        detailEdit(g, 2, 2, "txtSo_NamSd", QStringLiteral("Số năm SD"), QStringLiteral("SO_NAMSD"), 4);
    const CostBoxes cost = costBoxes(g, 3);
    txtNguon_Ns = cost.ns;
    txtNguon_Khac = cost.khac;
    txtGt_ConLai = cost.conLai;
    // Takes the right half of row 4, the second of the two rows that the cost boxes begin at row
    // 3.
    txtSo_Tang = detailEdit(g, 4, 2, "txtSo_Tang", QStringLiteral("Số tầng"), QStringLiteral("SO_TANG"), 3);
    txtDien_Tich = detailEdit(g, 5, 0, "txtDien_Tich", QStringLiteral("Diện tích xây dựng"),
                              QStringLiteral("DIEN_TICH"));
    txtTong_DtSan = detailEdit(g, 5, 2, "txtTong_DtSan", QStringLiteral("Tổng diện tích sàn xây dựng"),
                               QStringLiteral("TONG_DTSAN"));
    auto* use = new QGroupBox(QStringLiteral("Hiện trạng"), pnl4);
    auto* ug = new QGridLayout(use);
    for (int i = 0; i < 7; ++i) {
        // A named array keeps the bytes alive while constData() is in use. txtAreas[i] always
        // belongs to kAreas[i], and i = 5 lands in row 2, column 2.
        const QByteArray name = "txt" + QByteArray(kAreas[i].field);
        txtAreas[i] = detailEdit(ug, i / 2, (i % 2) * 2, name.constData(), QString::fromUtf8(kAreas[i].label),
                                 QString::fromLatin1(kAreas[i].field));
    }
    g->addWidget(use, 6, 0, 1, 4);
    g->setRowStretch(7, 1);

    openRegister(QStringLiteral("select * from DMLTS where CHITIET = 'C' and MA_HIEU starting with '1' "
                                "order by MA_HIEU"),
                 &qDmLTs, &qDmLTs);
    // Beside the seven use areas, the two areas of the building itself get the quantity format.
    setAreaFormats(mNha, {"DIEN_TICH", "TONG_DTSAN"});
}

void TTSNHAFORM::FormShow()
{
    // The base runs first, so that the focus set on the insert button afterwards is the one that
    // stays.
    TTSBaseForm::FormShow();
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
}

bool TTSNHAFORM::kindChecks()
{
    // Both halves are needed: ID_DAT may hold a number for which the picker has no row, and then
    // the field is filled while the index is -1.
    if (mNha.field(QStringLiteral("ID_DAT")).isNull() || CboDat->currentIndex() < 0)
        return refuse(QStringLiteral("Chưa vào thuộc khuôn viên đất"), CboDat);
    if (isBlank(mNha, QStringLiteral("CAP_HANG")))
        return refuse(QStringLiteral("Chưa vào cấp hạng nhà"), txtCap_Hang);
    if (isZero(mNha, QStringLiteral("DIEN_TICH")))
        return refuse(QStringLiteral("Chưa vào diện tích"), txtDien_Tich);
    if (isZero(mNha, QStringLiteral("TONG_DTSAN")))
        return refuse(QStringLiteral("Chưa vào tổng diện tích sàn"), txtTong_DtSan);
    return true;
}
