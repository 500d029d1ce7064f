/*
 * Wires copying, listing and searching onto the register of other assets. One helper puts the same
 * type filter on the form's query and on the search dialog's, so both offer the same types. A
 * search goes from the dialog through applySearch, which turns the filled boxes into a condition
 * with parameters and reopens the cards and then their details, and ends in the list. Copying
 * first takes the card and its details into memory tables, because appending moves the current
 * record of the tables being read.
 */
#include "assets/TSKHACFORM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

#include "assets/TimTSForm.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "forms/base/ViewTimForm.h"
#include "lookup/QzLookup.h"
#include "platform/data/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Format.h"

using namespace vuk::assets;

namespace {

void bindOtherTypes(ds::Query& q)
{
    q.setSql(TTSKHACFORM::otherTypesSql());
    q.setParam(QStringLiteral("PCHITIET"), fb::Value(QStringLiteral("C")));
    q.setParam(QStringLiteral("PLOAI"), fb::Value(QStringLiteral("1,4,6")));
}

// A typed whole amount (the search form refused any other text); 0 for a blank box.
qint64 wholeAmount(const QLineEdit* box)
{
    const auto v = ui::parseNumber(box->text());
    return v ? v->toInt64() : 0;
}

}  // namespace

QString TTSKHACFORM::otherTypesSql()
{
    // Drops a type when its first character occurs in PLOAI. With '1,4,6', a code starting with 4
    // is found at position 3 and left out, while one starting with 2 gives 0 and stays.
    return QStringLiteral(
        "select * from DMLTS where CHITIET = :PCHITIET "
        "and position(substring(MA_HIEU from 1 for 1) in cast(:PLOAI as varchar(20))) = 0 order by MA_HIEU");
}

TTSKHACFORM::TTSKHACFORM(QWidget* parent) : TTSBaseForm(4, QStringLiteral("TSKHAC"), parent)
{
    setObjectName(QStringLiteral("TTSKHACFORM"));
    setWindowTitle(QStringLiteral("Cập nhật TSCĐ khác"));
    auto* g = new QGridLayout(pnl4);
    txtKy_Hieu = detailEdit(g, 0, 0, "txtKy_Hieu", QStringLiteral("Ký hiệu"), QStringLiteral("KY_HIEU"));
    txtNuoc_Sx = detailEdit(g, 0, 2, "txtNuoc_Sx", QStringLiteral("Nước SX"), QStringLiteral("NUOC_SX"));
    txtNam_Sx = detailEdit(g, 1, 0, "txtNam_Sx", QStringLiteral("Năm SX"), QStringLiteral("NAM_SX"), 4);
    txtNgay_Sd = detailDate(g, 1, 2, "txtNgay_Sd", QStringLiteral("Ngày sử dụng"), QStringLiteral("NGAY_SD"));
    txtSo_NamSd =
        detailEdit(g, 2, 0, "txtSo_NamSd", QStringLiteral("Số năm SD"), QStringLiteral("SO_NAMSD"), 4);
    // The cost boxes start at row 3 and the status box at row 5, which leaves them two rows.
    const CostBoxes cost = costBoxes(g, 3);
    txtNguon_Ns = cost.ns;
    txtNguon_Khac = cost.khac;
    txtGt_ConLai = cost.conLai;
    txtHien_trang = statusBox(g, 5);
    g->setRowStretch(6, 1);

    DBQZNavigator1->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbCopyRecord, nbInsert, nbEdit,
                                       nbDelete, nbPost, nbList, nbSearch, nbClose});
    DBQZNavigator1->OnBtnCopyRecord = [this](TDBQZNavigator&) { DBQZNavigator1BtnCopyRecord(); };
    DBQZNavigator1->OnBtnList = [this](TDBQZNavigator&) { DBQZNavigator1BtnList(); };
    DBQZNavigator1->OnBtnSearch = [this](TDBQZNavigator&) { DBQZNavigator1BtnSearch(); };

    // The values are bound before openRegister, which is handed only the statement text and no
    // parameters.
    bindOtherTypes(qDmLTs);
    openRegister(qDmLTs.sql(), &qDmLTs, &qDmLTs);
}

void TTSKHACFORM::FormShow()
{
    TTSBaseForm::FormShow();
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
}

bool TTSKHACFORM::kindChecks()
{
    if (isBlank(mTSKHAC, QStringLiteral("HIEN_TRANG")))
        return refuse(QStringLiteral("Chưa vào hiện trạng"), txtHien_trang);
    return true;
}

void TTSKHACFORM::beforeWrite()
{
    // A null amount becomes a default Decimal; an amount already entered is left alone. The search
    // does not count on this, since it wraps both funding sources in coalesce.
    for (const char* f : {"NGUON_NS", "NGUON_KHAC", "GT_CONLAI"})
        if (ds::Field& field = mTSKHAC.field(QString::fromLatin1(f)); field.isNull())
            field.setDecimal(fb::Decimal());
}

void TTSKHACFORM::DBQZNavigator1BtnCopyRecord()
{
    if (!mThets.isActive() || mThets.isEmpty()) return;
    mThets.disableControls();
    mTSKHAC.disableControls();
    // The destructor turns the controls back on at each way out, an exception included, in the
    // reverse order of switching them off.
    struct Enable {
        TTSKHACFORM* f;
        ~Enable()
        {
            f->mTSKHAC.enableControls();
            f->mThets.enableControls();
        }
    } enable{this};
    // The card's values are saved field by field before the append below, after which mThets
    // stands on the new, still unfilled record.
    ds::MemTable card, details;
    card.copyStructure(mThets);
    details.copyStructure(mTSKHAC);
    card.open();
    card.append();
    for (const auto& f : mThets.fields()) card.field(f->name()).setValue(f->value());
    card.post();
    // The details must also be taken before the new card exists, while mTSKHAC still holds the
    // rows of the card being copied.
    details.loadFrom(mTSKHAC);

    mThets.append();  // a new ID from G_ID, LOAI_TS 4
    // ID is among the names left out, so the copy keeps the new number from the append; taking the
    // old one over would give two cards the same key.
    CopyRecordFields(card, mThets, true, false, QStringLiteral("ID;MA_TS;TEN_TS;TEN_PB;TEN_LTS;"), QString());
    for (details.first(); !details.eof(); details.next()) {
        mTSKHAC.append();
        // ID_THE links a detail row to its card, so it is not taken from the old row, which would
        // tie the copy to the original card.
        CopyRecordFields(details, mTSKHAC, true, false, QStringLiteral("ID_THE;"), QString());
    }
    mTSKHAC.first();
    enableBoxes();
    if (txtSo_Ct->isVisible()) txtSo_Ct->setFocus();
}

void TTSKHACFORM::DBQZNavigator1BtnList()
{
    TViewTimForm f(this);
    f.setObjectName(QStringLiteral("TViewTimForm"));
    f.setDsSrc1(&mThets);
    f.setDsSrc2(&mTSKHAC);
    f.setWindowState(Qt::WindowMaximized);
    f.exec();
}

void TTSKHACFORM::DBQZNavigator1BtnSearch()
{
    TTimTSForm f(this);
    // The dates are hidden for lLoai_Nhap 2, and applySearch adds the date range only for 1.
    if (lLoai_Nhap == 2)
        for (QWidget* w :
             std::initializer_list<QWidget*>{f.lblTu_Ngay, f.lblDen_Ngay, f.txtTu_Ngay, f.txtDen_Ngay})
            w->hide();
    // Replaces the statement the dialog set for itself, which lists the whole catalog, and opens
    // the query before the dialog is shown.
    bindOtherTypes(f.qDmLTs);
    f.qDmLTs.open();
    if (vuk::lookup::runModal(f) != QDialog::Accepted) return;
    applySearch(f);
    DBQZNavigator1BtnList();
}

void TTSKHACFORM::applySearch(const TTimTSForm& f)
{
    QStringList where;
    fb::Params params;
    if (lLoai_Nhap == 1) {
        where << QStringLiteral("NGAY_CT between :NGAY1 and :NGAY2");
        params.set(QStringLiteral("NGAY1"), fb::Value(f.txtTu_Ngay->date().value_or(QDate())));
        params.set(QStringLiteral("NGAY2"), fb::Value(f.txtDen_Ngay->date().value_or(QDate())));
    }
    if (const QString pb = f.txtMa_Pb->text().trimmed(); !pb.isEmpty()) {
        where << QStringLiteral("trim(MA_PB) = :PMA_PB");
        params.set(QStringLiteral("PMA_PB"), fb::Value(pb));
    }
    if (const QString lts = f.txtMa_Lts->text().trimmed(); !lts.isEmpty()) {
        where << QStringLiteral("trim(MA_LTS) = :PMA_LTS");
        params.set(QStringLiteral("PMA_LTS"), fb::Value(lts));
    }
    // The index is that of the dialog's cboLocTien, so both lists must keep one order. Index 3
    // with 100 and 500 asks for costs from 100 to 500, both ends included; index 4 has no entry
    // and adds no test.
    static const char* const kTests[] = {" = :TIEN1", " >= :TIEN1", " <= :TIEN1",
                                         " between :TIEN1 and :TIEN2"};
    // The exists clause stays even without a cost test, so a card that has no TSKHAC row is not
    // found by a search.
    QString detail = QStringLiteral("exists (select 1 from TSKHAC T where T.ID_THE = THETS.ID");
    const int test = f.cboLocTien->currentIndex();
    if (test >= 0 && test <= 3) {
        detail += QStringLiteral(" and coalesce(T.NGUON_NS, 0) + coalesce(T.NGUON_KHAC, 0)") +
                  QString::fromLatin1(kTests[test]);
        params.set(QStringLiteral("TIEN1"), fb::Value(static_cast<long long>(wholeAmount(f.txtTien1))));
        if (test == 3)
            params.set(QStringLiteral("TIEN2"), fb::Value(static_cast<long long>(wholeAmount(f.txtTien2))));
    }
    where << QStringLiteral("LOAI_TS = 4") << detail + u')';

    // Unsaved edits are dropped. Details are closed before the cards and opened after them,
    // because they depend on the current card.
    if (mTSKHAC.isEditing()) mTSKHAC.cancel();
    if (mThets.isEditing()) mThets.cancel();
    mTSKHAC.close();
    mThets.close();
    qThets.setSql(QStringLiteral("select * from THETS where ") + where.join(QStringLiteral(" and ")) +
                  QStringLiteral(" order by Ngay_CT"));
    // Values left from an earlier search go first, as the new statement may use fewer parameters.
    qThets.clearParams();
    for (const auto& [name, v] : params) qThets.setParam(name, v);
    mThets.open();
    mTSKHAC.open();
}
