/*
 * Runs a modal grid window over a dataset that the caller supplies and keeps ownership of. Execute
 * checks and opens the dataset, builds the form on the stack, hands it the dataset and blocks
 * until the window closes, so the dataset must outlive that call.
 */
#include "controls/DbBrowser.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/EInvalidDataset.h"
#include "platform/data/Dataset.h"
#include "platform/ui/DataGrid.h"

TDbBrowserForm::TDbBrowserForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(724, 552);
    auto* lay = new QVBoxLayout(this);
    Grd = new ui::DataGrid(this);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setReadOnly(true);
    Grd->setFilterRowVisible(true);
    QFont bold = Grd->view()->horizontalHeader()->font();
    bold.setBold(true);
    Grd->view()->horizontalHeader()->setFont(bold);
    Grd->view()->setSortingEnabled(false);
    lay->addWidget(Grd, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btQuayRa = new QPushButton(QStringLiteral("&Quay ra"), this);
    btQuayRa->setObjectName(QStringLiteral("btQuayRa"));
    // Dialog buttons are auto-default otherwise, and Enter pressed in the grid's filter row could
    // then close the window.
    btQuayRa->setAutoDefault(false);
    bar->addWidget(btQuayRa);
    lay->addLayout(bar);
    // Only this button gives Accepted; Esc or the title bar's close box rejects, and Execute then
    // returns false.
    connect(btQuayRa, &QPushButton::clicked, this, &QDialog::accept);
}

void TDbBrowserForm::setDataSource(ds::Dataset* dataset)
{
    Grd->setDataset(dataset);
}

bool TDbBrowser::Execute()
{
    if (!DataSet) throw EInvalidDataset(QStringLiteral("Chưa gán Dataset"));
    if (!DataSet->isActive()) DataSet->open();
    TDbBrowserForm form(QApplication::activeWindow());
    form.setDataSource(DataSet);
    form.setWindowTitle(FormCapTion);
    if (FormMax) form.setWindowState(Qt::WindowMaximized);
    return form.exec() == QDialog::Accepted;
}
