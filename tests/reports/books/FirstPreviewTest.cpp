// The first preview of a session is as quick as the next: nothing paid once (fonts, templates,
// the database's first reads) stands between the user and the first book.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/report/PreviewDialog.h"
#include "reports/books/BookForms.h"
#include "reports/books/BookWarmUp.h"

using namespace vuk::test;

TEST_F(Books, TheFirstPreviewIsAsQuickAsTheNext)
{
    // the preview itself, shown and painted, then closed
    TBASERPForm::setPreviewHandler([](TBASERPForm& f, const rpt::PreparedReport& r) {
        rpt::PreviewDialog dlg(r, &f);
        dlg.show();
        (void)dlg.grab();
        QApplication::processEvents();
    });
    // as the program does: the preview's warm-up while the user logs in, the books' after it
    rpt::warmUp();
    books::warmUp(*dm);
    auto run = [&] {
        QElapsedTimer t;
        t.start();
        auto f = book(10160, "SOCAI.FR3", "111", 2, 0);
        EXPECT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        return t.elapsed();
    };
    const qint64 first = run();
    const qint64 second = run();
    RecordProperty("first_ms", int(first));
    RecordProperty("second_ms", int(second));
    std::cout << "first preview " << first << " ms, second " << second << " ms\n";
    // the figures go to the test's record; the check leaves the room of one scheduling delay
    double load = 0;
    const qint64 room = schedulingRoom(load);
    EXPECT_LE(first, 2 * second + room) << first << " ms, then " << second << " ms (load " << load << ")";
}
