// The first book of a session: a program folder whose small year was typed in an earlier session is
// opened as the program opens it (the data module, the statistics refresh it starts, the warm-ups
// after the login), and the cash book of a quarter runs twice. The first takes no more than twice
// the second, and a run is behind the busy window until its preview comes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <iostream>

#include "controls/Qzutility.h"
#include "data/JournalStatistics.h"
#include "data/VukDMDFORM.h"
#include "platform/report/PreviewDialog.h"
#include "reports/BookFixture.h"
#include "reports/books/BookForms.h"
#include "reports/books/BookWarmUp.h"
#include "reports/books/SOCAIFORM.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "support/TestEnv.h"

using namespace vuk::test;

namespace {

// The year: cash opening at 10.000.000 and 22 receipts and payments in the second quarter.
void typeSmallYear(const ProgramDir& dir, bool statisticsDue)
{
    fb::Connection c;
    c.setDatabase(dir.mainDb());
    c.setUser("SYSDBA");
    c.setCharset("UTF8");
    c.open();
    createBookYear(c);
    addOpening(c, 1, "1111", 10'000'000, 0);
    addOpening(c, 2, "461211", 0, 10'000'000);
    for (int i = 0; i < 22; ++i) {
        const bool receipt = i % 3 != 2;
        addVoucher(c, 100 + i, QDate(kBookYear, 4 + i / 8, 1 + i % 8 * 3),
                   QString(receipt ? "PT%1" : "PC%1").arg(i, 2, 10, QChar('0')),
                   receipt ? "Rút dự toán nhập quỹ" : "Chi hội nghị",
                   {receipt ? Line{"1111", "461211", 200'000 + i} : Line{"661211", "1111", 150'000 + i}});
    }
    // as a structure upgrade or a year's restore leaves them: the session's refresh runs at open
    if (statisticsDue) markJournalStatisticsStale(c);
    c.close();
}

class FirstBook : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    void SetUp() override
    {
        QzMessageLog::instance().clear();
        const auto [server, statisticsDue] = GetParam();
        if (server) {
            VUK_REQUIRE_SERVER();
            qputenv("VUK_DBA_PASSWORD", serverDbaPassword().toUtf8());
            dir.writeFile(
                "server.txt",
                ("SERVERIP:" + serverHost() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
        }
        typeSmallYear(dir, statisticsDue);
        // the session, as the program starts it
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate()) << messages().join("\n").toStdString();
        dm->M_Nam = kBookYear;
        dm->M_HO_TEN = QStringLiteral("Nguyễn Thị Lập");
        dm->SetPNAM();
        rpt::Report::setTemplateDir(dir.path() + "/REPORTS");
        rpt::warmUp();
        books::warmUp(*dm);
        QzMessageLog::instance().clear();  // the server's logins made at the first connect
    }
    void TearDown() override
    {
        TBASERPForm::setPreviewHandler({});
        TBASERPForm::setFirstPageHandler({});
        rpt::Report::setTemplateDir(QString());
        if (dm) dm->waitForStatistics();
    }
    static QStringList messages() { return QzMessageLog::instance().messages(); }

    // The cash book of 1111 for the second quarter as the catalogue presets it; the quarter typed and
    // "Chấp nhận" pressed.
    void runCashBook()
    {
        TSOCAIFORM f;
        f.rId = 10220;
        f.ReportTmp = QStringLiteral("SOQUY.FR3");
        f.lLoai_Bc = 2;
        f.lLoaiSl = 1;
        f.txtTitle->setText(QStringLiteral("SỔ QUỸ TIỀN MẶT"));
        f.TFMS1->txtTk->setText(QStringLiteral("1111"));
        f.TFMS1->refreshObject();
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.TFTG21->spnQui->setFocus();
        f.TFTG21->spnQui->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        f.cmdChap_Nhan->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }

    ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
};

TEST_P(FirstBook, TheSessionsFirstCashBookTakesAtMostTwiceItsSecond)
{
    std::vector<QStringList> pages;
    TBASERPForm::setPreviewHandler([&](TBASERPForm&, const rpt::PreparedReport& r) {
        QStringList texts;
        for (int p = 0; p < r.pageCount(); ++p) texts << r.texts(p);
        pages.push_back(texts);
    });
    auto timed = [&] {
        QElapsedTimer t;
        t.start();
        runCashBook();
        return t.elapsed();
    };
    const qint64 first = timed();
    const qint64 second = timed();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], pages[1]);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PT00")) && pages[0].contains(QStringLiteral("PC20")))
        << pages[0].join(" | ").toStdString();
    RecordProperty("first_ms", int(first));
    RecordProperty("second_ms", int(second));
    std::cout << "first cash book " << first << " ms, second " << second << " ms\n";
    double load = 0;
    const qint64 room = schedulingRoom(load);
    EXPECT_LE(first, 2 * second + room) << first << " ms, then " << second << " ms (load " << load << ")";
}

// Records the busy window's showings, with its text.
class BusyWatch : public QObject {
public:
    BusyWatch() { qApp->installEventFilter(this); }
    ~BusyWatch() override { qApp->removeEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("BusySplash"))
            if (auto* label = o->findChild<QLabel*>()) seen << "shown:" + label->text();
        return false;
    }
};

TEST_P(FirstBook, ARunIsBehindTheBusyWindowUntilItsPreviewComes)
{
    BusyWatch watch;
    TBASERPForm::setPreviewHandler(
        [&](TBASERPForm&, const rpt::PreparedReport&) { watch.seen << "preview:" + BusySplashText(); });
    runCashBook();
    EXPECT_EQ(watch.seen.join("|").toStdString(), "shown: Đang thực hiện... |preview:");
    EXPECT_EQ(BusySplashWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

// embedded, its statistics current or due at open; the same on a server
INSTANTIATE_TEST_SUITE_P(Sessions, FirstBook, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Server" : "Embedded") +
                                    (std::get<1>(info.param) ? "StatisticsDue" : "StatisticsCurrent");
                         });

}  // namespace
