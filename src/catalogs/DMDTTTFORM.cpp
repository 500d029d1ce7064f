/*
 * Edits the payment parties of the working year, one row at a time, through a query the form owns.
 * The constructor builds the boxes; FormCreate then sets up and opens the query, binds each box to
 * its column and hooks up the navigator. The boxes are locked when the form is shown, and insert
 * and edit unlock them. Changes are held as cached updates until the post handler has tested the
 * required fields and saved them, or until a cancel drops them.
 */
#include "catalogs/DMDTTTFORM.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "forms/base/ViewTimForm.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/DbEdit.h"

using vuk::confirmDelete;
using vuk::deleteAndCommit;
using vuk::dm;
using vuk::notice;
using vuk::saveShown;
using vuk::setLocked;
using vuk::upperCase;

TDMDTTTFORM::TDMDTTTFORM(QWidget* parent) : TbaseEditForm(parent), qDmdttt(dm().Cnn)
{
    setObjectName(QStringLiteral("DMDTTTFORM"));
    setWindowTitle(QStringLiteral("Danh mục đối tượng thanh toán"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(clientArea());
    dxLayoutControl1 = new QWidget(clientArea());
    dxLayoutControl1->setObjectName(QStringLiteral("dxLayoutControl1"));
    lay->addWidget(dxLayoutControl1);
    auto* form = new QFormLayout(dxLayoutControl1);
    // Makes one labelled row and stores the new box through the reference, so the member is set
    // before FormCreate binds it. A max of 0 leaves the length limit untouched.
    auto box = [&](QLineEdit*& e, const char* name, const QString& label, int max) {
        e = new QLineEdit(dxLayoutControl1);
        e->setObjectName(QString::fromLatin1(name));
        if (max > 0) e->setMaxLength(max);
        form->addRow(label, e);
    };
    box(txtMa_Hieu, "txtMa_Hieu", QStringLiteral("Mã đối tượng thanh toán"), 0);
    box(txtTen_Hieu, "txtTen_Hieu", QStringLiteral("Tên đối tượng thanh toán"), 100);
    box(txtDia_Chi, "txtDia_Chi", QStringLiteral("Địa chỉ"), 100);
    box(txtMa_Db, "txtMa_Db", QStringLiteral("Mã địa bàn"), 10);
    box(txtSo_Tk, "txtSo_Tk", QStringLiteral("Số tài khoản"), 30);
    box(txtTai_Nh, "txtTai_Nh", QStringLiteral("Tại NH (KB)/Nơi cấp CMND"), 100);
    box(txtSo_Cmnd, "txtSo_Cmnd", QStringLiteral("Số CMND/MS thuế"), 0);
    txtNgay_Cap = new ui::DateBox(dxLayoutControl1);
    txtNgay_Cap->setObjectName(QStringLiteral("txtNgay_Cap"));
    form->addRow(QStringLiteral("Ngày cấp"), txtNgay_Cap);
    box(txtMa_Qhns, "txtMa_Qhns", QStringLiteral("Mã số QHNS"), 0);
    box(txtMa_Ndkt, "txtMa_Ndkt", QStringLiteral("Mã NDKT"), 0);
    box(txtChuong, "txtChuong", QStringLiteral("Mã Chương"), 0);
    box(txtCq_Thu, "txtCq_Thu", QStringLiteral("Cơ quan quản lý thu"), 100);
    box(txtMa_CqThu, "txtMa_CqThu", QStringLiteral("Mã cơ quan thu"), 0);
    box(txtKbnn_Ht, "txtKbnn_Ht", QStringLiteral("KBNN hạch toán thu"), 100);
    box(txtMa_CtmtDt, "txtMa_CtmtDt", QStringLiteral("Mã CTMT"), 0);
    upperCase(txtMa_Hieu);
    // This is the last box, and the filter watches how it is left so that going forward ends on
    // the post button.
    txtMa_CtmtDt->installEventFilter(this);
    FormCreate();
}

void TDMDTTTFORM::FormCreate()
{
    TVukDMDFORM& d = dm();
    qDmdttt.setObjectName(QStringLiteral("qDmdttt"));
    qDmdttt.setSql(QStringLiteral("select * from DMDTTT WHERE NAM=:PNAM order by ma_hieu"));
    // The table and key fields tell the query where and by what key to write its rows. The year is
    // part of the key, so the same code can be used again in another year.
    qDmdttt.setUpdateTable(QStringLiteral("DMDTTT"));
    qDmdttt.setKeyFields(QStringLiteral("NAM;MA_HIEU"));
    qDmdttt.setCachedUpdates(true);
    // The SELECT shows only rows of the working year, so a new row has to be given that year here;
    // without it the row would lack part of its key and be missing from the next load.
    qDmdttt.onNewRecord = [](ds::Dataset& r) { r.field(QStringLiteral("NAM")).setInt(dm().M_Nam); };
    qDmdttt.close();
    qDmdttt.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(d.M_Nam)));
    qDmdttt.open();
    // This is another object, the data module's query of the same name. It is left closed, so code
    // that needs it must open it again.
    d.qDmdttt.close();
    setDsedit2(&qDmdttt);

    const std::pair<QLineEdit*, const char*> boxes[] = {
        {txtMa_Hieu, "MA_HIEU"}, {txtTen_Hieu, "TEN_HIEU"},  {txtDia_Chi, "DIA_CHI"},
        {txtMa_Db, "MA_DB"},     {txtSo_Tk, "SO_TK"},        {txtTai_Nh, "TAI_NH"},
        {txtSo_Cmnd, "SO_CMND"}, {txtMa_Qhns, "MA_QHNS"},    {txtMa_Ndkt, "MA_NDKT"},
        {txtChuong, "CHUONG"},   {txtCq_Thu, "CQ_THU"},      {txtMa_CqThu, "MA_CQTHU"},
        {txtKbnn_Ht, "KBNN_HT"}, {txtMa_CtmtDt, "MA_CTMTDT"}};
    // The boxes can be bound only once the query is open and its columns are known to exist; the
    // same order serves the labels set below.
    for (const auto& [box, field] : boxes) ui::bindField(box, qDmdttt, QString::fromLatin1(field));
    ui::bindField(txtNgay_Cap, qDmdttt, QStringLiteral("NGAY_CAP"));
    // the list (nbList) shows every field under the name its box has
    ui::labelBoundFields(dxLayoutControl1);
    // These two columns have no box to take a name from, so their labels are set by hand.
    qDmdttt.field(QStringLiteral("NAM")).setLabel(QStringLiteral("Năm"));
    qDmdttt.field(QStringLiteral("NOI_CAP")).setLabel(QStringLiteral("Nơi cấp"));

    // The set has no nbCancel; a change is dropped through OnDataCancel instead.
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbList, nbClose});
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    DBQZNavigator1->OnBtnPost = [this](TDBQZNavigator&) { DBQZNavigator1BtnPost(); };
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
    DBQZNavigator1->OnBtnList = [this](TDBQZNavigator&) { DBQZNavigator1BtnList(); };
    DBQZNavigator1->OnDataCancel = [this](TDBQZNavigator&) { DBQZNavigator1DataCancel(); };
    DBQZNavigator1->AfterAction = [this](TDBQZNavigator&, TQZNavigateBtn b) { DBQZNavigator1AfterAction(b); };
}

// Visits direct children only, so a box made of several widgets is locked as a whole. Labels are
// skipped to keep the captions as they are.
void TDMDTTTFORM::LockControls(bool locked)
{
    for (QWidget* w : dxLayoutControl1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel*>(w)) setLocked(w, locked);
}

void TDMDTTTFORM::FormShow()
{
    LockControls(true);
}

// The row is appended before the boxes are unlocked, so nothing can be typed without a row to
// receive it.
void TDMDTTTFORM::DBQZNavigator1BtnInsert()
{
    qDmdttt.append();
    LockControls(false);
    txtMa_Hieu->setFocus();
}

void TDMDTTTFORM::DBQZNavigator1BtnEdit()
{
    LockControls(false);
    qDmdttt.edit();
    txtMa_Hieu->setFocus();
}

void TDMDTTTFORM::DBQZNavigator1BtnPost()
{
    auto refuse = [](QWidget* box, const QString& text) {
        notice(text);
        box->setFocus();
    };
    // Tests the value in the dataset, not the text in the box; one made up of blanks alone counts
    // as missing.
    auto blank = [this](const char* f) {
        return TrimStr(qDmdttt.field(QString::fromLatin1(f)).asString()).isEmpty();
    };
    // Code, name and address are required, tested in that order. The first one missing shows its
    // message, takes the focus and ends the post before anything is saved.
    if (blank("MA_HIEU")) return refuse(txtMa_Hieu, QStringLiteral("Chưa vào mã đối tượng thanh toán"));
    if (blank("TEN_HIEU")) return refuse(txtTen_Hieu, QStringLiteral("Chưa vào tên đối tượng thanh toán"));
    if (blank("DIA_CHI")) return refuse(txtDia_Chi, QStringLiteral("Chưa vào địa chỉ"));
    // a refused save (a code already used) keeps the record in edit with the focus on its code
    if (!saveShown(qDmdttt, this)) {
        txtMa_Hieu->setFocus();
        txtMa_Hieu->selectAll();
        return;
    }
    notice(QStringLiteral("Dữ liệu đã được cập nhật"));
    // From here the keyboard can start the next row at once.
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
}

void TDMDTTTFORM::DBQZNavigator1BtnDelete()
{
    if (!confirmDelete()) return;
    deleteAndCommit(qDmdttt);
    // After the delete there may be no current row, either because the query is empty or because
    // the cursor has passed the last row; the boxes are then locked.
    if (qDmdttt.isEmpty() || qDmdttt.eof()) LockControls(true);
}

void TDMDTTTFORM::DBQZNavigator1DataCancel()
{
    // the declined change is dropped, the rows show what is stored
    qDmdttt.cancel();
    // The cancel above ends just the edit of the current row; this also drops changes already
    // posted to the cache, which would otherwise go out with the next save.
    qDmdttt.cancelUpdates();
}

void TDMDTTTFORM::DBQZNavigator1AfterAction(TQZNavigateBtn button)
{
    // Moving through an empty query finds no row to edit, so the boxes are locked. The other
    // buttons are left to their own handlers.
    if ((button == nbFirst || button == nbPrior || button == nbNext || button == nbLast) && qDmdttt.isEmpty())
        LockControls(true);
}

void TDMDTTTFORM::DBQZNavigator1BtnList()
{
    TViewTimForm f(this);
    f.setDsSrc1(&qDmdttt);
    f.Grd2->hide();
    f.setWindowState(Qt::WindowMaximized);
    f.exec();
}

// Remembers the last key pressed in the final box and reads it when the focus goes. The events are
// only observed: each one still goes on to the base form.
bool TDMDTTTFORM::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtMa_CtmtDt) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // Shift+Tab arrives as Backtab and is stored as Up, since both mean going back.
            lastKey_ = (k->key() == Qt::Key_Backtab) ? Qt::Key_Up : k->key();
        } else if (event->type() == QEvent::FocusOut) {
            const int k = lastKey_;
            // Cleared on leaving, so a key from this visit cannot decide the next one. A value of
            // 0, when no key was pressed in the box, counts as going forward.
            lastKey_ = 0;
            // Tab, for example, leads to the post button, while Up and the four function keys
            // leave the focus where it went. The call is queued because the focus is still
            // changing during FocusOut, and a direct setFocus could be overridden.
            if (k != Qt::Key_Up && k != Qt::Key_F2 && k != Qt::Key_F3 && k != Qt::Key_F6 && k != Qt::Key_F7)
                QMetaObject::invokeMethod(
                    this, [this] { DBQZNavigator1->GetButtons(nbPost)->setFocus(); }, Qt::QueuedConnection);
        }
    }
    return TbaseEditForm::eventFilter(watched, event);
}
