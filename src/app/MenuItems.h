#pragma once
// The main window's menu model.
//
// The bar manager keeps every menu item in one list; an item's ID is its 0-based position there. The ID
// is stored per user (UMENU.ID), so the list's order is stored data: items are only ever appended, and
// the items that no layout shows keep their places. Two menu layouts use the items: A for the unit
// kind 1, B for every other kind. The tool bar and the navigation panel show a few of the items
// through the shared actions: one action per command, so enabling or disabling it reaches every
// control bound to it.
//
// TMainForm builds its widgets from these tables; nothing here knows about widgets.
#include <QString>
#include <span>

namespace vuk::app {

// Tag of the items that stay usable without a login.
inline constexpr int kTagNoLogin = 999;
inline constexpr int kMenuItemCount = 166;

struct MenuItemDef {
    int id;
    const char* name;     // object name
    const char* caption;  // UTF-8, blanks included; the hint is the same text
    int tag;
    const char* action;  // the shared action bound to the item, or nullptr
};

// All items, index == ID.
std::span<const MenuItemDef> menuItems();
// The ID of the item with this object name, or -1.
int menuItemId(QAnyStringView name);

// Object names of the items whose window is not built yet (NotBuiltItems.cpp), in ID order.
std::span<const char* const> notBuiltItems();
bool isNotBuilt(int id);

struct ActionDef {
    const char* name;
    const char* category;  // nullptr when it has none
    const char* caption;
    int itemId;  // the item that runs it
};
std::span<const ActionDef> menuActions();
const ActionDef* menuAction(QAnyStringView name);

enum class MenuLayout { A, B };
inline MenuLayout menuLayoutFor(int loaiDv)
{
    return loaiDv == 1 ? MenuLayout::A : MenuLayout::B;
}

// One line of a layout, in menu order: level 1 is a top menu of the bar, level 2 an entry of it,
// level 3 an entry of a level-2 sub-menu.
struct MenuLine {
    int level;
    int id;
};
std::span<const MenuLine> menuLayout(MenuLayout layout);

// True when the item opens a sub-menu in a layout (it has entries below it).
bool isSubMenuItem(int id);

// The tool bar's items, left to right (both layouts).
std::span<const int> toolBarItems();

struct NavGroupDef {
    const char* name;
    const char* caption;
    std::span<const char* const> actions;  // buttons, top to bottom
};
std::span<const NavGroupDef> navGroups();

// The caption as the user reads it in the status bar: without the mnemonic "&".
QString plainCaption(const char* caption);

}  // namespace vuk::app
