/*
 * Maintains the accounts in qDmTkEdit on two pages: a read-only list and a page of boxes bound to
 * the same current record. Each of the three detail flags governs a group combo: CheckDetails
 * enables the combo when the flag is C and otherwise disables it and clears the stored group. It
 * runs when a flag box is checked and when the second page is selected. The separate query qDmtk
 * is closed on show, save and close, so its next reader has to open it again. Deletion is refused
 * while longer codes exist under the account.
 */
#include "catalogs/DmTkforms.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/DBQZNavigator.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "platform/data/CachedUpdates.h"
#include "platform/data/Query.h"
#include "platform/data/TableModel.h"
#include "platform/fb/Error.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

using vuk::confirmDelete;
using vuk::deleteAndCommit;
using vuk::dm;
using vuk::notice;
using vuk::saveShown;
using vuk::upperCase;

namespace {
// These arrays are parallel: one index links a flag, its group field and the group's name. Index
// 1, for example, joins TDKM, NH_KM and TEN_NH_KM, and must also match the second combo in
// CheckDetails.
const char* kFlags[3] = {"TDDT", "TDKM", "TDCTK"};
const char* kGroups[3] = {"NH_DT", "NH_KM", "NH_CTK"};
const char* kGroupNames[3] = {"TEN_NH_DT", "TEN_NH_KM", "TEN_NH_CTK"};
const char* kGroupNameLabels[3] = {"Tên nhóm chi tiết thứ nhất", "Tên nhóm chi tiết thứ 2",
                                   "Tên nhóm chi tiết thứ 3"};
}  // namespace

TDmTkforms::TDmTkforms(QWidget* parent) : TbaseEditForm(parent)
{
    setObjectName(QStringLiteral("DmTkforms"));
    setWindowTitle(QStringLiteral("Danh mục tài khoản"));
    resize(900, 600);
    auto* lay = new QVBoxLayout(clientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1);

    tsDanhSach = new QWidget;
    tsDanhSach->setObjectName(QStringLiteral("tsDanhSach"));
    auto* l1 = new QVBoxLayout(tsDanhSach);
    grdDmtk = new ui::DataGrid(tsDanhSach);
    grdDmtk->setObjectName(QStringLiteral("grdDmtk"));
    grdDmtk->setReadOnly(true);
    grdDmtk->setEmptyText(QStringLiteral("<Không có dữ liệu>"));
    l1->addWidget(grdDmtk);
    PageControl1->addTab(tsDanhSach, QStringLiteral("Danh sách"));

    tsCapNhat = new QWidget;
    tsCapNhat->setObjectName(QStringLiteral("tsCapNhat"));
    auto* form = new QFormLayout(tsCapNhat);
    // Fills the member passed by reference and returns it too, so a box can be created inside the
    // addRow call.
    auto box = [&](QLineEdit*& e, const char* name) {
        e = new QLineEdit(tsCapNhat);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto group = [&](QComboBox*& c, const char* name) {
        c = new QComboBox(tsCapNhat);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    // The combo is moved into a holder widget of its own, because CheckDetails switches the combo
    // on and off through its parent. Placed straight on the page, it would take the whole page
    // with it.
    auto pair = [&](QLineEdit* e, QComboBox* c) {
        auto* h = new QHBoxLayout;
        e->setMaximumWidth(40);
        h->addWidget(e);
        auto* holder = new QWidget(tsCapNhat);
        auto* hl = new QHBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        c->setParent(holder);
        hl->addWidget(c);
        h->addWidget(holder, 1);
        return h;
    };
    form->addRow(QStringLiteral("Số hiệu"), box(txtMa_Hieu, "txtMa_Hieu"));
    form->addRow(QStringLiteral("Tên tài khoản"), box(txtTen_Hieu, "txtTen_Hieu"));
    form->addRow(QStringLiteral("Loại tài khoản"), box(txtLoai_Tk, "txtLoai_Tk"));
    form->addRow(QStringLiteral("Dạng số dư"), box(txtTK_DU_NCL, "txtTK_DU_NCL"));
    form->addRow(QStringLiteral("Theo dõi chi tiết thứ nhất"),
                 pair(box(txtTDDT, "txtTDDT"), group(cboNHom_So1, "cboNHom_So1")));
    form->addRow(QStringLiteral("Theo dõi chi tiết thứ 2"),
                 pair(box(txtTDKM, "txtTDKM"), group(cboNhom_So2, "cboNhom_So2")));
    form->addRow(QStringLiteral("Theo dõi chi tiết thứ 3"),
                 pair(box(txtTDCTK, "txtTDCTK"), group(cboNhom_So3, "cboNhom_So3")));
    form->addRow(QStringLiteral("Theo dõi ngoại tệ"), box(txtTK_NT, "txtTK_NT"));
    form->addRow(QStringLiteral("Theo dõi số lượng"), box(txtTDSL, "txtTDSL"));
    form->addRow(QStringLiteral("Tính tồn"), box(txtTINHTON, "txtTINHTON"));
    form->addRow(QStringLiteral("Tài khoản trong bảng"), box(txtTRONG_BANG, "txtTRONG_BANG"));
    form->addRow(QStringLiteral("Có theo dõi VAT không?"), box(txtTK_VAT, "txtTK_VAT"));
    form->addRow(QStringLiteral("Có theo dõi lũy kế từ khởi đầu không?"), box(txtLK_DAU, "txtLK_DAU"));
    PageControl1->addTab(tsCapNhat, QStringLiteral("Cập nhật"));

    txtMa_Hieu->setMaxLength(8);
    txtTen_Hieu->setMaxLength(100);
    // The letters passed here are the codes that FormCreate gives meanings to in the list: T and C
    // for LOAI_TK, five letters for TK_DU_NCL, C and K for the flags. A new code has to be added
    // in both places.
    upperCase(txtLoai_Tk, QStringLiteral("TC"));
    upperCase(txtTK_DU_NCL, QStringLiteral("TNCLK"));
    for (QLineEdit* e : {txtTDDT, txtTDKM, txtTDCTK}) upperCase(e, QStringLiteral("CK"));
    for (QLineEdit* e : {txtTK_NT, txtTDSL, txtTINHTON, txtTK_VAT, txtLK_DAU})
        upperCase(e, QStringLiteral("CK"));
    // The two values are those given meanings for TRONG_BANG in the list.
    txtTRONG_BANG->setValidator(new QIntValidator(1, 2, txtTRONG_BANG));
    txtTRONG_BANG->setMaxLength(1);

    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    // CheckDetails reads the field, not the box, so the typed letter is committed first; otherwise
    // the combo would follow the old flag. The check returns true in every case, so it adjusts the
    // combos and refuses nothing.
    for (QLineEdit* e : {txtTDDT, txtTDKM, txtTDCTK})
        checks_->add(e, [this, e] {
            ui::commitEditor(e);
            CheckDetails();
            return true;
        });
    // Page 1 is the update page, by the order of the addTab calls. Moving to it brings the combos
    // in line with the current account.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) CheckDetails();
    });
    // Comes last because it binds the boxes and combos created above.
    FormCreate();
}

void TDmTkforms::FormCreate()
{
    TVukDMDFORM& d = dm();
    ds::Query& q = d.qDmTkEdit;
    // The query is closed before its lookup fields and parameter are set. As it belongs to the
    // data module and can outlive the form, each lookup field is added only if an earlier opening
    // has not done so.
    q.close();
    // the names of the three groups, shown in the list
    for (int i = 0; i < 3; ++i)
        if (!q.findField(QString::fromLatin1(kGroupNames[i])))
            q.addLookupField(QString::fromLatin1(kGroupNames[i]), QString::fromLatin1(kGroups[i]), d.qDmnh0,
                             QStringLiteral("STT_NH"), QStringLiteral("TEN_NH"))
                .setLabel(QString::fromUtf8(kGroupNameLabels[i]));
    q.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(d.M_Nam)));
    // The group query is reloaded before q opens, because the three lookup names and the combo
    // items are taken from it.
    d.qDmnh0.close();
    d.qDmnh0.open();
    q.open();
    setDsedit2(&q);
    grdDmtk->setDataset(&q);
    grdDmtk->model()->setColumns({"MA_HIEU", "TEN_HIEU", "LOAI_TK", "TK_DU_NCL", "TDDT", "NH_DT", "TEN_NH_DT",
                                  "TDKM", "NH_KM", "TEN_NH_KM", "TDCTK", "NH_CTK", "TEN_NH_CTK", "TK_NT",
                                  "TDSL", "TRONG_BANG", "TSCD", "LK_DAU", "TK_VAT"});
    grdDmtk->setValueMeanings(QStringLiteral("LOAI_TK"), {{"T", "Tổng hợp"}, {"C", "Chi tiết"}});
    grdDmtk->setValueMeanings(
        QStringLiteral("TK_DU_NCL"),
        {{"N", "Dư nợ"}, {"C", "Dư có"}, {"L", "Lưỡng tính"}, {"T", "Triệt tiêu"}, {"K", "Không có số dư"}});
    for (const char* flag : {"TDDT", "TDKM", "TDCTK", "TK_NT", "TDSL", "TSCD", "LK_DAU", "TK_VAT"})
        grdDmtk->setValueMeanings(QString::fromLatin1(flag), {{"C", "Có"}, {"K", "Không"}});
    grdDmtk->setValueMeanings(QStringLiteral("TRONG_BANG"), {{"1", "Trong bảng"}, {"2", "Ngoài bảng"}});
    // The combos get their items before they are bound, so the stored group code has an item to
    // match when the field is first shown.
    fillGroups();
    const std::pair<QLineEdit*, const char*> boxes[] = {{txtMa_Hieu, "MA_HIEU"},
                                                        {txtTen_Hieu, "TEN_HIEU"},
                                                        {txtLoai_Tk, "LOAI_TK"},
                                                        {txtTK_DU_NCL, "TK_DU_NCL"},
                                                        {txtTDDT, "TDDT"},
                                                        {txtTDKM, "TDKM"},
                                                        {txtTDCTK, "TDCTK"},
                                                        {txtTK_NT, "TK_NT"},
                                                        {txtTDSL, "TDSL"},
                                                        {txtTINHTON, "TINHTON"},
                                                        {txtTRONG_BANG, "TRONG_BANG"},
                                                        {txtTK_VAT, "TK_VAT"},
                                                        {txtLK_DAU, "LK_DAU"}};
    for (const auto& [box, field] : boxes) ui::bindField(box, q, QString::fromLatin1(field));
    ui::bindField(cboNHom_So1, q, QStringLiteral("NH_DT"));
    ui::bindField(cboNhom_So2, q, QStringLiteral("NH_KM"));
    ui::bindField(cboNhom_So3, q, QStringLiteral("NH_CTK"));

    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbClose});
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    DBQZNavigator1->OnBtnPost = [this](TDBQZNavigator&) { DBQZNavigator1BtnPost(); };
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
}

// Gives all three combos the same groups, with the trimmed code as item data. A group named "Kho"
// with code 12 appears as "Kho  (12)" and carries "12".
void TDmTkforms::fillGroups()
{
    ds::Query& g = dm().qDmnh0;
    const int stt = g.field(QStringLiteral("STT_NH")).index();
    const int ten = g.field(QStringLiteral("TEN_NH")).index();
    for (QComboBox* c : {cboNHom_So1, cboNhom_So2, cboNhom_So3}) {
        // Holds back the combo's own signals while the list is rebuilt.
        QSignalBlocker block(c);
        c->clear();
        for (int r = 0; r < g.recordCount(); ++r) {
            const QString code = g.valueAt(r, stt).toString().trimmed();
            c->addItem(g.valueAt(r, ten).toString() + QStringLiteral("  (") + code + u')', code);
        }
        // A combo selects its first item when one is added to an empty list; -1 removes that
        // selection so no group appears chosen by default.
        c->setCurrentIndex(-1);
    }
}

void TDmTkforms::FormShow()
{
    dm().qDmtk.close();
}

void TDmTkforms::closeEvent(QCloseEvent* e)
{
    dm().qDmtk.close();
    TbaseEditForm::closeEvent(e);
}

// Works on the current record of qDmTkEdit and does nothing when there is none. With TDKM = K and
// NH_KM = 12, the second combo is disabled and NH_KM becomes null; with TDKM = C the combo is
// enabled and 12 stays.
void TDmTkforms::CheckDetails()
{
    ds::Query& q = dm().qDmTkEdit;
    if (!q.isActive() || (q.isEmpty() && !q.isEditing())) return;
    // The loop may clear a field, which needs the record in edit state.
    if (!q.isEditing()) q.edit();
    QComboBox* boxes[3] = {cboNHom_So1, cboNhom_So2, cboNhom_So3};
    for (int i = 0; i < 3; ++i) {
        const bool followed =
            q.field(QString::fromLatin1(kFlags[i])).asString().trimmed() == QLatin1String("C");
        // the holder: a bound box enables itself whenever it shows its field
        boxes[i]->parentWidget()->setEnabled(followed);
        // A group that is already null is left alone, so no needless change is written to the
        // record.
        if (!followed && !q.field(QString::fromLatin1(kGroups[i])).isNull())
            q.field(QString::fromLatin1(kGroups[i])).clear();
    }
}

// The append must come before the page change: selecting the page runs CheckDetails, which would
// otherwise work on the account that was current before the insert.
void TDmTkforms::DBQZNavigator1BtnInsert()
{
    dm().qDmTkEdit.append();
    PageControl1->setCurrentWidget(tsCapNhat);
    txtMa_Hieu->setFocus();
}

// Edit state is entered before the page change for the same reason as in insert. The cursor goes
// to the name, not the code, which is where an insert starts.
void TDmTkforms::DBQZNavigator1BtnEdit()
{
    dm().qDmTkEdit.edit();
    PageControl1->setCurrentWidget(tsCapNhat);
    txtTen_Hieu->setFocus();
}

void TDmTkforms::DBQZNavigator1BtnPost()
{
    dm().qDmtk.close();
    // When the save does not succeed, the method stops with no success message and the focus is
    // not moved.
    if (!saveShown(dm().qDmTkEdit, this)) return;
    notice(QStringLiteral("Dữ liệu đã được cập nhật"));
    // Puts the focus on the insert button, ready for another account.
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
}

// Parentage is held in the code itself: 1111 lies under 111, while 112 does not. The account's own
// row also matches the prefix and is excluded by the inequality. The search stays within the
// record's NAM, so accounts of other years do not count.
bool TDmTkforms::hasSubAccounts()
{
    ds::Query& q = dm().qDmTkEdit;
    const QString code = q.field(QStringLiteral("MA_HIEU")).asString().trimmed();
    // Each code starts with an empty prefix, so a blank code would match any account; it is
    // answered without asking the database.
    if (code.isEmpty()) return false;
    return dm()
        .Cnn
        .selectOne(
            QStringLiteral("SELECT FIRST 1 MA_HIEU FROM DMTK WHERE NAM = :NAM AND MA_HIEU STARTING WITH :MA "
                           "AND MA_HIEU <> :MA"),
            {{QStringLiteral("NAM"), q.field(QStringLiteral("NAM")).value()},
             {QStringLiteral("MA"), fb::Value(code)}})
        .has_value();
}

void TDmTkforms::DBQZNavigator1BtnDelete()
{
    ds::Query& q = dm().qDmTkEdit;
    if (q.isEmpty()) return;
    // the accounts under it would be left without their parent
    if (hasSubAccounts()) {
        notice(QStringLiteral("Không thể xóa được"));
        return;
    }
    // The user is asked only once the account is known to have none below it, so a confirmation is
    // not followed by that refusal.
    if (!confirmDelete()) return;
    deleteAndCommit(q);
}
