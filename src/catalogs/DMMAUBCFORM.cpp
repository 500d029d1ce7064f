/*
 * Stacks two read-only grids in a vertical splitter and feeds them from the shared data module's
 * qDMMAUBC2 and qMF021. The constructor creates both grids and then calls FormCreate, which opens
 * the queries and attaches them, so the grids must exist before that call. The read-only flags,
 * labels and hidden fields are set on the data module's own objects, not on copies belonging to
 * this form.
 */
#include "catalogs/DMMAUBCFORM.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "controls/DBQZNavigator.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/ui/DataGrid.h"

using vuk::dm;

TDMMAUBCFORM::TDMMAUBCFORM(QWidget* parent) : TbaseEditForm(parent)
{
    setObjectName(QStringLiteral("DMMAUBCFORM"));
    setWindowTitle(QStringLiteral("Danh mục công thức tính báo cáo "));
    resize(900, 600);
    auto* lay = new QVBoxLayout(clientArea());
    auto* split = new QSplitter(Qt::Vertical, clientArea());
    grdMauBc = new ui::DataGrid(split);
    grdMauBc->setObjectName(QStringLiteral("grdMauBc"));
    grdMF021 = new ui::DataGrid(split);
    grdMF021->setObjectName(QStringLiteral("grdMF021"));
    for (ui::DataGrid* g : {grdMauBc, grdMF021}) {
        g->setReadOnly(true);
        g->setEmptyText(QStringLiteral("<Không có dữ liệu>"));
    }
    lay->addWidget(split);
    FormCreate();
}

void TDMMAUBCFORM::FormCreate()
{
    TVukDMDFORM& d = dm();
    // Closing first makes open run the query again instead of keeping rows fetched earlier.
    d.qDMMAUBC2.close();
    d.qDMMAUBC2.open();
    d.qDMMAUBC2.setReadOnly(true);
    if (!d.qMF021.isActive()) d.qMF021.open();
    d.qMF021.setReadOnly(true);
    grdMauBc->setDataset(&d.qDMMAUBC2);
    grdMF021->setDataset(&d.qMF021);
    // findField gives null when the result has no such column, and the setting is then skipped.
    if (ds::Field* f = d.qMF021.findField(QStringLiteral("ID0"))) f->setVisible(false);
    if (ds::Field* f = d.qMF021.findField(QStringLiteral("MA_BC"))) f->setVisible(false);
    if (ds::Field* f = d.qDMMAUBC2.findField(QStringLiteral("MA_BC"))) f->setLabel(QStringLiteral("Mã BC"));
    if (ds::Field* f = d.qDMMAUBC2.findField(QStringLiteral("TEN_BC")))
        f->setLabel(QStringLiteral("Tên báo cáo"));
    // The base form receives the lower grid's dataset, not the upper one's.
    setDsedit2(&d.qMF021);
    DBQZNavigator1->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbClose});
}
