/*
 * Lets the user type an estimate item by item: the base keeps header and lines, and a second bar
 * under the grid adds, edits and deletes lines. New lines, from either bar, go through
 * DBQZNavigator1BtnNewItem, which unlocks the window and selects the item cell. The protected
 * constructor takes the layout and columns, so one-amount windows reuse all of it.
 */
#include "budget/Dtkp2Form.h"

#include <QLabel>
#include <QLayout>
#include <QTableView>

#include "budget/EstimateLayouts.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/data/TableModel.h"
#include "platform/ui/DataGrid.h"

TDtkp2Form::TDtkp2Form(QWidget* parent)
    : TDtkp2Form(vuk::budget::byItemLayout(),
                 {QStringLiteral("MUC"), QStringLiteral("QUI1"), QStringLiteral("QUI2"),
                  QStringLiteral("QUI3"), QStringLiteral("QUI4"), QStringLiteral("TONG")},
                 parent)
{
}

TDtkp2Form::TDtkp2Form(const vuk::budget::EstimateLayout& layout, const QStringList& columns, QWidget* parent)
    : TEstimateForm(layout, parent)
{
    // initLine stamps this group on each new line.
    NHOM_MUC = groupOf(QStringLiteral("NHOM_MUCC"));
    lbMA_CLK->setText(QStringLiteral("Chương, loại, khoản"));
    lbNGAY_HT->setText(QStringLiteral("Ngày H.toán"));
    listNumberCaption = QStringLiteral("Số CT");
    setupLineGrid(columns);
    DBQZNavigator1->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbNewItem, nbEdit,
                                       nbDelete, nbPost, nbList, nbPrint, nbClose});
    DBQZNavigator1->OnBtnNewItem = [this](TDBQZNavigator&) { DBQZNavigator1BtnNewItem(); };

    // the line grid's own bar: append, edit, delete (asked first)
    LineNavigator = new TDBQZNavigator(this);
    LineNavigator->setObjectName(QStringLiteral("LineNavigator"));
    LineNavigator->setDataSource(&qLines);
    LineNavigator->setVisibleButtons({nbInsert, nbEdit, nbDelete});
    // named for the lines, so the bar is not read as a second copy of the estimate's own buttons
    // (F4 and F3 belong to those)
    QStringList captions, hints;
    // The lists are indexed by button number, so they need an entry for every button, shown or
    // not.
    for (int i = 0; i < kQZNavButtonCount; ++i) {
        captions << QString();
        hints << QString();
    }
    captions[nbInsert] = hints[nbInsert] = QStringLiteral("Thêm dòng");
    captions[nbEdit] = hints[nbEdit] = QStringLiteral("Sửa dòng");
    captions[nbDelete] = hints[nbDelete] = QStringLiteral("Xóa dòng");
    LineNavigator->setCaptions(captions);
    LineNavigator->setHints(hints);
    LineNavigator->OnBtnInsert = [this](TDBQZNavigator&) {
        // The bar stays clickable while the estimate is locked, so each handler tests the grid
        // itself.
        if (GrdBaseDm->isEnabled()) DBQZNavigator1BtnNewItem();
    };
    LineNavigator->OnBtnEdit = [this](TDBQZNavigator&) {
        if (GrdBaseDm->isEnabled() && !qLines.isEmpty()) qLines.edit();
    };
    LineNavigator->OnBtnDelete = [this](TDBQZNavigator&) {
        if (!GrdBaseDm->isEnabled() || qLines.isEmpty()) return;
        if (QzConfirmDelete()) qLines.remove();
    };
    // under the grid at its own width, on the left
    auto* lay = static_cast<QBoxLayout*>(QWidget::layout());
    lay->insertWidget(lay->indexOf(GrdBaseDm) + 1, LineNavigator, 0, Qt::AlignLeft);
}

void TDtkp2Form::appendStartLines()
{
    // One empty line, which the base's insert leaves open for typing.
    qLines.append();
}

void TDtkp2Form::DBQZNavigator1BtnNewItem()
{
    if (!qHeader.isActive() || qHeader.isEmpty()) return;
    // Unlocking comes first, as a disabled grid could not take the focus below.
    EDable(true);
    appendLine();
    QTableView* v = GrdBaseDm->view();
    v->setFocus();
    const int c = GrdBaseDm->model()->columnOf(QStringLiteral("MUC"));
    if (c >= 0) v->setCurrentIndex(v->model()->index(qLines.recNo() - 1, c));
}
