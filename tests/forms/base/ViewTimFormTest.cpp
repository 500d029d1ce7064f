// The list window: its title and its size on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "forms/base/ViewTimForm.h"

namespace {

// The list window shown modally from `opener`, as the list buttons show it; what it is while shown.
struct Seen {
    QString title;
    QRect frame;
    QRect room;
};

Seen showList(QWidget* opener, const std::function<void(TViewTimForm&)>& prepare = {})
{
    TViewTimForm f(opener);
    if (prepare) prepare(f);
    Seen seen;
    QTimer::singleShot(50, [&] {
        seen.title = f.windowTitle();
        seen.frame = f.frameGeometry();
        seen.room = f.screen()->availableGeometry();
        f.close();
    });
    f.exec();
    return seen;
}

TEST(ViewTimForm, TitledAsTheWindowThatOpensItOrAPlainList)
{
    QDialog catalog;
    catalog.setWindowTitle(QStringLiteral("Danh mục đối tượng thanh toán"));
    EXPECT_EQ(showList(&catalog).title, QStringLiteral("Danh mục đối tượng thanh toán"));
    QDialog untitled;
    EXPECT_EQ(showList(&untitled).title, QStringLiteral("Danh sách"));
    EXPECT_EQ(showList(nullptr).title, QStringLiteral("Danh sách"));
    // a caller's own title stays
    EXPECT_EQ(
        showList(&catalog, [](TViewTimForm& f) { f.setWindowTitle(QStringLiteral("Danh sách chứng từ")); })
            .title,
        QStringLiteral("Danh sách chứng từ"));
}

// Where a window manager leaves dialogs as they are, and from a caller that asked for more than the
// screen, the list still fills the screen's free room and never reaches past it.
TEST(ViewTimForm, FillsTheScreensFreeRoomNeverMore)
{
    for (const bool maximized : {true, false}) {
        const Seen seen = showList(nullptr, [&](TViewTimForm& f) {
            if (!maximized) f.setWindowState(Qt::WindowNoState);
            const QRect screen = f.screen()->availableGeometry();
            f.setGeometry(screen.adjusted(-2, 0, 4, 40));
        });
        EXPECT_TRUE(seen.room.contains(seen.frame)) << maximized;
        EXPECT_EQ(seen.frame.width(), seen.room.width()) << maximized;
    }
}

}  // namespace
