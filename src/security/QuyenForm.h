#pragma once
// "Phân quyền theo chức năng": the menu rights of one user (the rows of qUMenu) as a tree with a
// check box per item, in menu order. Accepting writes the ticks and commits.
#include "forms/base/BaseForm.h"
#include "security/MenuRightItem.h"

class QTreeWidget;
class QTreeWidgetItem;
class TVukDMDFORM;

class TQuyenForm : public TBaseForm {
    Q_OBJECT
public:
    TQuyenForm(TVukDMDFORM& dm, const MenuRightItems& items, QWidget* parent = nullptr);

    QTreeWidget* tree;
    // The tree's entry of a menu item, or nullptr.
    QTreeWidgetItem* itemOf(int id) const;

    void btChapNhanClick();
    void btHuyBoClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TVukDMDFORM& dm_;
    bool finished_ = false;
};
