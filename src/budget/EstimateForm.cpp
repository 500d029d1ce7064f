/*
 * Runs one estimate: a header query filtered by year and kind, optional lines tied to it by CT_ID,
 * boxes bound to the header fields, and a navigator. Derived constructors shape the window, then
 * openKind loads its rows. Leaving a code box looks the code up, writes it and may choose the next
 * box; F5 runs the same check with the picker asked for. Edits wait in cached updates until
 * DBQZNavigator1BtnPost has checked header, posting voucher and lines and stores them in one
 * transaction. Line changes put the header in edit, so the header tells whether the estimate is
 * unsaved.
 */
#include "budget/EstimateForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "budget/BudgetCommon.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/EntryCodes.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "forms/base/ViewTimForm.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/data/CachedUpdates.h"
#include "platform/data/TableModel.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"

namespace vuk::budget {
namespace {

// Whole amounts as the Part's money format; decimals, when typed, are shown instead of rounded away.
const QString kAmountFormat = QStringLiteral(",0.##;(,0.##)");

// Blank text counts as no value, so a missing name or group becomes null and not an empty string.
// Anything else comes back as trimmed text, whatever type it had.
fb::Value blankToNull(const fb::Value& v)
{
    if (v.isNull()) return v;
    const QString s = v.toString().trimmed();
    return s.isEmpty() ? fb::Value() : fb::Value(s);
}

QString text(const ds::Dataset& d, const QString& field)
{
    return d.field(field).asString().trimmed();
}

// An update that finds its row only while the row still holds what was read: a row another user
// changed in between is not overwritten, the save fails with the layer's "changed elsewhere" error.
QString optimisticUpdate(const QString& table, const QString& key, const QStringList& columns)
{
    // For table T, key ID and columns ID, A this gives: UPDATE T SET A=:A WHERE ID=:OLD_ID AND A
    // IS NOT DISTINCT FROM :OLD_A. The key is searched by but not set. IS NOT DISTINCT FROM counts
    // two nulls as equal; with a plain = a row holding a null in a listed column would never be
    // found.
    QStringList set, where{key + QStringLiteral("=:OLD_") + key};
    for (const QString& c : columns) {
        if (c == key) continue;
        set << c + QStringLiteral("=:") + c;
        where << c + QStringLiteral(" IS NOT DISTINCT FROM :OLD_") + c;
    }
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

}  // namespace

// One null amount makes the whole total null instead of a partial sum: 1, 2, null, 4 gives null,
// while 1, 2, 3, 4 gives 10. New rows start with zero amounts, so their total shows at once.
fb::Value sumOrNull(const ds::Dataset& d, const QStringList& fields)
{
    fb::Decimal sum;
    for (const QString& f : fields) {
        const ds::Field& x = d.field(f);
        if (x.isNull()) return {};
        sum = sum + x.asDecimal();
    }
    return fb::Value(sum);
}

// What groupBoxExit needs to treat four boxes alike: the fields it writes, the system parameter
// that names the group, whether an empty code is refused, and the two texts. The checks keep their
// own copy of it.
struct TEstimateForm::GroupBox {
    QLineEdit* box;
    QString codeField, groupField, sysvar;
    bool required;
    QString caption, wrongGroup;
};

// checks_ and the boxes must exist before setupQueries, which registers the exit checks and binds
// the fields. No estimate is loaded yet: the rows come with openKind.
TEstimateForm::TEstimateForm(const EstimateLayout& layout, QWidget* parent)
    : TBaseDmForm(parent), qHeader(vuk::dm().Cnn), qLines(vuk::dm().Cnn), layout_(layout)
{
    setWindowTitle(layout_.designCaption);
    checks_ = new ui::FieldChecks(this, [this](const QString& m) { refuse(m, nullptr); });
    LuDm = new TQzLookup(this);
    LuDm->setLookupDataSet(&dm().qDm);
    LuDm->LookupType = 1;
    LuTk = new TQzLookup(this);
    LuTk->setLookupDataSet(&dm().qDmtk);
    luCTGS = new TQzLookup(this);
    luCTGS->setLookupDataSet(&dm().qDmctgs);
    luCTGS->LuLuDataSet = &dm().qDmtk;
    luCTGS->LookupType = 5;
    luCTGS->FormCapTion = QStringLiteral("Chọn chứng từ ghi sổ");
    buildHeader();

    // create: the shared lists this window reads, fresh; not RefreshPickerCatalogs, which also sets the
    // voucher form's filters (posting codes in qDm, the user's voucher types in qDmct)
    TVukDMDFORM& d = dm();
    for (ds::Query* q :
         {&d.qDmct, &d.qDmtte, &d.qDmnh0, &d.qDm0, &d.qDmtk, &d.qDmnh, &d.qDmdttt, &d.qDmFull}) {
        q->close();
        q->open();
    }
    if (!d.qdmnmuc.isActive()) d.qdmnmuc.open();
    for (ds::Query* q : {&d.qDm, &d.qDmctgs}) {
        q->close();
        q->open();
    }
    setupQueries();

    DBQZNavigator1->setDataSource(&qHeader);
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbList, nbClose});
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
    DBQZNavigator1->OnBtnPost = [this](TDBQZNavigator&) { runPostFromQuestion(); };
    DBQZNavigator1->OnDataCancel = [this](TDBQZNavigator&) { DBQZNavigator1DataCancel(); };
    // a save the navigator's question asked for that did not happen stops the button
    auto unlessRefused = [this](std::function<void()> f) {
        // The navigator may ask to save before it acts. When that save is refused the wrapped
        // action is skipped, so the cursor does not leave the estimate and no new one is begun
        // over it.
        return [this, f](TDBQZNavigator&) {
            if (!questionFailed_) f();
        };
    };
    DBQZNavigator1->OnBtnFirst = unlessRefused([this] { qHeader.first(); });
    DBQZNavigator1->OnBtnPrior = unlessRefused([this] { qHeader.prior(); });
    DBQZNavigator1->OnBtnNext = unlessRefused([this] { qHeader.next(); });
    DBQZNavigator1->OnBtnLast = unlessRefused([this] { qHeader.last(); });
    DBQZNavigator1->OnBtnInsert = unlessRefused([this] { DBQZNavigator1BtnInsert(); });
    DBQZNavigator1->OnBtnList = unlessRefused([this] { DBQZNavigator1BtnList(); });
    DBQZNavigator1->OnBtnClose = unlessRefused([this] { close(); });
    DBQZNavigator1->OnBtnPrint = [](TDBQZNavigator&) {};
    // asking_ is on for every button but Post, so a post that arrives while it is on comes from
    // the save question. The failure flag is reset at each press; otherwise one refused save would
    // block later moves too.
    DBQZNavigator1->BeforeAction = [this](TDBQZNavigator&, TQZNavigateBtn b) {
        asking_ = b != nbPost;
        questionFailed_ = false;
    };
    DBQZNavigator1->AfterAction = [this](TDBQZNavigator& nav, TQZNavigateBtn b) {
        asking_ = false;
        // an unsaved new estimate of an empty kind was discarded: nothing left to edit
        if ((b == nbFirst || b == nbPrior || b == nbNext || b == nbLast) && nav.getcheckedit() == mrNo &&
            qHeader.isEmpty())
            EDable(false);
    };
    GrdBaseDm->setDataset(hasLines() ? &qLines : nullptr);
    if (!hasLines()) GrdBaseDm->hide();
    // Called from a constructor, this runs the base version even when a derived window overrides
    // EDable; such a window calls its own once its boxes exist.
    EDable(false);
}

// Members are destroyed before the base class deletes the child widgets, so without unbinding, the
// widgets would outlive the queries they point to.
TEstimateForm::~TEstimateForm()
{
    // the grid and the boxes follow the queries: unbind before the queries go
    GrdBaseDm->setDataset(nullptr);
    DBQZNavigator1->setDataSource(nullptr);
}

// Qt chains the focus in creation order, so moving a box in this list changes where Tab goes, and
// lastHeaderBox reads the same chain.
void TEstimateForm::buildHeader()
{
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, Panel3);
    auto* g = new QGridLayout(Panel3);
    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, Panel3);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto box = [this](const char* name, bool nameBox = false) {
        auto* e = new QLineEdit(Panel3);
        e->setObjectName(QString::fromLatin1(name));
        if (nameBox) {
            e->setEnabled(false);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    // created in tab order
    lbSO_CT = label("lbSO_CT", QStringLiteral("Số QĐ"));
    txtSo_Ct = box("txtSo_Ct");
    lbSO_CTGS = label("lbSO_CTGS", QStringLiteral("Số CTGS"));
    txtSo_Ctgs = box("txtSo_Ctgs");
    lbNGAY_CT = label("lbNGAY_CT", QStringLiteral("Ngày QĐ"));
    // the date boxes read a date as every date box does ("15012026")
    auto dateBox = [this](const char* name) {
        auto* e = new ui::DateBox(Panel3);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtNgay_Ct = dateBox("txtNgay_Ct");
    lbNGAY_HT = label("lbNGAY_HT", QStringLiteral("Ngày HT"));
    txtNgay_Ht = dateBox("txtNgay_Ht");
    lbTK = label("lbTK", QStringLiteral("Tài khoản"));
    txtTk = box("txtTk");
    txtTen_tk = box("txtTen_tk", true);
    lbMA_CLK = label("lbMA_CLK", QStringLiteral("C/L/K"));
    txtMa_Clk = box("txtMa_Clk");
    lbMA_NV = label("lbMA_NV", QStringLiteral("Tính chất nguồn"));
    txtMa_Nv = box("txtMa_Nv");
    lbMA_DV = label("lbMA_DV", QStringLiteral("Đơn vị"));
    txtMa_Dv = box("txtMa_Dv");
    txtTen_Dv = box("txtTen_Dv", true);
    lbMA_CTMT = label("lbMA_CTMT", QStringLiteral("Mã CTMT"));
    txtMa_Ctmt = box("txtMa_Ctmt");
    txtTen_Ctmt = box("txtTen_Ctmt", true);
    txtTen_RG1 = label("txtTen_RG1", QString());
    txtMa_So1 = box("txtMa_So1");
    txtTen_So1 = box("txtTen_So1", true);
    txtTen_Rg2 = label("txtTen_Rg2", QString());
    txtMa_So2 = box("txtMa_So2");
    txtTen_So2 = box("txtTen_So2", true);
    if (layout_.description) {
        lbDIEN_GIAI = label("lbDIEN_GIAI", QStringLiteral("Nội dung"));
        txtDien_Giai = box("txtDien_Giai");
    }

    g->addWidget(lbSO_CT, 0, 0);
    g->addWidget(txtSo_Ct, 0, 1);
    g->addWidget(lbSO_CTGS, 0, 2);
    g->addWidget(txtSo_Ctgs, 0, 3);
    g->addWidget(lbNGAY_CT, 1, 0);
    g->addWidget(txtNgay_Ct, 1, 1);
    g->addWidget(lbNGAY_HT, 1, 2);
    g->addWidget(txtNgay_Ht, 1, 3);
    g->addWidget(lbTK, 2, 0);
    g->addWidget(txtTk, 2, 1);
    g->addWidget(txtTen_tk, 2, 2, 1, 3);
    g->addWidget(lbMA_CLK, 3, 0);
    g->addWidget(txtMa_Clk, 3, 1);
    g->addWidget(lbMA_NV, 3, 2);
    g->addWidget(txtMa_Nv, 3, 3);
    g->addWidget(lbMA_DV, 4, 0);
    g->addWidget(txtMa_Dv, 4, 1);
    g->addWidget(txtTen_Dv, 4, 2, 1, 3);
    g->addWidget(lbMA_CTMT, 5, 0);
    g->addWidget(txtMa_Ctmt, 5, 1);
    g->addWidget(txtTen_Ctmt, 5, 2, 1, 3);
    g->addWidget(txtTen_RG1, 6, 0);
    g->addWidget(txtMa_So1, 6, 1);
    g->addWidget(txtTen_So1, 6, 2, 1, 3);
    g->addWidget(txtTen_Rg2, 7, 0);
    g->addWidget(txtMa_So2, 7, 1);
    g->addWidget(txtTen_So2, 7, 2, 1, 3);
    if (layout_.description) {
        g->addWidget(lbDIEN_GIAI, 8, 0);
        g->addWidget(txtDien_Giai, 8, 1, 1, 4);
    }
    // the labels of the second column stand by their boxes; what is left goes to the names
    g->setColumnStretch(4, 1);
    // The detail boxes depend on the account, so they stay hidden until refreshObject finds that
    // it names a group for them.
    for (QWidget* w : {static_cast<QWidget*>(txtTen_RG1), static_cast<QWidget*>(txtMa_So1),
                       static_cast<QWidget*>(txtTen_So1), static_cast<QWidget*>(txtTen_Rg2),
                       static_cast<QWidget*>(txtMa_So2), static_cast<QWidget*>(txtTen_So2)})
        w->hide();
    if (!layout_.postingVoucher) {
        lbSO_CTGS->hide();
        txtSo_Ctgs->hide();
    }
}

// Calculated fields and handlers are attached before the queries open, so the first rows already
// get their names and the boxes find their fields. Code that needs a field of either query must
// run after this method.
void TEstimateForm::setupQueries()
{
    TVukDMDFORM& d = dm();
    qHeader.setObjectName(QStringLiteral("qHeader"));
    qHeader.setSql(QStringLiteral("SELECT * FROM ") + layout_.headerTable +
                   QStringLiteral(" WHERE NAM=:pNam AND LOAI_DT=:PLOAI_DT ORDER BY NGAY_QD"));
    qHeader.setUpdateTable(layout_.headerTable);
    qHeader.setKeyFields(QStringLiteral("CT_ID"));
    qHeader.setUpdateSql(ds::UpdateSql::Update, optimisticUpdate(layout_.headerTable, QStringLiteral("CT_ID"),
                                                                 layout_.headerColumns));
    // Posting a row only records it in memory; saveCached writes it to the database, and until
    // then cancelUpdates can drop it.
    qHeader.setCachedUpdates(true);
    for (const char* f : {"TEN_TK", "NHOM_SO11", "NHOM_SO21", "TEN_RG1", "TEN_RG2", "STT_ME1", "STT_ME2",
                          "TEN_DV", "TEN_CTMT", "TEN_SO1", "TEN_SO2"})
        qHeader.addCalculatedField(QString::fromLatin1(f), fb::FieldType::String, 360);
    qHeader.addCalculatedField(QStringLiteral("LOAI_NH1"), fb::FieldType::Integer);
    qHeader.addCalculatedField(QStringLiteral("LOAI_NH2"), fb::FieldType::Integer);
    if (!hasLines()) qHeader.addCalculatedField(QStringLiteral("TONG"), fb::FieldType::Decimal, 0, 2);
    qHeader.onCalcFields = [this](ds::Dataset& ds) { calcHeader(ds); };
    // a year's estimates mostly share their account and codes: while they are read, each set of
    // codes is looked up in the catalogs once (the catalogs do not change meanwhile)
    qHeader.beforeOpen = [this](ds::Dataset&) { openingNames_.emplace(); };
    qHeader.afterOpen = [this](ds::Dataset&) { openingNames_.reset(); };
    // The key is drawn when the row is created, not when it is stored, so lines can carry CT_ID
    // before the header reaches the database.
    qHeader.onNewRecord = [this](ds::Dataset& ds) {
        ds.field(QStringLiteral("CT_ID")).setInt64(dm().GetAutoInc(QStringLiteral("G_ID")));
        ds.field(QStringLiteral("LOAI_DT")).setString(fLoai_dt);
        ds.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
        if (!hasLines())
            for (const QString& f : layout_.amountFields) ds.field(f).setDecimal(fb::Decimal());
    };
    qHeader.afterScroll = [this](ds::Dataset&) { refreshObject(); };
    qHeader.setParam(QStringLiteral("pNam"), fb::Value(int(d.M_Nam)));

    if (hasLines()) {
        qLines.setObjectName(QStringLiteral("qLines"));
        qLines.setSql(QStringLiteral("SELECT * FROM ") + layout_.lineTable +
                      QStringLiteral(" WHERE CT_ID=:CT_ID"));
        qLines.setUpdateTable(layout_.lineTable);
        qLines.setKeyFields(QStringLiteral("ID"));
        qLines.setUpdateSql(ds::UpdateSql::Update,
                            optimisticUpdate(layout_.lineTable, QStringLiteral("ID"), layout_.lineColumns));
        qLines.setCachedUpdates(true);
        qLines.setMasterSource(&qHeader, QStringLiteral("CT_ID"));
        // With a single amount a total would only repeat it, so such layouts have no TONG and
        // setupLineGrid has to test for the field.
        if (layout_.amountFields.size() > 1)
            qLines.addCalculatedField(QStringLiteral("TONG"), fb::FieldType::Decimal, 0, 2);
        qLines.onCalcFields = [this](ds::Dataset& ds) {
            if (layout_.amountFields.size() > 1)
                ds.field(QStringLiteral("TONG")).setValue(sumOrNull(ds, layout_.amountFields));
        };
        qLines.onNewRecord = [this](ds::Dataset& ds) { initLine(ds); };
        // a changed, added or removed line makes the estimate count as changed
        qLines.beforeEdit = [this](ds::Dataset&) { ensureHeaderEdit(); };
        qLines.beforeInsert = [this](ds::Dataset&) { ensureHeaderEdit(); };
        qLines.beforeDelete = [this](ds::Dataset&) { ensureHeaderEdit(); };
    }

    qHeader.setParam(QStringLiteral("PLOAI_DT"), fb::Value());  // no kind chosen yet: no rows
    qHeader.open();
    if (hasLines()) qLines.open();

    auto bind = [this](QLineEdit* box, const char* field) {
        ui::FieldBinding* b = ui::bindField(box, qHeader, QString::fromLatin1(field));
        // a text that is no date is refused by the date boxes' own check
        if (box != txtNgay_Ct && box != txtNgay_Ht)
            b->onError = [this](const QString& m) { refuse(m, nullptr); };
    };
    bind(txtSo_Ct, "SO_CT");
    bind(txtSo_Ctgs, "SO_CTGS");
    bind(txtNgay_Ct, "NGAY_QD");
    bind(txtNgay_Ht, "NGAY_HT");
    bind(txtTk, "TK");
    bind(txtTen_tk, "TEN_TK");
    bind(txtMa_Clk, "MA_CLK");
    bind(txtMa_Nv, "MA_NV");
    bind(txtMa_Dv, "MA_DV");
    bind(txtTen_Dv, "TEN_DV");
    bind(txtMa_Ctmt, "MA_CTMT");
    bind(txtTen_Ctmt, "TEN_CTMT");
    bind(txtMa_So1, "MA_SO1");
    bind(txtTen_So1, "TEN_SO1");
    bind(txtMa_So2, "MA_SO2");
    bind(txtTen_So2, "TEN_SO2");
    if (txtDien_Giai) bind(txtDien_Giai, "DIEN_GIAI");
    for (QLineEdit* b :
         {txtSo_Ct, txtSo_Ctgs, txtTk, txtMa_Clk, txtMa_Nv, txtMa_Dv, txtMa_Ctmt, txtMa_So1, txtMa_So2})
        vuk::upperCase(b);

    // True lets the focus go. bypass is set while FocusMover moves the focus itself; without that
    // test, sending the user to a box after a refusal would run the check of the box being left
    // and could refuse again.
    checks_->add(txtSo_Ctgs, [this] { return focus_.bypass || txtSo_CtgsExit(); });
    checks_->add(txtNgay_Ct, [this] { return focus_.bypass || dateExit(txtNgay_Ct); });
    checks_->add(txtNgay_Ht, [this] { return focus_.bypass || dateExit(txtNgay_Ht); });
    bindCodeBox(txtTk, QStringLiteral("TK"), [this] { return txtTkExit(); });
    const GroupBox clk{txtMa_Clk,
                       QStringLiteral("MA_CLK"),
                       QStringLiteral("NHOM_CLK"),
                       QStringLiteral("NHOM_CLK"),
                       true,
                       QStringLiteral("Chọn chương loại khoản cần nhập"),
                       wrongGroupMessage("NHOM_CLK")};
    const GroupBox nv{txtMa_Nv,
                      QStringLiteral("MA_NV"),
                      QStringLiteral("NHOM_NV"),
                      QStringLiteral("NHOM_NV"),
                      true,
                      QStringLiteral("Chọn mã tính chất nguồn cần nhập"),
                      wrongGroupMessage("NHOM_NV")};
    const GroupBox dv{txtMa_Dv,
                      QStringLiteral("MA_DV"),
                      QStringLiteral("NHOM_DV"),
                      QStringLiteral("NHOM_DV"),
                      false,
                      QStringLiteral("Chọn đơn vị cần nhập"),
                      wrongGroupMessage("NHOM_DV")};
    const GroupBox ctmt{txtMa_Ctmt,
                        QStringLiteral("MA_CTMT"),
                        QStringLiteral("NHOM_CTMT"),
                        QStringLiteral("NHOM_CTMT"),
                        false,
                        QStringLiteral("Chọn chương trình mục tiêu cần nhập"),
                        wrongGroupMessage("NHOM_CTMT")};
    for (const GroupBox& gb : {clk, nv, dv, ctmt})
        bindCodeBox(gb.box, gb.codeField, [this, gb] { return groupBoxExit(gb); });
    bindCodeBox(txtMa_So1, QStringLiteral("MA_SO1"), [this] { return detailBoxExit(1); });
    bindCodeBox(txtMa_So2, QStringLiteral("MA_SO2"), [this] { return detailBoxExit(2); });
    // the posting-voucher box has no F5 of its own
    new vuk::forms::BoxKeys(txtSo_Ctgs, [this](QKeyEvent* k) {
        if (k->key() == Qt::Key_F5) return true;
        return false;
    });
}

// One exit function serves both leaving the box and F5. F5 differs only by F5Press, which the exit
// hands to the lookup to ask for the picker; it is cleared afterwards so that the next leave is an
// ordinary one.
void TEstimateForm::bindCodeBox(QLineEdit* box, const QString&, std::function<bool()> exit, bool)
{
    checks_->add(box, [this, exit] { return focus_.bypass || exit(); });
    new vuk::forms::BoxKeys(box, [this, box, exit](QKeyEvent* k) {
        if (box == txtTk) {
            // Shift+Tab arrives as Backtab, or as Tab with Shift, and is recorded as Key_Up, which
            // txtTkExit reads as leaving backwards. Recorded as Tab, it would send the focus on to
            // txtMa_Clk and the user could not step back.
            int key = k->key();
            if (k->key() == Qt::Key_Backtab ||
                (k->key() == Qt::Key_Tab && k->modifiers() == Qt::ShiftModifier))
                key = Qt::Key_Up;
            LastKeyPress = key;
        }
        if (k->key() == Qt::Key_F5) {
            F5Press = true;
            ui::commitEditor(box);
            exit();
            F5Press = false;
            return true;
        }
        F5Press = false;
        return false;
    });
}

// Fills the names and groups shown beside the codes from the shared catalogs. While the query
// opens, results are memoised by the codes they depend on: a hundred estimates with the same codes
// cost one set of lookups. Later calculations look everything up afresh.
void TEstimateForm::calcHeader(ds::Dataset& d)
{
    // what the names depend on, and what they fill (in this order)
    static const QStringList inputs{
        QStringLiteral("TK"),      QStringLiteral("NHOM_SO1"), QStringLiteral("NHOM_SO2"),
        QStringLiteral("NHOM_DV"), QStringLiteral("MA_DV"),    QStringLiteral("NHOM_CTMT"),
        QStringLiteral("MA_CTMT"), QStringLiteral("MA_SO1"),   QStringLiteral("MA_SO2")};
    static const QStringList outputs{
        QStringLiteral("TEN_TK"),  QStringLiteral("NHOM_SO11"), QStringLiteral("NHOM_SO21"),
        QStringLiteral("TEN_RG1"), QStringLiteral("TEN_RG2"),   QStringLiteral("STT_ME1"),
        QStringLiteral("STT_ME2"), QStringLiteral("LOAI_NH1"),  QStringLiteral("LOAI_NH2"),
        QStringLiteral("TEN_DV"),  QStringLiteral("TEN_CTMT"),  QStringLiteral("TEN_SO1"),
        QStringLiteral("TEN_SO2")};
    if (!hasLines()) d.field(QStringLiteral("TONG")).setValue(sumOrNull(d, layout_.amountFields));
    auto store = [&](const std::vector<fb::Value>& v) {
        // outputs and the vector built below match by position alone: index 0 is TEN_TK, 7 is
        // LOAI_NH1, 12 is TEN_SO2. A lookup that depends on a further field needs that field in
        // inputs, or the memo would return another row's names.
        for (int i = 0; i < outputs.size(); ++i) d.field(outputs[i]).setValue(v[i]);
    };
    QString key;
    if (openingNames_) {
        // The separator keeps neighbouring values apart: without it "1" then "23" and "12" then
        // "3" would both give 123 and share their names.
        for (const QString& f : inputs) key += text(d, f) + QChar(u'\x1f');
        if (auto it = openingNames_->constFind(key); it != openingNames_->cend()) return store(*it);
    }
    TVukDMDFORM& m = dm();
    const fb::Value tk(text(d, QStringLiteral("TK")));
    const QStringList keyField{QStringLiteral("MA_HIEU")};
    // The account says which groups its two details come from: NH_DT gives the first, NH_KM the
    // second. A null means that the account takes no such detail, and refreshObject hides its
    // boxes.
    const fb::Value g1 = blankToNull(m.qDmtk.lookup(keyField, {tk}, QStringLiteral("NH_DT")));
    const fb::Value g2 = blankToNull(m.qDmtk.lookup(keyField, {tk}, QStringLiteral("NH_KM")));
    const QStringList grp{QStringLiteral("STT_NH")};
    const fb::Value s1(text(d, QStringLiteral("NHOM_SO1"))), s2(text(d, QStringLiteral("NHOM_SO2")));
    auto name = [&](const fb::Value& group, const char* codeField) {
        return blankToNull(m.CodeName(group.toString(), text(d, QString::fromLatin1(codeField))));
    };
    // LOAI_NH is not passed through blankToNull because its field is an integer and that function
    // returns text.
    std::vector<fb::Value> v{blankToNull(m.qDmtk.lookup(keyField, {tk}, QStringLiteral("TEN_HIEU"))),
                             g1,
                             g2,
                             blankToNull(m.qDmnh.lookup(grp, {g1}, QStringLiteral("TEN_RG"))),
                             blankToNull(m.qDmnh.lookup(grp, {g2}, QStringLiteral("TEN_RG"))),
                             blankToNull(m.qDmnh.lookup(grp, {s1}, QStringLiteral("STT_ME"))),
                             blankToNull(m.qDmnh.lookup(grp, {s2}, QStringLiteral("STT_ME"))),
                             m.qDmnh.lookup(grp, {s1}, QStringLiteral("LOAI_NH")),
                             m.qDmnh.lookup(grp, {s2}, QStringLiteral("LOAI_NH")),
                             name(fb::Value(text(d, QStringLiteral("NHOM_DV"))), "MA_DV"),
                             name(fb::Value(text(d, QStringLiteral("NHOM_CTMT"))), "MA_CTMT"),
                             name(g1, "MA_SO1"),
                             name(g2, "MA_SO2")};
    store(v);
    // store has already read v, so it can be moved now; in the other order the fields would be
    // filled from an emptied vector.
    if (openingNames_) openingNames_->insert(key, std::move(v));
}

// Gives the window its kind and its rows. The same value goes to the query parameter and to
// fLoai_dt, which stamps new rows; if they differed, a new estimate would be missing from its own
// window at the next open.
void TEstimateForm::openKind(const QString& kind, const QString& caption)
{
    setWindowTitle(caption);
    fLoai_dt = kind;
    // Kind "0" carries no number, posting voucher or dates: the boxes are hidden here,
    // headerChecks does not ask for them, and insert and edit start on the account.
    if (kind == QLatin1String("0"))
        for (QWidget* w : {static_cast<QWidget*>(lbSO_CT), static_cast<QWidget*>(lbSO_CTGS),
                           static_cast<QWidget*>(lbNGAY_CT), static_cast<QWidget*>(lbNGAY_HT),
                           static_cast<QWidget*>(txtSo_Ct), static_cast<QWidget*>(txtSo_Ctgs),
                           static_cast<QWidget*>(txtNgay_Ct), static_cast<QWidget*>(txtNgay_Ht)})
            w->hide();
    qHeader.close();
    qHeader.setParam(QStringLiteral("PLOAI_DT"), fb::Value(kind));
    qHeader.setParam(QStringLiteral("pNam"), fb::Value(int(dm().M_Nam)));
    qHeader.open();
    refreshObject();
}

// --- small services ---

bool TEstimateForm::refuse(const QString& message, QWidget* box)
{
    return vuk::budget::refuse(focus_, message, box);
}

// For use in an exit check, which runs while the focus is still changing; a move made at once
// could be overridden.
void TEstimateForm::focusLater(QWidget* box)
{
    focus_.later(this, box);
}

QString TEstimateForm::groupOf(const QString& sysvar) const
{
    return dm().GetSysvarString(sysvar).trimmed();
}

bool TEstimateForm::codeExists(const QString& group, const QString& code) const
{
    return dm().IsCatalogCode(group, code);
}

// Marks the estimate as changed by putting its header in edit. With a closed query, no row or an
// edit already under way it does nothing, so callers need not test first. The line query's
// handlers call it before an edit, insert or delete.
void TEstimateForm::ensureHeaderEdit()
{
    if (qHeader.isActive() && !qHeader.isEditing() && !qHeader.isEmpty()) qHeader.edit();
}

// CT_ID is copied from the current header, so a header row must be current when a line is
// appended. NHOM_MUC is written only if the line table has the field and the window has set a
// group.
void TEstimateForm::initLine(ds::Dataset& line)
{
    line.field(QStringLiteral("CT_ID")).setValue(qHeader.field(QStringLiteral("CT_ID")).value());
    for (const QString& f : layout_.amountFields) line.field(f).setDecimal(fb::Decimal());
    line.field(QStringLiteral("ID")).setInt64(dm().GetAutoInc(QStringLiteral("G_ID")));
    line.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
    if (line.findField(QStringLiteral("NHOM_MUC")) && !NHOM_MUC.isEmpty())
        line.field(QStringLiteral("NHOM_MUC")).setString(NHOM_MUC);
}

void TEstimateForm::appendLine()
{
    ensureHeaderEdit();
    qLines.append();
}

// --- header boxes ---

void TEstimateForm::EDable(bool on)
{
    // The grid and the Post button are switched together with the boxes. The name boxes are not in
    // the list, as they only show looked-up text.
    for (QWidget* w : {txtSo_Ct, txtSo_Ctgs, txtNgay_Ct, txtNgay_Ht, txtTk, txtMa_Clk, txtMa_Nv, txtMa_Dv,
                       txtMa_Ctmt, txtMa_So1, txtMa_So2})
        w->setEnabled(on);
    GrdBaseDm->setEnabled(on);
    DBQZNavigator1->GetButtons(nbPost)->setEnabled(on);
}

// Shows a detail's label, code and name only when the account names a group for it, which
// NHOM_SO11 and NHOM_SO21 tell. The labels are not bound to fields, so this has to run after each
// scroll and after a check that may change the account.
void TEstimateForm::refreshObject()
{
    if (!qHeader.isActive()) return;
    const bool one = !qHeader.isEmpty() && !text(qHeader, QStringLiteral("NHOM_SO11")).isEmpty();
    const bool two = !qHeader.isEmpty() && !text(qHeader, QStringLiteral("NHOM_SO21")).isEmpty();
    txtTen_RG1->setText(qHeader.isEmpty() ? QString() : text(qHeader, QStringLiteral("TEN_RG1")));
    txtTen_Rg2->setText(qHeader.isEmpty() ? QString() : text(qHeader, QStringLiteral("TEN_RG2")));
    for (QWidget* w : {static_cast<QWidget*>(txtTen_RG1), static_cast<QWidget*>(txtMa_So1),
                       static_cast<QWidget*>(txtTen_So1)})
        w->setVisible(one);
    for (QWidget* w : {static_cast<QWidget*>(txtTen_Rg2), static_cast<QWidget*>(txtMa_So2),
                       static_cast<QWidget*>(txtTen_So2)})
        w->setVisible(two);
}

// True lets the focus leave, false keeps it in the box. An accepted code is written with the group
// it was looked up in, and an empty one takes its group away, so that the two stay a pair.
bool TEstimateForm::groupBoxExit(const GroupBox& g)
{
    if (!qHeader.isActive() || qHeader.isEmpty()) return true;
    if (g.box == txtMa_Clk) ensureHeaderEdit();
    const QString typed = g.box->text().trimmed();
    if (!g.required && typed.isEmpty() && !F5Press) {
        // an empty optional code takes no group either
        if (!qHeader.field(g.groupField).isNull()) {
            ensureHeaderEdit();
            qHeader.field(g.groupField).clear();
        }
        return true;
    }
    const QString group = groupOf(g.sysvar);
    TVukDMDFORM& d = dm();
    // locate also moves qDmnh to the group's row, from which the parent and the kind are read
    // below. A wrong parameter is reported but does not hold the user in the box, since nothing
    // typed there could put it right.
    if (group.isEmpty() || !d.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(group)})) {
        refuse(g.wrongGroup, nullptr);
        F5Press = false;
        return true;
    }
    const QString parent = text(d.qDmnh, QStringLiteral("STT_ME"));
    if (!parent.isEmpty()) LuDm->DMSTT_ME = parent;
    LuDm->Loai_nh = d.qDmnh.field(QStringLiteral("LOAI_NH")).asInt();
    QString code = typed;
    // code goes in as typed and may come back as the code picked, so the fields are written from
    // it and not from the box's text.
    const bool ok =
        LookupCodeEdit(*LuDm, false, QStringLiteral("MA_HIEU"), code, g.caption, F5Press, g.required);
    F5Press = false;
    if (!ok) {
        if (!g.required && !qHeader.field(g.groupField).isNull()) {
            ensureHeaderEdit();
            qHeader.field(g.groupField).clear();
        }
        g.box->setFocus();
        return false;
    }
    code = code.trimmed();
    // Writing only on a difference keeps a mere pass through the box from touching the fields. The
    // group is compared too: an unchanged code whose stored group differs from the system's is
    // written again with the current group.
    if (text(qHeader, g.codeField) != code ||
        text(qHeader, g.groupField) != (code.isEmpty() ? QString() : group)) {
        ensureHeaderEdit();
        qHeader.field(g.codeField).setValue(code.isEmpty() ? fb::Value() : fb::Value(code));
        qHeader.field(g.groupField).setValue(code.isEmpty() ? fb::Value() : fb::Value(group));
    }
    return true;
}

// n is 1 or 2 and selects box, label and fields by name: for n = 2 the account's group is read
// from NHOM_SO21 and the code is kept in MA_SO2. The lookup is told that a code is required,
// unlike for an optional group box.
bool TEstimateForm::detailBoxExit(int n)
{
    if (!qHeader.isActive() || qHeader.isEmpty()) return true;
    const QString nn = QString::number(n);
    TVukDMDFORM& d = dm();
    QLineEdit* box = n == 1 ? txtMa_So1 : txtMa_So2;
    QLabel* label = n == 1 ? txtTen_RG1 : txtTen_Rg2;
    d.qDmnh.locate(QStringLiteral("STT_NH"),
                   {fb::Value(text(qHeader, QStringLiteral("NHOM_SO") + nn + u'1'))});
    LuDm->DMSTT_ME = text(qHeader, QStringLiteral("STT_ME") + nn);
    LuDm->Loai_nh = qHeader.field(QStringLiteral("LOAI_NH") + nn).asInt();
    QString code = box->text().trimmed();
    const bool ok =
        LookupCodeEdit(*LuDm, false, QStringLiteral("MA_HIEU"), code,
                       QStringLiteral("Chọn ") + label->text() + QStringLiteral(" cần nhập"), F5Press, true);
    F5Press = false;
    if (!ok) {
        box->setFocus();
        refreshObject();
        return false;
    }
    const QString field = QStringLiteral("MA_SO") + nn;
    if (text(qHeader, field) != code.trimmed()) {
        ensureHeaderEdit();
        qHeader.field(field).setString(code.trimmed());
    }
    refreshObject();
    return true;
}

// The account decides which details the row takes, so once it is written the detail boxes are
// shown or hidden anew. False keeps the user here until an account is accepted.
bool TEstimateForm::txtTkExit()
{
    if (!qHeader.isActive() || qHeader.isEmpty()) return true;
    QString code = txtTk->text().trimmed();
    const bool ok = LookupCodeEdit(*LuTk, false, QStringLiteral("MA_HIEU"), code,
                                   QStringLiteral("Chọn tài khoản cần nhập"), F5Press, true);
    F5Press = false;
    if (!ok) {
        txtTk->setFocus();
        return false;
    }
    if (text(qHeader, QStringLiteral("TK")) != code.trimmed()) {
        ensureHeaderEdit();
        qHeader.field(QStringLiteral("TK")).setString(code.trimmed());
    }
    refreshObject();
    // Leaving backwards is respected; any other last key, F5 included, leads on to txtMa_Clk. The
    // move is queued, so a refusal that comes before it is made cancels it.
    if (LastKeyPress != Qt::Key_Up) focusLater(txtMa_Clk);
    return true;
}

bool TEstimateForm::txtSo_CtgsExit()
{
    if (!qHeader.isActive() || qHeader.isEmpty()) return true;
    QString code = txtSo_Ctgs->text().trimmed();
    bool force = false;
    if (!LookupCodeEdit(*luCTGS, false, QStringLiteral("MA_HIEU"), code,
                        QStringLiteral("Chọn chứng từ ghi sổ"), force, true)) {
        txtSo_Ctgs->setFocus();
        return false;
    }
    // the posting voucher names the account the estimate is booked on
    ensureHeaderEdit();
    // The voucher's account replaces one typed before; a voucher without an account leaves the
    // row's as it is. refreshObject then shows the detail boxes of the account that now stands.
    const fb::Value tk =
        dm().qDmctgs.lookup({QStringLiteral("MA_HIEU")}, {fb::Value(code.trimmed())}, QStringLiteral("TK"));
    if (!blankToNull(tk).isNull()) qHeader.field(QStringLiteral("TK")).setString(tk.toString().trimmed());
    qHeader.field(QStringLiteral("SO_CTGS")).setString(code.trimmed());
    refreshObject();
    return true;
}

// After a test that the typed text is a date, the window decides what is checked. Where
// postingDateOnExit is true, leaving the posting box checks the posting date. Otherwise leaving
// either box checks the decision date, and the posting date's year waits for headerChecks.
bool TEstimateForm::dateExit(QLineEdit* box)
{
    if (!qHeader.isActive() || qHeader.isEmpty()) return true;
    const int year = dm().M_Nam;
    // a typed text that is no date is refused, never replaced
    if (!box->text().trimmed().isEmpty() && !ui::parseDate(box->text().trimmed()).isValid())
        return refuse(box == txtNgay_Ct ? QStringLiteral("Ngày chứng từ không hợp lệ")
                                        : QStringLiteral("Ngày hạch toán không hợp lệ"),
                      box);
    if (box == txtNgay_Ht && postingDateOnExit()) {
        if (box->text().trimmed().isEmpty()) return refuse(QStringLiteral("Chưa vào ngày hạch toán"), box);
        if (ui::parseDate(box->text().trimmed()).year() != year)
            return refuse(QStringLiteral("Ngày hạch toán không hợp lệ\r ngày hạch toán phải trong năm ") +
                              QString::number(year),
                          box);
        return true;
    }
    if (txtNgay_Ct->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("Chưa vào ngày chứng từ"), nullptr);
        // refuse has just dropped the moves queued before it; this one comes after and still
        // counts: with four moves scheduled, dropped becomes 4 and this ticket is 5. True is
        // returned, so the posting box can be left and the focus then goes to the decision date.
        if (box != txtNgay_Ct) focusLater(txtNgay_Ct);
        return box != txtNgay_Ct;
    }
    // With 2024 as the working year, decision dates from 2023 to 2025 pass. When the posting box
    // is the one being left, this text may be no date at all; its year is then 0 and it is refused
    // as well.
    const int y = ui::parseDate(txtNgay_Ct->text().trimmed()).year();
    if (y < year - 1 || y > year + 1) {
        refuse(QStringLiteral("Ngày chứng từ không hợp lệ"), nullptr);
        if (box != txtNgay_Ct) focusLater(txtNgay_Ct);
        return box != txtNgay_Ct;
    }
    return true;
}

// --- navigator ---

void TEstimateForm::DBQZNavigator1BtnInsert()
{
    const bool dated = fLoai_dt != QLatin1String("0");
    const bool has = qHeader.isActive() && !qHeader.isEmpty();
    QDate date = QDate::currentDate();
    if (dated && has && !qHeader.field(QStringLiteral("NGAY_QD")).isNull())
        date = qHeader.field(QStringLiteral("NGAY_QD")).asDate();
    // The values are read before append moves the query to the new, empty row. The order counts:
    // positions 1 and 2, MA_DV and MA_CTMT, are tested below to decide whether their groups are
    // carried too.
    const QStringList carried{QStringLiteral("TK"), QStringLiteral("MA_DV"), QStringLiteral("MA_CTMT"),
                              QStringLiteral("MA_SO1"), QStringLiteral("MA_SO2")};
    QStringList values;
    for (const QString& f : carried) values << (has ? text(qHeader, f) : QString());
    // the group of a carried unit or programme goes with its code
    const QString nhomDv = has ? text(qHeader, QStringLiteral("NHOM_DV")) : QString();
    const QString nhomCtmt = has ? text(qHeader, QStringLiteral("NHOM_CTMT")) : QString();

    qHeader.append();
    if (dated) {
        qHeader.field(QStringLiteral("SO_CT")).setString(QStringLiteral("1"));
        qHeader.field(QStringLiteral("NGAY_QD")).setDate(date);
    }
    for (int i = 0; i < carried.size(); ++i)
        if (!values[i].isEmpty()) qHeader.field(carried[i]).setString(values[i]);
    if (!values[1].isEmpty() && !nhomDv.isEmpty()) qHeader.field(QStringLiteral("NHOM_DV")).setString(nhomDv);
    if (!values[2].isEmpty() && !nhomCtmt.isEmpty())
        qHeader.field(QStringLiteral("NHOM_CTMT")).setString(nhomCtmt);
    if (hasLines()) {
        appendStartLines();
        // a typed estimate starts on its one empty line, left in insert until something is typed
        if (!layout_.typedLines) {
            // Appending left the cursor on the last fixed line, still in insert; it is posted and
            // the first line made current.
            qLines.checkBrowseMode();
            qLines.first();
        }
    }
    refreshObject();
    EDable(true);
    QWidget* f = dated ? static_cast<QWidget*>(txtSo_Ct) : txtTk;
    if (f->isVisible() && f->isEnabled()) focusLater(f);
}

void TEstimateForm::DBQZNavigator1BtnEdit()
{
    if (!qHeader.isActive() || qHeader.isEmpty()) return;
    EDable(true);
    qHeader.edit();
    QWidget* f = fLoai_dt != QLatin1String("0") ? static_cast<QWidget*>(txtSo_Ct) : txtTk;
    if (f->isVisible() && f->isEnabled()) focusLater(f);
}

// asking_ is copied before the save, so nothing that happens during it can change whose request
// this was. A refusal after a press of Post itself sets nothing, as there is no further action to
// hold back.
void TEstimateForm::runPostFromQuestion()
{
    const bool fromQuestion = asking_;
    if (!DBQZNavigator1BtnPost() && fromQuestion) questionFailed_ = true;
}

// Stops at the first refusal, number and dates before the codes. It also changes the row: details
// the account does not take are cleared and the groups are brought in line with the codes, so it
// has to run before the rows are stored.
bool TEstimateForm::headerChecks()
{
    const bool dated = fLoai_dt != QLatin1String("0");
    auto empty = [](QLineEdit* e) { return e->text().trimmed().isEmpty(); };
    if (dated && empty(txtSo_Ct)) return refuse(QStringLiteral("Chưa vào số quyết định"), txtSo_Ct);
    if (dated && layout_.postingVoucher && empty(txtSo_Ctgs))
        return refuse(QStringLiteral("Chưa vào số CTGS"), txtSo_Ctgs);
    if (dated && empty(txtNgay_Ct)) return refuse(QStringLiteral("Chưa vào ngày quyết định"), txtNgay_Ct);
    if (dated && empty(txtNgay_Ht)) return refuse(QStringLiteral("Chưa vào ngày hạch toán"), txtNgay_Ht);
    const int year = dm().M_Nam;
    // The year comes from the field, not from the box, so typed text must be committed first;
    // DBQZNavigator1BtnPost does that for the focused box.
    if (dated && qHeader.field(QStringLiteral("NGAY_HT")).asDate().year() != year)
        return refuse(QStringLiteral("Ngày hạch toán không hợp lệ\r ngày hạch toán phải trong năm ") +
                          QString::number(year),
                      txtNgay_Ht);

    const QString nv = groupOf(QStringLiteral("NHOM_NV"));
    const QString dv = groupOf(QStringLiteral("NHOM_DV"));
    const QString clk = groupOf(QStringLiteral("NHOM_CLK"));
    const QString ctmt = groupOf(QStringLiteral("NHOM_CTMT"));
    ensureHeaderEdit();
    for (const char* n : {"1", "2"}) {
        const QString nn = QString::fromLatin1(n);
        // A code typed for a former account may linger in a box that is now hidden; uncleared, it
        // would be stored unseen.
        if (text(qHeader, QStringLiteral("NHOM_SO") + nn + u'1').isEmpty()) {
            qHeader.field(QStringLiteral("MA_SO") + nn).clear();
            qHeader.field(QStringLiteral("NHOM_SO") + nn).clear();
        }
    }
    vuk::EntryCodes row;
    row.clk = {text(qHeader, QStringLiteral("MA_CLK")), clk};
    row.dv = {text(qHeader, QStringLiteral("MA_DV")), dv};
    row.ctmt = {text(qHeader, QStringLiteral("MA_CTMT")), ctmt};
    row.tkNo = {text(qHeader, QStringLiteral("TK"))};
    for (int k = 0; k < 2; ++k) {
        const QString n = QString::number(k + 1);
        const QString group = text(qHeader, QStringLiteral("NHOM_SO") + n + u'1');
        // The last value marks the detail as asked for by the account; it also decides below
        // whether the group is stored.
        row.no[k] = {text(qHeader, QStringLiteral("MA_SO") + n), group,
                     text(qHeader, QStringLiteral("TEN_RG") + n), !group.isEmpty()};
    }
    row.nv = {text(qHeader, QStringLiteral("MA_NV")), nv};
    vuk::EntryCatalog catalog(dm());
    if (const auto no = vuk::checkEntryCodes(row, vuk::entryrules::kEstimate, catalog)) {
        // The boxes are matched by position, so their order must follow EntryBoxes. A null stands
        // for a box this window does not have; refuse then shows the message without moving the
        // focus.
        const vuk::EntryBoxes boxes{txtTk,   nullptr,   txtMa_So1, txtMa_So2,  nullptr,  nullptr, nullptr,
                                    nullptr, txtMa_Clk, txtMa_Dv,  txtMa_Ctmt, txtMa_Nv, nullptr};
        return refuse(no->message, vuk::boxOf(boxes, no->field));
    }
    // the codes stand: their groups follow, and an empty one is not kept
    vuk::keepCodeGroups(qHeader, row);
    // The stored group of a detail follows the account's: with 12 in NHOM_SO11 and 10 in NHOM_SO1
    // the row gets 12. An equal group is not written again.
    for (int k = 0; k < 2; ++k) {
        const QString n = QString::number(k + 1);
        if (row.no[k].asked && row.no[k].group != text(qHeader, QStringLiteral("NHOM_SO") + n))
            qHeader.field(QStringLiteral("NHOM_SO") + n).setString(row.no[k].group);
    }
    return true;
}

// The posting voucher is checked only when its box was left: the save looks again, as a save key
// fires without a leave and it may have gone from its catalog meanwhile (the codes are looked at again
// by headerChecks).
bool TEstimateForm::recheckCodes()
{
    // An empty number passes here, as headerChecks has refused it where one is needed. The search
    // goes to the table and not to the open list qDmctgs, which shows the vouchers as last read.
    const QString ctgs = text(qHeader, QStringLiteral("SO_CTGS"));
    if (!ctgs.isEmpty() &&
        !dm().Cnn
             .selectOne(QStringLiteral("SELECT 1 FROM DMCTGS WHERE NAM=:NAM AND MA_HIEU=:CTGS"),
                        {{QStringLiteral("NAM"), fb::Value(int(dm().M_Nam))},
                         {QStringLiteral("CTGS"), fb::Value(ctgs)}})
             .has_value())
        return refuse(QStringLiteral("Số chứng từ ghi sổ không có trong danh mục"), txtSo_Ctgs);
    return true;
}

// True only when the estimate was stored; closeEvent and the navigator's question rely on that to
// keep the window or the row. The checks go from the focused box to the header, the posting
// voucher and the lines, and the save starts only when all have passed.
bool TEstimateForm::DBQZNavigator1BtnPost()
{
    if (!qHeader.isActive() || qHeader.isEmpty()) return false;
    // F2 inside a box: that box's exit check first
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == window()) {
        // A save key leaves the focus where it is, so the code typed last would otherwise go into
        // the save unchecked. A box without a check is only committed.
        if (checks_->boxOf(f) && !checks_->runFor(f)) return false;
        ui::commitEditor(f);
    }
    // A check may end in an exception: Abort ends the save without a further message, a field
    // error is shown. Either way nothing has been stored.
    try {
        if (!headerChecks() || !recheckCodes()) return false;
        if (hasLines() && !checkLines()) return false;
    } catch (const fb::Abort&) {
        return false;
    } catch (const ds::FieldError& e) {
        return refuse(e.message(), nullptr);
    }
    if (!vuk::runSave(this, [&] {
            if (hasLines()) {
                // A line still being typed is posted to the cache so that it is part of the save.
                // Header and lines share one transaction, so neither is stored without the other.
                qLines.checkBrowseMode();
                qLines.first();
                ds::saveCached({&qHeader, &qLines}, qHeader.transaction());
            } else {
                ds::saveCached({&qHeader}, qHeader.transaction());
            }
        })) {
        // the typing stays pending and the estimate counts as changed, so nothing of it is lost at
        // the next move
        ensureHeaderEdit();
        return false;
    }
    QzMessageBox(mbOK, QStringLiteral("Dữ liệu đã được cập nhật"), mtInformation, {mbOK}, kCaution);
    focusLater(DBQZNavigator1->GetButtons(nbInsert));
    return true;
}

void TEstimateForm::DBQZNavigator1BtnDelete()
{
    if (!qHeader.isActive() || qHeader.isEmpty()) return;
    if (!QzConfirmDelete()) return;
    // the lines go with their header in the database
    if (hasLines()) {
        // cancel ends the row being typed, cancelUpdates drops those already posted to the cache.
        // Both are needed, or changes to the lines of a deleted estimate could still be pending at
        // the next save.
        if (qLines.isEditing()) qLines.cancel();
        qLines.cancelUpdates();
    }
    if (qHeader.isEditing()) qHeader.cancel();
    qHeader.cancelUpdates();
    if (qHeader.isEmpty()) return;  // a new estimate that was never stored
    // refused (a voucher quotes the commitment ...): shown once, the estimate stays
    if (!deleteAndCommit(qHeader)) return;
    if (qHeader.eof() || qHeader.isEmpty()) EDable(false);
    refreshObject();
}

void TEstimateForm::DBQZNavigator1DataCancel()
{
    // No: the header and its lines are dropped together
    if (hasLines()) {
        if (qLines.isEditing()) qLines.cancel();
        qLines.cancelUpdates();
    }
    if (qHeader.isEditing()) qHeader.cancel();
    qHeader.cancelUpdates();
    if (hasLines()) {
        // Once the header's changes are dropped another row may be current, or none; reopening
        // reads the lines that belong to it.
        qLines.close();
        qLines.open();
    }
    refreshObject();
}

// Prepares the header fields for the list window: all are hidden first, then those with a box in
// use and the looked-up names are shown, so keys and internal groups do not appear.
void TEstimateForm::labelHeaderColumns()
{
    // each column takes the caption of its box in the header panel and shows when the box does
    const std::pair<const char*, QLabel*> boxes[] = {
        {"SO_CT", lbSO_CT},     {"SO_CTGS", lbSO_CTGS},    {"NGAY_QD", lbNGAY_CT}, {"NGAY_HT", lbNGAY_HT},
        {"TK", lbTK},           {"MA_CLK", lbMA_CLK},      {"MA_NV", lbMA_NV},     {"MA_DV", lbMA_DV},
        {"MA_CTMT", lbMA_CTMT}, {"DIEN_GIAI", lbDIEN_GIAI}};
    const std::pair<const char*, const char*> named[] = {{"TEN_TK", "Tên tài khoản"},
                                                         {"TEN_DV", "Tên đơn vị"},
                                                         {"TEN_CTMT", "Tên CTMT"},
                                                         {"MA_SO1", "Chi tiết 1"},
                                                         {"TEN_SO1", "Tên chi tiết 1"},
                                                         {"MA_SO2", "Chi tiết 2"},
                                                         {"TEN_SO2", "Tên chi tiết 2"},
                                                         {"QUI1", "Quí 1"},
                                                         {"QUI2", "Quí 2"},
                                                         {"QUI3", "Quí 3"},
                                                         {"QUI4", "Quí 4"},
                                                         {"TONG", "Tổng số"}};
    for (const auto& f : qHeader.fields()) f->setVisible(false);
    // isHidden asks whether the label itself was hidden, by openKind or by the layout; isVisible
    // would also be false while the window is not shown. Kind "0" therefore lists no number or
    // dates. The label pointer may be null, as a layout can lack the description.
    for (const auto& [name, label] : boxes)
        if (ds::Field* f = qHeader.findField(QString::fromLatin1(name)); f && label && !label->isHidden()) {
            f->setLabel(label->text());
            f->setVisible(true);
        }
    if (!listNumberCaption.isEmpty()) qHeader.field(QStringLiteral("SO_CT")).setLabel(listNumberCaption);
    for (const auto& [name, label] : named)
        if (ds::Field* f = qHeader.findField(QString::fromLatin1(name))) {
            f->setLabel(QString::fromUtf8(label));
            f->setVisible(true);
        }
}

void TEstimateForm::DBQZNavigator1BtnList()
{
    labelHeaderColumns();
    TViewTimForm f(this);
    f.setWindowTitle(windowTitle());
    f.setDsSrc1(&qHeader);
    if (hasLines()) {
        f.setDsSrc2(&qLines);
        f.Grd2->setFooterSums(layout_.amountFields);
    } else {
        f.Grd2->hide();
    }
    f.setWindowState(Qt::WindowMaximized);
    vuk::lookup::runModal(f);
    // The list works on the window's own queries, so the row it leaves current is the one edited
    // on return. It is detached from them before it is destroyed.
    f.setDsSrc1(nullptr);
    f.setDsSrc2(nullptr);
    const bool none = qHeader.isEmpty();
    if (none) {
        EnablePanelControls(Panel3, {}, false);
    } else {
        EnablePanelControls(Panel3, {txtTen_tk, txtTen_Dv, txtTen_Ctmt, txtTen_So1, txtTen_So2}, true);
        for (QWidget* w : {txtTen_tk, txtTen_Dv, txtTen_Ctmt, txtTen_So1, txtTen_So2}) w->setEnabled(false);
        // The total box belongs to a derived window, so it is found by object name, and windows
        // without one are skipped.
        if (auto* total = Panel3->findChild<QLineEdit*>(QStringLiteral("txtTong"))) total->setEnabled(false);
    }
    GrdBaseDm->setEnabled(!none);
    refreshObject();
    focusLater(DBQZNavigator1->GetButtons(nbEdit));
}

// Called from derived constructors, once this class has opened qLines and its fields exist. A
// column missing from the list is hidden, and names are matched without regard to case.
void TEstimateForm::setupLineGrid(const QStringList& columns)
{
    for (const auto& f : qLines.fields()) f->setVisible(columns.contains(f->name(), Qt::CaseInsensitive));
    auto label = [this](const char* f, const QString& l) {
        if (ds::Field* x = qLines.findField(QString::fromLatin1(f))) x->setLabel(l);
    };
    label("MA_NHOM", QStringLiteral("Nhóm mục"));
    label("MUC", QStringLiteral("Mục"));
    label("QUI1", QStringLiteral("Quí 1"));
    label("QUI2", QStringLiteral("Quí 2"));
    label("QUI3", QStringLiteral("Quí 3"));
    label("QUI4", QStringLiteral("Quí 4"));
    label("TONG", QStringLiteral("Tổng số"));
    label("TIEN", QStringLiteral("Số tiền"));
    for (const QString& f : layout_.amountFields) qLines.field(f).setDisplayFormat(kAmountFormat);
    if (ds::Field* t = qLines.findField(QStringLiteral("TONG"))) t->setDisplayFormat(kAmountFormat);
    if (ds::Field* m = qLines.findField(QStringLiteral("MA_NHOM"))) m->setReadOnly(true);
    GrdBaseDm->setDataset(&qLines);
    QStringList sums = layout_.amountFields;
    if (qLines.findField(QStringLiteral("TONG"))) sums << QStringLiteral("TONG");
    GrdBaseDm->setFooterSums(sums);
    // Text typed in a cell is turned into a value here. Other than numbers it is upper-cased, and
    // a MUC code must pass itemEntered, which may put the picked code in its place. A refused item
    // leaves the cell null, and checkTypedLines reports it if the line has an amount.
    GrdBaseDm->model()->setParser([this](ds::Field& f, const QVariant& v) {
        const QString typed = v.toString().trimmed();
        if (ui::isNumeric(f)) return ui::setTypedText(f, typed);
        QString code = typed.toUpper();
        if (f.name() == QLatin1String("MUC") && !itemEntered(code)) code.clear();
        f.setValue(code.isEmpty() ? fb::Value() : fb::Value(code));
    });
}

// code is both input and result: the accepted code, or empty when the lookup fails. If the system
// parameter names no valid group, the message is shown and the typed code passes as it is;
// checkTypedLines looks it up again at the save.
bool TEstimateForm::itemEntered(QString& code)
{
    TVukDMDFORM& d = dm();
    const QString group = groupOf(QStringLiteral("NHOM_MUCC"));
    if (group.isEmpty() || !d.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(group)})) {
        refuse(
            QStringLiteral("Khai báo nhóm mục chi của MLNS trong tham số hệ thống sai\rBạn phải khai báo lại "
                           "nhóm mục chi của MLNS trong phần Hệ thống\\Các tham số hệ thống"),
            nullptr);
        return true;
    }
    const QString parent = text(d.qDmnh, QStringLiteral("STT_ME"));
    if (!parent.isEmpty()) LuDm->DMSTT_ME = parent;
    const bool ok = LookupCodeEdit(*LuDm, false, QStringLiteral("MA_HIEU"), code, QStringLiteral("Chọn mục"),
                                   F5Press, true);
    F5Press = false;
    code = ok ? code.trimmed() : QString();
    return ok;
}

// Lines without an amount are removed, even with an item typed; each line left needs an item from
// the catalog. On a refusal the cursor stays on the line concerned with its item cell selected.
bool TEstimateForm::checkTypedLines()
{
    qLines.checkBrowseMode();
    // the grid follows the rows again at the end, not while they are walked through
    qLines.disableControls();
    // The destructor switches the grid back on at every return, an early refusal or an exception
    // included; a plain call at the end would be skipped by those.
    struct Enable {
        ds::Dataset& d;
        ~Enable() { d.enableControls(); }
    } enable{qLines};
    qLines.first();
    // remove makes the following line current, so only a kept line is stepped over; a next after
    // each remove would skip one. With amounts 0, 0, 5 the first two go and the third stays.
    while (!qLines.eof()) {
        bool blank = true;
        for (const QString& f : layout_.amountFields)
            if (!qLines.field(f).isNull() && !qLines.field(f).asDecimal().isZero()) blank = false;
        if (blank)
            qLines.remove();
        else
            qLines.next();
    }
    const QString group = groupOf(QStringLiteral("NHOM_MUCC"));
    auto toItemCell = [this] {
        const int c = GrdBaseDm->model()->columnOf(QStringLiteral("MUC"));
        QTableView* v = GrdBaseDm->view();
        v->setFocus();
        if (c >= 0 && qLines.recNo() > 0) v->setCurrentIndex(v->model()->index(qLines.recNo() - 1, c));
    };
    for (qLines.first(); !qLines.eof(); qLines.next()) {
        const QString muc = text(qLines, QStringLiteral("MUC"));
        if (muc.isEmpty()) {
            refuse(QStringLiteral("Còn dòng ") + QStringLiteral("Chưa vào mục"), nullptr);
            toItemCell();
            return false;
        }
        const QString lineGroup = text(qLines, QStringLiteral("NHOM_MUC"));
        // An item passes if it exists under the group stored with its line or under the group the
        // system parameter names now, so a line kept under another group can still be saved.
        if (!codeExists(lineGroup.isEmpty() ? group : lineGroup, muc) && !codeExists(group, muc)) {
            refuse(QStringLiteral("Mục ") + muc + QStringLiteral(" không có trong danh mục"), nullptr);
            toItemCell();
            return false;
        }
        // the item's group goes with the item
        if (lineGroup != group && codeExists(group, muc)) {
            // With line group 20 and system group 30, an item found in 30 moves to 30, while one
            // found only in 20 keeps 20.
            qLines.edit();
            qLines.field(QStringLiteral("NHOM_MUC")).setString(group);
            qLines.post();
        }
    }
    qLines.first();
    return true;
}

// The first visible, enabled box after w that Tab can reach decides: outside the panel means that
// w is the last. Hidden detail boxes are passed over, so the answer follows the account. The focus
// chain is a ring, so the walk ends when it is back at w.
bool TEstimateForm::lastHeaderBox(QWidget* w) const
{
    if (!w || !Panel3->isAncestorOf(w)) return false;
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus))
            return !Panel3->isAncestorOf(n);
    return true;
}

// Starts at the first cell to be typed: the item where lines are typed, otherwise the first
// amount. A row that is already current is kept; otherwise the first row is taken.
void TEstimateForm::focusLines()
{
    QTableView* view = GrdBaseDm->view();
    view->setFocus(Qt::TabFocusReason);
    if (!qLines.isActive() || qLines.isEmpty() || !GrdBaseDm->model()) return;
    const QString first = layout_.typedLines ? QStringLiteral("MUC") : layout_.amountFields.first();
    const int row = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
    const QModelIndex cell = view->model()->index(row, GrdBaseDm->model()->columnOf(first));
    if (cell.isValid()) view->setCurrentIndex(cell);
}

// True means the key was dealt with here; keys that do not concern the lines go to the base
// window.
bool TEstimateForm::FormKeyDown(QKeyEvent* key)
{
    QTableView* view = GrdBaseDm->view();
    QWidget* focus = QApplication::focusWidget();
    // The grid counts as focused while a cell editor has the focus too, since the editor is a
    // descendant of the view.
    const bool inGrid = hasLines() && focus && (focus == view || view->isAncestorOf(focus));
    const bool enterKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!inGrid && enterKey && hasLines() && lastHeaderBox(focus) && GrdBaseDm->isEnabled()) {
        // Enter after the last header box goes on to the lines, never round to the buttons
        if (!ui::FieldChecks::canLeave(focus)) return true;
        // The move is queued, so this key event is over before the grid takes the focus.
        QMetaObject::invokeMethod(
            this, [this] { focusLines(); }, Qt::QueuedConnection);
        return true;
    }
    if (!inGrid || !qLines.isActive()) return TBaseDmForm::FormKeyDown(key);
    ds::TableModel* model = GrdBaseDm->model();
    const QModelIndex cur = view->currentIndex();
    const ds::Field* field = cur.isValid() ? model->fieldAt(cur.column()) : nullptr;
    const QString name = field ? field->name() : QString();
    auto cellOf = [&](int row, const QString& f) { return view->model()->index(row, model->columnOf(f)); };
    auto goTo = [&](int row, const QString& f) {
        const QModelIndex i = cellOf(row, f);
        if (!i.isValid()) return;
        view->setCurrentIndex(i);
        view->edit(i);
    };
    const QString firstCell = layout_.typedLines ? QStringLiteral("MUC") : layout_.amountFields.first();
    switch (key->key()) {
        case Qt::Key_Insert:
            // Insert is swallowed even where it adds nothing: fixed lines take no further line,
            // and a disabled grid is not edited.
            if (!layout_.typedLines || !GrdBaseDm->isEnabled()) return true;
            appendLine();
            goTo(qLines.recNo() - 1, QStringLiteral("MUC"));
            return true;
        case Qt::Key_F5:
            if (layout_.typedLines && name == QLatin1String("MUC")) {
                F5Press = true;
                QString code = text(qLines, QStringLiteral("MUC"));
                // a code being typed starts the picker and gives way to the code picked
                if (auto* line = qobject_cast<QLineEdit*>(view->indexWidget(cur));
                    line && line->isAncestorOf(focus)) {
                    code = line->text().trimmed().toUpper();
                    // The text was read into code first because this drops it: closeEditor without
                    // commitData writes nothing to the field. Committed instead, the unfinished
                    // code would go through the parser and run itemEntered once more.
                    emit view->itemDelegateForIndex(cur)->closeEditor(line);
                }
                const bool ok = itemEntered(code);
                F5Press = false;
                // The line is touched only when an item was accepted and differs; a cancelled
                // picker leaves the stored item alone.
                if (ok && code != text(qLines, QStringLiteral("MUC"))) {
                    if (!qLines.isEditing()) qLines.edit();
                    qLines.field(QStringLiteral("MUC")).setString(code);
                }
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (!cur.isValid()) break;
            const int row = cur.row();
            const bool lastRow = row >= view->model()->rowCount() - 1;
            if (name == layout_.amountFields.last()) {
                if (!lastRow) {
                    goTo(row + 1, firstCell);
                } else if (layout_.typedLines) {
                    appendLine();
                    goTo(qLines.recNo() - 1, QStringLiteral("MUC"));
                }
                return true;
            }
            // Enter moves from cell to cell
            for (int c = cur.column() + 1; c < view->model()->columnCount(); ++c) {
                const ds::Field* f = model->fieldAt(c);
                // Read-only columns are stepped over; with no editable cell left on the row, the
                // key is still swallowed and the cell stays.
                if (f && !f->isReadOnly()) {
                    goTo(row, f->name());
                    return true;
                }
            }
            return true;
        }
        default:
            break;
    }
    return TBaseDmForm::FormKeyDown(key);
}

void TEstimateForm::closeEvent(QCloseEvent* e)
{
    // A line being typed needs no test of its own: beforeEdit and beforeInsert have already put
    // the header in edit. updatesPending covers rows posted to the cache but not yet stored.
    const bool unsaved = qHeader.isActive() && (qHeader.isEditing() || qHeader.updatesPending() ||
                                                (hasLines() && qLines.updatesPending()));
    if (unsaved) {
        const int a = QzMessageBox(mbYes, QStringLiteral("Có ghi lại không?"), mtConfirmation,
                                   {mbYes, mbNo, mbCancel}, kCaution);
        // Yes closes the window only if the save succeeded; a refused save keeps it open, as
        // Cancel does.
        if (a == mrCancel || (a == mrYes && !DBQZNavigator1BtnPost())) {
            e->ignore();
            return;
        }
        if (a == mrNo) DBQZNavigator1DataCancel();
    }
    TBaseDmForm::closeEvent(e);
}

}  // namespace vuk::budget
