// The one busy window shown while long work runs on the user-interface thread.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "controls/Qzutility.h"

namespace {

// QPointer turns null when its widget is destroyed, so a splash deleted elsewhere is simply built
// again by the next call.
QPointer<QWidget> g_splash;
QPointer<QLabel> g_label;
// Override cursors form a stack. This flag keeps repeated calls to one push, matched by the one
// restore in HideBusySplash.
bool g_cursorSet = false;

}  // namespace

void ShowBusySplash(const QString& Text)
{
    // Text is used only when the window is built; a call while it is showing keeps the text
    // already there.
    if (!g_splash) {
        const QString text = u' ' + (Text.isEmpty() ? QStringLiteral("Đang thực hiện...") : Text) + u' ';
        auto* w = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        w->setObjectName(QStringLiteral("BusySplash"));
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        auto* label = new QLabel(text, w);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setBold(true);
        f.setPointSize(12);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color: red;"));
        auto* lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(label);
        // Sized to the text measured with the application's font, as the main window uses it.
        w->setFixedSize(QFontMetrics(QApplication::font()).horizontalAdvance(text) + 120, 30);
        if (QScreen* s = QGuiApplication::primaryScreen())
            w->move(s->availableGeometry().center() - w->rect().center());
        w->show();
        g_splash = w;
        g_label = label;
    }
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) g_splash->raise();
    // Paints at once, because the long work that follows keeps the event loop from doing it.
    g_splash->repaint();
    if (g_cursorSet) {
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_cursorSet = true;
    }
    // This also delivers waiting input and timers, so callers must be ready for other handlers to
    // run here.
    QCoreApplication::processEvents();
}

void HideBusySplash()
{
    // Deleting null does nothing, so hiding without a splash is harmless. The label is a child and
    // goes with the window.
    delete g_splash.data();
    if (g_cursorSet) {
        QApplication::restoreOverrideCursor();
        g_cursorSet = false;
    }
}

// The text includes the space added on each side, and is empty when no splash exists.
QString BusySplashText()
{
    return g_label ? g_label->text() : QString();
}

QWidget* BusySplashWidget()
{
    return g_splash.data();
}
