/*
 * Checks the automatic backup on three temporary folders that stand in for the drives. Most tests
 * build a job with a fixed day, run it, then look at the archive, the history rows and the message
 * log; the last two go through the close query instead, with roots from the settings and the real
 * date. Work on one root can affect the next: a later root may copy the archive just made, run its
 * own backup, or go on after an earlier failure.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AdminFixture.h"
#include "admin/AutoBackup.h"
#include "controls/Qzutility.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"

using namespace admintest;

namespace {

QStringList messages()
{
    return QzMessageLog::instance().messages();
}

// The history rows of a root: "yyyyMMdd NAM PATH".
QStringList historyOf(const QString& root)
{
    // A missing history gives one marker line and a history without rows an empty list, so the two
    // can be told apart by comparing the whole list.
    const QString db = root + "/DLVUKUNI/BKHIS.FDB";
    if (!QFile::exists(db)) return {"<no history>"};
    fb::Connection c;
    c.setUser("SYSDBA");
    c.setDatabase(db);
    c.open();
    fb::Statement st(c, "SELECT NGAY, NAM, PATH FROM HISTORY ORDER BY ID");
    st.execute();
    QStringList out;
    while (st.fetch())
        out << st.value(0).toDate().toString("yyyyMMdd") + " " + st.value(1).toString() + " " +
                   st.value(2).toString();
    return out;
}

void addHistory(const QString& root, const QDate& day, int nam)
{
    // The history file is copied from the build folder only when the root has none, so repeated
    // calls add rows to the same file. The stored path is a dummy.
    QDir().mkpath(root + "/DLVUKUNI");
    if (!QFile::exists(root + "/DLVUKUNI/BKHIS.FDB"))
        QFile::copy(vuk::test::builtBinDir() + "/BKHIS.FDB", root + "/DLVUKUNI/BKHIS.FDB");
    fb::Connection c;
    c.setUser("SYSDBA");
    c.setDatabase(root + "/DLVUKUNI/BKHIS.FDB");
    c.open();
    c.execute("INSERT INTO HISTORY (NGAY, PATH, NAM) VALUES (:D, 'x', :N)", {{"D", day}, {"N", nam}});
}

// Fixture with a started program, three empty roots and a fixed day. The year set in SetUp and the
// day given to each job together make the path that archive() expects, so change them together.
class AutoBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
        for (const char* r : {"c", "d", "e"}) QDir().mkpath(drives.filePath(r));
        p.dm->M_Nam = 2025;
        // Drops what the start logged, so that each test sees only its own messages.
        QzMessageLog::instance().clear();
    }
    QString root(const char* r) const { return drives.filePath(r); }
    AutoBackup job(std::array<QString, 3> roots)
    {
        AutoBackup a(*p.dm);
        a.roots = roots;
        a.today = today;
        return a;
    }
    QString archive(const char* r) const { return root(r) + "/DLVUKUNI/2025/20250610/VUKBK.ZIP"; }

    Program p;
    QTemporaryDir drives;
    QDate today{2025, 6, 10};
};

}  // namespace

// The limit is strict: from 7 to 10 June is 3 days and not due, from 6 June it is 4 and due. A
// null date stands for a missing row and is due at once.
TEST(AutoBackupRule, DueAfterMoreThanThreeDaysOrWithoutARow)
{
    const QDate today(2025, 6, 10);
    const struct {
        QDate last;
        bool due;
    } cases[] = {
        {QDate(), true},              // no row for the working year
        {QDate(2025, 6, 10), false},  // today
        {QDate(2025, 6, 7), false},   // exactly 3 days
        {QDate(2025, 6, 6), true},    // 4 days
        {QDate(2024, 12, 31), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoBackup::isDue(c.last, today), c.due) << c.last.toString().toStdString();
}

TEST_F(AutoBackupTest, OnlyTheFirstRootGetsOneArchiveAndOneRow)
{
    AutoBackup a = job({root("c"), QString(), QString()});
    ASSERT_TRUE(a.run());
    EXPECT_TRUE(a.failedFolders().isEmpty()) << a.failedFolders().join(",").toStdString();
    EXPECT_TRUE(QFile::exists(archive("c")));
    EXPECT_EQ(historyOf(root("c")), QStringList{"20250610 2025 " + root("c") + "/DLVUKUNI/2025/20250610"});
    EXPECT_TRUE(filesIn(root("d")).isEmpty());
    // The backup connection must be closed again after the run while the main one stays open.
    EXPECT_FALSE(p.dm->bkcnn.isOpen());
    EXPECT_TRUE(p.dm->Cnn.isOpen());
}

TEST_F(AutoBackupTest, OtherRootsCopyTodaysArchiveAndASecondCloseDoesNothing)
{
    AutoBackup a = job({root("c"), root("d"), root("e")});
    ASSERT_TRUE(a.run());
    EXPECT_TRUE(a.failedFolders().isEmpty());
    // Checked for content first, because two unreadable files would also compare equal as empty
    // bytes.
    const QByteArray made = fileBytes(archive("c"));
    ASSERT_FALSE(made.isEmpty());
    // Copies, not backups of their own (each backup carries its own time stamp).
    EXPECT_EQ(fileBytes(archive("d")), made);
    EXPECT_EQ(fileBytes(archive("e")), made);
    for (const char* r : {"c", "d", "e"}) EXPECT_EQ(historyOf(root(r)).size(), 1) << r;

    // The second job finds a row of the same day in each root, a gap of 0 days, so no root is due.
    // Unchanged row counts and bytes show that nothing was written again.
    AutoBackup again = job({root("c"), root("d"), root("e")});
    ASSERT_TRUE(again.run());
    for (const char* r : {"c", "d", "e"}) EXPECT_EQ(historyOf(root(r)).size(), 1) << r;
    EXPECT_EQ(fileBytes(archive("c")), made);
}

TEST_F(AutoBackupTest, ADueSecondRootRunsItsOwnBackupWhenTheFirstIsNotDue)
{
    // C is 2 days old and not due, D is 4 days old and due. With no archive from C to copy, D has
    // to make its own. If the 2024 row counted, D would have a gap of 0 days and be skipped.
    addHistory(root("c"), today.addDays(-2), 2025);
    addHistory(root("d"), today.addDays(-4), 2025);
    addHistory(root("d"), today, 2024);  // another year does not count
    AutoBackup a = job({root("c"), root("d"), QString()});
    ASSERT_TRUE(a.run());
    EXPECT_TRUE(a.failedFolders().isEmpty());
    EXPECT_FALSE(QFile::exists(archive("c")));
    EXPECT_TRUE(QFile::exists(archive("d")));
    EXPECT_EQ(historyOf(root("c")).size(), 1);
    // The two rows added above plus the one of this run.
    EXPECT_EQ(historyOf(root("d")).size(), 3);
}

TEST_F(AutoBackupTest, AFailedRootIsToldOnceAndTheNextRootStillRuns)
{
    // The day folder of D cannot be made: a file sits where its year folder belongs.
    QDir().mkpath(root("d") + "/DLVUKUNI");
    QFile blocker(root("d") + "/DLVUKUNI/2025");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The close query takes its roots from the settings rather than from job().
    p.dm->settings.backupC = root("c");
    p.dm->settings.backupD = root("d");
    p.dm->settings.backupE = root("e");
    // No day can be passed to the close query, so the expected paths use the current date; the
    // year folder is still 2025, from M_Nam.
    const QString day = QDate::currentDate().toString("yyyyMMdd");
    // Queued reply to the question, which lets the test run without a user.
    QzMessageLog::instance().answers = {mrYes};
    FormCloseQueryBackup(*p.dm);
    EXPECT_EQ(messages(),
              (QStringList{"Có sao lưu dữ liệu tự động không?",
                           "Có lỗi trong việc sao lưu dữ liệu\r" + root("d") + "/DLVUKUNI/2025/" + day}));
    EXPECT_TRUE(QFile::exists(root("e") + "/DLVUKUNI/2025/" + day + "/VUKBK.ZIP"));
    // An empty list, not the marker: D has a history file, but the failed backup left no row in
    // it.
    EXPECT_EQ(historyOf(root("d")), QStringList{});
    EXPECT_EQ(historyOf(root("e")).size(), 1);

    // "Không" opens no history and writes nothing.
    QDir(root("c")).removeRecursively();
    // C holds the first run's files, so it is emptied and made anew; anything found in it later
    // would come from the refused run.
    QDir().mkpath(root("c"));
    QzMessageLog::instance().clear();
    QzMessageLog::instance().answers = {mrNo};
    FormCloseQueryBackup(*p.dm);
    EXPECT_EQ(messages(), QStringList{"Có sao lưu dữ liệu tự động không?"});
    EXPECT_FALSE(p.dm->bkcnn.isOpen());
    EXPECT_TRUE(filesIn(root("c")).isEmpty());
}

TEST_F(AutoBackupTest, TheCloseQueryAsksAndTellsOfAMissingTemplate)
{
    p.dm->settings.backupC = root("c");
    p.dm->settings.backupD.clear();
    p.dm->settings.backupE.clear();
    // Takes the history template out of the program folder, so C, which has no history yet, cannot
    // get one.
    QFile::remove(p.dir.bkhisDb());
    QzMessageLog::instance().answers = {mrYes};
    FormCloseQueryBackup(*p.dm);
    ASSERT_EQ(messages().size(), 2);
    // Entry 0 is the question itself, entry 1 the notice naming the missing file. C stays empty:
    // not even its backup folder is begun.
    EXPECT_EQ(messages()[1],
              "File " + p.dir.bkhisDb() + " không tồn tại\r vì vậy không thể sao lưu tự động được");
    EXPECT_TRUE(filesIn(root("c")).isEmpty());
}
