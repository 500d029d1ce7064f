/*
 * Edits the code and name of the rows in the data module's qDmct. The constructor builds the two
 * boxes before FormCreate, which reopens the query, binds the boxes to it and gives the navigator
 * its own handlers for just the list and delete buttons.
 */
#include "catalogs/DMCTFORM.h"

#include <QFormLayout>
#include <QLineEdit>

#include "controls/DBQZNavigator.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "forms/base/ViewTimForm.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdit.h"

using vuk::confirmDelete;
using vuk::deleteAndCommit;
using vuk::dm;
using vuk::upperCase;

TDMCTFORM::TDMCTFORM(QWidget* parent) : TbaseEditForm(parent)
{
    setObjectName(QStringLiteral("DMCTFORM"));
    setWindowTitle(QStringLiteral("Danh mục chứng từ"));
    auto* form = new QFormLayout(clientArea());
    txtMa_Ct = new QLineEdit(clientArea());
    txtMa_Ct->setObjectName(QStringLiteral("txtMa_Ct"));
    upperCase(txtMa_Ct, {}, 3);
    txtTen_Ct = new QLineEdit(clientArea());
    txtTen_Ct->setObjectName(QStringLiteral("txtTen_Ct"));
    txtTen_Ct->setMaxLength(100);
    form->addRow(QStringLiteral("Mã ctừ"), txtMa_Ct);
    form->addRow(QStringLiteral("Tên chứng từ"), txtTen_Ct);
    FormCreate();
}

void TDMCTFORM::FormCreate()
{
    ds::Query& q = dm().qDmct;
    // Closing first makes the open read the rows again. The query belongs to the data module, so
    // reopening it also affects whatever else is using it.
    q.close();
    q.open();
    setDsedit2(&q);
    ui::bindField(txtMa_Ct, q, QStringLiteral("MA_CT"));
    ui::bindField(txtTen_Ct, q, QStringLiteral("TEN_CT"));
    DBQZNavigator1->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbCancel, nbList, nbClose});
    DBQZNavigator1->setFocusControl(txtMa_Ct);
    DBQZNavigator1->OnBtnList = [this](TDBQZNavigator&) { DBQZNavigator1BtnList(); };
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
}

void TDMCTFORM::DBQZNavigator1BtnDelete()
{
    if (!confirmDelete()) return;
    deleteAndCommit(dm().qDmct);
}

void TDMCTFORM::DBQZNavigator1BtnList()
{
    TViewTimForm f(this);
    // The list works on the same query as the boxes, not on a copy, and needs one grid, so the
    // second is hidden.
    f.setDsSrc1(&dm().qDmct);
    f.Grd2->hide();
    f.setWindowState(Qt::WindowMaximized);
    f.exec();
}
