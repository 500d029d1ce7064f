/*
 * Edits rows that pair two accounts, one row at a time, over a dataset the caller supplies. A
 * derived constructor adds its leading boxes and then calls finish, which builds the account
 * boxes, opens the queries and hooks up the navigator. The derived form also fills checks,
 * focusInsert and focusEdit, which the button handlers read later. An account code passes through
 * AccountExit into its dataset field, and the post handler tests the fields, not the boxes.
 */
#include "catalogs/AccountPairForm.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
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
#include "platform/fb/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"

namespace vuk::catalogs {

AccountPairForm::AccountPairForm(QWidget* parent, ds::Query& data, const QString& caption, Account first,
                                 Account second)
    : TbaseEditForm(parent), dataset(&data), qDmtkN(dm().Cnn), qDMTKDT(dm().Cnn), acc_{first, second}
{
    setWindowTitle(caption);
    resize(560, 220);
    auto* lay = new QVBoxLayout(clientArea());
    Panel1 = new QWidget(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    lay->addWidget(Panel1);
    form_ = new QFormLayout(Panel1);
    checks_ = new ui::FieldChecks(this, vuk::forms::checkMessenger());
}

// The box comes in as a reference to the pointer, so the derived form's member is filled here.
// Rows stand in the order of the calls, so leading boxes must be added before finish.
void AccountPairForm::addLeadingBox(QLineEdit*& box, const char* name, const QString& label,
                                    const QString& field)
{
    box = new QLineEdit(Panel1);
    box->setObjectName(QString::fromLatin1(name));
    form_->addRow(label, box);
    ui::bindField(box, *dataset, field);
}

// Fills the account and name pointers through references, then runs FormCreate, which binds those
// boxes and would find null pointers if it ran earlier.
void AccountPairForm::finish()
{
    for (int i = 0; i < 2; ++i) {
        QLineEdit*& box = i == 0 ? txtAccount1 : txtAccount2;
        QLineEdit*& name = i == 0 ? txtName1 : txtName2;
        box = new QLineEdit(Panel1);
        box->setObjectName(acc_[i].box);
        box->setMaxLength(8);
        box->setMaximumWidth(90);
        name = new QLineEdit(Panel1);
        name->setObjectName(QStringLiteral("txt") + acc_[i].nameField);
        name->setReadOnly(true);
        name->setFocusPolicy(Qt::NoFocus);
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(name, 1);
        form_->addRow(acc_[i].label, row);
        box->installEventFilter(this);
        // The index i is 0 or 1, while AccountExit counts the accounts as 1 and 2.
        checks_->add(box, [this, i] { return AccountExit(i + 1); });
    }
    FormCreate();
}

void AccountPairForm::FormCreate()
{
    TVukDMDFORM& d = dm();
    ds::Query* lists[2] = {&qDmtkN, &qDMTKDT};
    for (int i = 0; i < 2; ++i) {
        // The extra condition goes in brackets because it may hold several OR terms; without them,
        // only the first term would stay tied to the year and LOAI_TK tests, and accounts of other
        // years could be listed.
        lists[i]->setSql(
            QStringLiteral("SELECT MA_HIEU, TEN_HIEU FROM DMTK WHERE NAM=:PNAM AND LOAI_TK='C'") +
            (acc_[i].where.isEmpty() ? QString() : QStringLiteral(" AND (") + acc_[i].where + u')') +
            QStringLiteral(" ORDER BY MA_HIEU"));
        lists[i]->setReadOnly(true);
        lists[i]->setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(d.M_Nam)));
        lists[i]->open();
    }
    // The dataset is closed while its name fields are added. It can outlive the form, so findField
    // keeps a later form from adding the same fields again.
    dataset->close();
    // the account names, from the chart of accounts
    for (const Account& a : acc_)
        if (!dataset->findField(a.nameField))
            dataset->addLookupField(a.nameField, a.field, d.qDmtk, QStringLiteral("MA_HIEU"),
                                    QStringLiteral("TEN_HIEU"));
    // The name fields look up their text in qDmtk, so it is reopened before the dataset that
    // depends on it.
    d.qDmtk.close();
    d.qDmtk.open();
    dataset->setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(d.M_Nam)));
    dataset->open();
    setDsedit2(dataset);
    ui::bindField(txtAccount1, *dataset, acc_[0].field);
    ui::bindField(txtAccount2, *dataset, acc_[1].field);
    ui::bindField(txtName1, *dataset, acc_[0].nameField);
    ui::bindField(txtName2, *dataset, acc_[1].nameField);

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

// Goes through the direct children of Panel1 only. Labels are left alone, and the two name boxes
// are locked whatever the argument, since their text follows from the account codes.
void AccountPairForm::enableControls(bool on)
{
    QList<QWidget*> keep;
    keep << txtName1 << txtName2;  // read-only: they show the names of the accounts
    for (QWidget* w : Panel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel*>(w)) continue;
        setLocked(w, !(on && !keep.contains(w)));
    }
}

void AccountPairForm::FormShow()
{
    enableControls(false);
}

void AccountPairForm::DBQZNavigator1AfterAction(TQZNavigateBtn button)
{
    if ((button == nbFirst || button == nbPrior || button == nbNext || button == nbLast) &&
        dataset->isEmpty())
        enableControls(false);
}

void AccountPairForm::DBQZNavigator1BtnInsert()
{
    dataset->append();
    enableControls(true);
    // the boxes show the new row, also the one the picker wrote into
    txtAccount1->setText(dataset->field(acc_[0].field).asString());
    txtAccount2->setText(dataset->field(acc_[1].field).asString());
    focusInsert->setFocus();
}

void AccountPairForm::DBQZNavigator1BtnEdit()
{
    enableControls(true);
    dataset->edit();
    focusEdit->setFocus();
}

void AccountPairForm::DBQZNavigator1BtnPost()
{
    // With no edit open and no cached change there is nothing to write, and the required fields
    // are not tested.
    if (!dataset->isEditing() && !dataset->updatesPending()) return;
    // The list is walked in its order, and the first blank field stops the post with the focus in
    // its box, so the order of checks decides which message appears first.
    for (const Check& c : checks) {
        if (!TrimStr(dataset->field(c.field).asString()).isEmpty()) continue;
        notice(c.message);
        (*c.box)->setFocus();
        return;
    }
    // A failed save returns before the boxes are locked, so the user can correct the row and post
    // again.
    if (!saveShown(*dataset, this)) return;
    enableControls(false);
    DBQZNavigator1->GetButtons(nbInsert)->setFocus();
}

void AccountPairForm::DBQZNavigator1BtnDelete()
{
    if (!confirmDelete()) return;
    deleteAndCommit(*dataset);
    // With no row left, or the cursor past the last one, there is no current row to type into.
    if (dataset->isEmpty() || dataset->eof()) enableControls(false);
}

void AccountPairForm::DBQZNavigator1DataCancel()
{
    dataset->cancel();
    if (dataset->cachedUpdates()) dataset->cancelUpdates();  // the declined change is dropped
    enableControls(false);
}

void AccountPairForm::DBQZNavigator1BtnList()
{
    TViewTimForm f(this);
    f.setDsSrc1(dataset);
    f.Grd2->hide();
    f.exec();
}

// Checks a code against the list of its account and writes it to the row. Outside an edit it
// accepts the box as it is, so browsing is not held up. A lookup that ends without a code keeps
// the focus in the box and leaves the field unchanged.
bool AccountPairForm::AccountExit(int which)
{
    if (!dataset->isEditing()) return true;
    const Account& a = acc_[which - 1];
    // Each account has its own list, so a code valid for the first may be refused for the second.
    ds::Query& list = which == 1 ? qDmtkN : qDMTKDT;
    QLineEdit* box = accountBox(which);
    QString code = TrimStr(box->text());
    TQzLookup lookup(this);
    lookup.setLookupDataSet(&list);
    lookup.KeyField = lookup.SearchField = QStringLiteral("MA_HIEU");
    lookup.LookupType = 0;
    const bool picked =
        LookupCodeEdit(lookup, false, QStringLiteral("MA_HIEU"), code, a.caption, F5Press, true);
    if (QApplication::activeWindow() != this) activateWindow();  // back from the picker
    if (!picked) {
        box->setFocus();
        return false;
    }
    // Field and box are compared with the checked code and written only where they differ: a box
    // holding "4612 " has its blank trimmed, while one already equal is left alone.
    if (dataset->field(a.field).asString() != code) dataset->field(a.field).setString(code);
    if (box->text() != code) box->setText(code);
    // The name comes from a lookup on the code just written, so its box has to be told to show the
    // new value.
    if (ui::FieldBinding* b = ui::bindingOf(which == 1 ? txtName1 : txtName2)) b->refresh();
    if (which == 2) {
        // Leaving the second account forward leads to the post button. Up, F2, F3, F6 and F7 are
        // exempt, and so is Shift+Tab, which eventFilter stores as Up.
        const int k = LastKeyPress;
        if (k != Qt::Key_Up && k != Qt::Key_F2 && k != Qt::Key_F3 && k != Qt::Key_F6 && k != Qt::Key_F7)
            // after the focus move the leave itself posts
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QMetaObject::invokeMethod(
                        this, [this] { DBQZNavigator1->GetButtons(nbPost)->setFocus(); },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
    }
    return true;
}

// Notes the last key for AccountExit. F5Press is raised just for the call, so the lookup can tell
// F5 from a plain exit, and the key goes no further. In the second box F5 is not an exempt key, so
// an accepted code also moves the focus on to the post button.
bool AccountPairForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == txtAccount1 || watched == txtAccount2) && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        LastKeyPress = k->key() == Qt::Key_Backtab ? Qt::Key_Up : k->key();
        if (k->key() == Qt::Key_F5) {
            F5Press = true;
            AccountExit(watched == txtAccount1 ? 1 : 2);
            F5Press = false;
            return true;
        }
    }
    return TbaseEditForm::eventFilter(watched, event);
}

}  // namespace vuk::catalogs
