/*
 * Checks the helpers that reach outside a single widget: running a console tool and collecting its
 * output, sending key strokes to the focused window, and switching the controls of a panel. The
 * console tests start real processes and gather the text through a callback. The key tests first
 * wait until their widget has the focus and then wait for the events to arrive, since neither
 * happens at once.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QTest>
#include <stdexcept>

#include "QtPrint.h"
#include "controls/Qzutility.h"

namespace {

TEST(RunConsoleCaptured, HandsOverTheToolsOutput)
{
    QString out;
    int slices = 0;
    // The script writes to both output streams and ends with 3, so one call shows that both reach
    // the callback and that the exit code is returned.
    const int code = RunConsoleCaptured("/bin/sh", QStringList{"-c", "echo 'xin chào'; echo lỗi >&2; exit 3"},
                                        20, [&](const QString& s) {
                                            out += s;
                                            ++slices;
                                        });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(out, "xin chào\nlỗi\n");
    EXPECT_GE(slices, 1);

    // Params as one text, split into arguments without a shell.
    out.clear();
    // The quotes keep "a  b" together with its two spaces, while $HOME and the semicolon stay
    // plain text because no shell reads them.
    EXPECT_EQ(RunConsoleCaptured("echo", "\"a  b\" $HOME;x", 1000, [&](const QString& s) { out += s; }), 0);
    EXPECT_EQ(out, "a  b $HOME;x\n");

    // Output larger than one slice arrives whole and in order.
    out.clear();
    slices = 0;
    // The numbers take 8893 bytes with their line ends: 18 + 270 + 3600 + 5005 for one to four
    // digits.
    RunConsoleCaptured("/bin/sh", QStringList{"-c", "seq 1 2000"}, 10, [&](const QString& s) {
        out += s;
        ++slices;
    });
    EXPECT_TRUE(out.startsWith("1\n2\n") && out.endsWith("1999\n2000\n"));
    EXPECT_GT(slices, 1);
}

TEST(RunConsoleCaptured, PassesTheEnvironmentAndRaisesWhenItCannotStart)
{
    // The variable is added to a copy of the system environment, so the shell still gets
    // everything else it expects.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VUK_PROBE", "bí mật");
    QString out;
    RunConsoleCaptured(
        "/bin/sh", QStringList{"-c", "printf %s \"$VUK_PROBE\""}, 100, [&](const QString& s) { out += s; },
        &env);
    EXPECT_EQ(out, "bí mật");
    // A program that cannot be started raises an exception, so it cannot be mistaken for an exit
    // code.
    EXPECT_THROW(RunConsoleCaptured("/nonexistent/gbak", "-b a b", 100), std::runtime_error);
}

// Writes down each key event it receives and handles it no further, so the order and the modifiers
// can be compared as text.
class KeyRecorder : public QWidget {
public:
    QStringList seen;

protected:
    void keyPressEvent(QKeyEvent* e) override { record("P", e); }
    void keyReleaseEvent(QKeyEvent* e) override { record("R", e); }

private:
    void record(const char* kind, QKeyEvent* e)
    {
        // Key and modifiers are in hexadecimal: pressing Ctrl gives "P 1000021 4000000".
        seen << QString("%1 %2 %3").arg(kind).arg(e->key(), 0, 16).arg(int(e->modifiers()), 0, 16);
    }
};

TEST(SendKeyStroke, PressesModifiersAroundTheKey)
{
    KeyRecorder w;
    w.setFocusPolicy(Qt::StrongFocus);
    w.show();
    w.activateWindow();
    w.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &w; }));

    // Six events are expected: Ctrl, Shift and the key go down, then come up in reverse. A
    // modifier counts itself when pressed but no longer when released, so the last event carries
    // 0.
    SendKeyStroke(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.seen.size() == 6; }));
    const QString ctrl = QString::number(int(Qt::ControlModifier), 16);
    const QString both = QString::number(int(Qt::ControlModifier | Qt::ShiftModifier), 16);
    const QString down = QString::number(Qt::Key_Down, 16);
    EXPECT_EQ(w.seen, QStringList({"P 1000021 " + ctrl, "P 1000020 " + both, "P " + down + " " + both,
                                   "R " + down + " " + both, "R 1000020 " + ctrl, "R 1000021 0"}));

    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &edit; }));
    // Shift has to be released again before the next stroke, or the text would be "AB".
    SendKeyStroke(Qt::Key_A, Qt::ShiftModifier);
    SendKeyStroke(Qt::Key_B);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.text().size() == 2; }));
    EXPECT_EQ(edit.text(), "Ab");
}

TEST(EnablePanelControls, SkipsLabelsKeptControlsAndGrandchildren)
{
    QWidget panel;
    auto* label = new QLabel("Từ ngày", &panel);
    auto* a = new QLineEdit(&panel);
    auto* b = new QLineEdit(&panel);
    b->setObjectName("edKy");
    auto* inner = new QWidget(&panel);
    auto* deep = new QLineEdit(inner);
    QLineEdit sameName;  // another form's control with the kept name
    sameName.setObjectName("edKy");

    EnablePanelControls(&panel, {&sameName}, false);
    EXPECT_TRUE(label->isEnabled());
    EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(inner->isEnabled());
    // A child of a disabled widget counts as disabled too. isEnabledTo(inner) leaves out the
    // parent's state and shows that deep itself was not switched.
    EXPECT_TRUE(deep->isEnabledTo(inner));

    EnablePanelControls(&panel, {}, true);
    EXPECT_TRUE(a->isEnabled() && inner->isEnabled());
}

}  // namespace
