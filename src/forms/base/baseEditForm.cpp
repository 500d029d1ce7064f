/*
 * Builds an edit dialog around one dataset, with a client area above a navigator bar. KeyPreview
 * hands key presses to FormKeyDown before the focused control gets them; function keys become
 * navigator clicks, and Enter, Up and Down become focus moves. setDsedit2 gives the same dataset
 * to the navigator and to src_, which the closing question reads.
 */
#include "forms/base/baseEditForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "forms/base/BaseDmForm.h"
#include "forms/base/FormKeys.h"
#include "forms/base/WorkingYearCheck.h"

using namespace vuk::forms;

TbaseEditForm::TbaseEditForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(this);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    lay->addWidget(client_, 1);
    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    auto* p1 = new QHBoxLayout(pnl1);
    p1->setContentsMargins(0, 0, 0, 0);
    pnlnavpnl3 = new QWidget(pnl1);
    pnlnavpnl3->setObjectName(QStringLiteral("pnlnavpnl3"));
    p1->addWidget(pnlnavpnl3, 1);
    pnl2 = new QWidget(pnl1);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    DBQZNavigator1 = addNavigatorBar(pnl2);
    p1->addWidget(pnl2);
    lay->addWidget(pnl1);
    DBQZNavigator1->OnBtnClose = [this](TDBQZNavigator&) { DBQZNavigator1BtnClose(); };
    // Parented to the form, so it is deleted with it.
    new KeyPreview(this, [this](QKeyEvent* k) { return FormKeyDown(k); });
    FormCreate();
}

void TbaseEditForm::FormCreate()
{
    resetSharedFilters();
}

void TbaseEditForm::setDsedit2(ds::Dataset* dataset)
{
    src_ = dataset;
    DBQZNavigator1->setDataSource(dataset);
}

void TbaseEditForm::showEvent(QShowEvent* e)
{
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not repeat the setup. Navigators are guarded here rather than in the constructor, so
    // those a descendant adds are found too.
    if (!e->spontaneous()) {
        widenToContent(this);
        guardWorkingYear(this);
    }
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

bool TbaseEditForm::focusNextPrevChild(bool next)
{
    return moveOverReadOnlyBoxes(this, [this, next] { return QDialog::focusNextPrevChild(next); });
}

void TbaseEditForm::DBQZNavigator1BtnClose()
{
    if (src_ && src_->isEditing()) {
        const int answer = QzMessageBox(mbYes, QStringLiteral("Có ghi lại không?"), mtConfirmation,
                                        {mbYes, mbNo, mbCancel}, QStringLiteral("Chú ý"));
        if (answer == mrCancel) return;
        // A dataset still editing after the post button was clicked means the save did not go
        // through.
        if (answer == mrYes && clickIfAvailable(DBQZNavigator1, nbPost) && src_->isEditing())
            return;  // the save was refused: the form stays with the typing
    }
    close();
}

bool TbaseEditForm::FormKeyDown(QKeyEvent* key)
{
    switch (key->key()) {
        case Qt::Key_Escape:
            // Goes through the navigator's close button, whose handler asks about unsaved typing
            // first.
            DBQZNavigator1->BtnClick(nbClose);
            return true;
        case Qt::Key_PageUp:
            // A false result leaves the key to the focused control.
            return clickIfAvailable(DBQZNavigator1, nbPrior);
        case Qt::Key_PageDown:
            return clickIfAvailable(DBQZNavigator1, nbNext);
        case Qt::Key_F2:
            return clickIfAvailable(DBQZNavigator1, nbPost);
        case Qt::Key_F3:
            return clickIfAvailable(DBQZNavigator1, nbEdit);
        case Qt::Key_F4:
            return clickIfAvailable(DBQZNavigator1, nbInsert);
        case Qt::Key_F6:
            return clickIfAvailable(DBQZNavigator1, nbDelete);
        case Qt::Key_F7:
            return clickIfAvailable(DBQZNavigator1, nbNewItem);
        default:
            break;
    }
    // Grids and trees keep Enter and the arrows for themselves; the keys above work there as well.
    if (inItemView(focusWidget())) return false;
    // Pressed consumes the key because the button was already clicked; Kept returns false so the
    // box receives it, and skips the moves below.
    if (const FocusKey own = focusedControlKey(focusWidget(), key); own != FocusKey::None)
        return own == FocusKey::Pressed;
    const int k = key->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
        // The key is consumed even when a field check holds the focus, so the box does not act on
        // it as well.
        postFocusMove(this, true);
        return true;
    }
    if (k == Qt::Key_Up) {
        postFocusMove(this, false);
        return true;
    }
    return false;
}
