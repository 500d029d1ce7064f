/*
 * Exercises the message box at three depths: the computed layout of buttons and text, the real
 * dialog answering clicks and keys, and the blocking call that takes its answer from a scripted
 * queue and records what was asked. The busy splash is tested last. The message log, the splash
 * and the override cursor are shared by the whole application, so the tests that touch them clear
 * them at the start and again at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "QtPrint.h"
#include "controls/Qzutility.h"

namespace {

// Callers pick buttons by index, so they rely on the children being found in the order in which
// the dialog added them.
QList<QPushButton*> buttonsOf(QDialog* d)
{
    return d->findChildren<QPushButton*>();
}

TEST(QzMessageBox, AddsButtonsInTheFixedOrder)
{
    // Named in reverse: added as OK, Cancel, Yes, No, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help.
    const QzMessageLayout all = QzMessageBoxLayout(
        mbRetry, "x",
        {mbHelp, mbYesToAll, mbNoToAll, mbAll, mbIgnore, mbRetry, mbAbort, mbNo, mbYes, mbCancel, mbOK});
    EXPECT_EQ(all.captions(), QStringList({"&Quay ra", "&Hủy bỏ", "Có", "&Không", "Hủy bỏ", "Thử lại",
                                           "Bỏ qua", "Tất cả", "Bỏ qua tất cả", "Đồng ý tất cả", "Help"}));
    std::vector<int> results;
    for (const auto& b : all.buttons) results.push_back(b.result);
    // The codes follow the button order, not their numeric order. Help carries 0, which is no
    // answer at all.
    EXPECT_EQ(results, (std::vector<int>{1, 2, 6, 7, 3, 4, 5, 12, 13, 14, 0}));
    // Retry is sixth in the fixed order, after OK, Cancel, Yes, No and Abort, so its index is 5
    // although it was also sixth from the other end in the request.
    EXPECT_EQ(all.defaultIndex, 5);

    const QzMessageLayout yesNo = QzMessageBoxLayout(mbNo, "x", {mbYes, mbNo});
    EXPECT_EQ(yesNo.captions(), QStringList({"Có", "&Không"}));
    EXPECT_EQ(yesNo.defaultIndex, 1);
    // A default that is not among the buttons: the first one.
    EXPECT_EQ(QzMessageBoxLayout(mbCancel, "x", {mbYes, mbNo}).defaultIndex, 0);
}

TEST(QzMessageBox, PadsShortMessagesTo40Characters)
{
    const QzMessageLayout l = QzMessageBoxLayout(mbOK, "0123456789", {mbOK});
    // 10 characters are filled with 30 spaces; the 45 characters below are already past 40 and
    // stay as they are.
    EXPECT_EQ(l.text, QString("0123456789") + QString(30, ' '));
    const QString longMsg(45, 'x');
    EXPECT_EQ(QzMessageBoxLayout(mbOK, longMsg, {mbOK}).text, longMsg);
}

TEST(QzMessageBox, DialogShowsButtonsAndAnswersTheirResult)
{
    // The caller owns the returned dialog, hence the unique_ptr.
    std::unique_ptr<QDialog> d(
        ShowQzMessageDialog(mbNo, "Xóa chứng từ này?", mtConfirmation, {mbYes, mbNo}, "Chú ý"));
    const auto buttons = buttonsOf(d.get());
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Có");
    EXPECT_EQ(buttons[1]->text(), "&Không");
    EXPECT_FALSE(buttons[0]->isDefault());
    EXPECT_TRUE(buttons[1]->isDefault());
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->findChild<QLabel*>("caption")->text(), "Chú ý");
    EXPECT_EQ(d->findChild<QLabel*>("message")->text(), QString("Xóa chứng từ này?").leftJustified(40, ' '));

    // open() shows the modal dialog and returns at once, so the test can click and then read
    // result(); exec() would wait here for a user.
    d->open();
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), mrYes);

    // Esc answers No when there is no Cancel; with Cancel it answers Cancel.
    d->open();
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_EQ(d->result(), mrNo);
    std::unique_ptr<QDialog> c(
        ShowQzMessageDialog(mbYes, "?", mtConfirmation, {mbYes, mbNo, mbCancel}, "Chú ý"));
    c->open();
    QTest::keyClick(c.get(), Qt::Key_Escape);
    EXPECT_EQ(c->result(), mrCancel);
}

// Text typed on while a box shows (a name with its spaces) answers nothing; Enter answers with the
// focused button.
TEST(QzMessageBox, TypingAheadAnswersNothing)
{
    std::unique_ptr<QDialog> d(
        ShowQzMessageDialog(mbYes, "Có ghi lại không", mtConfirmation, {mbYes, mbNo, mbCancel}, "Chú ý"));
    d->show();
    // Focus and key presses need an active window, so the test waits for it before asking for the
    // focus widget.
    QApplication::setActiveWindow(d.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    ASSERT_NE(d->focusWidget(), nullptr);
    // The keys go straight to the focused button, where Qt would normally take Space as a click.
    // The dialog has to swallow it: still visible, result still 0.
    QTest::keyClicks(d->focusWidget(), "CB02 Thi Bich");
    QTest::keyClick(d->focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
    // Yes was given as the default and holds the focus, so Return answers mrYes.
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), mrYes);
}

TEST(QzMessageBox, HelpDoesNotClose)
{
    std::unique_ptr<QDialog> d(ShowQzMessageDialog(mbOK, "x", mtInformation, {mbOK, mbHelp}, "Chú ý"));
    d->open();
    // Index 1 is Help, which comes after OK. Its click leaves the dialog open, so the test closes
    // it itself.
    QTest::mouseClick(buttonsOf(d.get()).at(1), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    d->close();
}

TEST(QzMessageBox, SeamAnswersFromTheScriptAndRecords)
{
    auto& log = QzMessageLog::instance();
    log.clear();
    log.answers.push_back(mrYes);
    // The scripted Yes differs from the default No, which proves that the answer came from the
    // queue. This call uses it up, and the next one falls back to its default.
    EXPECT_EQ(QzMessageBox(mbNo, "Bạn có muốn xóa không?", mtConfirmation, {mbYes, mbNo}, "Chú ý"), mrYes);
    // Empty queue on the offscreen platform: the default button answers.
    EXPECT_EQ(QzMessageBox(mbNo, "Lần hai", mtConfirmation, {mbYes, mbNo}, "Chú ý"), mrNo);
    EXPECT_EQ(QzMessageBox(mbOK, "Dữ liệu đã được cập nhật", mtInformation, {mbOK}, "Chú ý"), mrOk);

    ASSERT_EQ(log.calls.size(), 3u);
    const QzMessageCall& c = log.calls[0];
    EXPECT_EQ(c.caption, "Chú ý");
    EXPECT_EQ(c.msg, "Bạn có muốn xóa không?");
    // The record keeps both forms: msg as the caller passed it, text as padded for display.
    EXPECT_EQ(c.text.size(), 40);
    EXPECT_EQ(c.buttons, QStringList({"Có", "&Không"}));
    EXPECT_EQ(c.defaultIndex, 1);
    EXPECT_EQ(c.defaultResult, mrNo);
    EXPECT_EQ(c.type, mtConfirmation);
    EXPECT_EQ(c.result, mrYes);
    EXPECT_EQ(log.calls[1].result, mrNo);
    EXPECT_EQ(log.messages(), QStringList({"Bạn có muốn xóa không?", "Lần hai", "Dữ liệu đã được cập nhật"}));
    EXPECT_TRUE(log.answers.empty());
    for (QWidget* w : QApplication::topLevelWidgets())  // nothing was shown
        EXPECT_FALSE(qobject_cast<QDialog*>(w) && w->isVisible());
    log.clear();
}

TEST(BusySplash, KeepsTheFirstTextUntilHidden)
{
    // Showing keeps the text of a splash that is already up, so one left from before would spoil
    // the first check.
    HideBusySplash();
    ShowBusySplash();
    ASSERT_NE(BusySplashWidget(), nullptr);
    EXPECT_TRUE(BusySplashWidget()->isVisible());
    // The text is set between single spaces, both for the default and for a text given by the
    // caller.
    EXPECT_EQ(BusySplashText(), " Đang thực hiện... ");
    EXPECT_EQ(BusySplashWidget()->height(), 30);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    ShowBusySplash("Đang tính số dư");
    EXPECT_EQ(BusySplashText(), " Đang thực hiện... ");

    HideBusySplash();
    EXPECT_EQ(BusySplashWidget(), nullptr);
    EXPECT_EQ(BusySplashText(), "");
    // Two shows were followed by one hide. Qt keeps override cursors on a stack, so null here
    // means the second show did not push another one.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ShowBusySplash("Đang tính số dư");
    EXPECT_EQ(BusySplashText(), " Đang tính số dư ");
    HideBusySplash();
    HideBusySplash();  // without a window: only the cursor
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
