/*
 * Edits closing-entry templates one record at a time in boxes bound to a dataset; a shared base
 * holds the boxes, the navigator handlers and the checks, and two descendants supply the query,
 * the row order and, for funds, three detail codes. A descendant's constructor lays out the rows,
 * opens its data in FormCreate and then calls finish(), which binds and wires them. Leaving an
 * account or detail box checks its code against a picker and writes it to the row; F5Press and
 * LastKeyPress, set in eventFilter, steer the picker and the focus. Post checks the row, lets
 * detailChecks settle the details, saves and locks the boxes. The catalogs are shared queries of
 * dm(), so the funds form narrows qDm for its pickers and widens it again when destroyed.
 */
#include "vouchers/DMKCFORM.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "forms/base/FormTools.h"
#include "forms/base/ViewTimForm.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzLookup.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

using vuk::dm;
using vuk::notice;

namespace {

QString trimmed(const QLineEdit* e)
{
    return e->text().trimmed();
}

// Shift+Tab counts too, because eventFilter records it as Key_Up.
bool upKey(int k)
{
    return k == Qt::Key_Up;
}

// The keys after which leaving a box does not move the focus on by itself.
bool keepsFocusKey(int k)
{
    return k == Qt::Key_Up || k == Qt::Key_F2 || k == Qt::Key_F3 || k == Qt::Key_F6 || k == Qt::Key_F7;
}

// The object name matters beyond debugging: EnableEditors compares it with the exception list to
// decide which boxes stay locked.
QLineEdit* newBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

// --- the base of both forms ---

TDmKcBaseForm::TDmKcBaseForm(QWidget* parent, ds::Query& data, const QString& caption, int nameLength)
    : TbaseEditForm(parent), dataset(&data)
{
    setWindowTitle(caption);
    resize(620, 300);
    auto* lay = new QVBoxLayout(clientArea());
    dxLayoutControl1 = new QWidget(clientArea());
    dxLayoutControl1->setObjectName(QStringLiteral("dxLayoutControl1"));
    lay->addWidget(dxLayoutControl1);
    form_ = new QFormLayout(dxLayoutControl1);
    // The boxes are created here but not yet placed: the descendant adds them to form_ in its own
    // order, and finish() later derives the Tab order from those rows.
    txtMa_Hieu = newBox(dxLayoutControl1, "txtMa_Hieu");
    vuk::upperCase(txtMa_Hieu, {}, 20);
    txtTen_hieu = newBox(dxLayoutControl1, "txtTen_hieu");
    txtTen_hieu->setMaxLength(nameLength);
    txtStt = newBox(dxLayoutControl1, "txtStt");
    txtStt->setMaxLength(10);
    txtTK_CHINH = newBox(dxLayoutControl1, "txtTK_CHINH");
    txtTK_DKC = newBox(dxLayoutControl1, "txtTK_DKC");
    for (QLineEdit* e : {txtTK_CHINH, txtTK_DKC}) {
        vuk::upperCase(e, {}, 8);
        e->setMaximumWidth(110);
    }
    txtTC_KC = newBox(dxLayoutControl1, "txtTC_KC");
    vuk::upperCase(txtTC_KC, QStringLiteral("NC"), 1);
    txtTC_KC->setMaximumWidth(40);
    txtTY_LE = newBox(dxLayoutControl1, "txtTY_LE");
    txtTY_LE->setValidator(new QIntValidator(0, 100, txtTY_LE));
    txtTY_LE->setMaximumWidth(70);
    LuTkC = new TQzLookup(this);
    luTkD = new TQzLookup(this);
    for (TQzLookup* lu : {LuTkC, luTkD}) {
        // Both account pickers work on the one shared account query, so its current row means
        // nothing between two lookups.
        lu->setLookupDataSet(&dm().qDmtk);
        lu->KeyField = lu->SearchField = QStringLiteral("MA_HIEU");
    }
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
    // installed after the checks, so the key that leaves a box is known when its check runs
    qApp->installEventFilter(this);
}

// Call this last in the descendant's constructor: the dataset must be open for its fields to be
// found, and the rows must already be in form_ for the Tab order.
void TDmKcBaseForm::finish()
{
    const std::pair<QLineEdit*, const char*> fields[] = {
        {txtMa_Hieu, "MA_HIEU"}, {txtTen_hieu, "TEN_HIEU"}, {txtStt, "STT"},    {txtTK_CHINH, "TK_CHINH"},
        {txtTK_DKC, "TK_DKC"},   {txtTC_KC, "TC_KC"},       {txtTY_LE, "TY_LE"}};
    // the ratio is a whole percent, as the spin box of old
    if (ds::Field* ty = dataset->findField(QStringLiteral("TY_LE")))
        ty->setDisplayFormat(QStringLiteral("0"));
    for (const auto& [box, field] : fields) ui::bindField(box, *dataset, QString::fromLatin1(field));
    setDsedit2(dataset);
    // Tab follows the rows as laid out
    QWidget* prev = nullptr;
    // A labelled row keeps its box in the field role, while a detail group of the funds form is
    // added without a label and spans the row. Such a group holds two line edits, and its name box
    // is skipped for having no focus policy, so Tab goes from one code box to the next.
    for (int r = 0; r < form_->rowCount(); ++r) {
        QLayoutItem* item = form_->itemAt(r, QFormLayout::FieldRole);
        if (!item) item = form_->itemAt(r, QFormLayout::SpanningRole);
        if (!item || !item->widget()) continue;
        QList<QLineEdit*> boxes;
        if (auto* e = qobject_cast<QLineEdit*>(item->widget()))
            boxes << e;
        else
            boxes = item->widget()->findChildren<QLineEdit*>();
        for (QLineEdit* e : boxes) {
            if (e->focusPolicy() == Qt::NoFocus) continue;
            if (prev) setTabOrder(prev, e);
            prev = e;
        }
    }
    checks_->add(txtTK_CHINH, [this] { return txtTK_CHINHExit(); });
    checks_->add(txtTK_DKC, [this] { return txtTK_DKCExit(); });
    // The ratio has no check of its own on leaving, so this one always passes and just moves the
    // focus; an empty or zero ratio is caught at post.
    checks_->add(txtTY_LE, [this] {
        txtTY_LEExit();
        return true;
    });

    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbCancel, nbList, nbClose});
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    DBQZNavigator1->OnBtnPost = [this](TDBQZNavigator&) { DBQZNavigator1BtnPost(); };
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
    DBQZNavigator1->OnBtnList = [this](TDBQZNavigator&) { DBQZNavigator1BtnList(); };
    DBQZNavigator1->OnBtnCancel = [this](TDBQZNavigator&) { DBQZNavigator1DataCancel(); };
    DBQZNavigator1->OnDataCancel = [this](TDBQZNavigator&) { DBQZNavigator1DataCancel(); };
    DBQZNavigator1->AfterAction = [this](TDBQZNavigator&, TQZNavigateBtn b) { DBQZNavigator1AfterAction(b); };
}

// Just the line edits are touched, at any depth, so boxes inside the detail groups are reached as
// well. A box named in `except` is locked in both directions: with on = true, txtTen_So1 stays
// locked while txtMa_So1 opens.
void TDmKcBaseForm::EnableEditors(QWidget* layout, const QStringList& except, bool on)
{
    for (QWidget* w : layout->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) || !qobject_cast<QLineEdit*>(w)) continue;
        vuk::setLocked(w, !on || except.contains(w->objectName()));
    }
}

void TDmKcBaseForm::focusLater(QWidget* w)
{
    // twice queued: the leave that asked for it finishes its own focus move first
    QMetaObject::invokeMethod(
        this,
        [this, w] {
            // Both calls use the form as context, so a form destroyed in the meantime drops them;
            // w must live as long as the form.
            QMetaObject::invokeMethod(
                this, [w] { w->setFocus(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TDmKcBaseForm::FormShow()
{
    enableEditors(false);
    browsing();
}

void TDmKcBaseForm::DBQZNavigator1AfterAction(TQZNavigateBtn button)
{
    // Only the four moves need work here: insert, edit, post, delete and cancel set the state of
    // the boxes in their own handlers.
    if (button != nbFirst && button != nbPrior && button != nbNext && button != nbLast) return;
    if (dataset->isEmpty())
        enableEditors(false);
    else
        browsing();
}

void TDmKcBaseForm::DBQZNavigator1BtnInsert()
{
    // The row must exist before newRow() runs, because the funds form writes the year into it
    // there.
    dataset->append();
    newRow();
    enableEditors(true);
    txtMa_Hieu->setFocus();
}

void TDmKcBaseForm::DBQZNavigator1BtnEdit()
{
    if (dataset->isEmpty()) return;
    enableEditors(true);
    dataset->edit();
    startEdit();
    txtMa_Hieu->setFocus();
}

void TDmKcBaseForm::DBQZNavigator1BtnPost()
{
    // A row that has left edit mode but still waits in the cache can be posted again, for instance
    // after a refused save.
    if (!dataset->isEditing() && !dataset->updatesPending()) return;
    // The ratio is checked below from its field, while the other required values are read from
    // their boxes, so the typed ratio has to reach the field first.
    ui::commitEditor(txtTY_LE, true);
    const std::pair<QLineEdit*, const char*> required[] = {{txtMa_Hieu, "Chưa vào mã bút toán"},
                                                           {txtTen_hieu, "Chưa vào tên bút toán"},
                                                           {txtTK_CHINH, "Chưa vào tài khoản cần kết chuyển"},
                                                           {txtTK_DKC, "Chưa vào tài khoản kết chuyển đến"},
                                                           {txtTC_KC, "Chưa vào tính chất kết chuyển"}};
    // The first empty box ends the post, so with both the name and the target account missing,
    // just the name is reported and gets the focus.
    for (const auto& [box, message] : required) {
        if (!trimmed(box).isEmpty()) continue;
        notice(QString::fromUtf8(message));
        box->setFocus();
        return;
    }
    // This may put the row back into edit and change its fields, so it has to come before the
    // save; its own failure has already been shown.
    if (!detailChecks()) return;
    // Zero is refused along with an empty ratio, although the box's validator accepts 0 to 100: a
    // template with 0 would carry nothing over.
    const ds::Field& ty = dataset->field(QStringLiteral("TY_LE"));
    if (ty.isNull() || ty.asDecimal().isZero()) {
        notice(QStringLiteral("Chưa vào tỷ lệ kết chuyển"));
        txtTY_LE->setFocus();
        return;
    }
    // a refused save (a duplicate code) has shown its error and keeps the typing for a correction
    if (!vuk::saveShown(*dataset, this)) return;
    notice(QStringLiteral("Dữ liệu đã được cập nhật"));
    enableEditors(false);
    // With the boxes locked again, the focus goes to the insert button, ready for the next
    // template.
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
}

void TDmKcBaseForm::DBQZNavigator1BtnDelete()
{
    if (dataset->isEmpty() || !vuk::confirmDelete()) return;
    vuk::deleteAndCommit(*dataset);
    if (dataset->isEmpty() || dataset->eof()) enableEditors(false);
}

void TDmKcBaseForm::DBQZNavigator1DataCancel()
{
    // Two levels are undone: cancel() drops the edit in progress, and cancelUpdates() drops what
    // was posted to the cache but not saved. The first alone would leave a row from a refused save
    // waiting there.
    dataset->cancel();
    if (dataset->cachedUpdates()) dataset->cancelUpdates();
    enableEditors(false);
    browsing();
}

void TDmKcBaseForm::DBQZNavigator1BtnList()
{
    TViewTimForm f(this);
    f.setDsSrc1(dataset);
    f.Grd2->hide();
    f.exec();
}

// Checks an account box against its picker and brings the field and the box to the code found.
// Outside editing it passes at once, so moving through the boxes while browsing opens no picker.
bool TDmKcBaseForm::accountExit(QLineEdit* box, TQzLookup* lookup, const QString& field)
{
    if (!dataset->isEditing()) return true;
    QString code = trimmed(box);
    const bool picked = LookupCodeEdit(*lookup, false, QStringLiteral("MA_HIEU"), code,
                                       QStringLiteral("Chọn tài khoản cần nhập"), F5Press, true);
    if (QApplication::activeWindow() != this) activateWindow();  // back from the picker
    // After a cancelled picker the forced-open flag is cleared, so the next ordinary leave does
    // not open the picker for a valid code, and the focus returns to the box.
    if (!picked) {
        F5Press = false;
        box->setFocus();
        return false;
    }
    // Field and box are written only when they differ from the code, so leaving an unchanged
    // account does not touch the row. A code typed with blanks around it is put back trimmed.
    if (dataset->field(field).asString() != code) dataset->field(field).setString(code);
    if (box->text() != code) box->setText(code);
    return true;
}

bool TDmKcBaseForm::txtTK_CHINHExit()
{
    if (!accountExit(txtTK_CHINH, LuTkC, QStringLiteral("TK_CHINH"))) return false;
    // The next box depends on the form's row order, so the descendant names it; a user going back
    // with Up or Shift+Tab is left alone.
    if (dataset->isEditing() && !upKey(LastKeyPress)) focusLater(afterSourceAccount());
    return true;
}

bool TDmKcBaseForm::txtTK_DKCExit()
{
    if (!accountExit(txtTK_DKC, luTkD, QStringLiteral("TK_DKC"))) return false;
    // This has to run before afterTargetAccount(): in the funds form it shows or hides the detail
    // groups for the new account, and the next box is chosen by what is visible.
    browsing();  // the boxes that depend on the target
    if (dataset->isEditing() && !upKey(LastKeyPress)) afterTargetAccount();
    return true;
}

void TDmKcBaseForm::afterTargetAccount()
{
    focusLater(txtTY_LE);
}

void TDmKcBaseForm::txtTY_LEExit()
{
    // Leaving with Enter or Tab leads straight to the post button; Up, Shift+Tab and the listed
    // function keys keep the move they started.
    if (!keepsFocusKey(LastKeyPress)) focusLater(DBQZNavigator1->GetButtons(nbPost));
}

bool TDmKcBaseForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and sees the keys of every widget, so it first narrows to
    // the three boxes whose checks use LastKeyPress. Keys pressed elsewhere leave the old value in
    // place.
    if (event->type() == QEvent::KeyPress &&
        (watched == txtTK_CHINH || watched == txtTK_DKC || watched == txtTY_LE)) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier; both are stored as
        // Up, so the exit checks need to know a single "going back" key.
        const bool back =
            k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
        LastKeyPress = back ? Qt::Key_Up : k->key();
        // F5 runs the exit check on the spot with F5Press set, which forces the picker open even
        // for a valid code. F5 is not a going-back key, so a successful pick also moves the focus
        // on. The flag is cleared afterwards because the check clears it only on a cancel.
        if (k->key() == Qt::Key_F5 && watched != txtTY_LE) {
            F5Press = true;
            watched == txtTK_CHINH ? txtTK_CHINHExit() : txtTK_DKCExit();
            F5Press = false;
            return true;
        }
    }
    return TbaseEditForm::eventFilter(watched, event);
}

// --- operating results ---

TDMKCFORM::TDMKCFORM(QWidget* parent)
    : TDmKcBaseForm(parent, dm().qDmkc, QStringLiteral("Danh mục các bút toán kết chuyển"), 360)
{
    setObjectName(QStringLiteral("DMKCFORM"));
    form_->addRow(QStringLiteral("Mã bút toán"), txtMa_Hieu);
    form_->addRow(QStringLiteral("Tên bút toán"), txtTen_hieu);
    form_->addRow(QStringLiteral("Thứ tự KC"), txtStt);
    form_->addRow(QStringLiteral("Kết chuyển (N-Nợ, C-Có) "), txtTC_KC);
    form_->addRow(QStringLiteral("KC từ tài khoản"), txtTK_CHINH);
    form_->addRow(QStringLiteral("Sang tài khoản"), txtTK_DKC);
    form_->addRow(QStringLiteral("Tỷ lệ KC"), txtTY_LE);
    // FormCreate opens the queries that finish() binds to, so the two calls cannot be swapped.
    FormCreate();
    finish();
}

void TDMKCFORM::FormCreate()
{
    TVukDMDFORM& d = dm();
    // The working year takes effect when the query opens, so it is closed first; the reopened
    // account query shows accounts added since it was last read.
    d.qDmkc.close();
    d.qDmkc.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(d.M_Nam)));
    d.qDmkc.open();
    d.qDmtk.close();
    d.qDmtk.open();
}

QWidget* TDMKCFORM::afterSourceAccount()
{
    // The side box stands above the source account in this form, so the target account comes next.
    return txtTK_DKC;
}

// --- funds ---

TDMKC2FORM::TDMKC2FORM(QWidget* parent)
    : TDmKcBaseForm(parent, qDMKC2, QStringLiteral("Danh mục kết chuyển các quỹ"), 100), qDMKC2(dm().Cnn)
{
    // qDMKC2 is a member and so is built after the base class: the base constructor may keep its
    // address but must not use it. The query is set up from here on, before finish() first touches
    // it.
    setObjectName(QStringLiteral("DMKC2FORM"));
    qDMKC2.setObjectName(QStringLiteral("qDMKC2"));
    qDMKC2.setSql(QStringLiteral("SELECT * FROM DMKC2 WHERE NAM=:PNAM ORDER BY MA_HIEU"));
    qDMKC2.setUpdateTable(QStringLiteral("DMKC2"));
    // The year is part of the key, so the same code can exist once in each year, and a new row
    // needs NAM before it is saved.
    qDMKC2.setKeyFields(QStringLiteral("NAM;MA_HIEU"));
    // Posted rows wait in the cache until they are saved, which is why cancelling also has to call
    // cancelUpdates().
    qDMKC2.setCachedUpdates(true);
    form_->addRow(QStringLiteral("Mã bút toán"), txtMa_Hieu);
    form_->addRow(QStringLiteral("Tên bút toán"), txtTen_hieu);
    form_->addRow(QStringLiteral("Thứ tự KC"), txtStt);
    form_->addRow(QStringLiteral("KC từ tài khoản"), txtTK_CHINH);
    form_->addRow(QStringLiteral("Kết chuyển (N-Nợ, C-Có) "), txtTC_KC);
    form_->addRow(QStringLiteral("Sang tài khoản"), txtTK_DKC);
    // The tables hold the addresses of the members, so the loop below can create the widgets and
    // fill the members in one pass. The object names have their own tables because the members are
    // not spelled alike (txtMa_So2, txtMa_SO3).
    QLineEdit** codes[] = {&txtMa_So1, &txtMa_So2, &txtMa_SO3};
    QLineEdit** names[] = {&txtTen_So1, &txtTen_So2, &txtTen_So3};
    QLabel** labels[] = {&txtTen_Rg1, &txtTen_Rg2, &txtTen_Rg3};
    QWidget** groups[] = {&igMa_SO1, &igMA_SO2, &igMA_SO3};
    const char* codeNames[] = {"txtMa_So1", "txtMa_So2", "txtMa_SO3"};
    const char* groupNames[] = {"igMa_SO1", "igMA_SO2", "igMA_SO3"};
    for (int k = 0; k < 3; ++k) {
        *groups[k] = new QWidget(dxLayoutControl1);
        (*groups[k])->setObjectName(QString::fromLatin1(groupNames[k]));
        auto* row = new QHBoxLayout(*groups[k]);
        row->setContentsMargins(0, 0, 0, 0);
        *labels[k] = new QLabel(*groups[k]);
        (*labels[k])->setObjectName(QStringLiteral("txtTen_Rg%1").arg(k + 1));
        (*labels[k])->setMinimumWidth(90);
        *codes[k] = newBox(*groups[k], codeNames[k]);
        vuk::upperCase(*codes[k], {}, 20);
        (*codes[k])->setMaximumWidth(130);
        *names[k] = newBox(*groups[k], QStringLiteral("txtTen_So%1").arg(k + 1).toLatin1().constData());
        (*names[k])->setReadOnly(true);
        (*names[k])->setFocusPolicy(Qt::NoFocus);
        row->addWidget(*labels[k]);
        row->addWidget(*codes[k]);
        row->addWidget(*names[k], 1);
        // Label, code and name share one container, so hiding the container hides the whole
        // detail.
        form_->addRow(*groups[k]);
    }
    form_->addRow(QStringLiteral("Tỷ lệ KC"), txtTY_LE);
    // One picker serves all three details; detailExit sets it up afresh for the detail being left.
    LuDm = new TQzLookup(this);
    LuDm->setLookupDataSet(&dm().qDm);
    LuDm->LookupType = 1;
    LuDm->KeyField = LuDm->SearchField = QStringLiteral("MA_HIEU");
    FormCreate();
    finish();
    // finish() binds only the boxes common to both forms. The TEN_SO fields bound here are
    // computed ones, which exist because FormCreate added them before the query was opened.
    for (int k = 0; k < 3; ++k) {
        QLineEdit* box = codeBox(k);
        ui::bindField(box, qDMKC2, QStringLiteral("MA_SO%1").arg(k + 1));
        ui::bindField(k == 0   ? txtTen_So1
                      : k == 1 ? txtTen_So2
                               : txtTen_So3,
                      qDMKC2, QStringLiteral("TEN_SO%1").arg(k + 1));
        checks_->add(box, [this, k] { return detailExit(k); });
    }
}

TDMKC2FORM::~TDMKC2FORM()
{
    // the code catalog is shared: it gets back its plain list
    ds::Query& q = dm().qDm;
    // detailExit leaves the query limited by CHITIET and MA_HIEU1, so both go back to null before
    // it is reopened.
    if (q.isActive()) {
        q.close();
        q.setParam(QStringLiteral("MA_HIEU1"), fb::Value());
        q.setParam(QStringLiteral("CHITIET"), fb::Value());
        q.open();
    }
}

void TDMKC2FORM::FormCreate()
{
    TVukDMDFORM& d = dm();
    for (ds::Query* q : {&d.qDmnh0, &d.qDm0, &d.qDmnh, &d.qDmFull})
        if (!q->isActive()) q->open();
    d.qDmtk.close();
    d.qDmtk.open();
    const char* groups[] = {"NH_DT", "NH_KM", "NH_CTK"};
    for (int k = 0; k < 3; ++k) {
        // The lookup field reads a group of the target account live: NHOM_SO11, NHOM_SO21 and
        // NHOM_SO31 for details 1 to 3, beside the stored NHOM_SO1 to NHOM_SO3. The last digit is
        // appended separately because "%11" would be read as placeholder 11, and the result would
        // be the name of the stored field.
        qDMKC2.addLookupField(QStringLiteral("NHOM_SO%1").arg(k + 1) + u'1', QStringLiteral("TK_DKC"),
                              d.qDmtk, QStringLiteral("MA_HIEU"), QString::fromLatin1(groups[k]));
        qDMKC2.addCalculatedField(QStringLiteral("TEN_SO%1").arg(k + 1), fb::FieldType::String, 100);
        qDMKC2.addCalculatedField(QStringLiteral("TEN_RG%1").arg(k + 1), fb::FieldType::String, 30);
    }
    // the names follow the target's groups, which follow the target account
    qDMKC2.onCalcFields = [this](ds::Dataset& ds) {
        TVukDMDFORM& d = dm();
        for (int k = 1; k <= 3; ++k) {
            // The chain runs from TK_DKC to its group NHOM_SO11, from there to the caption
            // TEN_RG1, and from group and code MA_SO1 together to the name TEN_SO1. Without a
            // group the detail does not apply, and both texts are left unset.
            const fb::Value g = ds.field(QStringLiteral("NHOM_SO%1").arg(k) + u'1').value();
            if (g.isNull()) continue;
            ds.field(QStringLiteral("TEN_RG%1").arg(k))
                .setValue(d.qDmnh.lookup({QStringLiteral("STT_NH")}, {g}, QStringLiteral("TEN_RG")));
            const fb::Value code = ds.field(QStringLiteral("MA_SO%1").arg(k)).value();
            if (!code.isNull())
                ds.field(QStringLiteral("TEN_SO%1").arg(k))
                    .setValue(d.CodeName(g.toString(), code.toString()));
        }
    };
    qDMKC2.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(d.M_Nam)));
    // The query opens only after the extra fields and the calculation are in place, so the first
    // rows read already have their captions and names.
    qDMKC2.open();
}

QLineEdit* TDMKC2FORM::codeBox(int k) const
{
    return k == 0 ? txtMa_So1 : k == 1 ? txtMa_So2 : txtMa_SO3;
}

// Gives the group the current target account has for detail k (0 to 2), not the one stored in the
// row; empty means the detail does not apply. A new row in an otherwise empty table still counts,
// because it is being edited.
QString TDMKC2FORM::group(int k) const
{
    if (!qDMKC2.isActive() || (qDMKC2.isEmpty() && !qDMKC2.isEditing())) return {};
    return TrimStr(qDMKC2.field(QStringLiteral("NHOM_SO%1").arg(k + 1) + u'1').asString());
}

QStringList TDMKC2FORM::editorExceptions() const
{
    // The names are computed from the codes, so these boxes stay locked even while the row is
    // edited.
    return {QStringLiteral("txtTen_So1"), QStringLiteral("txtTen_So2"), QStringLiteral("txtTen_So3")};
}

void TDMKC2FORM::newRow()
{
    // The query shows one year only and NAM has no box, so the code itself must give a new row its
    // year.
    qDMKC2.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
    RefreshDetailBoxes();
}

void TDMKC2FORM::startEdit()
{
    RefreshDetailBoxes();
}

void TDMKC2FORM::browsing()
{
    // Despite its name this also runs during editing, when txtTK_DKCExit calls it after a new
    // target account.
    RefreshDetailBoxes();
}

void TDMKC2FORM::RefreshDetailBoxes()
{
    QLabel* labels[] = {txtTen_Rg1, txtTen_Rg2, txtTen_Rg3};
    QWidget* groups[] = {igMa_SO1, igMA_SO2, igMA_SO3};
    for (int k = 0; k < 3; ++k) {
        const bool on = !group(k).isEmpty();
        labels[k]->setText(on ? TrimStr(qDMKC2.field(QStringLiteral("TEN_RG%1").arg(k + 1)).asString())
                              : QString());
        groups[k]->setVisible(on);
    }
    // the names are computed: they follow the codes only when asked
    for (QLineEdit* name : {txtTen_So1, txtTen_So2, txtTen_So3})
        if (ui::FieldBinding* b = ui::bindingOf(name)) b->refresh();
}

QWidget* TDMKC2FORM::afterSourceAccount()
{
    // In this form the side box stands between the source and the target account.
    return txtTC_KC;
}

void TDMKC2FORM::afterTargetAccount()
{
    // Takes the first box that can be used: with a target account that has only group 2 the focus
    // goes to txtMa_So2, and with no group at all to the ratio. The parent is tested because
    // RefreshDetailBoxes hides the group, not the box inside it.
    for (QWidget* w : {static_cast<QWidget*>(txtMa_So1), static_cast<QWidget*>(txtMa_So2),
                       static_cast<QWidget*>(txtMa_SO3), static_cast<QWidget*>(txtTY_LE)})
        if (!w->isHidden() && w->parentWidget()->isVisibleTo(this) && w->isEnabled()) {
            focusLater(w);
            return;
        }
}

// Does for the detail boxes what accountExit does for the accounts, but finds the field through
// the box's binding. `value` is a copy that the picker may replace; the row changes only after a
// successful lookup.
bool TDMKC2FORM::LookupCode(QLineEdit* box, TQzLookup* lookup, bool readOnly, const QString& keyField,
                            QString value, const QString& caption, bool required)
{
    // an empty code is never found, so the picker opens for it
    bool force = F5Press || value.isEmpty();
    if (!LookupCodeEdit(*lookup, readOnly, keyField, value, caption, force, required)) {
        if (QApplication::activeWindow() != this) activateWindow();
        F5Press = false;
        box->setFocus();
        return false;
    }
    if (QApplication::activeWindow() != this) activateWindow();
    if (ui::FieldBinding* b = ui::bindingOf(box)) {
        ds::Field* f = b->field();
        if (f && TrimStr(f->asString()) != value) f->setString(value);
        // The refresh copies the field back into the box, so a picked code appears and stray
        // blanks disappear.
        b->refresh();
    }
    return true;
}

bool TDMKC2FORM::detailExit(int k)
{
    // Nothing is checked while browsing, for a detail the target account does not have, or for a
    // group missing from the group catalog; the box can then be left freely.
    if (!qDMKC2.isEditing()) return true;
    TVukDMDFORM& d = dm();
    const QString g = group(k);
    if (g.isEmpty()) return true;
    ds::Query& nh = d.qDmnh;
    if (!nh.isActive()) nh.open();
    if (!nh.locate(QStringList{QStringLiteral("STT_NH")}, {fb::Value(g)})) return true;
    const QString parent = TrimStr(nh.field(QStringLiteral("STT_ME")).asString());
    LuDm->DMSTT_ME = parent;
    LuDm->Loai_nh = nh.field(QStringLiteral("LOAI_NH")).asInt();
    // The picker still holds the settings of the detail checked before, so the parent texts and
    // dataset are cleared; they are set again only for details 2 and 3 whose group has a parent.
    LuDm->DMTEN_RGME.clear();
    LuDm->DMTEN_RG.clear();
    LuDm->LuLuDataSet = nullptr;
    if (k > 0 && !parent.isEmpty()) {
        if (!d.qDmnh0.isActive()) d.qDmnh0.open();
        LuDm->DMTEN_RGME =
            d.qDmnh0.lookup({QStringLiteral("STT_NH")}, {fb::Value(parent)}, QStringLiteral("TEN_RG"))
                .toString();
        LuDm->LuLuDataSet = &d.qDm0;
        if (k == 2) LuDm->DMTEN_RG = TrimStr(nh.field(QStringLiteral("TEN_RG")).asString());
    }
    // details 2 and 3 list only the codes under the code of the detail their group hangs from
    QString parentCode;
    // Looks among the earlier details for the one whose group is this group's parent. For detail 3
    // with a parent equal to the group of detail 2, the text of txtMa_So2 becomes the limit; if no
    // such detail has a code, the limit stays null.
    for (int j = 0; j < k && parentCode.isEmpty(); ++j)
        if (!parent.isEmpty() && parent == group(j)) parentCode = TrimStr(codeBox(j)->text());
    // The limits must be in force before LookupCode runs, or a code belonging to another parent
    // would be accepted.
    d.qDm.close();
    d.qDm.setParam(QStringLiteral("CHITIET"), fb::Value(QStringLiteral("C")));
    d.qDm.setParam(QStringLiteral("MA_HIEU1"), parentCode.isEmpty() ? fb::Value() : fb::Value(parentCode));
    d.qDm.open();
    QLabel* labels[] = {txtTen_Rg1, txtTen_Rg2, txtTen_Rg3};
    const bool ok =
        LookupCode(codeBox(k), LuDm, false, QStringLiteral("MA_HIEU"), TrimStr(codeBox(k)->text()),
                   QStringLiteral("Chọn ") + labels[k]->text() + QStringLiteral(" cần nhập"), false);
    // A new code changes the computed name, which its box shows only after a refresh.
    if (ok) RefreshDetailBoxes();
    return ok;
}

bool TDMKC2FORM::detailChecks()
{
    // A post can also start from a row that only waits in the cache, and the fields below can be
    // written only in edit mode.
    if (!qDMKC2.isEditing()) qDMKC2.edit();
    qDMKC2.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
    // a detail the target no longer has loses its code
    for (int k = 0; k < 3; ++k) {
        // If the target changes from an account with groups 1 and 2 to one with only group 1,
        // MA_SO2 and NHOM_SO2 are emptied here; otherwise the hidden code would be saved with the
        // new account.
        if (!group(k).isEmpty()) continue;
        const QString n = QString::number(k + 1);
        for (const QString& f : {QStringLiteral("MA_SO") + n, QStringLiteral("NHOM_SO") + n})
            if (!qDMKC2.field(f).isNull()) qDMKC2.field(f).setValue(fb::Value());
    }
    // Every detail the account does have needs a code; the first one missing is named by its
    // caption, gets the focus and stops the post.
    for (int k = 0; k < 3; ++k) {
        if (group(k).isEmpty() ||
            !TrimStr(qDMKC2.field(QStringLiteral("MA_SO%1").arg(k + 1)).asString()).isEmpty())
            continue;
        notice(QStringLiteral("Chưa vào ") +
               TrimStr(qDMKC2.field(QStringLiteral("TEN_RG%1").arg(k + 1)).asString()));
        codeBox(k)->setFocus();
        return false;
    }
    // Once all codes are present, the live groups are copied into the stored NHOM_SO fields, so
    // the saved row records the groups its codes belong to.
    for (int k = 0; k < 3; ++k) {
        const QString g = group(k);
        ds::Field& f = qDMKC2.field(QStringLiteral("NHOM_SO%1").arg(k + 1));
        if (!g.isEmpty() && f.asString() != g) f.setString(g);
    }
    return true;
}

bool TDMKC2FORM::eventFilter(QObject* watched, QEvent* event)
{
    // F5 in a detail box is handled here because the base filter knows only the account and ratio
    // boxes. The result of detailExit can be ignored: on a cancel it has already put the focus
    // back.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        for (int k = 0; k < 3; ++k)
            if (watched == codeBox(k)) {
                F5Press = true;
                detailExit(k);
                F5Press = false;
                return true;
            }
    }
    return TDmKcBaseForm::eventFilter(watched, event);
}
