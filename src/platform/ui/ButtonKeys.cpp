/*
 * An application-wide event filter turns Return or Enter on a focused, enabled, visible push
 * button into a click and consumes the key before the dialog can hand it to its default button.
 */
#include "platform/ui/ButtonKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace ui {
namespace {
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) return false;
        auto* b = qobject_cast<QPushButton*>(watched);
        if (!b || !b->hasFocus() || !b->isEnabled() || !b->isVisible()) return false;
        // A held key clicks once; its repeats are swallowed too, or they would go on to the
        // default button.
        if (!k->isAutoRepeat()) b->click();
        return true;
    }
};
}  // namespace

void enterPressesFocusedButton()
{
    static QPointer<QObject> installed;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || installed) return;
    installed = new EnterPressesButton(app);
    app->installEventFilter(installed);
}

}  // namespace ui
