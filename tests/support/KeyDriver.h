#pragma once
// Drives the program's windows as a user does: keys go to whatever widget has the focus, a window that
// a key or a menu item opens is handed to the next step once it is up, and every message box is checked
// against what the step expects, in order, with the answer the user gives.
//
//   KeyDriver k;
//   k.expectBox("Dữ liệu đã được cập nhật", mrOK);
//   k.inNextWindow([&](QWidget* w) { k.type("1111"); k.key(Qt::Key_F2); k.key(Qt::Key_Escape); });
//   mainForm.item(88)->trigger();
//
// A box that no step expects fails the test, and so does any box whose text begins with "ERROR:" or
// "Lỗi:", expected or not.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <functional>

#include "controls/Qzutility.h"
#include "lookup/QzLookup.h"

namespace vuk::test {

class KeyDriver {
public:
    struct Box {
        QString text;  // a part of the message
        int answer;
    };

    KeyDriver()
    {
        QzMessageLog::instance().clear();
        QzMessageLog::instance().onBox = [this](const QzMessageCall& c) { return onBox(c); };
        QzLookupLog::instance().clear();
        QzLookupLog::instance().modal = true;
        // a window that a key opened and no step waits for would wait for ever: it fails and is closed
        QObject::connect(&watchdog_, &QTimer::timeout, [this]() {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || waiting_ > 0 || driven_.contains(w)) {
                strayFor_ = 0;
                return;
            }
            if (++strayFor_ < 20) return;
            strayFor_ = 0;
            ADD_FAILURE() << "a window no step expected opened: " << w->metaObject()->className() << " \""
                          << w->windowTitle().toStdString() << "\", focus on " << focusName().toStdString();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        });
        watchdog_.start(100);
    }
    ~KeyDriver()
    {
        QzMessageLog::instance().onBox = nullptr;
        QzMessageLog::instance().clear();
        QzLookupLog::instance().modal = false;
    }
    KeyDriver(const KeyDriver&) = delete;
    KeyDriver& operator=(const KeyDriver&) = delete;

    // The next box must hold `text`; it is answered with `answer`.
    void expectBox(const QString& text, int answer = mrOk) { boxes_.push_back({text, answer}); }
    // Fails for every expected box that did not come.
    void checkAllBoxesCame(const char* where)
    {
        for (const Box& b : boxes_)
            ADD_FAILURE() << where << ": the box \"" << b.text.toStdString() << "\" did not come";
        boxes_.clear();
    }
    bool boxesPending() const { return !boxes_.empty(); }
    // Every box shown so far, in order: "text -> answer".
    QStringList seen;

    // Runs `step` inside the next modal window that opens after this call (a window already open does
    // not count), once it is shown and has the focus. The step ends where it closes its window.
    void inNextWindow(std::function<void(QWidget*)> step, const char* where = "window")
    {
        QWidget* before = QApplication::activeModalWidget();
        ++waiting_;
        auto* poll = new QTimer;
        auto* clock = new QElapsedTimer;
        clock->start();
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [=, this]() {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == before || !w->isVisible()) {
                if (clock->elapsed() > 60000) {
                    --waiting_;
                    poll->stop();
                    ADD_FAILURE() << where << ": no window opened within a minute";
                    poll->deleteLater();
                    delete clock;
                }
                return;
            }
            --waiting_;
            driven_.append(w);
            poll->stop();
            poll->deleteLater();
            delete clock;
            settle();
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w, 2000);
            settle();
            trace(QStringLiteral("window %1 \"%2\", focus on %3")
                      .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle(), focusName()));
            step(w);
            driven_.removeAll(w);
            // a step ends by closing its window: one that stays open fails, and is closed so that
            // the test goes on
            QPointer<QWidget> left(w);
            QTimer::singleShot(0, [=]() { closeIfStillOpen(left, where); });
        });
        poll->start();
    }

    // With KEYDRIVER_TRACE set, every key and window is written to stderr.
    static void trace(const QString& what)
    {
        static const bool on = qEnvironmentVariableIsSet("KEYDRIVER_TRACE");
        if (on) std::fprintf(stderr, "keys: %s\n", what.toUtf8().constData());
    }

    // The widget keys go to: an open drop-down list first, as on a screen.
    static QWidget* focus()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            if (auto* list = popup->findChild<QAbstractItemView*>()) return list;
            return popup->focusWidget() ? popup->focusWidget() : popup;
        }
        if (QWidget* f = QApplication::focusWidget()) return f;
        // the offscreen platform does not always hand the activation back when a dialog closes: the
        // window on top gets it, as a screen's window manager gives it
        QWidget* top = QApplication::activeModalWidget();
        if (!top) return nullptr;
        QApplication::setActiveWindow(top);
        settle();
        return QApplication::focusWidget() ? QApplication::focusWidget() : top;
    }
    static QString focusName()
    {
        QWidget* f = focus();
        if (f && QApplication::activePopupWidget()) return QStringLiteral("<drop-down list>");
        if (!f) return QStringLiteral("<no focus>");
        // a grid's view is told by its grid
        if (f->objectName() == QLatin1String("view") && f->parentWidget())
            return f->parentWidget()->objectName() + QStringLiteral(".view");
        return f->objectName();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    // One key into the focused widget.
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* f = focus();
        if (!f) f = QApplication::activeWindow();
        if (!f) {
            ADD_FAILURE() << "no widget to take the key";
            return;
        }
        trace(QStringLiteral("key %1 (mod %2) into %3").arg(k, 0, 16).arg(int(m)).arg(focusName()));
        QTest::keyClick(f, static_cast<Qt::Key>(k), m);
        settle();
    }
    // Text typed into the focused widget, replacing what it holds as selecting it all first does.
    static void type(const QString& text)
    {
        QWidget* f = focus();
        if (!f) {
            ADD_FAILURE() << "no widget to type \"" << text.toStdString() << "\" into";
            return;
        }
        trace(QStringLiteral("type \"%1\" into %2").arg(text, focusName()));
        auto* combo = qobject_cast<QComboBox*>(f);
        if (qobject_cast<QLineEdit*>(f) || qobject_cast<QPlainTextEdit*>(f) || (combo && combo->isEditable()))
            QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            QTest::keyClick(f, Qt::Key_Delete);
        } else {
            // letters outside ASCII come as a keyboard layout sends them: a key event with its text
            // (the first letter may open an editor that takes the rest: each goes where the focus is)
            for (const QChar c : text) {
                QWidget* to = focus() ? focus() : f;
                if (c.unicode() < 0x80)
                    QTest::keyClick(to, c.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
        settle();
    }
    // Text into the focused widget, then Enter.
    static void enter(const QString& text)
    {
        type(text);
        key(Qt::Key_Return);
    }
    // Enter on the focused widget without typing (the box keeps what it shows).
    static void next() { key(Qt::Key_Return); }

private:
    static void closeIfStillOpen(const QPointer<QWidget>& w, const char* where)
    {
        QElapsedTimer t;
        t.start();
        while (w && w->isVisible() && t.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (!w || !w->isVisible()) return;
        ADD_FAILURE() << where << ": the window \"" << w->windowTitle().toStdString()
                      << "\" is still open after its step, focus on " << focusName().toStdString();
        if (auto* d = qobject_cast<QDialog*>(w.data()))
            d->reject();
        else
            w->close();
    }

    int onBox(const QzMessageCall& c)
    {
        const QString shown = c.msg.simplified();
        const bool error =
            c.msg.startsWith(QLatin1String("ERROR:")) || c.msg.startsWith(QLatin1String("Lỗi:"));
        if (!boxes_.empty() && c.msg.contains(boxes_.front().text) && !error) {
            const int a = boxes_.front().answer;
            boxes_.pop_front();
            seen << shown + QStringLiteral(" -> ") + QString::number(a);
            trace(QStringLiteral("box \"%1\" answered %2").arg(shown).arg(a));
            return a;
        }
        seen << shown + QStringLiteral(" -> (unexpected)");
        ADD_FAILURE() << "unexpected box \"" << shown.toStdString() << "\""
                      << (boxes_.empty()
                              ? std::string(" (none expected)")
                              : " where \"" + boxes_.front().text.toStdString() + "\" was expected")
                      << ", focus on " << focusName().toStdString();
        return c.defaultResult;
    }

    std::deque<Box> boxes_;
    QTimer watchdog_;
    int waiting_ = 0;         // windows a step waits for
    QList<QWidget*> driven_;  // windows whose step runs
    int strayFor_ = 0;        // ticks a window nobody drives has been up
};

}  // namespace vuk::test
