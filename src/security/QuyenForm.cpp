/*
 * Joins the menu's item list with the rights rows of qUMenu: the list gives order and nesting, the
 * query gives caption and tick. Each node keeps its item id under kIdRole, and that id leads back
 * to the row when btChapNhanClick hands the ticks to saveRightTicks.
 */
#include "security/QuyenForm.h"

#include <QCloseEvent>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/fb/Error.h"
#include "security/RightTicks.h"

namespace {
constexpr int kIdRole = Qt::UserRole;
}

TQuyenForm::TQuyenForm(TVukDMDFORM& dm, const MenuRightItems& items, QWidget* parent)
    : TBaseForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("QuyenForm"));
    setWindowTitle(QStringLiteral("Phân quyền theo chức năng"));
    tree = new QTreeWidget(clientArea());
    tree->setObjectName(QStringLiteral("tree"));
    tree->setColumnCount(1);
    tree->setHeaderLabels({dm_.qUMenu.field(QStringLiteral("CAPTION")).label()});
    auto* lay = new QVBoxLayout(clientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(tree);
    resize(560, 600);

    // The tree follows the menu's order; a row of qUMenu whose item the menu lacks is not shown.
    ds::Query& q = dm_.qUMenu;
    // Maps item ids to nodes already built, so a parent must come before its children. An item
    // with parentId 7 goes under node 7; if 7 was skipped for lack of a row, or parentId is -1,
    // the lookup gives nullptr and the item becomes a top-level node.
    QHash<int, QTreeWidgetItem*> byId;
    for (const MenuRightItem& it : items) {
        if (!q.locate(QStringLiteral("ID"), {fb::Value(it.id)})) continue;
        QTreeWidgetItem* parentItem = byId.value(it.parentId, nullptr);
        auto* node = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree);
        node->setText(0, q.field(QStringLiteral("CAPTION")).asString());
        node->setData(0, kIdRole, it.id);
        // Auto-tristate is not set, so ticking a parent leaves its children's boxes alone and each
        // item keeps its own right.
        node->setFlags((node->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        node->setCheckState(0, q.field(QStringLiteral("ENABLED")).asInt() == 1 ? Qt::Checked : Qt::Unchecked);
        byId.insert(it.id, node);
    }
    tree->expandAll();
    q.first();

    connect(btChapNhan, &QPushButton::clicked, this, &TQuyenForm::btChapNhanClick);
    // Must precede the connect below: it clears every link from this button to the form, including
    // the base class's.
    disconnect(btHuyBo, nullptr, this, nullptr);
    connect(btHuyBo, &QPushButton::clicked, this, &TQuyenForm::btHuyBoClick);
}

QTreeWidgetItem* TQuyenForm::itemOf(int id) const
{
    // The iterator walks nested nodes too, and yields nullptr past the last one, which ends the
    // loop.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, kIdRole).toInt() == id) return *it;
    return nullptr;
}

void TQuyenForm::btChapNhanClick()
{
    ds::Query& q = dm_.qUMenu;
    // a refused save rolled back and kept the ticks pending
    std::vector<std::pair<fb::Value, bool>> ticks;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ticks.emplace_back(fb::Value((*it)->data(0, kIdRole).toInt()), (*it)->checkState(0) == Qt::Checked);
    if (!vuk::security::saveRightTicks(this, dm_, q, QStringLiteral("ID"), ticks)) return;
    finished_ = true;
    accept();
}

void TQuyenForm::btHuyBoClick()
{
    ds::Query& q = dm_.qUMenu;
    vuk::security::dropRightTicks(q);
    finished_ = true;
    reject();
}

void TQuyenForm::closeEvent(QCloseEvent* e)
{
    if (!finished_) btHuyBoClick();
    TBaseForm::closeEvent(e);
}
