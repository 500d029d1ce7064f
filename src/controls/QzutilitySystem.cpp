// Console runner, key strokes and panel enabling of Qzutility.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QStringDecoder>
#include <QWidget>
#include <stdexcept>

#include "controls/Qzutility.h"

// Runs a console program while passing on its output, posts key strokes to the focused widget, and
// switches a panel's controls on or off. The runner blocks its caller until the program ends and
// calls OnOutput from inside its loop. SendKeyStroke returns before its events are handled,
// because they wait in Qt's event queue.
int RunConsoleCaptured(const QString& Program, const QStringList& Params, int WaitMs,
                       const std::function<void(const QString&)>& OnOutput, const QProcessEnvironment* Env)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    // Without Env the child inherits this process's environment.
    if (Env) proc.setProcessEnvironment(*Env);
    proc.start(Program, Params, QIODevice::ReadOnly);
    if (!proc.waitForStarted(-1))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(Program, proc.errorString()).toStdString());

    // Stateful, so that a character split between two slices is decoded whole.
    QStringDecoder decode(QStringDecoder::System);
    for (;;) {
        // WaitMs is the pause between two looks at the output, not a time limit. The state test is
        // needed because waitForFinished also returns false for a process that has already ended.
        const bool ended = proc.waitForFinished(WaitMs) || proc.state() == QProcess::NotRunning;
        while (proc.bytesAvailable() > 0) {
            const QString text = decode(proc.read(1023));
            if (OnOutput && !text.isEmpty()) OnOutput(text);
        }
        // The test comes after the read loop, so output written just before the end is still
        // delivered.
        if (ended) break;
    }
    return proc.exitStatus() == QProcess::CrashExit ? -1 : proc.exitCode();
}

// Splits one command line into arguments, with double quotes holding spaces together: -o "a b"
// becomes the two arguments -o and a b.
int RunConsoleCaptured(const QString& Program, const QString& Params, int WaitMs,
                       const std::function<void(const QString&)>& OnOutput, const QProcessEnvironment* Env)
{
    return RunConsoleCaptured(Program, QProcess::splitCommand(Params), WaitMs, OnOutput, Env);
}

void SendKeyStroke(int Key, Qt::KeyboardModifiers Shift, bool /*Extended*/)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    Qt::KeyboardModifiers held;
    auto post = [&](QEvent::Type type, int key, const QString& text = QString()) {
        // The event queue takes ownership of the event and deletes it after delivery.
        QCoreApplication::postEvent(target, new QKeyEvent(type, key, held, text));
    };
    struct Mod {
        Qt::KeyboardModifier mod;
        Qt::Key key;
    };
    // Modifiers go down in this order and come up in reverse. Ctrl+Shift+A posts Ctrl, Shift and A
    // presses, then A, Shift and Ctrl releases.
    static constexpr Mod kOrder[] = {{Qt::ControlModifier, Qt::Key_Control},
                                     {Qt::ShiftModifier, Qt::Key_Shift},
                                     {Qt::AltModifier, Qt::Key_Alt}};
    for (const Mod& m : kOrder) {
        if (!(Shift & m.mod)) continue;
        // A modifier key's event carries the state before it; Qt reports the state after.
        post(QEvent::KeyPress, m.key);
        held |= m.mod;
    }
    // Printable keys carry their character, as a real key stroke would.
    QString text;
    // With Ctrl or Alt held the text stays empty, so a shortcut does not carry a character to
    // type.
    if (Key >= 0x20 && Key <= 0x7e && !(held & (Qt::ControlModifier | Qt::AltModifier))) {
        QChar c(Key);
        // Letter case follows Shift alone: key A without Shift carries "a".
        text = (held & Qt::ShiftModifier) ? c.toUpper() : c.toLower();
    }
    post(QEvent::KeyPress, Key, text);
    post(QEvent::KeyRelease, Key, text);
    for (int i = 2; i >= 0; --i) {
        if (!(Shift & kOrder[i].mod)) continue;
        post(QEvent::KeyRelease, kOrder[i].key);
        held &= ~kOrder[i].mod;
    }
}

void EnablePanelControls(QWidget* Panel, std::initializer_list<QWidget*> Keep, bool Enabled)
{
    if (!Panel) return;
    // Direct children are enough, since Qt disables a widget's descendants along with it.
    const auto children = Panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        if (qobject_cast<QLabel*>(w)) continue;
        bool kept = false;
        // A Keep entry matches by pointer or by object name. Empty names are ruled out, or one
        // unnamed entry would match every unnamed child. Kept widgets are left in their present
        // state, whatever Enabled says.
        for (QWidget* k : Keep)
            if (k && (k == w || (!k->objectName().isEmpty() && k->objectName() == w->objectName())))
                kept = true;
        if (!kept) w->setEnabled(Enabled);
    }
}
