/*
 * Copies the rows of qUDMCT into a grid once, in the constructor, and turns the check boxes back
 * into dataset edits when the dialog is accepted. The query must therefore be open and filled for
 * one user beforehand. Ticking changes the grid alone, and saveRightTicks finds each row again by
 * its MA_CT text, not by its position.
 */
#include "security/QuyenCTForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/fb/Error.h"
#include "security/RightTicks.h"

TQuyenCTForm::TQuyenCTForm(TVukDMDFORM& dm, QWidget* parent) : TBaseForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("QuyenCTForm"));
    ds::Query& q = dm_.qUDMCT;
    grid = new QTableWidget(clientArea());
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels({q.field(QStringLiteral("MA_CT")).label(),
                                     q.field(QStringLiteral("TEN_CT")).label(),
                                     q.field(QStringLiteral("ENABLED")).label()});
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbEmpty = new QLabel(QStringLiteral("<Không có dữ liệu>"), clientArea());
    lbEmpty->setObjectName(QStringLiteral("lbEmpty"));
    lbEmpty->setTextFormat(Qt::PlainText);
    lbEmpty->setAlignment(Qt::AlignCenter);
    auto* lay = new QVBoxLayout(clientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(grid);
    lay->addWidget(lbEmpty);
    resize(560, 480);

    for (q.first(); !q.eof(); q.next()) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        grid->setItem(r, 0, new QTableWidgetItem(q.field(QStringLiteral("MA_CT")).asString()));
        grid->setItem(r, 1, new QTableWidgetItem(q.field(QStringLiteral("TEN_CT")).asString()));
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(q.field(QStringLiteral("ENABLED")).asInt() == 1 ? Qt::Checked : Qt::Unchecked);
        grid->setItem(r, 2, check);
    }
    q.first();
    lbEmpty->setVisible(grid->rowCount() == 0);

    connect(btChapNhan, &QPushButton::clicked, this, &TQuyenCTForm::btChapNhanClick);
    // Removes the links the base class made from this button to the form, so a click runs
    // btHuyBoClick alone. It has to come before the connect below, which it would remove as well.
    disconnect(btHuyBo, nullptr, this, nullptr);
    connect(btHuyBo, &QPushButton::clicked, this, &TQuyenCTForm::btHuyBoClick);
}

void TQuyenCTForm::btChapNhanClick()
{
    ds::Query& q = dm_.qUDMCT;
    // a refused save rolled back and kept the ticks pending
    std::vector<std::pair<fb::Value, bool>> ticks;
    for (int r = 0; r < grid->rowCount(); ++r)
        ticks.emplace_back(fb::Value(grid->item(r, 0)->text()),
                           grid->item(r, 2)->checkState() == Qt::Checked);
    // On failure finished_ stays false and the dialog stays open, so the user can accept again or
    // cancel.
    if (!vuk::security::saveRightTicks(this, dm_, q, QStringLiteral("MA_CT"), ticks)) return;
    finished_ = true;
    accept();
}

void TQuyenCTForm::btHuyBoClick()
{
    ds::Query& q = dm_.qUDMCT;
    vuk::security::dropRightTicks(q);
    finished_ = true;
    reject();
}

void TQuyenCTForm::closeEvent(QCloseEvent* e)
{
    // Closing the window by its title bar counts as cancelling. The buttons set finished_ before
    // accept or reject, so a close event that follows does not drop the ticks a second time.
    if (!finished_) btHuyBoClick();
    TBaseForm::closeEvent(e);
}
