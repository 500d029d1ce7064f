#include "forms/base/FormKeys.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "forms/base/FocusBox.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FieldChecks.h"

namespace vuk::forms {
namespace {
std::function<void()>& sharedReset()
{
    static std::function<void()> f;
    return f;
}

// Keys after which a form may read the current row: moves, a new line, a save, a command.
bool movesOrSaves(const QKeyEvent* key)
{
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Insert:
            return true;
        default:
            // F5 picks for the cell itself: the form writes the cell as it picks
            return key->key() >= Qt::Key_F2 && key->key() <= Qt::Key_F12 && key->key() != Qt::Key_F5;
    }
}

// focusNextPrevChild is protected; every widget may call it on itself through this door.
struct FocusDoor : QWidget {
    static bool move(QWidget* w, bool next)
    {
        return moveOverReadOnlyBoxes(
            w, [w, next] { return static_cast<FocusDoor*>(w)->focusNextPrevChild(next); });
    }
};
}  // namespace

KeyPreview::KeyPreview(QWidget* form, std::function<bool(QKeyEvent*)> handler)
    : QObject(form), form_(form), handler_(std::move(handler))
{
    ui::enterPressesFocusedButton();
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != form_) return false;
    // a key the focused control ignored travels up to its parents: seen once, at the first
    QWidget* focus = QApplication::focusWidget();
    if (focus && w != focus && w->isAncestorOf(focus)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // what was typed into a cell is in its field before the form moves, adds a line or saves
    if (movesOrSaves(key) && !ui::DataGrid::commitOpenCell(focus)) return true;
    return handler_(key);
}

BoxKeys::BoxKeys(QWidget* box, std::function<bool(QKeyEvent*)> handler)
    : QObject(box), handler_(std::move(handler))
{
    box->installEventFilter(this);
}

bool BoxKeys::eventFilter(QObject*, QEvent* event)
{
    return event->type() == QEvent::KeyPress && handler_(static_cast<QKeyEvent*>(event));
}

FocusKey focusedControlKey(QWidget* focus, QKeyEvent* key)
{
    const int k = key->key();
    // Alt+Down opens a drop-down list, Alt+Up closes it: never a move to the next box
    if ((k == Qt::Key_Up || k == Qt::Key_Down) && (key->modifiers() & Qt::AltModifier)) return FocusKey::Kept;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return FocusKey::None;
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focus); b && b->isEnabled()) {
            b->click();
            return FocusKey::Pressed;
        }
    } else if ((k == Qt::Key_Up || k == Qt::Key_Down) && qobject_cast<ui::DateBox*>(focus)) {
        return FocusKey::Kept;
    }
    return FocusKey::None;
}

bool postFocusMove(QWidget* form, bool next, QPushButton* press)
{
    if (!ui::FieldChecks::canLeave(QApplication::focusWidget())) return false;
    QPointer<QPushButton> button(press);
    QMetaObject::invokeMethod(
        form,
        [form, next, button] {
            QWidget* from = form->focusWidget();
            FocusDoor::move(form, next);
            // an exit check that kept the focus, or a message up meanwhile, presses nothing
            if (button && from != button && form->focusWidget() == button && button->isEnabled() &&
                button->isVisible() &&
                (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == form->window()))
                button->click();
        },
        Qt::QueuedConnection);
    return true;
}

bool readOnlyBox(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return s->isReadOnly();
    return false;
}

bool moveOverReadOnlyBoxes(QWidget* form, const std::function<bool()>& move)
{
    // Qt's own walk of the focus chain, with the read-only boxes left out for the time of this move
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> left;
    for (QWidget* w : form->window()->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && readOnlyBox(w)) {
            left.emplace_back(w, w->focusPolicy());
            w->setFocusPolicy(Qt::ClickFocus);
        }
    const bool moved = move();
    for (auto& [w, policy] : left)
        if (w) w->setFocusPolicy(policy);
    return moved;
}

void moveOnAfterPick(QWidget* box)
{
    QPointer<QWidget> target(box);
    QMetaObject::invokeMethod(
        box,
        [target] {
            // the window's own focus: a picker just closed may not have handed the activation back yet
            if (!target || target->window()->focusWidget() != target) return;
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
        },
        Qt::QueuedConnection);
}

void focusBox(QWidget* box)
{
    if (!box) return;
    box->setFocus(Qt::TabFocusReason);
    // selected here too: a box that has the focus already, or sits in a window not yet active, gets
    // no focus event that would select it
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
}

bool inItemView(const QWidget* w)
{
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w)) return true;
    return false;
}

bool inTreeView(const QWidget* w)
{
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (qobject_cast<const QTreeView*>(w)) return true;
    return false;
}

void setSharedFilterReset(std::function<void()> reset)
{
    sharedReset() = std::move(reset);
}

void resetSharedFilters()
{
    if (sharedReset()) sharedReset()();
}

std::function<void(const QString&)> checkMessenger()
{
    return [](const QString& message) {
        QzMessageBox(mbOK, message, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
    };
}

void paintFormColour(QWidget* form, unsigned bgr)
{
    QPalette p = form->palette();
    p.setColor(QPalette::Window, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    form->setPalette(p);
    form->setAutoFillBackground(true);
}

TDBQZNavigator* addNavigatorBar(QWidget* panel)
{
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new TDBQZNavigator(panel);
    nav->setObjectName(QStringLiteral("DBQZNavigator1"));
    layout->addWidget(nav);
    return nav;
}

void widenToContent(QWidget* form)
{
    if (form->width() < form->sizeHint().width()) form->resize(form->sizeHint().width(), form->height());
}

void focusOpeningBox(QWidget* form, QWidget* area, const std::vector<QWidget*>& avoid)
{
    if (form->focusWidget()) return;  // the form chose its box
    auto takes = [&](QWidget* w) {
        // a page's tab bar takes no typing: the window opens in the page's first box
        return w->isEnabled() && w->isVisibleTo(form) && (w->focusPolicy() & Qt::TabFocus) &&
               !readOnlyBox(w) && !qobject_cast<QTabBar*>(w) && !qobject_cast<QTabBar*>(w->focusProxy()) &&
               std::find(avoid.begin(), avoid.end(), w) == avoid.end();
    };
    QWidget* fallback = nullptr;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || !takes(w)) continue;
        if (area && (w == area || area->isAncestorOf(w))) {
            focusBox(w);
            return;
        }
        if (!fallback) fallback = w;
    }
    if (fallback) fallback->setFocus(Qt::TabFocusReason);
}

}  // namespace vuk::forms
