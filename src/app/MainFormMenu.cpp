// Building the main window's menus, tool bar and navigation panel from the tables of MenuItems.h, and
// binding every command to its handler.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ActionIcons.h"
#include "app/MainForm.h"

namespace vuk::app {
namespace {

using Slot = void (TMainForm::*)();
// One row of the binding table. The ID is used directly as an index into items_, so it must lie in
// 0..kMenuItemCount-1, and a second row for the same ID would make one click run both handlers.
struct Command {
    int id;
    Slot slot;
};

// Item -> handler. An item bound to a shared action runs the action's handler. Items missing here
// have no command (or open a sub-menu).
const Command kCommands[] = {
    {1, &TMainForm::KetThuc},
    {2, &TMainForm::htChonNamClick},
    {3, &TMainForm::actTaoNamExecute},
    {4, &TMainForm::htThamSoHtClick},
    {5, &TMainForm::HtKiemtraCauTrucClick},
    {6, &TMainForm::HtChepduLieuClick},
    {10, &TMainForm::actSaoLuDuLieuExecute},
    {11, &TMainForm::actSaoCDExecute},
    {12, &TMainForm::HtPhucHoiDuLieuClick},
    {14, &TMainForm::actNhanDuLieuExecute},
    {21, &TMainForm::mnhtUSERMANClick},
    {22, &TMainForm::mhDmbtClick},
    {23, &TMainForm::mhDMMAUBC2Click},
    {24, &TMainForm::slB03HClick},
    {25, &TMainForm::htBackupChuanClick},
    {26, &TMainForm::htResChuanClick},
    {27, &TMainForm::htNhanLuongClick},
    {28, &TMainForm::htNhanTSCDClick},
    {29, &TMainForm::htLogonClick},
    {30, &TMainForm::htLogoutClick},
    {31, &TMainForm::slNHAPDTLK0Click},
    {32, &TMainForm::slNhapDTLK1Click},
    {33, &TMainForm::slNhapDtLK2Click},
    {34, &TMainForm::slNhapDtLK3Click},
    {35, &TMainForm::HtChepduLieuCDClick},
    {36, &TMainForm::dxBarButton3Click},
    {37, &TMainForm::act1Execute},
    {39, &TMainForm::dxBarButton9Click},
    {40, &TMainForm::dxBarButton10Click},
    {41, &TMainForm::dxBarButton11Click},
    {43, &TMainForm::slCapNhatChungTuChungClick},
    {54, &TMainForm::SlQLTSKhongDatClick},
    {55, &TMainForm::SlQLTSDatClick},
    {56, &TMainForm::slQLTSChuyen2KTClick},
    {64, &TMainForm::slNhapDtMucClick},
    {65, &TMainForm::slDtNhomMucClick},
    {67, &TMainForm::slDk008XoaClick},
    {68, &TMainForm::slDk008DkClick},
    {70, &TMainForm::slChuyenTu2TcChuyenClick},
    {71, &TMainForm::slBoChuyenTu2TcChuyenClick},
    {73, &TMainForm::slChuyenGcChuyenClick},
    {74, &TMainForm::slChuyenGcBoChuyenClick},
    {85, &TMainForm::slKhoaCtKHoaClick},
    {86, &TMainForm::slBoKhoaCtClick},
    {88, &TMainForm::slDuTkClick},
    {89, &TMainForm::slDuKpClick},
    {90, &TMainForm::slDuTuClick},
    {91, &TMainForm::slChuyenDuNamSauClick},
    {93, &TMainForm::mnSlBLuongClick},
    {94, &TMainForm::mnSlBTLINHClick},
    {95, &TMainForm::mnSlTINHLUONGClick},
    {96, &TMainForm::mnSLLDTGClick},
    {97, &TMainForm::mnSLTINHLDTGClick},
    {98, &TMainForm::mnSLPBLUONGClick},
    {103, &TMainForm::mnSLVQPHUCAPClick},
    {105, &TMainForm::slTsOtoClick},
    {106, &TMainForm::sltsTANGKHACClick},
    {107, &TMainForm::mnKCCPClick},
    {109, &TMainForm::mnKCCPXOAClick},
    {111, &TMainForm::mnKCQUY1Click},
    {112, &TMainForm::mnKCQUYXOAClick},
    {113, &TMainForm::slDtNhomMucDUClick},
    {114, &TMainForm::slDtNhomMucBSClick},
    {115, &TMainForm::slDtNhomMucHuyClick},
    {116, &TMainForm::slNhapDtMucDUClick},
    {117, &TMainForm::slNhapDtMucBSClick},
    {118, &TMainForm::slNhapDtMucHuyClick},
    {120, &TMainForm::dxBarButton1Click},
    {121, &TMainForm::dxBarButton2Click},
    {122, &TMainForm::Action1Execute},
    {123, &TMainForm::Action2Execute},
    {124, &TMainForm::Action3Execute},
    {126, &TMainForm::mhDmClick},
    {127, &TMainForm::mhdmdtttClick},
    {128, &TMainForm::mhDmdvcdClick},
    {129, &TMainForm::mhkbnkpClick},
    {130, &TMainForm::mhdmnmucClick},
    {131, &TMainForm::mhDmtkClick},
    {132, &TMainForm::mhDmtteClick},
    {133, &TMainForm::mhDmctgsClick},
    {141, &TMainForm::mhdmdk008Click},
    {142, &TMainForm::mhdmdknnntClick},
    {144, &TMainForm::mhdmkcClick},
    {151, &TMainForm::mhDMKC2Click},
    {152, &TMainForm::mhDMCTClick},
    {155, &TMainForm::mnBBSOTHEClick},
    {156, &TMainForm::mnBBSoKTTHClick},
    {157, &TMainForm::mnBBKTVTClick},
    {158, &TMainForm::mnBBCCDCClick},
    {159, &TMainForm::mnBBLUONGClick},
    {160, &TMainForm::mnBBBCTCClick},
    {162, &TMainForm::mnBCCAP1Click},
};

}  // namespace

// Fills items_ for every ID and menus_ for the sub-menus, including items that no layout shows. It
// has to run before createMenuBars, createToolBars and connectHandlers, which index these arrays
// without checking them.
void TMainForm::createItems()
{
    for (const MenuItemDef& d : menuItems()) {
        const QString caption = QString::fromUtf8(d.caption);
        QAction* a = nullptr;
        // Tested before the action name, so an item with children becomes a menu in either case.
        // Item 13 is followed by {3, 10} in both layouts and gets a QMenu; item 14 has no deeper
        // line after it and becomes a plain action.
        if (isSubMenuItem(d.id)) {
            auto* menu = new QMenu(caption, this);
            menu->setObjectName(QLatin1String(d.name));
            menus_[d.id] = menu;
            // The menu's own action stands for the item, so enabling, tags and tips work the same
            // for sub-menus and commands. The menu owns this action, so it must not be deleted
            // separately.
            a = menu->menuAction();
            a->setObjectName(QLatin1String(d.name));
        } else if (d.action) {
            // The shared action is the item: whoever disables one disables all controls bound to it.
            const ActionDef* def = menuAction(QLatin1String(d.action));
            // Text and object name come from the action row, not the item row: item 10 is found as
            // "actSaoLuDuLieu", not as "htSaoLuu". The action name in an item row must exist in
            // the action table, because def is used without a null test.
            a = new QAction(QString::fromUtf8(def->caption), this);
            a->setObjectName(QLatin1String(def->name));
            if (def->category) a->setProperty("category", QString::fromUtf8(def->category));
            a->setIcon(actionIcon(def->name));
        } else {
            a = new QAction(caption, this);
            a->setObjectName(QLatin1String(d.name));
        }
        // Status tips and tool tips are shown as they are, without mnemonic handling, so the '&'
        // has to be taken out first.
        a->setStatusTip(plainCaption(d.caption));
        a->setToolTip(plainCaption(d.caption));
        a->setProperty("itemId", d.id);
        a->setProperty("Tag", d.tag);
        items_[d.id] = a;
    }
}

// Builds both menu bars and stacks them in one widget. Which of the two is visible is not decided
// here.
void TMainForm::createMenuBars()
{
    // A sub-menu that both layouts show is one menu with the same entries: the first layout that lists
    // it fills it.
    std::array<bool, kMenuItemCount> filled{};
    auto makeBar = [this, &filled](MenuLayout layout, const char* name) {
        auto* bar = new QMenuBar;
        bar->setObjectName(QLatin1String(name));
        bar->setNativeMenuBar(false);  // two bars, one of them hidden: never the desktop's global menu
        // Indexed by level 1 to 3, with slot 0 unused; the compile-time check on the layouts keeps
        // every level inside these four slots. Each slot holds the latest line seen at that level,
        // which is the parent of the deeper lines that follow.
        QMenu* menuAt[4] = {};
        bool fillAt[4] = {};
        for (const MenuLine& l : vuk::app::menuLayout(layout)) {
            QAction* a = items_[l.id];
            if (l.level == 1)
                bar->addAction(a);
            else if (fillAt[l.level - 1])
                menuAt[l.level - 1]->addAction(a);
            // Set after the line has been added to its parent, so it takes effect for its children
            // only. With {1, 16}, {2, 1}, the first line puts menu 16 in slot 1 and the second
            // adds action 1 to it.
            menuAt[l.level] = menus_[l.id];
            // Must read filled before the next line sets it; the other way round no menu would
            // ever receive entries. For a plain command menus_ is null and nothing can be added
            // below it.
            fillAt[l.level] = menus_[l.id] && !filled[l.id];
            if (menus_[l.id]) filled[l.id] = true;
        }
        return bar;
    };
    // Layout B goes first, so it sets the entries and order of the shared menus. Menu 13 gets 10,
    // 11, 12, 39 and 40 here, and layout A then skips those lines instead of adding them again.
    Bar2 = makeBar(MenuLayout::B, "Bar2");
    BAr1 = makeBar(MenuLayout::A, "BAr1");

    // A main window has room for one menu widget, so a plain container carries the two bars. They
    // are created without a parent; the layout hands them to the container, and the window takes
    // over the container.
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("dxBar1"));
    auto* lay = new QVBoxLayout(rows);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(Bar2);
    lay->addWidget(BAr1);
    setMenuWidget(rows);
}

void TMainForm::createToolBars()
{
    dxBarManager1Bar2 = new QToolBar(QStringLiteral("dxBarManager1Bar2"), this);
    dxBarManager1Bar2->setObjectName(QStringLiteral("dxBarManager1Bar2"));
    dxBarManager1Bar2->setMovable(false);
    dxBarManager1Bar2->setFloatable(false);
    dxBarManager1Bar2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarManager1Bar2->setIconSize(QSize(20, 20));
    // These are the same QAction objects the menus use, so disabling an item for a user also greys
    // its button.
    for (int id : toolBarItems()) dxBarManager1Bar2->addAction(items_[id]);
    addToolBar(Qt::TopToolBarArea, dxBarManager1Bar2);

    dxBarManager1Bar3 = new QToolBar(QStringLiteral("dxBarManager1Bar3"), this);
    dxBarManager1Bar3->setObjectName(QStringLiteral("dxBarManager1Bar3"));
    dxBarManager1Bar3->setMovable(false);
    addToolBar(Qt::LeftToolBarArea, dxBarManager1Bar3);
    // The left bar gets no actions here and starts hidden.
    dxBarManager1Bar3->hide();
}

void TMainForm::createNavBar()
{
    AdvNavBar1 = new QToolBox;
    AdvNavBar1->setObjectName(QStringLiteral("AdvNavBar1"));
    AdvNavBar1->setFixedWidth(220);
    for (const NavGroupDef& g : navGroups()) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(g.name));
        auto* lay = new QVBoxLayout(page);
        lay->setContentsMargins(6, 6, 6, 6);
        lay->setSpacing(4);
        for (const char* name : g.actions) {
            auto* b = new QToolButton(page);
            b->setObjectName(QLatin1String("nav_") + QLatin1String(name));
            // The default action supplies text, icon, tip and enabled state and is triggered by
            // the click, so the button needs no connection of its own.
            b->setDefaultAction(sharedAction(QLatin1String(name)));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(32, 32));
            b->setAutoRaise(true);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            lay->addWidget(b);
        }
        // Takes up the spare height, so the buttons stay together at the top of the page.
        lay->addStretch(1);
        AdvNavBar1->addItem(page, QString::fromUtf8(g.caption));
    }
    AdvNavBar1->setCurrentIndex(0);
}

// Reads the same table as connectHandlers, so the answer cannot drift from the real bindings: true
// for 10, false for the sub-menu 13 and for the unbound item 7.
bool TMainForm::hasCommand(int id) const
{
    for (const Command& c : kCommands)
        if (c.id == id) return true;
    return false;
}

// One connection per action covers menu, tool bar and navigation panel, since they share it. Call
// it once, after createItems; a second call would connect again and run each handler twice per
// click. The checked flag of triggered is dropped because the slots take no arguments.
void TMainForm::connectHandlers()
{
    for (const Command& c : kCommands) connect(items_[c.id], &QAction::triggered, this, c.slot);
}

}  // namespace vuk::app
