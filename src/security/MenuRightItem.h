#pragma once
// One item of the main menu as the rights administration sees it: the main window hands its item
// tree over as data (in menu order, a parent before its children), so these forms do not depend on
// the window. parentId is -1 for a top-level menu.
#include <QString>
#include <vector>

struct MenuRightItem {
    int id = 0;
    int parentId = -1;
    QString caption;
    int tag = 0;
};

using MenuRightItems = std::vector<MenuRightItem>;
