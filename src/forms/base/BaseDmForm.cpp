/*
 * Builds a dialog that shows one dataset as a grid with a record navigator, and keeps the two in
 * step. The constructor creates the widgets, hooks the key preview and watches the insert button;
 * a descendant then binds its data through setSrcDm. Keys and the new-row line both act by
 * clicking navigator buttons, so the navigator's state decides what is possible. On showing, the
 * dialog is sized first, then FormShow runs, and the focus is placed last.
 */
#include "forms/base/BaseDmForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/DBQZNavigator.h"
#include "forms/base/FormKeys.h"
#include "forms/base/WorkingYearCheck.h"
#include "platform/ui/DataGrid.h"

using namespace vuk::forms;

// Tests isHidden rather than isVisible, so only a button hidden on purpose is refused, not one
// whose window is not on screen yet. False means nothing was clicked, and FormKeyDown returns it
// so that the key goes on to the focused control.
bool clickIfAvailable(TDBQZNavigator* nav, int button)
{
    TQZNavButton* b = nav->GetButtons(TQZNavigateBtn(button));
    if (b->isHidden() || !b->isEnabled()) return false;
    nav->BtnClick(TQZNavigateBtn(button));
    return true;
}

// The order matters: the navigator must exist before the event filter and syncNewRowLine use it.
// FormCreate is not virtual, so a descendant's function of that name is not called from here,
// while FormKeyDown is reached through the lambda after construction and does use the override.
TBaseDmForm::TBaseDmForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(this);
    GrdBaseDm = new ui::DataGrid(this);
    GrdBaseDm->setObjectName(QStringLiteral("GrdBaseDm"));
    lay->addWidget(GrdBaseDm, 1);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    pnl2 = new QWidget(Panel1);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    p1->addWidget(pnl2, 1);
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    DBQZNavigator1 = addNavigatorBar(Panel2);
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbClose});
    p1->addWidget(Panel2);
    lay->addWidget(Panel1);
    DBQZNavigator1->OnBtnClose = [this](TDBQZNavigator&) { DBQZNavigator1BtnClose(); };
    // the grid's new-row line adds through the navigator, so the form's own insert rules apply
    GrdBaseDm->setNewRowLine(QStringLiteral("Kích chuột vào đây để nhập mới"),
                             [this] { clickIfAvailable(DBQZNavigator1, nbInsert); });
    DBQZNavigator1->GetButtons(nbInsert)->installEventFilter(this);
    syncNewRowLine();
    new KeyPreview(this, [this](QKeyEvent* k) { return FormKeyDown(k); });
    FormCreate();
}

// Mirrors changes of the insert button onto the new-row line. ShowToParent and HideToParent report
// explicit showing and hiding even while the window itself is not visible. The event is only
// observed and passes on to QDialog.
bool TBaseDmForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBQZNavigator1->GetButtons(nbInsert)) switch (event->type()) {
            case QEvent::EnabledChange:
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                syncNewRowLine();
                break;
            default:
                break;
        }
    return QDialog::eventFilter(watched, event);
}

bool TBaseDmForm::focusNextPrevChild(bool next)
{
    return moveOverReadOnlyBoxes(this, [this, next] { return QDialog::focusNextPrevChild(next); });
}

// May be called at any time after the navigator is built; a grid without a new-row line is left
// alone.
void TBaseDmForm::syncNewRowLine()
{
    QPushButton* line = GrdBaseDm->newRowLine();
    if (!line) return;
    const TQZNavButton* insert = DBQZNavigator1->GetButtons(nbInsert);
    // a grid over another dataset than the navigator's (the lines under a header) adds nothing here
    line->setVisible(!insert->isHidden() && GrdBaseDm->dataset() == src_);
    line->setEnabled(insert->isEnabled());
}

void TBaseDmForm::FormCreate()
{
    resetSharedFilters();
}

// The grid and src_ must both be set before the last call, which compares them to decide whether
// the line is shown. A descendant that later gives the grid another dataset loses the line at the
// next sync.
void TBaseDmForm::setSrcDm(ds::Dataset* dataset)
{
    src_ = dataset;
    GrdBaseDm->setDataset(dataset);
    DBQZNavigator1->setDataSource(dataset);
    syncNewRowLine();
}

void TBaseDmForm::FormShow()
{
    GrdBaseDm->view()->horizontalHeader()->setDefaultAlignment(ui::DataGrid::headerAlignment());
}

// Spontaneous show events come from the window system, for example on restoring a minimised
// window; they skip the set-up so that the width and the user's focus are not reset.
void TBaseDmForm::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        // Repeated here because binding the grid to another dataset raises no event on the insert
        // button.
        syncNewRowLine();
        widenToContent(this);
        guardWorkingYear(this);
    }
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    FormShow();
    // These controls create or delete records, so they are handed over as places where the opening
    // focus must not land; otherwise a stray Enter or Space could press one.
    std::vector<QWidget*> creating{GrdBaseDm->newRowLine()};
    for (TQZNavigateBtn b : {nbCopyRecord, nbInsert, nbNewItem, nbDelete})
        creating.push_back(DBQZNavigator1->GetButtons(b));
    focusOpeningBox(this, GrdBaseDm->view(), creating);
}

// Decides in order: function keys whatever has the focus, then the grid's own keys, then the
// focused control, and last the moves between boxes. Returning true keeps the key from the
// control.
bool TBaseDmForm::FormKeyDown(QKeyEvent* key)
{
    switch (key->key()) {
        case Qt::Key_Escape:
            // Escape does not go through clickIfAvailable, so it is sent even where a descendant
            // hides the close button. The click arrives at OnBtnClose, which closes the dialog.
            DBQZNavigator1->BtnClick(nbClose);
            return true;
        case Qt::Key_PageUp:
            return clickIfAvailable(DBQZNavigator1, nbPrior);
        case Qt::Key_PageDown:
            return clickIfAvailable(DBQZNavigator1, nbNext);
        case Qt::Key_F2:
            return clickIfAvailable(DBQZNavigator1, nbPost);
        case Qt::Key_F3:
            return clickIfAvailable(DBQZNavigator1, nbEdit);
        case Qt::Key_F4:
            return clickIfAvailable(DBQZNavigator1, nbInsert);
        default:
            break;
    }
    QWidget* focus = focusWidget();
    // Covers an editor open inside a cell as well, since it is a descendant of the view; Enter and
    // the arrows then keep their meaning in the grid.
    if (GrdBaseDm->view() == focus || GrdBaseDm->view()->isAncestorOf(focus)) return false;
    if (const FocusKey own = focusedControlKey(focus, key); own != FocusKey::None)
        return own == FocusKey::Pressed;
    const int k = key->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        // taken here: left to the dialog, Enter would press its default button (a delete)
        postFocusMove(this, true);
        return true;
    }
    if (k == Qt::Key_Down)
        postFocusMove(this, true);
    else if (k == Qt::Key_Up)
        postFocusMove(this, false);
    return false;  // the control still gets the key
}
