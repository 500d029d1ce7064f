#include "platform/ui/FieldChecks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <map>

#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdit.h"

namespace ui {
namespace {
std::vector<FieldChecks*>& registry()
{
    static std::vector<FieldChecks*> all;
    return all;
}

// Per FieldChecks, the box whose check failed and kept the focus: checked again wherever the focus
// next lands in its window (a dialog closing may hand the focus to another box without leaving it).
std::map<const FieldChecks*, QPointer<QWidget>>& failedBoxes()
{
    static std::map<const FieldChecks*, QPointer<QWidget>> failed;
    return failed;
}

constexpr const char* kClosesWindow = "ui_closesWindow";
}  // namespace

void FieldChecks::markClosing(QWidget* button)
{
    button->setProperty(kClosesWindow, true);
}

FieldChecks::FieldChecks(QWidget* form, Messenger showMessage)
    : QObject(form), form_(form), messenger_(std::move(showMessage))
{
    registry().push_back(this);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FieldChecks::focusChanged);
}

FieldChecks::~FieldChecks()
{
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    failedBoxes().erase(this);
}

void FieldChecks::add(QWidget* box, Check check)
{
    entries_.push_back({box, std::move(check)});
}

void FieldChecks::addMessage(QWidget* box, MessageCheck check)
{
    add(box, [this, check = std::move(check)] {
        const QString message = check();
        if (message.isEmpty()) return true;
        if (messenger_) messenger_(message);
        return false;
    });
}

QWidget* FieldChecks::boxOf(QWidget* w) const
{
    if (!w) return nullptr;
    for (const Entry& e : entries_)
        if (e.box && (e.box == w || e.box->isAncestorOf(w))) return e.box;
    return nullptr;
}

bool FieldChecks::run(QWidget* box)
{
    if (running_) return true;
    running_ = true;
    // the box's own checks speak first; text the box refuses is told only when they passed
    const bool committed = commitEditor(box, true);
    bool ok = true;
    for (const Entry& e : entries_) {
        if (!ok) break;
        if (e.box == box && e.check && !e.check()) ok = false;
    }
    if (ok && !committed) ok = commitEditor(box);
    running_ = false;
    if (ok && failedBoxes()[this] == box) failedBoxes().erase(this);
    return ok;
}

bool FieldChecks::runAll()
{
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == form_->window())
        if (!commitEditor(focus)) return false;
    for (const Entry& e : entries_) {
        if (!e.box || !e.box->isVisibleTo(form_) || !e.box->isEnabled()) continue;
        if (!run(e.box)) {
            keepFocus(e.box);
            return false;
        }
    }
    return true;
}

bool FieldChecks::runFor(QWidget* focus)
{
    QWidget* box = boxOf(focus);
    if (!box) return true;
    if (!run(box)) {
        keepFocus(box);
        return false;
    }
    passed_ = box;
    // good for the move under way only (a posted move runs before this)
    QTimer::singleShot(0, this, [this] { passed_ = nullptr; });
    return true;
}

bool FieldChecks::covers(QWidget* w)
{
    for (FieldChecks* c : registry())
        if (c->boxOf(w)) return true;
    return false;
}

bool FieldChecks::canLeave(QWidget* focus)
{
    if (!covers(focus) && !commitEditor(focus)) return false;
    for (FieldChecks* c : registry())
        if (c->boxOf(focus)) return c->runFor(focus);
    return true;
}

bool FieldChecks::runAllOf(QWidget* window)
{
    // a save clicked while a cell is open saves what the cell holds
    if (window && !DataGrid::commitOpenCell(window->focusWidget())) return false;
    const std::vector<FieldChecks*> all = registry();
    for (FieldChecks* c : all)
        if (c->form_ && c->form_->window() == window && !c->runAll()) return false;
    return true;
}

void FieldChecks::keepFocus(QWidget* box)
{
    failedBoxes()[this] = box;
    running_ = true;
    box->setFocus(Qt::OtherFocusReason);
    running_ = false;
}

void FieldChecks::focusChanged(QWidget* old, QWidget* now)
{
    if (running_) return;
    // The focus lands elsewhere in the window while a failed box was not left through a check (a
    // dialog or picker closing hands it on): that box is checked now.
    if (QWidget* f = failedBoxes()[this];
        f && now && now->window() == f->window() && f != now && !f->isAncestorOf(now) && boxOf(old) != f) {
        if (!f->isVisible() || !f->isEnabled()) {
            failedBoxes().erase(this);
        } else if (!run(f)) {
            keepFocus(f);
            swallowMouse_ = true;
            QTimer::singleShot(0, this, [this] { swallowMouse_ = false; });
            return;
        }
    }
    QWidget* box = boxOf(old);
    if (!box || !now || now->window() != box->window() || box == now || box->isAncestorOf(now)) {
        if (now && boxOf(now) != passed_) passed_ = nullptr;
        return;
    }
    if (passed_ == box) {
        passed_ = nullptr;
        return;
    }
    if (now->property(kClosesWindow).toBool()) {
        failedBoxes()[this] = box;  // checked where the focus lands next, unless the window closes
        return;
    }
    if (run(box)) return;
    keepFocus(box);
    // the click that moved the focus is still being delivered: it must not reach its target
    swallowMouse_ = true;
    QTimer::singleShot(0, this, [this] { swallowMouse_ = false; });
}

bool FieldChecks::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return swallowMouse_ && watched->isWidgetType() &&
                   static_cast<QWidget*>(watched)->window() == form_->window();
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if ((k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) || !watched->isWidgetType() ||
                running_)
                return false;
            auto* w = static_cast<QWidget*>(watched);
            if (w != QApplication::focusWidget() || !boxOf(w)) return false;
            return !runFor(w);
        }
        default:
            return false;
    }
}

}  // namespace ui
