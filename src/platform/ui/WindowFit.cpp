#include "platform/ui/WindowFit.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScreen>

namespace ui {

namespace {

// A label some layout places is sized by the layout from its size hint already.
bool placedByHand(const QLabel* l)
{
    const QWidget* parent = l->parentWidget();
    return parent && (!parent->layout() || parent->layout()->indexOf(const_cast<QLabel*>(l)) < 0);
}

// Room the title bar takes beside the title: the icon and the frame's buttons.
constexpr int kTitleBarRoom = 4 * 24;

class WindowFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && !w->property("vukTextFitted").toBool()) {
                w->setProperty("vukTextFitted", true);
                fitWindowText(w);
            }
        }
        return false;
    }
};

}  // namespace

void fitWindowText(QWidget* window)
{
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (l->wordWrap() || !l->pixmap().isNull() || l->text().isEmpty() || !placedByHand(l)) continue;
        const int need = l->sizeHint().width();
        if (l->width() >= need) continue;
        QRect r = l->geometry();
        // a right-aligned label keeps its right edge, by the box it names
        if (l->alignment() & Qt::AlignRight)
            r.setLeft(r.right() - need + 1);
        else
            r.setWidth(need);
        l->setGeometry(r);
    }
    // a panel whose boxes are placed by hand asks its layout for room to its last box
    for (QWidget* panel : window->findChildren<QWidget*>()) {
        if (panel->layout() || !panel->parentWidget() || !panel->parentWidget()->layout() ||
            panel->parentWidget()->layout()->indexOf(panel) < 0)
            continue;
        int right = 0;
        for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!c->isWindow() && !c->isHidden()) right = std::max(right, c->geometry().right() + 1);
        if (right > 0 && panel->minimumWidth() < right + 4) panel->setMinimumWidth(right + 4);
    }
    if (!window->isWindow() || window->windowTitle().isEmpty()) return;
    QFont f = window->font();
    f.setBold(true);
    int need = QFontMetrics(f).horizontalAdvance(window->windowTitle()) + kTitleBarRoom;
    if (const QScreen* s = window->screen()) need = std::min(need, s->availableGeometry().width());
    need = std::min(need, window->maximumWidth());
    if (window->width() < need) {
        if (window->minimumWidth() < need) window->setMinimumWidth(need);
        window->resize(need, window->height());
    }
}

void installWindowFit(QApplication& app)
{
    static QPointer<WindowFit> fit;
    if (!fit) {
        fit = new WindowFit(&app);
        app.installEventFilter(fit);
    }
}

}  // namespace ui
