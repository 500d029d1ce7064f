/*
 * Runs the editing cycle of one asset register, from building the boxes to writing or dropping the
 * changes. The constructor only wires queries, drivers and memory tables and notes which box
 * belongs to which field; openRegister later opens the data, binds the noted boxes and locks the
 * panels as a view. Insert and edit unlock them, and from then on the card and its detail row are
 * kept in edit together. Both tables cache their changes, so posting passes through the box check,
 * the card checks and the descendant's checks before the navigator saves. Delete, discard and
 * close work on the same cache, and closing_ lets a close that was already settled go through.
 */
#include "assets/TSBaseForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "assets/AssetTables.h"
#include "assets/DmTsEditOneForm.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/BaseDmForm.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Error.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"

using vuk::dm;

namespace vuk::assets {

// Both ends are included: for year 2024, 31/03/2025 passes and 01/04/2025 does not. An invalid
// date fails before the comparisons.
bool voucherDateInWindow(const QDate& d, int year)
{
    return d.isValid() && d >= QDate(year, 1, 1) && d <= QDate(year + 1, 3, 31);
}

// Reads the dataset field, so text still being typed in a box counts only once it has been
// committed to the field.
bool isZero(const ds::Dataset& d, const QString& field)
{
    const ds::Field& f = d.field(field);
    return f.isNull() || f.asDecimal().isZero();
}

bool isBlank(const ds::Dataset& d, const QString& field)
{
    // A value of spaces alone counts as blank, so it cannot pass as a voucher number, code or
    // name.
    return d.field(field).asString().trimmed().isEmpty();
}

}  // namespace vuk::assets

using namespace vuk::assets;

namespace {

void message(const QString& text)
{
    QzMessageBox(mbOK, text, mtWarning, {mbOK}, kCaution);
}

}  // namespace

// Nothing is opened here, because the type list and the detail boxes come from the descendant. The
// form has no rows and no bound boxes until openRegister has run.
TTSBaseForm::TTSBaseForm(int kind_, const QString& detailTable, QWidget* parent)
    : TbaseEditForm(parent),
      kind(kind_),
      qThets(dm().Cnn),
      DdrThets(&dm().Cnn),
      qDetail(dm().Cnn),
      DdrDetail(&dm().Cnn),
      qDmLTs(dm().Cnn)
{
    mThets.setObjectName(QStringLiteral("mThets"));
    mDetail.setObjectName(QStringLiteral("m") + detailTable);
    qThets.setObjectName(QStringLiteral("qThets"));
    qDmLTs.setObjectName(QStringLiteral("qDmLTs"));
    qThets.setSql(QStringLiteral("select * from THETS where loai_ts=%1 order by Ngay_CT").arg(kind));
    setWriteStatements(qThets, QStringLiteral("THETS"), QStringLiteral("ID"));
    // The table name becomes part of the statement text, since SQL parameters can stand only for
    // values; :ID carries the card's ID.
    qDetail.setSql(QStringLiteral("select * from %1 where ID_THE=:ID").arg(detailTable));
    // The detail row is written by ID_THE instead of a key of its own, which works only while a
    // card has a single detail row.
    setWriteStatements(qDetail, detailTable, QStringLiteral("ID_THE"));
    qDmLTs.setUpdateTable(QStringLiteral("DMLTS"));
    qDmLTs.setKeyFields(QStringLiteral("MA_HIEU"));

    mThets.setDataDriver(&DdrThets);
    // Posting a row only puts it in the memory table's cache. This is what lets discard drop
    // posted changes and lets the card and its detail wait for one common save.
    mThets.setCachedUpdates(true);
    mThets.KeyField = QStringLiteral("ID");
    mThets.Seq = QStringLiteral("G_ID");
    mThets.afterInsert = [this](ds::Dataset&) { mThetsAfterInsert(); };
    mDetail.setDataDriver(&DdrDetail);
    mDetail.setCachedUpdates(true);
    mDetail.setMasterDetail(&mThets, QStringLiteral("ID"), QStringLiteral("ID_THE"));
    // These hooks tie the detail to its card: starting an insert or an edit of the detail also
    // puts the card into edit, and a new detail row takes the card's ID.
    mDetail.beforeInsert = [this](ds::Dataset&) { DetailBeforeInsert(); };
    mDetail.onNewRecord = [this](ds::Dataset&) { DetailNewRecord(); };
    mDetail.beforeEdit = [this](ds::Dataset&) { DetailBeforeEdit(); };

    LuPB = new TQzLookup(this);
    LuLTS = new TQzLookup(this);
    checks = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    resize(820, 560);
    auto* lay = new QVBoxLayout(clientArea());
    pnl3 = new QGroupBox(clientArea());
    pnl3->setObjectName(QStringLiteral("pnl3"));
    pnl4 = new QGroupBox(clientArea());
    pnl4->setObjectName(QStringLiteral("pnl4"));
    lay->addWidget(pnl3);
    lay->addWidget(pnl4, 1);
    buildCardPanel();

    setDsedit2(&mThets);
    // With the detail named here, the navigator's save and its unsaved test cover mDetail as well
    // as mThets.
    DBQZNavigator1->setDetailSources({&mDetail});
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbClose});
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    DBQZNavigator1->OnBtnPost = [this](TDBQZNavigator&) { DBQZNavigator1BtnPost(); };
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
    DBQZNavigator1->OnBtnClose = [this](TDBQZNavigator&) { DBQZNavigator1BtnClose(); };
}

TTSBaseForm::~TTSBaseForm()
{
    HideBusySplash();
}

// Builds the upper panel and records its bindings without making them, as the fields exist only
// after the tables are open. The exit checks are registered here too; each returns true to let the
// focus leave its box.
void TTSBaseForm::buildCardPanel()
{
    auto* g = new QGridLayout(pnl3);
    auto label = [&](const QString& caption, QWidget* buddy, int row, int col) {
        auto* l = new QLabel(caption, pnl3);
        l->setBuddy(buddy);
        g->addWidget(l, row, col);
        return l;
    };
    auto edit = [&](const char* name, int width) {
        auto* e = new QLineEdit(pnl3);
        e->setObjectName(QString::fromLatin1(name));
        // A width of 0 sets no limit, so the name boxes can take the room their grid cells give
        // them.
        if (width) e->setMaximumWidth(width);
        return e;
    };
    using vuk::upperCase;
    txtSo_Ct = edit("txtSo_Ct", 110);
    upperCase(txtSo_Ct);
    txtNgay_Ct = new ui::DateBox(pnl3);
    txtNgay_Ct->setObjectName(QStringLiteral("txtNgay_Ct"));
    txtNgay_Ht = new ui::DateBox(pnl3);
    txtNgay_Ht->setObjectName(QStringLiteral("txtNgay_Ht"));
    lblSo_Ct = label(QStringLiteral("Số Ctừ"), txtSo_Ct, 0, 0);
    g->addWidget(txtSo_Ct, 0, 1);
    lblNgay_Ct = label(QStringLiteral("Ngày Ctừ"), txtNgay_Ct, 0, 2);
    g->addWidget(txtNgay_Ct, 0, 3);
    lblNgay_Ht = label(QStringLiteral("Ngày h.toán"), txtNgay_Ht, 0, 4);
    g->addWidget(txtNgay_Ht, 0, 5);

    txtMa_Ts = edit("txtMa_Ts", 160);
    label(QStringLiteral("Mã Thẻ"), txtMa_Ts, 1, 0);
    g->addWidget(txtMa_Ts, 1, 1);
    txtTen_Ts = edit("txtTen_Ts", 0);
    lblTen_Ts = label(QStringLiteral("Tên TS"), txtTen_Ts, 1, 2);
    g->addWidget(txtTen_Ts, 1, 3, 1, 3);

    txtMa_Pb = edit("txtMa_Pb", 110);
    upperCase(txtMa_Pb);
    txtTen_Pb = edit("txtTen_Pb", 0);
    label(QStringLiteral("Thuộc PB"), txtMa_Pb, 2, 0);
    g->addWidget(txtMa_Pb, 2, 1);
    g->addWidget(txtTen_Pb, 2, 2, 1, 4);
    txtMa_Lts = edit("txtMa_Lts", 110);
    upperCase(txtMa_Lts);
    txtTen_Lts = edit("txtTen_Lts", 0);
    label(QStringLiteral("Thuộc loại"), txtMa_Lts, 3, 0);
    g->addWidget(txtMa_Lts, 3, 1);
    g->addWidget(txtTen_Lts, 3, 2, 1, 4);
    g->setColumnStretch(5, 1);

    // TEN_PB and TEN_LTS are lookup fields that openRegister adds to mThets, so they must exist
    // there before these bindings are made.
    const std::pair<QWidget*, const char*> fields[] = {
        {txtSo_Ct, "SO_CT"},   {txtNgay_Ct, "NGAY_CT"}, {txtNgay_Ht, "NGAY_HT"},
        {txtMa_Ts, "MA_TS"},   {txtTen_Ts, "TEN_TS"},   {txtMa_Pb, "MA_PB"},
        {txtTen_Pb, "TEN_PB"}, {txtMa_Lts, "MA_LTS"},   {txtTen_Lts, "TEN_LTS"}};
    for (const auto& [box, field] : fields) bindings_.push_back({box, QString::fromLatin1(field), false});

    checks->add(txtSo_Ct, [this] { return txtSo_CtExit(); });
    checks->add(txtNgay_Ct, [this] { return txtNgay_CtExit(); });
    checks->add(txtNgay_Ht, [this] { return txtNgay_HtExit(); });
    TLookupCodeBox::Options pb;
    pb.caption = QStringLiteral("Chọn phòng ban");
    pb.required = true;
    pb.readOnly = false;
    pbBox = attachLookup(txtMa_Pb, LuPB, *checks, pb);
    // Starts as a copy of the department options, so the asset type is required and typed in the
    // same way; only the caption differs. A later change to pb above this line reaches both boxes.
    TLookupCodeBox::Options lts = pb;
    lts.caption = QStringLiteral("Chọn loại tài sản");
    ltsBox = attachLookup(txtMa_Lts, LuLTS, *checks, lts);
    // leaving the code box puts the card into edit, as any change of its detail does
    for (TLookupCodeBox* b : {pbBox, ltsBox})
        b->onAccepted = [this](const QString&) {
            if (mThets.isActive() && !mThets.isEmpty() && !mThets.isEditing()) editBoth();
        };
}

void TTSBaseForm::bindDetail(QWidget* box, const QString& field)
{
    bindings_.push_back({box, field, true});
}

// Creates, places and records one detail box. A maxLength of 0 keeps the line edit's own limit,
// and a length from 1 to 4 also narrows the box to 80 pixels. The field name is looked up only
// when openRegister binds the box.
QLineEdit* TTSBaseForm::detailEdit(QGridLayout* g, int row, int col, const char* name, const QString& label,
                                   const QString& field, int maxLength)
{
    auto* e = new QLineEdit(pnl4);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength) e->setMaxLength(maxLength);
    if (maxLength > 0 && maxLength <= 4) e->setMaximumWidth(80);
    auto* l = new QLabel(label, pnl4);
    l->setBuddy(e);
    g->addWidget(l, row, col);
    g->addWidget(e, row, col + 1);
    bindDetail(e, field);
    return e;
}

ui::DateBox* TTSBaseForm::detailDate(QGridLayout* g, int row, int col, const char* name, const QString& label,
                                     const QString& field)
{
    auto* e = new ui::DateBox(pnl4);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(110);
    auto* l = new QLabel(label, pnl4);
    l->setBuddy(e);
    g->addWidget(l, row, col);
    g->addWidget(e, row, col + 1);
    bindDetail(e, field);
    return e;
}

// Takes two rows of g: the group at row across four columns, and the remaining value at row + 1. A
// caller places its next box at row + 2 or lower.
TTSBaseForm::CostBoxes TTSBaseForm::costBoxes(QGridLayout* g, int row)
{
    auto* cost = new QGroupBox(QStringLiteral("Nguyên giá"), pnl4);
    auto* cg = new QGridLayout(cost);
    CostBoxes b;
    b.ns = detailEdit(cg, 0, 0, "txtNguon_Ns", QStringLiteral("Nguồn ngân sách"), QStringLiteral("NGUON_NS"));
    b.khac =
        detailEdit(cg, 0, 2, "txtNguon_Khac", QStringLiteral("Nguồn khác"), QStringLiteral("NGUON_KHAC"));
    g->addWidget(cost, row, 0, 1, 4);
    b.conLai = detailEdit(g, row + 1, 0, "txtGt_ConLai", QStringLiteral("Giá trị còn lại"),
                          QStringLiteral("GT_CONLAI"));
    return b;
}

QLineEdit* TTSBaseForm::statusBox(QGridLayout* g, int row)
{
    QLineEdit* e = detailEdit(g, row, 0, "txtHien_trang", QStringLiteral("Hiện trạng sử dụng"),
                              QStringLiteral("HIEN_TRANG"));
    vuk::upperCase(e, QStringLiteral("1234"));
    e->setMaximumWidth(40);
    auto* hint = new QLabel(
        QStringLiteral("(Nhập: 1 - QLNN; 2-HĐ sự nghiệp - kinh doanh; 3 - HĐ sự nghiệp - không KD; "
                       "4-Hoạt động khác)"),
        pnl4);
    g->addWidget(hint, row, 2, 1, 2);
    // The check is used only as a signal that the box is being left: it always returns true and so
    // never holds the focus. DBQZNavigator1BtnPost runs the check of the focused box as well, so
    // saving from this box also queues the move to the Save button.
    checks->add(e, [this] {
        // txtHien_trangExit: the last box hands over to Save
        // after the focus move under way, which the leave itself started
        QMetaObject::invokeMethod(
            this,
            [this] {
                QMetaObject::invokeMethod(
                    this, [this] { DBQZNavigator1->GetButtons(nbPost)->setFocus(); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return true;
    });
    return e;
}

// The order matters: catalogs open first, then the lookup fields and driver commands are set, then
// the card table and its detail open, and only then are fields adjusted and boxes bound. The
// panels are locked last, after every box has its binding.
void TTSBaseForm::openRegister(const QString& typeSql, ds::Dataset* lookupList, ds::Dataset* nameList)
{
    TVukDMDFORM& d = dm();
    qDmLTs.setSql(typeSql);
    // The two catalogs of the data module are shared and may already be open, so an active one is
    // left as it is.
    for (ds::Query* q : {&d.qDmpb, &d.qDmLTs, &qDmLTs})
        if (!q->isActive()) q->open();
    nameList_ = nameList;
    for (auto [lu, list] :
         {std::pair{LuPB, static_cast<ds::Dataset*>(&d.qDmpb)}, std::pair{LuLTS, lookupList}}) {
        lu->setLookupDataSet(list);
        // Both pick lists go by MA_HIEU, the same field cardChecks uses to look up the stored
        // codes.
        lu->KeyField = lu->SearchField = QStringLiteral("MA_HIEU");
        lu->DataReadOnly = false;
    }
    LuPB->FormCapTion = QStringLiteral("Chọn phòng ban");
    LuLTS->FormCapTion = QStringLiteral("Chọn loại tài sản");
    vuk::assets::attachCatalogEditor(LuPB, QStringLiteral("phòng ban"));
    vuk::assets::attachCatalogEditor(LuLTS, QStringLiteral("loại tài sản"));

    // The names are not stored with the card but found in the catalogs by its codes. The fields
    // are added before mThets opens so that they are part of its rows.
    mThets.addLookupField(QStringLiteral("TEN_PB"), QStringLiteral("MA_PB"), d.qDmpb,
                          QStringLiteral("MA_HIEU"), QStringLiteral("TEN_HIEU"));
    mThets.addLookupField(QStringLiteral("TEN_LTS"), QStringLiteral("MA_LTS"), *nameList,
                          QStringLiteral("MA_HIEU"), QStringLiteral("TEN_HIEU"));
    DdrThets.ProviderDataSet = &qThets;
    DdrThets.AssignCommands(qThets);
    DdrDetail.ProviderDataSet = &qDetail;
    DdrDetail.AssignCommands(qDetail);
    mThets.open();
    mDetail.open();
    for (const char* f : {"TEN_PB", "TEN_LTS"}) mThets.field(QString::fromLatin1(f)).setDisplayWidth(40);
    // No box takes these keys: mThetsAfterInsert and DetailNewRecord fill them, so the required
    // test is switched off for both.
    mThets.field(QStringLiteral("ID")).setRequired(false);
    mDetail.field(QStringLiteral("ID_THE")).setRequired(false);
    for (const auto& f : mDetail.fields())
        if (f->type() == fb::FieldType::Decimal) f->setDisplayFormat(ui::kMoneyFormat);

    // The flag chooses the dataset and the widget's type chooses the binding. A box of another
    // type than the three tested stays unbound without any message, so a new kind of box needs a
    // branch here.
    for (const Binding& b : bindings_) {
        ds::Dataset& ds = b.detail ? static_cast<ds::Dataset&>(mDetail) : mThets;
        ui::FieldBinding* fb = nullptr;
        if (auto* date = qobject_cast<ui::DateBox*>(b.box)) {
            fb = ui::bindField(date, ds, b.field);
        } else if (auto* e = qobject_cast<QLineEdit*>(b.box)) {
            // The box's limit is read before binding and the smaller of the two is kept
            // afterwards. With a box limit of 20, a limit of 30 after binding gives 20 and one of
            // 10 gives 10; 32767 is the line edit's default and means no limit was set.
            const int max = e->maxLength();
            fb = ui::bindField(e, ds, b.field);
            if (max < 32767) e->setMaxLength(qMin(max, e->maxLength()));
            if (ds.field(b.field).type() == fb::FieldType::Decimal)
                e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else if (auto* c = qobject_cast<QComboBox*>(b.box)) {
            fb = ui::bindField(c, ds, b.field);
        }
        if (fb) fb->onError = [](const QString& m) { message(m); };
    }
    // the form opens as a view
    EnablePanelControls(pnl3, {}, false);
    EnablePanelControls(pnl4, {}, false);
    DBQZNavigator1->GetButtons(nbNewItem)->setEnabled(false);
}

// Takes the list from the type lookup itself, so the codes offered to the user and the codes
// accepted at saving come from the same dataset.
ds::Dataset* TTSBaseForm::typeList() const
{
    return LuLTS->LookupDataSet();
}

// The entry mode is read when the form is shown, so lLoai_Nhap has to be set after construction
// and before showing. Changing it later does not hide or show the voucher boxes.
void TTSBaseForm::FormShow()
{
    const bool voucher = lLoai_Nhap != 2;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblSo_Ct, lblNgay_Ct, lblNgay_Ht, txtSo_Ct, txtNgay_Ct, txtNgay_Ht})
        w->setVisible(voucher);
}

// In mode 2 the voucher boxes are hidden, so the focus starts at the card code.
QWidget* TTSBaseForm::firstBox() const
{
    return lLoai_Nhap == 2 ? static_cast<QWidget*>(txtMa_Ts) : txtSo_Ct;
}

bool TTSBaseForm::FormKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Backtab) {
        // Shift+Tab is passed on as a plain Up key, so it moves through the boxes exactly as the
        // base form lets Up do.
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        return TbaseEditForm::FormKeyDown(&up);
    }
    return TbaseEditForm::FormKeyDown(key);
}

void TTSBaseForm::enableBoxes()
{
    EnablePanelControls(pnl3, {}, true);
    // The two names come from the catalogs and are not typed. Enabling the panel has just unlocked
    // them, so they are locked again after it.
    txtTen_Pb->setEnabled(false);
    txtTen_Lts->setEnabled(false);
    EnablePanelControls(pnl4, {}, true);
}

void TTSBaseForm::pnl3Enter()
{
    DBQZNavigator1->setDataSource(&mThets);
}

// --- dataset events ---

void TTSBaseForm::mThetsAfterInsert()
{
    // The ID is taken at insert and not at save, because the detail row appended next copies it.
    // Setting LOAI_TS to the form's kind is what makes the register's select find the card again.
    mThets.GetAutoInc(mThets);
    mThets.field(QStringLiteral("LOAI_TS")).setInt(kind);
}

void TTSBaseForm::DetailBeforeInsert()
{
    if (!mThets.isEditing()) mThets.edit();
}

void TTSBaseForm::DetailNewRecord()
{
    // Relies on the current card already having its ID, so the card must be appended before its
    // detail.
    mDetail.field(QStringLiteral("ID_THE")).setValue(mThets.field(QStringLiteral("ID")).value());
}

void TTSBaseForm::DetailBeforeEdit()
{
    if (!mThets.isEditing()) mThets.edit();
}

// Appending or editing the detail already puts the card into edit through the detail's hooks. The
// last line matters when the detail was in edit before and no hook ran. An empty register is left
// alone.
void TTSBaseForm::editBoth()
{
    if (mThets.isEmpty()) return;
    if (mDetail.isEmpty())
        mDetail.append();
    else if (!mDetail.isEditing())
        mDetail.edit();
    if (!mThets.isEditing()) mThets.edit();
}

// --- navigator ---

void TTSBaseForm::DBQZNavigator1BtnInsert()
{
    enableBoxes();
    const QDate today = QDate::currentDate();
    QDate ngayCt = today, ngayHt = today;
    QString pb;
    if (!mThets.isEmpty()) {
        // These values are read before the append, which makes the new, empty card the current
        // one.
        const QDate c = mThets.field(QStringLiteral("NGAY_CT")).asDate();
        const QDate h = mThets.field(QStringLiteral("NGAY_HT")).asDate();
        if (!mThets.field(QStringLiteral("NGAY_CT")).isNull()) ngayCt = c;
        if (!mThets.field(QStringLiteral("NGAY_HT")).isNull()) ngayHt = h;
        pb = mThets.field(QStringLiteral("MA_PB")).asString();
    }
    mThets.append();
    if (lLoai_Nhap == 1) {
        mThets.field(QStringLiteral("NGAY_CT")).setDate(ngayCt);
        mThets.field(QStringLiteral("NGAY_HT")).setDate(ngayHt);
    }
    // Comes after the card's append, so that DetailNewRecord finds the new ID.
    mDetail.append();
    if (!pb.trimmed().isEmpty()) mThets.field(QStringLiteral("MA_PB")).setString(pb);
    if (QWidget* f = firstBox(); f->isVisible() && f->isEnabled()) f->setFocus();
}

void TTSBaseForm::DBQZNavigator1BtnEdit()
{
    if (mThets.isEmpty()) return;
    enableBoxes();
    editBoth();
    if (QWidget* f = firstBox(); f->isVisible() && f->isEnabled()) f->setFocus();
}

bool TTSBaseForm::refuse(const QString& text, QWidget* box)
{
    return vuk::refuse(text, box);
}

bool TTSBaseForm::txtSo_CtExit()
{
    // The exit checks let the focus go when no card is there to check; otherwise the user could
    // not leave the box of an empty register.
    if (lLoai_Nhap == 2 || !mThets.isActive() || mThets.isEmpty()) return true;
    if (isBlank(mThets, QStringLiteral("SO_CT")))
        return refuse(QStringLiteral("Chưa vào số chứng từ"), txtSo_Ct);
    return true;
}

bool TTSBaseForm::txtNgay_CtExit()
{
    if (lLoai_Nhap == 2 || !mThets.isActive() || mThets.isEmpty()) return true;
    const int year = dm().M_Nam;
    const ds::Field& f = mThets.field(QStringLiteral("NGAY_CT"));
    if (f.isNull()) return refuse(QStringLiteral("Chưa vào ngày chứng từ"), txtNgay_Ct);
    const QDate d = f.asDate();
    if (!voucherDateInWindow(d, year))
        return refuse(QStringLiteral("Ngày chứng từ không hợp lệ"), txtNgay_Ct);
    // On a new card the posting date follows the voucher date but stays in the working year: for
    // 2024, a voucher of 10/05/2024 gives 10/05/2024 and one of 15/02/2025 gives 31/12/2024. This
    // replaces the date copied from the previous card. A card that is only being edited keeps its
    // posting date.
    if (mThets.state() == ds::DatasetState::Insert)
        mThets.field(QStringLiteral("NGAY_HT")).setDate(d.year() > year ? QDate(year, 12, 31) : d);
    return true;
}

bool TTSBaseForm::txtNgay_HtExit()
{
    if (lLoai_Nhap == 2 || !mThets.isActive() || mThets.isEmpty()) return true;
    const int year = dm().M_Nam;
    const ds::Field& f = mThets.field(QStringLiteral("NGAY_HT"));
    if (f.isNull() || f.asDate().year() != year)
        return refuse(QStringLiteral("Ngày hạch toán không hợp lệ") + u'\r' +
                          QStringLiteral(" ngày hạch toán phải trong năm ") + QString::number(year),
                      txtNgay_Ht);
    return true;
}

// Repeats the exit checks because a card can reach saving without every box having been visited.
// It stops at the first failure and names its box to refuse, so the user is shown one problem at a
// time.
bool TTSBaseForm::cardChecks()
{
    const ds::Dataset& c = mThets;
    const int year = dm().M_Nam;
    if (lLoai_Nhap == 1) {
        if (isBlank(c, QStringLiteral("SO_CT")))
            return refuse(QStringLiteral("Chưa vào số chứng từ"), txtSo_Ct);
        const ds::Field& ct = c.field(QStringLiteral("NGAY_CT"));
        if (ct.isNull() || !voucherDateInWindow(ct.asDate(), year))
            return refuse(QStringLiteral("Ngày chứng từ không hợp lệ") + u'\r' +
                              QStringLiteral("Ngày chứng từ phải từ 01/01/") + QString::number(year) +
                              QStringLiteral(" đến ngày 31/03/") + QString::number(year + 1),
                          txtNgay_Ct);
        const ds::Field& ht = c.field(QStringLiteral("NGAY_HT"));
        if (ht.isNull() || ht.asDate().year() != year)
            return refuse(QStringLiteral("Ngày hạch toán không hợp lệ") + u'\r' +
                              QStringLiteral("Ngày hạch toán phải trong năm ") + QString::number(year),
                          txtNgay_Ht);
    }
    if (isBlank(c, QStringLiteral("MA_TS")))
        return refuse(QStringLiteral("Chưa vào mã thẻ tài sản"), txtMa_Ts);
    if (isBlank(c, QStringLiteral("TEN_TS")))
        return refuse(QStringLiteral("Chưa vào tên tài sản"), txtTen_Ts);
    if (isBlank(c, QStringLiteral("MA_PB"))) return refuse(QStringLiteral("Chưa vào phòng ban"), txtMa_Pb);
    const QString pb = c.field(QStringLiteral("MA_PB")).asString().trimmed();
    // The code is compared without its surrounding spaces. This catches a code that has no entry
    // in the catalog, whichever way it came into the field.
    if (!dm().qDmpb.locate(QStringList{QStringLiteral("MA_HIEU")}, {fb::Value(pb)}))
        return refuse(QStringLiteral("Mã phòng ban không có trong danh mục ") + pb, txtMa_Pb);
    if (isBlank(c, QStringLiteral("MA_LTS")))
        return refuse(QStringLiteral("Chưa vào loại tài sản"), txtMa_Lts);
    const QString lts = c.field(QStringLiteral("MA_LTS")).asString().trimmed();
    if (!typeList()->locate(QStringList{QStringLiteral("MA_HIEU")}, {fb::Value(lts)}))
        return refuse(QStringLiteral("Mã loại tài sản không có trong danh mục ") + lts, txtMa_Lts);
    return true;
}

bool TTSBaseForm::DBQZNavigator1BtnPost()
{
    // a save key can fire without leaving the box: its check runs first
    if (!ui::FieldChecks::canLeave(focusWidget())) return false;
    // Text still in the focused box is moved into its field first, because the checks below read
    // the fields and not the boxes.
    if (QWidget* f = focusWidget(); f && !ui::commitEditor(f)) return false;
    // With no card there is nothing to save, which counts as success, so a close waiting for the
    // answer can go on.
    if (!mThets.isActive() || mThets.isEmpty()) return true;
    try {
        // Also appends a missing detail row, so a card without one gets it before the save.
        editBoth();
    } catch (...) {
        // the connection's hook has shown a database error already
        vuk::showSaveFailure(this, std::current_exception());
        return false;
    }
    // The descendant's checks run only when the card's own have passed, so they can rely on a
    // filled code, name, department and type.
    if (!cardChecks() || !kindChecks()) return false;
    // Both rows are still in edit here, so a descendant can set fields that the save will include.
    beforeWrite();
    mDetail.disableControls();
    // The destructor turns the controls on again on every way out, including an exception from
    // Save.
    struct Enable {
        TQZMemTableEh& t;
        ~Enable() { t.enableControls(); }
    } enable{mDetail};
    return DBQZNavigator1->Save();
}

void TTSBaseForm::discard()
{
    // The detail goes first, while its card is still there. For each table, cancel drops the row
    // being typed and cancelUpdates then drops what was already posted to the cache.
    for (TQZMemTableEh* t : {&mDetail, &mThets}) {
        if (!t->isActive()) continue;
        if (t->isEditing()) t->cancel();
        t->cancelUpdates();
    }
}

void TTSBaseForm::DBQZNavigator1BtnDelete()
{
    if (mThets.isEmpty()) return;
    if (!QzConfirmDelete(QStringLiteral("Có chắc chắn xóa không"))) return;
    // Insert is a card still being typed; Inserted is one posted to the cache but not yet written,
    // as can remain after a failed save.
    if (mThets.state() == ds::DatasetState::Insert || mThets.updateStatus() == ds::UpdateStatus::Inserted) {
        // never written: nothing to delete in the database
        if (mDetail.isEditing()) mDetail.cancel();
        if (mThets.isEditing()) mThets.cancel();
        // Cancelling a card still being typed removes it and makes another card current, or none,
        // so the status is tested again. A card already posted to the cache survives the cancel
        // and is taken out here.
        if (!mThets.isEmpty() && mThets.updateStatus() == ds::UpdateStatus::Inserted) mThets.revertRecord();
        mDetail.cancelUpdates();
        return;
    }
    if (mDetail.isEditing()) mDetail.cancel();
    if (mThets.isEditing()) mThets.cancel();
    // Taken before the removal, so that a failed delete can find the row and bring it back.
    const ds::Bookmark row = mThets.bookmark();
    // the database removes the detail row with the card and refuses a card still referred to
    if (!vuk::runSave(this, [this] {
            // The removal is only cached until saveCached writes it. Both steps sit inside
            // runSave, so a failure in either leads to the row being restored.
            mThets.remove();
            ds::saveCached({&mThets}, dm().Trans);
        }))
        mThets.revertRow(row);
}

bool TTSBaseForm::hasUnsaved() const
{
    return DBQZNavigator1->hasUnsaved();
}

void TTSBaseForm::DBQZNavigator1BtnClose()
{
    if (hasUnsaved()) {
        const int answer = QzMessageBox(mbYes, QStringLiteral("Có ghi lại không?"), mtConfirmation,
                                        {mbYes, mbNo, mbCancel}, kCaution);
        if (answer == mrCancel) return;
        // A save that was refused or failed leaves the form open with the typing in place.
        if (answer == mrYes && !DBQZNavigator1BtnPost()) return;
        if (answer == mrNo) discard();
    }
    // Set once the question is settled, so the closeEvent caused by close() does not ask a second
    // time.
    closing_ = true;
    close();
}

void TTSBaseForm::closeEvent(QCloseEvent* e)
{
    if (!closing_ && hasUnsaved()) {
        // The window's own close is refused and handed to the button's handler, which asks about
        // the changes. If the user agrees, that handler calls close() again, and this second event
        // passes to the base form because closing_ is set.
        e->ignore();
        DBQZNavigator1BtnClose();
        return;
    }
    TbaseEditForm::closeEvent(e);
}
