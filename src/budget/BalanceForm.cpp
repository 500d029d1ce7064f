/*
 * Edits opening balances of accounts, funds or advances; kind_ picks the table and the boxes, and
 * a single cached query, qBal, holds the rows. calcFields derives names and account switches for
 * the row, RefreshDetailFields shows or hides boxes by them, and the save logic relies on which
 * boxes are hidden. The form opens without rows; a search stores its statement and parameters, and
 * reopen runs them again. Saving runs the check of the focused box, then saveChecks, then writes
 * the cached row. The code lookups share the data module's qDm, so each check sets its parameters
 * anew and closing the form clears them.
 */
#include "budget/BalanceForm.h"

#include <QAbstractProxyModel>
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
#include "budget/TimDuForm.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/AccountFamily.h"
#include "data/CodeList.h"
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
#include "platform/fb/TransactionScope.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

namespace vuk::budget {
namespace {

// money shows whatever fraction a balance holds, as the voucher lines do: never rounded away
const QString kMoney = QStringLiteral(",0.####;(,0.####)");
// Quantities show at least two and at most four decimals, and negative ones stand in parentheses:
// 12.5 shows as 12.50.
const QString kQuantity = QStringLiteral(",0.00##;(,0.00##)");

// Account prefixes of the rules (first three or four characters; off-balance accounts in both
// spellings).
const QString kNatureAccounts =
    QStringLiteral("4411,4612,4622,6642,6352,6612,6621,6622,241,008,009,N008,N009,");
// The list for advances is the one above plus 4642 and 4652; fundingNatureApplies chooses between
// them by kind.
const QString kNatureAdvances =
    QStringLiteral("4411,4612,4622,6642,4642,4652,6352,6612,6621,6622,241,008,009,N008,N009,");
const QString kNotRecorded = QStringLiteral("6612,6642,6352,6621,6622,241,");
const QString kAllDetail3 = QStringLiteral("441,461,462,463,464,008,009,N008,N009,");

// Together with year, month and account these columns identify a balance. saveChecks compares them
// all when it looks for a duplicate, and adds currency and the CHUA_GTGC flag for the accounts'
// table.
const char* const kCodes[] = {"MA_CLK", "MA_DV", "MA_CTMT", "MA_NV", "MA_SO1", "MA_SO2", "MA_SO3"};

// Padding and blank text must not count as a code: "01  " becomes "01", and a value of spaces
// becomes null.
fb::Value trimmedOrNull(const fb::Value& v)
{
    const QString s = v.isNull() ? QString() : v.toString().trimmed();
    return s.isEmpty() ? fb::Value() : fb::Value(s);
}

}  // namespace

// Shared by the check before saving and by the handler for the unique index, so the user reads the
// same sentence whichever of them finds the duplicate.
static QString duplicateBalanceText(const QString& tk)
{
    return QStringLiteral("Đã có số dư của tài khoản ") + tk + QStringLiteral(" với các mã này");
}

TBalanceForm::TBalanceForm(BalanceKind kind, QWidget* parent)
    : TbaseEditForm(parent), qBal(vuk::dm().Cnn), kind_(kind)
{
    TVukDMDFORM& dm = vuk::dm();
    // Another login may store the same combination between the check and the save: the unique index
    // refuses it, and the message names the account as the check does (NAM|THANG|TK|...).
    for (const char* index : {"UX_CDTK_MA", "UX_DUKP_MA", "UX_DUTU_MA"})
        setDuplicateKeyText(QString::fromLatin1(index),
                            [](const QString& key) { return duplicateBalanceText(key.section(u'|', 2, 2)); });
    // Each kind has its own table, and the statements of this form are built around this name.
    table_ = kind == BalanceKind::Accounts ? QStringLiteral("CDTK")
             : kind == BalanceKind::Funds  ? QStringLiteral("DUKP")
                                           : QStringLiteral("DUTU");
    // NAM leads so that IX_..._ORDER gives the order
    order_ = QStringLiteral(" order by nam, tk, ma_dv, ma_clk, ma_nv, ma_so1, ma_so2, ma_so3");
    setWindowTitle(kind == BalanceKind::Accounts ? QStringLiteral("Nhập số dư đầu")
                   : kind == BalanceKind::Funds  ? QStringLiteral("Nhập số dư kinh phí")
                                                 : QStringLiteral("Nhập số dư tạm ứng"));
    // catalogs changed elsewhere are current here; not RefreshPickerCatalogs, which also sets the voucher
    // form's filters (posting codes in qDm, the user's voucher types in qDmct): this form sets its own
    for (ds::Query* q : {&dm.qDmct, &dm.qDmtte, &dm.qDmnh0, &dm.qDm0, &dm.qDmtk, &dm.qDmnh, &dm.qDmdttt,
                         &dm.qDmFull, &dm.Qkbnkp}) {
        // Reopening reads the catalog again; a query that is merely left open would keep the rows
        // it read earlier.
        q->close();
        q->open();
    }
    dm.Qkbnkp.first();
    // Only the first row counts. Both are code lists tested against the second detail, MA_SO2: the
    // first decides whether the funding nature is asked, the second whether the CHUA_GTGC flag is.
    lNguon_Ns = dm.Qkbnkp.isEmpty() ? QString() : dm.Qkbnkp.field(QStringLiteral("MA1")).asString();
    lNguon_Phi = dm.Qkbnkp.isEmpty() ? QString() : dm.Qkbnkp.field(QStringLiteral("MA5")).asString();

    LuTk = new TQzLookup(this);
    LuTk->setLookupDataSet(&dm.qDmtk);
    const QString c = QuoteWith(QStringLiteral("C"), u'\'');
    // Accounts takes any account with LOAI_TK 'C'. The other kinds also look for the first three
    // characters in a list: 46121 passes through 461. N008 would be cut to N00 and missed, so for
    // funds it is matched on four characters in a separate branch.
    if (kind == BalanceKind::Accounts)
        LuTk->LUFilterSql = QStringLiteral("(LOAI_TK=") + c + u')';
    else
        LuTk->LUFilterSql =
            QStringLiteral("(LOAI_TK=") + c + QStringLiteral(") and (POSITION(LEFT(MA_HIEU, 3), ") +
            QuoteWith(kind == BalanceKind::Funds
                          ? QStringLiteral("661,461,008,441,664,465,464,241,462,662,665,635,009,511,531,631")
                          : QStringLiteral("461,441,465,464,462,336,"),
                      u'\'') +
            QStringLiteral(")>0)");
    // the chart writes the off-balance estimate accounts N008 and N009
    if (kind == BalanceKind::Funds)
        LuTk->LUFilterSql += QStringLiteral(" or ((LOAI_TK=") + c +
                             QStringLiteral(") and (LEFT(MA_HIEU, 4) IN (") +
                             QuoteWith(QStringLiteral("N008"), u'\'') + u',' +
                             QuoteWith(QStringLiteral("N009"), u'\'') + QStringLiteral(")))");
    LuDm = new TQzLookup(this);
    LuDm->setLookupDataSet(&dm.qDm);
    LuDm->LuLuDataSet = &dm.qDm0;
    LuDm->LookupType = 1;
    // Created only for the kind that has a currency box; the check that uses it is registered
    // under the same condition.
    if (kind == BalanceKind::Accounts) {
        LuDmTte = new TQzLookup(this);
        LuDmTte->setLookupDataSet(&dm.qDmtte);
        LuDmTte->LookupType = 2;
    }
    checks_ = new ui::FieldChecks(this, [this](const QString& m) { refuse(m, nullptr); });
    // The order is fixed: the query gets its fields, opening makes them available, and only then
    // can buildBoxes bind to them. checks_ has to exist already, because buildBoxes registers the
    // exit checks in it.
    setupQuery();
    openBalances();  // empty: the fields exist for the boxes
    buildBoxes();
    // From now on openBalances may refresh the boxes; the call above had to skip that because
    // there were none yet.
    built_ = true;
    setDsedit2(&qBal);

    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbList, nbSearch, nbClose});
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    DBQZNavigator1->OnBtnPost = [this](TDBQZNavigator&) { DBQZNavigator1BtnPost(); };
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
    DBQZNavigator1->OnBtnList = [this](TDBQZNavigator&) { ShowBalanceList(); };
    DBQZNavigator1->OnBtnSearch = [this](TDBQZNavigator&) { DBQZNavigator1BtnSearch(); };
    // The boxes stay closed until Insert or Edit opens them.
    EnablePanelControls(clientArea(), {}, false);
}

TBalanceForm::~TBalanceForm()
{
    // qBal is a member of this class and is destroyed before the base part of the form, so the
    // navigator has to let go of it first.
    DBQZNavigator1->setDataSource(nullptr);
}

void TBalanceForm::setupQuery()
{
    qBal.setObjectName(kind_ == BalanceKind::Accounts ? QStringLiteral("qCdtk")
                       : kind_ == BalanceKind::Funds  ? QStringLiteral("qDUKP")
                                                      : QStringLiteral("qDUTU"));
    // The accounts' table is read by year alone, the other two by month and year. openBalances
    // sets PTHANG under the same condition.
    const QString month = kind_ == BalanceKind::Accounts ? QString() : QStringLiteral("THANG=:PTHANG AND ");
    // ROWS 0 returns the columns and no records, which is enough to bind the boxes without loading
    // the year's balances.
    searchSql_ = QStringLiteral("select * from ") + table_ + QStringLiteral(" where ") + month +
                 QStringLiteral("NAM=:PNAM") + order_ + QStringLiteral(" ROWS 0");
    qBal.setSql(searchSql_);
    qBal.setUpdateTable(table_);
    qBal.setKeyFields(QStringLiteral("ID"));
    // Changes are held in memory and reach the database only through an explicit save or delete.
    qBal.setCachedUpdates(true);
    // None of these belong to the table; calcFields fills them from the catalogs. Mind the similar
    // names: NHOM_SO11, NHOM_SO21 and NHOM_SO31 are the groups the account asks for now, while
    // NHOM_SO1, NHOM_SO2 and NHOM_SO3 are stored columns that saveChecks brings into line with
    // them.
    for (const char* f :
         {"TEN_TK",  "NHOM_SO11", "NHOM_SO21", "NHOM_SO31", "TDDT",    "TDKM",     "TDCTK",   "TK_NT",
          "TDSL",    "DANG_DU",   "LK_DAU",    "TEN_RG1",   "TEN_RG2", "TEN_RG3",  "STT_ME1", "STT_ME2",
          "STT_ME3", "TEN_SO1",   "TEN_SO2",   "TEN_SO3",   "TEN_DV",  "TEN_CTMT", "MUC"})
        qBal.addCalculatedField(QString::fromLatin1(f), fb::FieldType::String, 360);
    for (const char* f : {"LOAI_NH1", "LOAI_NH2", "LOAI_NH3"})
        qBal.addCalculatedField(QString::fromLatin1(f), fb::FieldType::Integer);
    qBal.onCalcFields = [this](ds::Dataset& d) { calcFields(d); };
    qBal.onNewRecord = [this](ds::Dataset& d) {
        // The number is drawn at append, before anything is saved, so the duplicate query can
        // already exclude the row by its ID.
        d.field(QStringLiteral("ID")).setInt64(vuk::dm().GetAutoInc(QStringLiteral("G_ID")));
        d.field(QStringLiteral("NAM")).setInt(vuk::dm().M_Nam);
        d.field(QStringLiteral("THANG")).setInt(M_Thang);
    };
    qBal.afterScroll = [this](ds::Dataset& d) { RefreshDetailFields(d); };
}

void TBalanceForm::openBalances()
{
    qBal.close();
    qBal.setParam(QStringLiteral("PNAM"), fb::Value(int(vuk::dm().M_Nam)));
    if (kind_ != BalanceKind::Accounts) qBal.setParam(QStringLiteral("PTHANG"), fb::Value(int(M_Thang)));
    openLoading();
    // Kept so that reopen can repeat this same empty selection until a search replaces it.
    searchParams_ = qBal.params();
    if (built_) RefreshDetailFields(qBal);
}

QLineEdit* TBalanceForm::amountBox(const char* name, const char* field, const QString& caption, int row,
                                   int col)
{
    // Relies on buildBoxes having installed the grid before the first amount box is made.
    auto* g = static_cast<QGridLayout*>(clientArea()->layout());
    auto* l = new QLabel(caption, clientArea());
    // The label is called after its box, txtDu_No1 giving lbDu_No1. RefreshDetailFields and
    // saveChecks find it by that name, so the two must be renamed together.
    l->setObjectName(QStringLiteral("lb") + QString::fromLatin1(name).mid(3));
    auto* e = new QLineEdit(clientArea());
    e->setObjectName(QString::fromLatin1(name));
    ds::Field& f = qBal.field(QString::fromLatin1(field));
    // The suffix decides the format: DU_NO1_L is a quantity, DU_NO1 and DU_NO1_NT are money.
    f.setDisplayFormat(QString::fromLatin1(field).endsWith(QLatin1String("_L")) ? kQuantity : kMoney);
    ui::bindField(e, qBal, f.name())->onError = [this](const QString& m) { refuse(m, nullptr); };
    ui::groupDigitsWhileTyped(e);
    // col counts pairs of label and box: pair 1 puts the label in column 2 and the box in column
    // 3.
    g->addWidget(l, row, col * 2);
    g->addWidget(e, row, col * 2 + 1);
    return e;
}

void TBalanceForm::buildBoxes()
{
    auto* g = new QGridLayout(clientArea());
    QWidget* area = clientArea();
    int row = 0;
    // Adds one line to the grid and moves row on. The optional name box beside it is only for
    // display: it is disabled, takes no focus, and shows a calculated field.
    auto box = [&](const char* name, const char* field, const QString& caption, QLabel** label = nullptr,
                   QLineEdit** nameBox = nullptr, const char* nameField = nullptr) {
        auto* l = new QLabel(caption, area);
        auto* e = new QLineEdit(area);
        e->setObjectName(QString::fromLatin1(name));
        l->setObjectName(QStringLiteral("lb") + QString::fromLatin1(name).mid(3));
        ui::bindField(e, qBal, QString::fromLatin1(field))->onError = [this](const QString& m) {
            refuse(m, nullptr);
        };
        vuk::upperCase(e);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        if (nameBox) {
            *nameBox = new QLineEdit(area);
            (*nameBox)->setObjectName(QStringLiteral("txtTen_") + QString::fromLatin1(name).mid(6));
            (*nameBox)->setEnabled(false);
            (*nameBox)->setFocusPolicy(Qt::NoFocus);
            ui::bindField(*nameBox, qBal, QString::fromLatin1(nameField));
            g->addWidget(*nameBox, row, 2, 1, 3);
        }
        if (label) *label = l;
        ++row;
        return e;
    };
    txtTk = box("txtTk", "TK", QStringLiteral("Tài khoản"), nullptr, &txtTen_Tk, "TEN_TK");
    // The rule in the helper drops the first six characters, which suits txtMa_Dv but leaves
    // nothing of txtTk, so this name is set by hand.
    txtTen_Tk->setObjectName(QStringLiteral("txtTen_Tk"));
    txtMa_Clk = box("txtMa_Clk", "MA_CLK", QStringLiteral("C/L/K"));
    txtMa_Dv = box("txtMa_Dv", "MA_DV", QStringLiteral("Đơn vị"), nullptr, &txtTen_Dv, "TEN_DV");
    txtMa_Ctmt = box("txtMa_Ctmt", "MA_CTMT", QStringLiteral("Mã CTMT"), nullptr, &txtTen_Ctmt, "TEN_CTMT");
    txtMa_Nv = box("txtMa_Nv", "MA_NV", QStringLiteral("Tính chất nguồn"), &lbMa_Nv);
    for (int k = 0; k < 3; ++k) {
        const QByteArray n = QByteArray::number(k + 1);
        // The caption starts blank because it depends on the account; RefreshDetailFields writes
        // the group's TEN_RG into it.
        txtMa_So[k] = box(("txtMa_So" + n).constData(), ("MA_SO" + n).constData(), QString(), &lbMa_So[k],
                          &txtTen_So[k], ("TEN_SO" + n).constData());
    }
    // Fixes the first row after the codes, as amountBox does not advance row. Eight code boxes
    // fill rows 0 to 7, so amounts is 8.
    const int amounts = row;
    switch (kind_) {
        case BalanceKind::Accounts:
            txtMa_Tte = box("txtMa_Tte", "MA_TTE", QStringLiteral("Ngoại tệ"));
            txtDu_No1 = amountBox("txtDu_No1", "DU_NO1", QStringLiteral("Dư nợ đầu kỳ"), amounts + 1, 0);
            txtDu_Co1 = amountBox("txtDu_Co1", "DU_CO1", QStringLiteral("Dư có đầu kỳ"), amounts + 1, 1);
            txtDu_No1_L =
                amountBox("txtDu_No1_L", "DU_NO1_L", QStringLiteral("Dư nợ số lượng"), amounts + 2, 0);
            txtDu_Co1_L =
                amountBox("txtDu_Co1_L", "DU_CO1_L", QStringLiteral("Dư có số lượng"), amounts + 2, 1);
            txtDu_No1_NT =
                amountBox("txtDu_No1_NT", "DU_NO1_NT", QStringLiteral("Dư nợ tiền ngoại tệ"), amounts + 3, 0);
            txtDu_Co1_NT =
                amountBox("txtDu_Co1_NT", "DU_CO1_NT", QStringLiteral("Dư có tiền ngoại tệ"), amounts + 3, 1);
            // For accounts the currency box took row 8 and the amounts rows 9 to 11, so the
            // counter is set to 12 before the helper adds the flag box.
            row = amounts + 4;
            txtChua_Gcns = box("txtChua_Gcns", "CHUA_GTGC", QStringLiteral("Chưa ghi chi ngân sách "));
            vuk::upperCase(txtChua_Gcns, QString(), 1);
            break;
        case BalanceKind::Funds:
            txtDu_No1 = amountBox("txtDu_No1", "DU_NO1", QStringLiteral("Dư nợ đầu kỳ"), amounts, 0);
            txtDu_Co1 = amountBox("txtDu_Co1", "DU_CO1", QStringLiteral("Dư có đầu kỳ"), amounts, 1);
            txtLk_No0 = amountBox("txtLk_No0", "LK_NO0", QStringLiteral("LK nợ từ khởi đầu"), amounts + 1, 0);
            txtLK_Co0 = amountBox("txtLK_Co0", "LK_CO0", QStringLiteral("Lk có từ khởi đầu"), amounts + 1, 1);
            break;
        case BalanceKind::Advances:
            txtDu_TU = amountBox("txtDu_TU", "DU_TU", QStringLiteral("Dư tạm ứng"), amounts, 0);
            break;
    }
    if (kind_ != BalanceKind::Advances) {
        btn1 = new QPushButton(QStringLiteral("Xoá số dư 1 tTK"), pnlnavpnl3);
        btn1->setObjectName(QStringLiteral("btn1"));
        auto* bl = new QHBoxLayout(pnlnavpnl3);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->addWidget(btn1);
        bl->addStretch(1);
        connect(btn1, &QPushButton::clicked, this, &TBalanceForm::btn1Click);
    }
    g->setColumnStretch(4, 1);
    // the editor opens with no rows: what was saved shows once asked for
    lbTim = new QLabel(QStringLiteral("Số dư đã ghi chỉ hiện khi bấm \"Tìm\" rồi \"Chấp nhận\""), area);
    lbTim->setObjectName(QStringLiteral("lbTim"));
    g->addWidget(lbTim, g->rowCount(), 0, 1, 5);

    // exit checks, in tab order
    auto check = [this](QLineEdit* b, std::function<bool()> f) {
        // With bypass set, a box can be left without its check, whatever it contains.
        checks_->add(b, [this, f] { return focus_.bypass || f(); });
        new vuk::forms::BoxKeys(b, [this, b, f](QKeyEvent* k) {
            // Backtab is recorded as Up, the sign for going backwards. The account box records
            // each key, because its check reads LastKeyPress to decide whether to send the focus
            // on to C/L/K.
            if (b == txtTk || k->key() == Qt::Key_Backtab) {
                LastKeyPress = k->key() == Qt::Key_Backtab ? int(Qt::Key_Up) : k->key();
            }
            if (k->key() != Qt::Key_F5 || b == txtMa_Nv) return false;
            F5Press = true;
            // The typed text goes into the field first, so the check that F5 starts works on what
            // the user sees. The flag is taken down again right after it, and the focus moves on
            // only when the check succeeded.
            ui::commitEditor(b);
            const bool picked = f();
            F5Press = false;
            if (picked) vuk::forms::moveOnAfterPick(b);
            return true;
        });
    };
    check(txtTk, [this] {
        if (qBal.isEmpty() || (txtTk->text().trimmed().isEmpty() && !F5Press)) return true;
        if (!ValidCode(txtTk, LuTk, true, QStringLiteral("MA_HIEU"), txtTk->text().trimmed(),
                       QStringLiteral("Chọn tài khoản cần nhập"), true))
            return false;
        // The account decides which details, sides, currency and quantity boxes exist, so the
        // boxes are redrawn before the focus moves. Going backwards skips the jump, or the user
        // could not leave the account box upwards.
        RefreshDetailFields(qBal);
        if (LastKeyPress != Qt::Key_Up) focusLater(txtMa_Clk);
        return true;
    });
    check(txtMa_Clk, [this] {
        if (!qBal.isEmpty() && !qBal.isEditing()) qBal.edit();
        return groupExit(txtMa_Clk, "NHOM_CLK", QStringLiteral("MA_CLK"), QStringLiteral("NHOM_CLK"), true,
                         QStringLiteral("Chọn chương, loại, khoản cần nhập"));
    });
    check(txtMa_Dv, [this] {
        return groupExit(txtMa_Dv, "NHOM_DV", QStringLiteral("MA_DV"), QStringLiteral("NHOM_DV"), false,
                         QStringLiteral("Chọn đơn vị cần nhập"));
    });
    check(txtMa_Ctmt, [this] {
        return groupExit(txtMa_Ctmt, "NHOM_CTMT", QStringLiteral("MA_CTMT"), QStringLiteral("NHOM_CTMT"),
                         false, QStringLiteral("Chọn chương trình mục tiêu cần nhập"));
    });
    check(txtMa_Nv, [this] {
        // Whether a code is required is worked out at each exit, because it depends on the account
        // and on the second detail, and both can change in between.
        return groupExit(txtMa_Nv, "NHOM_NV", QStringLiteral("MA_NV"), QStringLiteral("NHOM_NV"),
                         fundingNatureApplies(), QStringLiteral("Chọn tính chất nguồn kinh phí cần nhập"));
    });
    for (int k = 0; k < 3; ++k) check(txtMa_So[k], [this, k] { return detailExit(k); });
    if (txtMa_Tte)
        check(txtMa_Tte, [this] {
            if (qBal.isEmpty()) return true;
            return ValidCode(txtMa_Tte, LuDmTte, false, QStringLiteral("MA_HIEU"),
                             txtMa_Tte->text().trimmed(), QStringLiteral("Chọn ngoại tệ cần nhập"), true);
        });
    // leaving the last amount of the row goes to the save button
    auto toPost = [this](QLineEdit* b, bool always) {
        if (!b) return;
        checks_->add(b, [this, always] {
            // Leaving the debit box goes to the save button only for an account with side N.
            // Otherwise the credit box may still follow, and that one goes on to the save button
            // whatever the side.
            if (always || text(QStringLiteral("DANG_DU")) == QLatin1String("N"))
                focusLater(DBQZNavigator1->GetButtons(nbPost));
            return true;
        });
    };
    toPost(txtDu_No1, false);
    toPost(txtDu_Co1, true);
    toPost(txtDu_TU, true);
}

void TBalanceForm::calcFields(ds::Dataset& d)
{
    TVukDMDFORM& dm = vuk::dm();
    // While a search loads its rows the catalogs cannot change: each account and code is looked up
    // once, not once a row (the catalogs are scanned, and a unit may have thousands of objects).
    auto memo = [this](const QString& key, auto&& find) -> fb::Value {
        // Outside a load nothing is remembered, so a catalog changed meanwhile is read afresh.
        if (!loading_) return find();
        auto it = loadMemo_.constFind(key);
        if (it == loadMemo_.constEnd()) it = loadMemo_.insert(key, find());
        return *it;
    };
    // During a load the field is found by name once and its address reused for the following rows.
    // openLoading throws the addresses away afterwards.
    auto fld = [&](const QString& name) -> ds::Field& {
        if (!loading_) return d.field(name);
        ds::Field*& f = loadFields_[name];
        if (!f) f = &d.field(name);
        return *f;
    };
    auto set = [&](const QString& f, const fb::Value& v) { fld(f).setValue(trimmedOrNull(v)); };
    const fb::Value tk(fld(QStringLiteral("TK")).asString().trimmed());
    const QStringList key{QStringLiteral("MA_HIEU")};
    auto acct = [&](const char* f) {
        const QString name = QString::fromLatin1(f);
        // The key joins kind, account and column, such as TK|1111|TEN_HIEU, so answers about
        // accounts and about groups (NH|...) cannot collide in the one cache.
        return memo(QStringLiteral("TK|") + tk.toString() + u'|' + name,
                    [&] { return trimmedOrNull(dm.qDmtk.lookup(key, {tk}, name)); });
    };
    set(QStringLiteral("TEN_TK"), acct("TEN_HIEU"));
    for (const char* f : {"TDDT", "TDKM", "TDCTK", "TK_NT", "TDSL", "LK_DAU"})
        set(QString::fromLatin1(f), acct(f));
    set(QStringLiteral("DANG_DU"), acct("TK_DU_NCL"));
    const char* groups[] = {"NH_DT", "NH_KM", "NH_CTK"};
    const QStringList grp{QStringLiteral("STT_NH")};
    auto group = [&](const fb::Value& g, const char* f) {
        const QString name = QString::fromLatin1(f);
        return memo(QStringLiteral("NH|") + g.toString() + u'|' + name,
                    [&] { return dm.qDmnh.lookup(grp, {g}, name); });
    };
    auto codeName = [&](const QString& g, const QString& c) -> fb::Value {
        if (!loading_) return dm.CodeName(g, c);
        if (!codeNames_) {
            // every row's own code: one pass over the catalog, then found by key
            codeNames_.emplace();
            // Builds a map from group and code to the name. Rows lacking either part are skipped,
            // and try_emplace keeps the first row when a pair occurs twice. With the catalog
            // closed the map is empty and each name comes out null.
            const ds::Dataset& cat = dm.qDmFull;
            if (cat.isActive()) {
                const int nh = cat.field(QStringLiteral("STT_NH")).index();
                const int ma = cat.field(QStringLiteral("MA_HIEU")).index();
                const int ten = cat.field(QStringLiteral("TEN_HIEU")).index();
                for (int r = 0; r < cat.recordCount(); ++r) {
                    const fb::Value& a = cat.valueAt(r, nh);
                    const fb::Value& b = cat.valueAt(r, ma);
                    if (!a.isNull() && !b.isNull())
                        codeNames_->try_emplace(a.toString() + u'|' + b.toString(), cat.valueAt(r, ten));
                }
            }
        }
        const auto it = codeNames_->find(g + u'|' + c);
        return it == codeNames_->end() ? fb::Value() : it->second;
    };
    // Each detail position is driven by one group column of the account: for k = 0, NH_DT fills
    // NHOM_SO11, TEN_RG1, STT_ME1, LOAI_NH1 and TEN_SO1. A group that is null makes
    // RefreshDetailFields hide that detail.
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        const fb::Value g = acct(groups[k]);
        set(QStringLiteral("NHOM_SO") + n + u'1', g);
        set(QStringLiteral("TEN_RG") + n, group(g, "TEN_RG"));
        set(QStringLiteral("STT_ME") + n, group(g, "STT_ME"));
        // This field is an integer, so it is set directly; the helper would turn the value into
        // text.
        fld(QStringLiteral("LOAI_NH") + n).setValue(group(g, "LOAI_NH"));
        set(QStringLiteral("TEN_SO") + n,
            codeName(g.toString(), fld(QStringLiteral("MA_SO") + n).asString().trimmed()));
    }
    auto name = [&](const char* g, const char* c) {
        return codeName(fld(QString::fromLatin1(g)).asString().trimmed(),
                        fld(QString::fromLatin1(c)).asString().trimmed());
    };
    set(QStringLiteral("TEN_DV"), name("NHOM_DV", "MA_DV"));
    set(QStringLiteral("TEN_CTMT"), name("NHOM_CTMT", "MA_CTMT"));
    set(QStringLiteral("MUC"), acct("NH_CTK").toString() == QLatin1String("11")
                                   ? fld(QStringLiteral("MA_SO3")).value()
                                   : fb::Value());
}

void TBalanceForm::openLoading()
{
    loading_ = true;
    // The caches hold field addresses and catalog values that are good for this one opening only.
    // They are cleared on failure as well, otherwise loading_ would stay set and later edits would
    // see old names.
    try {
        qBal.open();
    } catch (...) {
        loading_ = false;
        loadMemo_.clear();
        loadFields_.clear();
        codeNames_.reset();
        throw;
    }
    loading_ = false;
    loadMemo_.clear();
    loadFields_.clear();
    codeNames_.reset();
}

QString TBalanceForm::text(const QString& field) const
{
    // Gives an empty string when the query is closed or has no row, so callers can ask about the
    // current balance without testing first.
    return qBal.isActive() && !qBal.isEmpty() ? qBal.field(field).asString().trimmed() : QString();
}

bool TBalanceForm::fundingNatureApplies() const
{
    // Both conditions must hold: the account falls in the family for this kind, and the second
    // detail is one of the codes in lNguon_Ns.
    const QString family = kind_ == BalanceKind::Advances ? kNatureAdvances : kNatureAccounts;
    return vuk::accountfamily::contains(family, text(QStringLiteral("TK"))) &&
           vuk::codelist::contains(lNguon_Ns, text(QStringLiteral("MA_SO2")));
}

bool TBalanceForm::notRecordedApplies() const
{
    return kind_ == BalanceKind::Accounts &&
           vuk::accountfamily::contains(kNotRecorded, text(QStringLiteral("TK"))) &&
           vuk::codelist::contains(lNguon_Phi, text(QStringLiteral("MA_SO2")));
}

void TBalanceForm::RefreshDetailFields(ds::Dataset&)
{
    // A null box belongs to another kind and is skipped, which lets one method serve all three
    // layouts.
    auto show = [](QLineEdit* b, bool on) {
        if (!b) return;
        b->setVisible(on);
        if (auto* l = b->parentWidget()->findChild<QLabel*>(QStringLiteral("lb") + b->objectName().mid(3)))
            l->setVisible(on);
    };
    show(txtMa_Nv, fundingNatureApplies());
    show(txtChua_Gcns, notRecordedApplies());
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        // A detail without a group for this account is hidden with its label and name. saveChecks
        // clears its code under the same test.
        const bool on = !text(QStringLiteral("NHOM_SO") + n + u'1').isEmpty();
        lbMa_So[k]->setText(text(QStringLiteral("TEN_RG") + n));
        show(txtMa_So[k], on);
        txtTen_So[k]->setVisible(on);
    }
    const QString side = text(QStringLiteral("DANG_DU"));
    // Side N shows debit only, C shows credit only, and anything else shows both. At least one
    // side is therefore always on, and saveChecks depends on that.
    const bool debit = side != QLatin1String("C"), credit = side != QLatin1String("N");
    show(txtDu_No1, debit);
    show(txtDu_Co1, credit);
    const bool currency = text(QStringLiteral("TK_NT")) == QLatin1String("C");
    show(txtMa_Tte, currency);
    // Currency and quantity boxes need both the account's switch and the matching side: a debit
    // account with TK_NT C gets txtDu_No1_NT but not txtDu_Co1_NT.
    show(txtDu_No1_NT, currency && debit);
    show(txtDu_Co1_NT, currency && credit);
    const bool quantity = text(QStringLiteral("TDSL")) == QLatin1String("C");
    show(txtDu_No1_L, quantity && debit);
    show(txtDu_Co1_L, quantity && credit);
    const bool sinceStart = text(QStringLiteral("LK_DAU")) == QLatin1String("C");
    show(txtLk_No0, sinceStart);
    show(txtLK_Co0, sinceStart);
    if (lbTim) lbTim->setVisible(!qBal.isActive() || qBal.isEmpty());
}

bool TBalanceForm::refuse(const QString& message, QWidget* box)
{
    return vuk::budget::refuse(focus_, message, box);
}

void TBalanceForm::focusLater(QWidget* box)
{
    focus_.later(this, box);
}

bool TBalanceForm::ValidCode(QLineEdit* box, TQzLookup* lookup, bool readOnly, const QString& keyField,
                             const QString& code, const QString& caption, bool validEmpty)
{
    // Works on a copy, which the lookup may replace with the code that was picked.
    QString c = code;
    if (!LookupCodeEdit(*lookup, readOnly, keyField, c, caption, F5Press, validEmpty)) {
        // The flag is reset here too, so that a refused pick does not turn the next exit into
        // another one.
        F5Press = false;
        box->setFocus();
        return false;
    }
    ui::FieldBinding* b = ui::bindingOf(box);
    ds::Field* f = b ? b->field() : nullptr;
    // Written only if the trimmed code really differs, so that walking through unchanged boxes
    // does not put the row into edit mode. A blank code is stored as null.
    if (f && !qBal.isEmpty() && f->asString().trimmed() != c.trimmed()) {
        if (!qBal.isEditing()) qBal.edit();
        f->setValue(c.trimmed().isEmpty() ? fb::Value() : fb::Value(c.trimmed()));
    }
    return true;
}

bool TBalanceForm::groupExit(QLineEdit* box, const char* sysvar, const QString& codeField,
                             const QString& groupField, bool required, const QString& caption)
{
    if (qBal.isEmpty()) return true;
    TVukDMDFORM& dm = vuk::dm();
    // An optional box may stay blank, but then its stored group goes too; a group without a code
    // would have no meaning.
    if (!required && box->text().trimmed().isEmpty() && !F5Press) {
        if (!qBal.field(groupField).isNull()) {
            if (!qBal.isEditing()) qBal.edit();
            qBal.field(groupField).clear();
        }
        return true;
    }
    const QString group = dm.GetSysvarString(QString::fromLatin1(sysvar)).trimmed();
    // The group comes from a system variable. If it is not set or not in the catalog, the message
    // appears and the result is still true, so the user is not held in a box that no input could
    // satisfy.
    if (group.isEmpty() || !dm.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(group)})) {
        refuse(wrongGroupMessage(sysvar), nullptr);
        return true;
    }
    const QString parent = dm.qDmnh.field(QStringLiteral("STT_ME")).asString().trimmed();
    if (!parent.isEmpty()) LuDm->DMSTT_ME = parent;
    // Parameters take effect when the query opens, hence close, set, open. The null MA_HIEU1 lifts
    // a restriction that a detail check may have left.
    dm.qDm.close();
    dm.qDm.setParam(QStringLiteral("CHITIET"), fb::Value(QStringLiteral("C")));
    dm.qDm.setParam(QStringLiteral("MA_HIEU1"), fb::Value());
    dm.qDm.open();
    if (!ValidCode(box, LuDm, false, QStringLiteral("MA_HIEU"), box->text().trimmed(), caption, required))
        return false;
    // Read after ValidCode, which may have changed the field. The group follows the code: filled
    // when there is one, null when there is none.
    const bool blank = text(codeField).isEmpty();
    if (text(groupField) != (blank ? QString() : group)) {
        if (!qBal.isEditing()) qBal.edit();
        qBal.field(groupField).setValue(blank ? fb::Value() : fb::Value(group));
    }
    return true;
}

bool TBalanceForm::detailExit(int k)
{
    if (qBal.isEmpty()) return true;
    TVukDMDFORM& dm = vuk::dm();
    const QString n = QString::number(k + 1);
    const QString group = text(QStringLiteral("NHOM_SO") + n + u'1');
    // As in groupExit, qDmnh is placed on the wanted group before qDm is opened; no group is
    // passed to qDm as a parameter.
    dm.qDmnh.locate(QStringLiteral("STT_NH"), {fb::Value(group)});
    const QString parent = text(QStringLiteral("STT_ME") + n);
    LuDm->DMSTT_ME = parent;
    LuDm->Loai_nh = qBal.field(QStringLiteral("LOAI_NH") + n).asInt();
    if (k > 0) {
        LuDm->DMTEN_RG = text(QStringLiteral("TEN_RG") + n);
        if (!parent.isEmpty())
            LuDm->DMTEN_RGME =
                dm.qDmnh0.lookup({QStringLiteral("STT_NH")}, {fb::Value(parent)}, QStringLiteral("TEN_RG"))
                    .toString();
    }
    // a later detail whose group hangs under an earlier detail's group offers that code's children
    QString parentCode;
    // Looks for the nearest match from the left. If the third detail's parent group equals
    // NHOM_SO11, the code in MA_SO1 is used and only what hangs under it is offered. An earlier
    // detail with a blank code does not stop the loop.
    for (int j = 0; j < k && parentCode.isEmpty(); ++j) {
        const QString jn = QString::number(j + 1);
        if (!parent.isEmpty() && parent == text(QStringLiteral("NHOM_SO") + jn + u'1'))
            parentCode = text(QStringLiteral("MA_SO") + jn);
    }
    // For the third detail of these accounts the CHITIET condition is lifted, so codes other than
    // those marked C are offered too.
    const bool allCodes = k == 2 && vuk::accountfamily::contains(kAllDetail3, text(QStringLiteral("TK")));
    dm.qDm.close();
    dm.qDm.setParam(QStringLiteral("CHITIET"), allCodes ? fb::Value() : fb::Value(QStringLiteral("C")));
    dm.qDm.setParam(QStringLiteral("MA_HIEU1"), parentCode.isEmpty() ? fb::Value() : fb::Value(parentCode));
    dm.qDm.open();
    const bool ok =
        ValidCode(txtMa_So[k], LuDm, false, QStringLiteral("MA_HIEU"), txtMa_So[k]->text().trimmed(),
                  QStringLiteral("Chọn ") + lbMa_So[k]->text() + QStringLiteral(" cần nhập"), true);
    // qDm is shared, and a parent code left in it would shorten the list of the next box.
    if (k > 0) ClearQueryParam(dm.qDm, QStringLiteral("MA_HIEU1"));
    // Only the second detail triggers a redraw, because MA_SO2 decides whether the funding nature
    // and the CHUA_GTGC flag are asked.
    if (ok && k == 1) RefreshDetailFields(qBal);
    return ok;
}

void TBalanceForm::DBQZNavigator1BtnInsert()
{
    EnablePanelControls(clientArea(),
                        {txtTen_Tk, txtTen_Dv, txtTen_Ctmt, txtTen_So[0], txtTen_So[1], txtTen_So[2]}, true);
    used_ = true;
    const QStringList carried{QStringLiteral("MA_CLK"), QStringLiteral("NHOM_CLK"), QStringLiteral("MA_DV"),
                              QStringLiteral("NHOM_DV")};
    // Copied before the append, since qBal then stands on the new, blank row. The list alternates
    // code and group.
    std::vector<fb::Value> values;
    for (const QString& f : carried) values.push_back(qBal.isEmpty() ? fb::Value() : qBal.field(f).value());
    qBal.append();
    qBal.field(QStringLiteral("THANG")).setInt(vuk::dm().M_THANG_HT);
    // Steps by two, code and group together: a group is carried over only if its code is not
    // blank.
    for (int i = 0; i < carried.size(); i += 2)
        if (!trimmedOrNull(values[i]).isNull()) {
            qBal.field(carried[i]).setValue(values[i]);
            qBal.field(carried[i + 1]).setValue(values[i + 1]);
        }
    RefreshDetailFields(qBal);
    focusLater(txtTk);
}

void TBalanceForm::DBQZNavigator1BtnEdit()
{
    // There is nothing to edit until a search or an insert has brought a row.
    if (qBal.isEmpty()) return;
    EnablePanelControls(clientArea(),
                        {txtTen_Tk, txtTen_Dv, txtTen_Ctmt, txtTen_So[0], txtTen_So[1], txtTen_So[2]}, true);
    used_ = true;
    RefreshDetailFields(qBal);
    qBal.edit();
    focusLater(txtTk);
}

// What the account does not show is not kept on a new row or one whose account changed: the other
// side, quantity and currency of an account without them, the since-start amounts of an account
// without them. A stored row that keeps its account keeps what it holds.
void TBalanceForm::clearHidden()
{
    // A row counts as changed if it is new, whether still being inserted or already waiting in the
    // cache, or if its account differs from the stored one.
    const bool changed =
        qBal.updateStatus() == ds::UpdateStatus::Inserted || qBal.state() == ds::DatasetState::Insert ||
        qBal.field(QStringLiteral("TK")).oldValue().toString().trimmed() != text(QStringLiteral("TK"));
    if (!changed) return;
    auto clear = [this](QLineEdit* b, const char* f) {
        // isHidden reports the box's own flag, which RefreshDetailFields sets; isVisible would
        // also be false whenever the window itself is not shown, and would clear too much.
        if (b && b->isHidden() && !qBal.field(QString::fromLatin1(f)).isNull())
            qBal.field(QString::fromLatin1(f)).clear();
    };
    clear(txtDu_No1, "DU_NO1");
    clear(txtDu_Co1, "DU_CO1");
    clear(txtDu_No1_L, "DU_NO1_L");
    clear(txtDu_Co1_L, "DU_CO1_L");
    clear(txtDu_No1_NT, "DU_NO1_NT");
    clear(txtDu_Co1_NT, "DU_CO1_NT");
    clear(txtLk_No0, "LK_NO0");
    clear(txtLK_Co0, "LK_CO0");
}

// Brings the row into shape and then tests it, in this order: hidden values cleared, codes,
// amounts, flag, duplicates. It writes into the row on the way, so after a refusal the row is
// still being edited and keeps those changes.
bool TBalanceForm::saveChecks()
{
    TVukDMDFORM& dm = vuk::dm();
    // Removes a parent code that an earlier detail check may have left, as it would limit the
    // codes found now.
    ClearQueryParam(dm.qDm, QStringLiteral("MA_HIEU1"));
    const QString nv = dm.GetSysvarString(QStringLiteral("NHOM_NV")).trimmed();
    const QString dv = dm.GetSysvarString(QStringLiteral("NHOM_DV")).trimmed();
    const QString clk = dm.GetSysvarString(QStringLiteral("NHOM_CLK")).trimmed();
    const QString ctmt = dm.GetSysvarString(QStringLiteral("NHOM_CTMT")).trimmed();
    if (!qBal.isEditing()) qBal.edit();
    // Must come before clearHidden, which judges by the boxes that are hidden at this moment.
    RefreshDetailFields(qBal);
    auto field = [this](const QString& f) -> ds::Field& { return qBal.field(f); };
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        if (text(QStringLiteral("NHOM_SO") + n + u'1').isEmpty()) {
            field(QStringLiteral("MA_SO") + n).clear();
            field(QStringLiteral("NHOM_SO") + n).clear();
        }
    }
    if (kind_ == BalanceKind::Accounts && text(QStringLiteral("TK_NT")) != QLatin1String("C"))
        field(QStringLiteral("MA_TTE")).clear();
    clearHidden();

    // Gathers what the row holds and what its account asks, so that the shared code check can
    // judge it. The last member of a detail says whether it is asked at all: a position without a
    // group is passed as not asked.
    vuk::EntryCodes row;
    row.clk = {text(QStringLiteral("MA_CLK")), clk};
    row.dv = {text(QStringLiteral("MA_DV")), dv};
    row.ctmt = {text(QStringLiteral("MA_CTMT")), ctmt};
    row.tkNo = {text(QStringLiteral("TK"))};
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        const QString group = text(QStringLiteral("NHOM_SO") + n + u'1');
        row.no[k] = {text(QStringLiteral("MA_SO") + n), group, text(QStringLiteral("TEN_RG") + n),
                     !group.isEmpty()};
    }
    row.nv = {text(QStringLiteral("MA_NV")), nv, QString(), fundingNatureApplies()};
    // only the accounts' table keeps a currency
    if (kind_ == BalanceKind::Accounts)
        row.tte = {text(QStringLiteral("MA_TTE"))};
    else
        row.tte.asked = false;
    vuk::EntryCatalog catalog(dm);
    if (const auto no = vuk::checkEntryCodes(row, vuk::entryrules::kBalance, catalog)) {
        // The positions are those of EntryBoxes, so a box must not change place; nullptr stands
        // where this form has no box. boxOf uses them to turn the refused field into the box that
        // gets the focus.
        const vuk::EntryBoxes boxes{txtTk,      nullptr,  txtMa_So[0], txtMa_So[1], txtMa_So[2],
                                    nullptr,    nullptr,  nullptr,     txtMa_Clk,   txtMa_Dv,
                                    txtMa_Ctmt, txtMa_Nv, txtMa_Tte};
        return refuse(no->message, vuk::boxOf(boxes, no->field));
    }
    // the codes stand: their groups follow, and what the row does not ask is not kept
    vuk::keepCodeGroups(qBal, row);
    // For each detail asked, the stored group takes over the account's current one, which matters
    // after the account has changed but the code has stayed.
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        if (row.no[k].asked && row.no[k].group != text(QStringLiteral("NHOM_SO") + n))
            field(QStringLiteral("NHOM_SO") + n).setString(row.no[k].group);
    }
    // The month is written here and the duplicate query below compares with the same value.
    field(QStringLiteral("THANG")).setInt(M_Thang);
    // an empty balance row is no balance: some amount of the row, in money, quantity or currency
    if (!hasAmount()) {
        // For advances the box is txtDu_TU; for the other kinds that is null and the first visible
        // side is taken. One side is always shown, so box is not null when its label is looked up.
        QLineEdit* box = txtDu_TU;
        for (QLineEdit* b : {txtDu_No1, txtDu_Co1})
            if (!box && b && !b->isHidden()) box = b;
        const auto* label =
            box->parentWidget()->findChild<QLabel*>(QStringLiteral("lb") + box->objectName().mid(3));
        return refuse(QStringLiteral("Chưa vào ") + label->text(), box);
    }
    if (kind_ == BalanceKind::Accounts) {
        if (notRecordedApplies()) {
            const QString flag = text(QStringLiteral("CHUA_GTGC"));
            // The empty test has to come first, because contains() finds an empty text in any
            // string and would let a blank flag pass.
            if (flag.isEmpty() || !QStringLiteral("CK").contains(flag))
                return refuse(
                    QStringLiteral(
                        "Chưa ghi chi ngân sách  phải nhập vào giá trị:\rC-Chưa làm thủ tục ghi chi "
                        "ngân sách \rK-Đã làm thủ tục ghi chi ngân sách"),
                    txtChua_Gcns);
        } else {
            // An account that does not ask for the flag must not keep one; it is also part of the
            // duplicate comparison.
            field(QStringLiteral("CHUA_GTGC")).clear();
        }
    }
    const fb::Value year(int(dm.M_Nam));
    const QString tk = row.tkNo.code;

    // one balance per account and combination of codes
    QString sql = QStringLiteral("SELECT 1 FROM ") + table_ +
                  QStringLiteral(" WHERE NAM=:NAM AND COALESCE(THANG, 0)=:THANG AND TK=:TK AND ID<>:ID");
    // The row's own ID is excluded, or saving an edited balance again would report itself as the
    // duplicate.
    fb::Params p{{QStringLiteral("NAM"), year},
                 {QStringLiteral("THANG"), fb::Value(int(M_Thang))},
                 {QStringLiteral("TK"), fb::Value(tk)},
                 {QStringLiteral("ID"), qBal.field(QStringLiteral("ID")).value()}};
    QStringList codes;
    for (const char* c : kCodes) codes << QString::fromLatin1(c);
    if (kind_ == BalanceKind::Accounts) codes << QStringLiteral("MA_TTE") << QStringLiteral("CHUA_GTGC");
    for (const QString& c : codes) {
        // COALESCE makes a null column equal to a blank code. With a plain comparison null matches
        // nothing, and two balances without a unit code, for example, would not be seen as the
        // same. The column name serves as the parameter name.
        sql += QStringLiteral(" AND COALESCE(") + c + QStringLiteral(", '')=:") + c;
        p.set(c, fb::Value(text(c)));
    }
    if (dm.Cnn.selectOne(sql, p).has_value()) return refuse(duplicateBalanceText(tk), txtTk);
    return true;
}

bool TBalanceForm::hasAmount() const
{
    // Any single amount other than zero is enough, a negative one included. Boxes that this kind
    // lacks are null and skipped; hidden ones are read as well, so what a stored row keeps still
    // counts.
    for (QLineEdit* b : {txtDu_No1, txtDu_Co1, txtDu_No1_L, txtDu_Co1_L, txtDu_No1_NT, txtDu_Co1_NT,
                         txtLk_No0, txtLK_Co0, txtDu_TU}) {
        const ui::FieldBinding* binding = b ? ui::bindingOf(b) : nullptr;
        const ds::Field* f = binding ? binding->field() : nullptr;
        if (f && !f->isNull() && !f->asDecimal().isZero()) return true;
    }
    return false;
}

bool TBalanceForm::DBQZNavigator1BtnPost()
{
    if (!qBal.isActive() || qBal.isEmpty()) return false;
    // Saving can start while a box still has the focus, from the button or while closing, so its
    // exit check is run here and its text committed. A focused widget in another window is left
    // alone.
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == window()) {
        if (checks_->boxOf(f) && !checks_->runFor(f)) return false;
        ui::commitEditor(f);
    }
    // Setting or reading a field may throw a FieldError; it is shown like any other refusal, and
    // the row stays open.
    try {
        if (!saveChecks()) return false;
    } catch (const ds::FieldError& e) {
        return refuse(e.message(), nullptr);
    }
    // a failure is shown once; the row stays pending for another attempt
    if (!vuk::runSave(this, [&] { ds::saveCached({&qBal}, qBal.transaction()); })) return false;
    ShowBusySplash(QStringLiteral("Đã thực hiện xong"));
    QTimer::singleShot(300, [] { HideBusySplash(); });
    focusLater(DBQZNavigator1->GetButtons(nbInsert));
    return true;
}

void TBalanceForm::DBQZNavigator1BtnDelete()
{
    if (qBal.isEmpty()) return;
    if (!QzConfirmDelete(QStringLiteral("Có chắc chắn xóa không"))) return;
    if (qBal.isEditing()) qBal.cancel();
    // Asked again because cancelling a row that was never saved removes it, and there may be no
    // other.
    if (qBal.isEmpty()) return;
    deleteAndCommit(qBal);  // refused: shown once, the balance stays
    RefreshDetailFields(qBal);
}

void TBalanceForm::reopen()
{
    // Runs the remembered selection again, whether the initial empty one or the last search. Old
    // parameters are cleared because a new search may not use all of them.
    qBal.close();
    qBal.setSql(searchSql_);
    qBal.clearParams();
    for (const auto& [name, value] : searchParams_) qBal.setParam(name, value);
    openLoading();
    RefreshDetailFields(qBal);
}

void TBalanceForm::btn1Click()
{
    // Taken before the edit is cancelled and the query reopened, after which the current row may
    // be another one or none.
    const QString tk = text(QStringLiteral("TK"));
    if (tk.isEmpty()) return;
    if (!QzConfirmDelete(QStringLiteral("Có chắc chắn xóa tất cả số dư của tài khoản ") + tk +
                         QStringLiteral(" không? ")))
        return;
    TVukDMDFORM& dm = vuk::dm();
    // Pending changes are dropped before the delete, so that a cached row of this account cannot
    // be written back later.
    if (qBal.isEditing()) qBal.cancel();
    qBal.cancelUpdates();
    // in a transaction of its own: nothing else pending in the shared one is committed with it
    vuk::runSave(this, [&] {
        fb::runInNewTransaction(dm.Cnn, [&](fb::Transaction& tr) {
            // Deletes by year and account, without a condition on the month, and so removes rows
            // that the current search does not show.
            dm.Cnn.execute(
                QStringLiteral("DELETE FROM ") + table_ + QStringLiteral(" WHERE NAM=:PNAM AND TK=:PTK"),
                {{QStringLiteral("PNAM"), fb::Value(int(dm.M_Nam))}, {QStringLiteral("PTK"), fb::Value(tk)}},
                &tr);
        });
    });
    // Runs whether or not the delete succeeded, so the form shows what the database holds.
    reopen();
}

void TBalanceForm::DBQZNavigator1BtnSearch()
{
    TTimDuForm f(this);
    if (vuk::lookup::runModal(f) != QDialog::Accepted) return;
    const TTimDuForm::Codes c = f.searchCodes();
    QStringList where;
    fb::Params p;
    // A blank criterion adds no condition, so leaving all of them blank finds each balance of the
    // period. Values go in as parameters; only the fixed column names become part of the
    // statement.
    auto add = [&](const char* column, const QString& value) {
        if (value.isEmpty()) return;
        const QString col = QString::fromLatin1(column);
        where << u'(' + col + QStringLiteral("=:P_") + col + u')';
        p.set(QStringLiteral("P_") + col, fb::Value(value));
    };
    add("MA_CLK", c.clk);
    add("MA_DV", c.dv);
    add("MA_NV", c.nv);
    add("MA_CTMT", c.ctmt);
    add("TK", c.tk);
    // Detail codes are used only together with an account, since it is the account that decides
    // which group each detail belongs to.
    if (!c.tk.isEmpty()) {
        add("MA_SO1", c.so[0]);
        add("MA_SO2", c.so[1]);
        add("MA_SO3", c.so[2]);
    }
    if (kind_ != BalanceKind::Accounts) {
        where << QStringLiteral("(THANG=:PTHANG)");
        p.set(QStringLiteral("PTHANG"), fb::Value(int(M_Thang)));
    }
    where << QStringLiteral("(NAM=:PNAM)");
    p.set(QStringLiteral("PNAM"), fb::Value(int(vuk::dm().M_Nam)));
    // An edit in progress is given up before the rows are replaced, but only after the user has
    // accepted the search.
    if (qBal.isEditing()) qBal.cancel();
    searchSql_ = QStringLiteral("select * from ") + table_ + QStringLiteral(" WHERE ") +
                 where.join(QStringLiteral(" and ")) + order_;
    searchParams_ = p;
    reopen();
    ShowBalanceList();
}

void TBalanceForm::ShowBalanceList()
{
    static const char* const hidden[] = {
        "ID",        "NAM",       "NAM_KC",   "MA_DV2",   "THANG",     "TAM_UNG",   "CHUA_GTGC", "NHOM_DV",
        "NHOM_CLK",  "NHOM_CTMT", "NHOM_NV",  "NHOM_SO1", "NHOM_SO2",  "NHOM_SO3",  "NHOM_SO11", "NHOM_SO21",
        "NHOM_SO31", "TDDT",      "TDKM",     "TDCTK",    "TK_NT",     "TDSL",      "DANG_DU",   "LK_DAU",
        "TEN_RG1",   "TEN_RG2",   "TEN_RG3",  "STT_ME1",  "STT_ME2",   "STT_ME3",   "LOAI_NH1",  "LOAI_NH2",
        "LOAI_NH3",  "TEN_DV",    "TEN_CTMT", "PS_NO",    "PS_CO",     "PS_NO_L",   "PS_CO_L",   "PS_NO_NT",
        "PS_CO_NT",  "LK_NO",     "LK_CO",    "LK_NO_L",  "LK_CO_L",   "LK_NO_NT",  "LK_CO_NT",  "LK_NO0",
        "LK_CO0",    "LK_GIAM",   "LK_GIAM0", "PS_GIAM",  "DU_NO1_NT", "DU_CO1_NT", "SO_TIEN",   "LK_TU",
        "LK_TTTU",   "LK_NT"};
    // One list serves all three tables; findField gives null for a column the current one does not
    // have, and that name is passed over.
    for (const char* h : hidden)
        if (ds::Field* f = qBal.findField(QString::fromLatin1(h))) f->setVisible(false);
    static const char* const labels[][2] = {{"TK", "Tài khoản"},
                                            {"MA_SO1", "Chi tiết 1"},
                                            {"MA_SO2", "Chi tiết 2"},
                                            {"MA_SO3", "Chi tiết 3"},
                                            {"MUC", "Mục"},
                                            {"DU_NO1", "Dư nợ đầu kỳ"},
                                            {"DU_CO1", "Dư có đầu kỳ"},
                                            {"DU_NO1_L", "Dự nợ lượng"},
                                            {"DU_CO1_L", "Dư có lượng"},
                                            {"MA_TTE", "N.tệ"},
                                            {"MA_CLK", "CLK"},
                                            {"MA_DV", "Đơn vị"},
                                            {"TEN_SO1", "Tên chi tiết 1"},
                                            {"TEN_SO2", "Tên chi tiết2"},
                                            {"TEN_SO3", "Tên chi tiết 3"},
                                            {"TEN_TK", "Tên tài khoản"},
                                            {"DU_TU", "Dư tạm ứng"},
                                            {"MA_NV", "Nguồn vốn"},
                                            {"MA_CTMT", "CTMT"}};
    for (const auto& l : labels)
        if (ds::Field* f = qBal.findField(QString::fromLatin1(l[0]))) f->setLabel(QString::fromUtf8(l[1]));
    TViewTimForm f(this);
    f.setWindowTitle(windowTitle());
    f.Grd1->hide();
    f.setDsSrc2(&qBal);
    if (kind_ != BalanceKind::Advances)
        f.Grd2->setFooterSums({QStringLiteral("DU_NO1"), QStringLiteral("DU_CO1")});
    if (kind_ == BalanceKind::Advances) f.Grd2->setFooterSums({QStringLiteral("DU_TU")});
    // a search that found nothing: the way to every saved balance
    f.Grd2->setEmptyText(
        QStringLiteral("<Không có dữ liệu>\nĐể trống các mã trong \"Tìm\" rồi \"Chấp nhận\" "
                       "để xem mọi số dư đã ghi"));
    // the list opens on the current balance: a grid that takes the focus with no current row makes
    // its first row current, and the editor with it
    if (qBal.recNo() > 0) {
        QTableView* view = f.Grd2->view();
        // recNo counts from 1 and model rows from 0: record 3 is row 2. The view works on a proxy,
        // so the index has to be translated before it is set.
        const QModelIndex row = f.Grd2->model()->index(qBal.recNo() - 1, 0);
        if (auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model()))
            view->setCurrentIndex(proxy->mapFromSource(row));
    }
    f.setWindowState(Qt::WindowMaximized);
    vuk::lookup::runModal(f);
    // The list is released from qBal before it goes out of scope. The user may have moved to
    // another balance in it, hence the refresh that follows.
    f.setDsSrc2(nullptr);
    RefreshDetailFields(qBal);
    focusLater(DBQZNavigator1->GetButtons(nbEdit));
}

bool TBalanceForm::FormKeyDown(QKeyEvent* key)
{
    LastKeyPress = key->key() == Qt::Key_Backtab ? int(Qt::Key_Up) : key->key();
    const int k = key->key();
    QWidget* focus = focusWidget();
    const bool forward = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down;
    if (forward && focus && !key->modifiers() && checks_->boxOf(focus) && !vuk::forms::inItemView(focus)) {
        // a box whose check chose the next stop (the account to C/L/K, the amount to "Ghi") goes
        // there alone; otherwise on to the next box
        const int before = focus_.scheduled;
        // The check refused, so the key is used up here and the focus stays in the box.
        if (!ui::FieldChecks::canLeave(focus)) return true;
        // The counter shows whether the check planned a move of its own. If it went up, a second
        // move from here would carry the focus one box too far.
        if (focus_.scheduled == before)
            QMetaObject::invokeMethod(
                this, [this] { focusNextPrevChild(true); }, Qt::QueuedConnection);
        return true;
    }
    return TbaseEditForm::FormKeyDown(key);
}

void TBalanceForm::closeEvent(QCloseEvent* e)
{
    if (qBal.isEditing()) {
        const int a = QzMessageBox(mbYes, QStringLiteral("Có ghi lại không?"), mtConfirmation,
                                   {mbYes, mbNo, mbCancel}, kCaution);
        if (a == mrCancel) {
            e->ignore();
            return;
        }
        // a check that fails keeps the window; a refused write does not
        if (a == mrYes && !DBQZNavigator1BtnPost() && qBal.isEditing()) {
            // Both failures return false from the save. What tells them apart is the edit state: a
            // failed check leaves the row being edited, while after a refused write it already
            // waits in the cache.
            e->ignore();
            return;
        }
        if (a == mrNo) qBal.cancel();
    }
    TVukDMDFORM& dm = vuk::dm();
    // qDm belongs to the data module and outlives this form, so the conditions set here must not
    // stay behind. This is reached only when the form really closes, not when the user cancels.
    ClearQueryParam(dm.qDm, QStringLiteral("CHITIET"));
    ClearQueryParam(dm.qDm, QStringLiteral("MA_HIEU1"));
    TbaseEditForm::closeEvent(e);
}

}  // namespace vuk::budget
