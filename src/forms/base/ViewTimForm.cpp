#include "forms/base/ViewTimForm.h"

#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "platform/ui/DataGrid.h"

TViewTimForm::TViewTimForm(QWidget* parent) : TBaseForm(parent)
{
    setWindowTitle(QString());
    setWindowState(Qt::WindowMaximized);
    btChapNhan->hide();
    auto* lay = new QVBoxLayout(clientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, clientArea());
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Grd1 = new ui::DataGrid(Splitter1);
    Grd1->setObjectName(QStringLiteral("Grd1"));
    Grd2 = new ui::DataGrid(Splitter1);
    Grd2->setObjectName(QStringLiteral("Grd2"));
    for (ui::DataGrid* g : {Grd1, Grd2}) g->setReadOnly(true);
    Splitter1->setStretchFactor(1, 1);
    lay->addWidget(Splitter1);
}

void TViewTimForm::setDsSrc1(ds::Dataset* dataset)
{
    Grd1->setDataset(dataset);
}

void TViewTimForm::setDsSrc2(ds::Dataset* dataset)
{
    Grd2->setDataset(dataset);
}
