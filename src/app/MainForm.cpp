/*
 * Builds the main window and keeps the state of its menu items. The constructor first makes the
 * items, bars and navigation panel, then the client area and status bar, and only then connects
 * handlers, disables items that cannot run and picks a layout. Lookups and rights work go through
 * items_ and menus_, two arrays indexed by item ID, while loaiDv_ decides which menu bar and title
 * apply. Rights changes pass through setItemEnabled, which canRun limits. An application-wide
 * event filter and window activation keep the lock-key labels current.
 */
#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolBox>
#include <optional>

#include "controls/Qzutility.h"

namespace vuk::app {
namespace {

// The picture over the client area.
class PicturePanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0.0, QColor(0xf4, 0xf8, 0xfd));
        g.setColorAt(0.6, QColor(0xd9, 0xe6, 0xf5));
        g.setColorAt(1.0, QColor(0xb9, 0xd0, 0xec));
        p.fillRect(rect(), g);

        // Soft ledger lines behind the name.
        p.setPen(QPen(QColor(255, 255, 255, 150), 1));
        // Everything is placed from the middle of the height. At height 600 the lines start at y =
        // 360 and repeat every 28 pixels, the last at 584.
        for (int y = height() / 2 + 60; y < height(); y += 28) p.drawLine(0, y, width(), y);

        QFont big = font();
        big.setPointSizeF(big.pointSizeF() * 3.2);
        big.setBold(true);
        p.setFont(big);
        p.setPen(QColor(0x1f, 0x4e, 0x8c));
        // QRect::bottom() is top + height - 1. At height 600 the name's box starts at 190 and ends
        // at 269, so the two texts below start at 273 and 305.
        const QRect top(0, height() / 2 - 110, width(), 80);
        p.drawText(top, Qt::AlignCenter, QStringLiteral("KẾ TOÁN HCSN"));

        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 1.4);
        p.setFont(small);
        p.setPen(QColor(0x3b, 0x5f, 0x8f));
        p.drawText(QRect(0, top.bottom() + 4, width(), 30), Qt::AlignCenter,
                   QStringLiteral("Phần mềm kế toán hành chính sự nghiệp"));
        p.setPen(QColor(0x6a, 0x83, 0xa6));
        p.drawText(QRect(0, top.bottom() + 36, width(), 30), Qt::AlignCenter, QStringLiteral("VUK 9.0"));
    }
};

struct LockStates {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The keyboard's lock lights as the X server tells them; nothing on other platforms.
std::optional<LockStates> readLockStates()
{
#if QT_CONFIG(xcb)
    // The native interface is null when Qt does not run on its X11 platform, for example under
    // Wayland; the lock states are then unknown.
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return std::nullopt;
    // Looked up at run time so that the program needs no X11 development files to build.
    using GetIndicatorState = int (*)(void* display, unsigned device, unsigned* state);
    // The static keeps the result of the first lookup, a failed one included, so the library is
    // searched once per run.
    static const auto getState = reinterpret_cast<GetIndicatorState>(
        QLibrary::resolve(QStringLiteral("X11"), 6, "XkbGetIndicatorState"));
    if (!getState) return std::nullopt;
    constexpr unsigned kUseCoreKbd = 0x0100;
    unsigned state = 0;
    if (getState(x11->display(), kUseCoreKbd, &state) != 0) return std::nullopt;
    // The three lowest bits are read as Caps, Num and Scroll Lock: a state of 3 gives caps and num
    // on, scroll off.
    return LockStates{(state & 1u) != 0, (state & 2u) != 0, (state & 4u) != 0};
#else
    return std::nullopt;
#endif
}

}  // namespace

TMainForm::TMainForm(int loaiDv, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(initialTitle());
    // The flags are set before the window is first shown, because setWindowFlags hides a window
    // that is already visible.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setContextMenuPolicy(Qt::NoContextMenu);  // the bars are not customizable

    createItems();
    createMenuBars();
    createToolBars();
    createNavBar();

    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    auto* lay = new QHBoxLayout(client);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(AdvNavBar1);
    // The rest of the window; the picture fills it or, hidden, leaves it blank.
    auto* rest = new QWidget;
    auto* restLay = new QHBoxLayout(rest);
    restLay->setContentsMargins(0, 0, 0, 0);
    lbPhanMem = new PicturePanel;
    lbPhanMem->setObjectName(QStringLiteral("lbPhanMem"));
    restLay->addWidget(lbPhanMem);
    // The stretch of 1 gives spare width to this part, so the navigation panel does not grow with
    // the window. The layouts and setCentralWidget take ownership of the widgets created without a
    // parent.
    lay->addWidget(rest, 1);
    setCentralWidget(client);

    createStatusBar();
    connectHandlers();
    // Later changes go through setItemEnabled, which keeps this same rule. The loop only disables;
    // it enables nothing.
    for (int id = 0; id < kMenuItemCount; ++id)
        if (!canRun(id)) items_[id]->setEnabled(false);
    // Needs both menu bars and the picture panel to exist, since it shows or hides them without a
    // null check.
    setUnitKind(loaiDv);
    resize(1024, 700);  // the size it restores to
    setWindowState(Qt::WindowMaximized);

    // Installed on the application, not on this window, so lock keys pressed while a modal dialog
    // is open are noticed too.
    qApp->installEventFilter(this);
    refreshKeyboardState();
}

TMainForm::~TMainForm() = default;

// --- Title

QString TMainForm::initialTitle()
{
    return QStringLiteral("KẾ TOÁN HCSN VUK 9.0");
}

// For kind 2, name "abc" and year 2024 the result is "KẾ TOÁN NGÀNH LOMAVE. ABC. NĂM 2024"; with a
// blank name it is "KẾ TOÁN NGÀNH LOMAVE. NĂM 2024". Kind 1 ignores name and year.
QString TMainForm::buildTitle(int loaiDv, const QString& tenCq2, int nam)
{
    if (loaiDv == 1) return initialTitle();
    // before an organisation is registered its name is empty and is left out
    const QString name = UpperCaseVN(tenCq2).trimmed();
    return QStringLiteral("KẾ TOÁN NGÀNH LOMAVE. ") +
           (name.isEmpty() ? QString() : name + QStringLiteral(". ")) + QStringLiteral("NĂM ") +
           QString::number(nam);
}

void TMainForm::updateTitle(const QString& tenCq2, int nam)
{
    // setUnitKind does not refresh the title, so a change of kind shows here only at the next
    // call.
    setWindowTitle(buildTitle(loaiDv_, tenCq2, nam));
}

// --- Layouts

void TMainForm::setUnitKind(int loaiDv)
{
    // Stored first, because menuLayout() derives the layout from it. Both bars stay alive and only
    // their visibility changes, so the kind can be switched again later.
    loaiDv_ = loaiDv;
    const bool a = menuLayout() == MenuLayout::A;
    BAr1->setVisible(a);
    Bar2->setVisible(!a);
    lbPhanMem->setVisible(!a);
}

QMenuBar* TMainForm::menuBarOf(MenuLayout layout) const
{
    return layout == MenuLayout::A ? BAr1 : Bar2;
}

void TMainForm::forEachMainMenuItem(const std::function<void(int id, int parentId, int level)>& visit) const
{
    // Holds the last visited ID per level, with slot 0 fixed at -1 as the parent of level 1. Lines
    // must have levels 1 to 3 and a parent must precede its children. Level 1 ID 5, level 2 ID 7,
    // level 3 ID 8 gives the visits (5, -1), (7, 5), (8, 7).
    int parentAt[4] = {-1, -1, -1, -1};
    // The qualified name reaches the free function; unqualified, the member function menuLayout
    // would hide it.
    for (const MenuLine& l : vuk::app::menuLayout(menuLayout())) {
        // Top-level entries that open no sub-menu are not rights units.
        if (l.level == 1 && !menus_[l.id]) continue;
        visit(l.id, parentAt[l.level - 1], l.level);
        parentAt[l.level] = l.id;
    }
}

// --- Items

QAction* TMainForm::item(int id) const
{
    return id >= 0 && id < kMenuItemCount ? items_[id] : nullptr;
}

QAction* TMainForm::itemByName(QAnyStringView name) const
{
    return item(menuItemId(name));
}

QString TMainForm::itemName(int id) const
{
    return id >= 0 && id < kMenuItemCount ? QLatin1String(menuItems()[id].name) : QString();
}

int TMainForm::itemTag(int id) const
{
    return id >= 0 && id < kMenuItemCount ? menuItems()[id].tag : 0;
}

bool TMainForm::isItemEnabled(int id) const
{
    const QAction* a = item(id);
    return a && a->isEnabled();
}

bool TMainForm::canRun(int id) const
{
    // A sub-menu counts as runnable without a command of its own, since opening it is its effect.
    return itemMenu(id) || (hasCommand(id) && !isNotBuilt(id));
}

void TMainForm::setItemEnabled(int id, bool enabled)
{
    // The request is combined with canRun, so granting a right cannot enable an item that would do
    // nothing. An ID out of range is ignored.
    if (QAction* a = item(id)) a->setEnabled(enabled && canRun(id));
}

QMenu* TMainForm::itemMenu(int id) const
{
    return id >= 0 && id < kMenuItemCount ? menus_[id] : nullptr;
}

QAction* TMainForm::itemAction(int id) const
{
    return id >= 0 && id < kMenuItemCount && menuItems()[id].action ? items_[id] : nullptr;
}

QAction* TMainForm::sharedAction(QAnyStringView name) const
{
    const ActionDef* def = menuAction(name);
    // The answer comes from items_, so this is the very QAction the menu item uses, not a second
    // one with the same name.
    return def ? items_[def->itemId] : nullptr;
}

void TMainForm::DisableMenuForLogout()
{
    // Works both ways: items tagged kTagNoLogin are enabled, the others disabled, sub-menus
    // included. Items outside the current main menu keep their state.
    forEachMainMenuItem([this](int id, int, int) { setItemEnabled(id, itemTag(id) == kTagNoLogin); });
}

// --- Status bar

void TMainForm::createStatusBar()
{
    auto* bar = new QStatusBar;
    bar->setObjectName(QStringLiteral("dxStatusBar1"));
    bar->setSizeGripEnabled(false);
    hintPanel_ = new QLabel;
    hintPanel_->setObjectName(QStringLiteral("dxStatusBar1Panel1"));
    hintPanel_->setFixedWidth(450);
    bar->addWidget(hintPanel_);

    auto* keys = new QWidget;
    keys->setObjectName(QStringLiteral("dxStatusBar1Panel2"));
    auto* lay = new QHBoxLayout(keys);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // One entry per label, in the order of keyLabels_. Each label is fixed to the width of its
    // text plus 24 pixels, so the others do not shift when a text appears or goes.
    const char* widest[] = {"CAPS", "NUM", "SCRL"};
    for (int i = 0; i < int(keyLabels_.size()); ++i) {
        auto* l = new QLabel;
        l->setObjectName(QStringLiteral("keyState%1").arg(i));
        l->setAlignment(Qt::AlignCenter);
        l->setFixedWidth(l->fontMetrics().horizontalAdvance(QLatin1String(widest[i])) + 24);
        keyLabels_[i] = l;
        lay->addWidget(l);
    }
    lay->addStretch(1);
    bar->addWidget(keys, 1);
    setStatusBar(bar);
}

QString TMainForm::keyboardStateText() const
{
    QStringList parts;
    // Blank labels are joined too, so their separators remain: with only Num Lock on the result is
    // " NUM ".
    for (const QLabel* l : keyLabels_) parts << l->text();
    return parts.join(QLatin1Char(' '));
}

void TMainForm::refreshKeyboardState()
{
    // Without a reading all three labels are cleared, the same as when the locks are off.
    const std::optional<LockStates> locks = readLockStates();
    keyLabels_[0]->setText(locks && locks->caps ? QStringLiteral("CAPS") : QString());
    keyLabels_[1]->setText(locks && locks->num ? QStringLiteral("NUM") : QString());
    keyLabels_[2]->setText(locks && locks->scroll ? QStringLiteral("SCRL") : QString());
}

bool TMainForm::event(QEvent* e)
{
    switch (e->type()) {
        case QEvent::StatusTip:
            // The hint of the item under the mouse goes to the first panel, the other panel stays.
            hintPanel_->setText(static_cast<QStatusTipEvent*>(e)->tip());
            // Handled here and not passed on, as QMainWindow would show the tip as a temporary
            // status bar message, which hides the ordinary panels.
            return true;
        // A lock may have been switched while another program had the keyboard, and no key event
        // would have told this one.
        case QEvent::WindowActivate:
            refreshKeyboardState();
            break;
        default:
            break;
    }
    return QMainWindow::event(e);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    // A key from the keyboard reaches its window first and then each widget it propagates to; look at
    // it once, at the window.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && watched->isWindowType()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_CapsLock || k->key() == Qt::Key_NumLock || k->key() == Qt::Key_ScrollLock)
            refreshKeyboardState();
    }
    // The filter only watches: the key is not consumed and goes on to its receiver.
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace vuk::app
