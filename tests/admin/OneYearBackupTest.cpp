/*
 * Exercises the backup of a single year into a ZIP that holds a small Firebird database, and the
 * restore of that year into the program's database. Books supplies a program with journal rows of
 * more than one year, and handMadeArchive() builds archives that a real backup would not produce.
 * Most checks compare text dumps: yearRows() for one year's rows, dumpDatabase() for the state
 * before and after a restore. A restore reads the archive from the same folder and under the same
 * name that the backup wrote, so tests run the backup or place an archive first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include "AdminFixture.h"
#include "admin/AdminHooks.h"
#include "admin/AdminLog.h"
#include "admin/Backup3Form.h"
#include "admin/OneYearBackup.h"
#include "controls/Qzutility.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "support/FileSizeLimit.h"

using namespace admintest;

namespace {

// The rows of one year of every table that has a NAM column, as sorted text.
QMap<QString, QStringList> yearRows(fb::Connection& c, int year)
{
    QMap<QString, QStringList> out;
    QStringList tables;
    {
        // Lists user tables with a NAM column: system tables, views and special relation types
        // such as temporary tables are left out. TRIM is needed because Firebird pads system names
        // with blanks. The block ends this statement before the tables themselves are read.
        fb::Statement st(
            c,
            "SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
            "AND R.RDB$VIEW_BLR IS NULL AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0 AND EXISTS (SELECT 1 FROM "
            "RDB$RELATION_FIELDS F WHERE F.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND F.RDB$FIELD_NAME = "
            "'NAM')");
        st.execute();
        while (st.fetch()) tables << st.value(0).toString();
    }
    for (const QString& t : tables) {
        // SELECT * makes the column order part of the text, so an extract compares equal only if
        // its tables keep the columns in the original order.
        fb::Statement st(c, "SELECT * FROM \"" + t + "\" WHERE NAM = :Y");
        st.setParam("Y", year);
        st.execute();
        QStringList rows;
        while (st.fetch()) {
            QStringList cells;
            for (int i = 0; i < static_cast<int>(st.columns().size()); ++i)
                cells << (st.value(i).isNull() ? QStringLiteral("<NULL>") : st.value(i).toString());
            rows << cells.join(u'|');
        }
        // The query has no ORDER BY, so sorting the text is what makes two databases comparable.
        rows.sort();
        // Tables without rows of the year are dropped, so the keys of the map are the tables that
        // an extract should contain.
        if (!rows.isEmpty()) out[t] = rows;
    }
    return out;
}

long long scalar(fb::Connection& c, const QString& sql)
{
    return c.selectOne(sql)->value(0).toInt64();
}

// A started program with two years of vouchers, and the job's target on it.
struct Books {
    Books()
    {
        fillJournal(p.dm->Cnn);
        p.dm->Cnn.execute("CREATE TABLE TMPGIU (NAM INTEGER, X INTEGER)");  // excluded by its prefix
        p.dm->Cnn.execute("INSERT INTO TMPGIU VALUES (2024, 1)");
        p.dm->Cnn.execute("CREATE TABLE NAMKHAC (NAM INTEGER, X INTEGER)");  // no row of 2024
        p.dm->Cnn.execute("INSERT INTO NAMKHAC VALUES (2025, 1)");
        target = fullBackupTarget(*p.dm);
        folder = p.dir.file("arc/");
        QDir().mkpath(folder);
    }
    fb::Connection& db() { return p.dm->Cnn; }
    Program p;
    FullBackupTarget target;
    QString folder;
};

// Writes a one-year archive by hand from the statements given.
void handMadeArchive(const QString& folder, int year, const QStringList& sql)
{
    // The database is built in a temporary folder that disappears when the function returns, so
    // only the ZIP stays behind.
    QTemporaryDir tmp;
    const QString fdb = tmp.filePath(OneYearBackup::extractName(year));
    {
        // The connection ends with this block, so that the database file is no longer in use when
        // it is packed.
        fb::Connection c;
        c.setUser("SYSDBA");
        c.createDatabase(fdb, 16384);
        for (const QString& s : sql) c.execute(s);
    }
    // The archive and the database inside it get the names that the job itself uses for the year,
    // so that a restore finds both.
    archive::Zip::write(folder + OneYearBackup::archiveName(year), {{OneYearBackup::extractName(year), fdb}});
}

}  // namespace

TEST(OneYearBackup, TheExtractHoldsExactlyTheYearsRows)
{
    Books b;
    ASSERT_TRUE(b.p.started.isEmpty()) << b.p.started.toStdString();
    // An older archive of that year is replaced.
    QFile old(b.folder + "VUK92024.ZIP");
    // The older file is not even a ZIP, so the backup must replace it without reading it.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("cũ");
    old.close();
    AdminLog log;
    OneYearBackup job(b.target, log);
    ASSERT_TRUE(job.backup(b.folder, 2024)) << log.lines().join("\n").toStdString();
    EXPECT_EQ(archive::Zip::verify(b.folder + "VUK92024.ZIP"), QStringList{"VUK92024.FDB"});
    QTemporaryDir x;
    archive::Zip::extract(b.folder + "VUK92024.ZIP", "*.FDB", x.path());
    fb::Connection extract;
    extract.setUser("SYSDBA");
    extract.setDatabase(x.filePath("VUK92024.FDB"));
    extract.open();
    const auto expected = yearRows(b.db(), 2024);
    QMap<QString, QStringList> wanted = expected;
    // TMPGIU has a row of 2024 but is left out of backups, so it has to be taken out of the
    // expectation too.
    wanted.remove("TMPGIU");
    EXPECT_EQ(yearRows(extract, 2024), wanted);
    // The map's keys come in ascending order, so this also fixes the order in which the job lists
    // its tables.
    EXPECT_EQ(QStringList(job.tables()), QStringList(wanted.keys()));
    // Guards against a comparison that would pass because both sides lack the journal.
    EXPECT_TRUE(wanted.contains("CTKT_D"));
    EXPECT_FALSE(extract.objectExists("NAMKHAC"));
    // Counts all user relations, views included, so the extract may hold nothing besides the
    // expected tables.
    EXPECT_EQ(scalar(extract, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
              wanted.size());
    EXPECT_EQ(log.lines().last(), "Đã thực hiện xong!");
    EXPECT_TRUE(log.lines().contains("Đang kết xuất dữ liệu bảng:CTKT_H..."));
    // Closed so that the same connection object can be pointed at the extract of 1990 below.
    extract.close();

    // A year without rows gives an extract without tables; nothing stays in the temporary folder.
    ASSERT_TRUE(OneYearBackup(b.target, log).backup(b.folder, 1990));
    archive::Zip::extract(b.folder + "VUK91990.ZIP", "*.FDB", x.path());
    extract.setDatabase(x.filePath("VUK91990.FDB"));
    extract.open();
    EXPECT_EQ(scalar(extract, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
              0);
    EXPECT_TRUE(filesIn(b.target.tempRoot).isEmpty());
}

TEST(OneYearBackup, AFailingTableWritesNoArchiveAndKeepsTheOlderOne)
{
    Books b;
    AdminLog first;
    ASSERT_TRUE(OneYearBackup(b.target, first).backup(b.folder, 2024));
    // The exact bytes are kept, because the failed backup must leave the older archive untouched
    // and not merely some valid archive.
    const QByteArray older = fileBytes(b.folder + "VUK92024.ZIP");
    // Its computed column reads a table the extract does not have: it cannot be created there.
    b.db().execute("CREATE TABLE BANGLOI (NAM INTEGER, N COMPUTED BY ((SELECT COUNT(*) FROM NAMKHAC)))");
    // The row of 2024 is what brings the table into the backup. NAMKHAC has no row of that year,
    // so the extract lacks the table that the computed column needs.
    b.db().execute("INSERT INTO BANGLOI (NAM) VALUES (2024)");
    AdminLog log;
    OneYearBackup job(b.target, log);
    EXPECT_FALSE(job.backup(b.folder, 2024));
    EXPECT_FALSE(job.errorText().isEmpty());
    EXPECT_EQ(fileBytes(b.folder + "VUK92024.ZIP"), older);
    // No half-written archive may stay beside the older one.
    EXPECT_EQ(filesIn(b.folder), QStringList{"VUK92024.ZIP"});
    EXPECT_TRUE(filesIn(b.target.tempRoot).isEmpty());
}

TEST(OneYearBackup, RestorePutsTheYearBackAndLeavesTheOthers)
{
    Books b;
    AdminLog log;
    ASSERT_TRUE(OneYearBackup(b.target, log).backup(b.folder, 2024));
    const auto before = dumpDatabase(b.db());
    const long long highest = scalar(b.db(), "SELECT MAX(STT_REC0) FROM CTKT_D WHERE NAM = 2024");
    // The year is damaged in three ways: lines removed, texts changed and a voucher added. A
    // restore therefore has to delete rows as well as insert them.
    b.db().execute("DELETE FROM CTKT_D WHERE NAM = 2024 AND TIEN < 0");
    b.db().execute("UPDATE CTKT_H SET DIEN_GIAI = 'sửa nhầm' WHERE NAM = 2024");
    b.db().execute("INSERT INTO CTKT_H (STT_REC, NAM, SO_CT) VALUES (5, 2024, 'PC9')");
    // The first pass repairs the damage; the second restores over a year that is already right and
    // must give the same result.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        AdminLog r;
        OneYearBackup job(b.target, r);
        ASSERT_TRUE(job.restore(b.folder, 2024)) << r.lines().join("\n").toStdString();
        // No other year uses the archived keys, so the rows must return under their original
        // numbers.
        EXPECT_EQ(job.keyShift(), 0);
        EXPECT_TRUE(b.db().isOpen());
        // the year came in beneath the journal's statistics: recomputed once the program reopened it
        b.p.dm->waitForStatistics();
        EXPECT_EQ(scalar(b.db(), "SELECT LINES FROM JOURNAL_STATS WHERE ID = 1"),
                  scalar(b.db(), "SELECT COUNT(*) FROM CTKT_D"));
        EXPECT_EQ(dumpDatabase(b.db()), before);
        // The generator must not lie below the highest restored key, or new lines could be given
        // numbers already in use.
        EXPECT_GE(scalar(b.db(), "SELECT GEN_ID(G_ID, 0) FROM RDB$DATABASE"), highest);
    }
}

TEST(OneYearBackup, ClashingKeysMoveAboveTheGeneratorWithTheirLines)
{
    Books b;
    AdminLog log;
    ASSERT_TRUE(OneYearBackup(b.target, log).backup(b.folder, 2024));
    // The same keys now belong to another year.
    for (const char* t : {"CTKT_H", "CTKT_D"})
        b.db().execute(QString("UPDATE %1 SET NAM = 2023 WHERE NAM = 2024").arg(t));
    const auto year2023 = yearRows(b.db(), 2023);
    // Taken while the archived keys belong to 2023; every restored voucher must be numbered above
    // it.
    const long long top = scalar(b.db(), "SELECT MAX(STT_REC0) FROM CTKT_D");
    AdminLog r;
    OneYearBackup job(b.target, r);
    ASSERT_TRUE(job.restore(b.folder, 2024)) << r.lines().join("\n").toStdString();
    EXPECT_GT(job.keyShift(), 0);
    // The rows that now own the keys must stay as they are; it is the incoming rows that move.
    EXPECT_EQ(yearRows(b.db(), 2023), year2023);
    EXPECT_GT(scalar(b.db(), "SELECT MIN(STT_REC) FROM CTKT_H WHERE NAM = 2024"), top);
    EXPECT_EQ(scalar(b.db(), "SELECT COUNT(*) FROM CTKT_H WHERE NAM = 2024"), 3);
    // Every line found its voucher again, two lines each.
    EXPECT_EQ(scalar(b.db(),
                     "SELECT COUNT(*) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
                     "WHERE D.NAM = 2024 AND H.NAM = 2024"),
              6);
    // New keys come from this generator, so it has to follow the moved rows upwards.
    EXPECT_GE(scalar(b.db(), "SELECT GEN_ID(G_ID, 0) FROM RDB$DATABASE"),
              scalar(b.db(), "SELECT MAX(STT_REC0) FROM CTKT_D"));
}

TEST(OneYearBackup, AFailedRestoreLeavesTheDatabaseAsItWas)
{
    Books b;
    const auto before = dumpDatabase(b.db());
    // Counted separately so that a failed restore that puts the rows back but leaves a constraint
    // dropped is noticed.
    const long long constraints = scalar(b.db(), "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS");
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"not a ZIP",
         [&] {
             QFile f(b.folder + "VUK92024.ZIP");
             f.open(QIODevice::WriteOnly);
             f.write("không phải ZIP");
         }},
        {"no extract inside",
         [&] {
             // The packed content is a database file, but its name does not end in .FDB, so the
             // archive counts as having no extract.
             archive::Zip::write(b.folder + "VUK92024.ZIP", {{"KHAC.TXT", b.p.dir.file("CHUAN.FDB")}});
         }},
        {"unknown table",
         [&] {
             handMadeArchive(b.folder, 2024,
                             {"CREATE TABLE KHONGCO (NAM INTEGER)", "INSERT INTO KHONGCO VALUES (2024)"});
         }},
        {"foreign key",
         [&] {
             // The extract has a line of voucher 1001 but no CTKT_H table that could supply that
             // voucher.
             handMadeArchive(
                 b.folder, 2024,
                 {"CREATE TABLE CTKT_D (NAM INTEGER, STT_REC BIGINT, STT_REC0 BIGINT, TK_NO VARCHAR(8))",
                  "INSERT INTO CTKT_D VALUES (2024, 1001, 77, '999')"});
         }},
        {"text too long",
         [&] {
             // SO_CT is 50 wide in the extract, so the long number is accepted there and becomes a
             // problem only on its way into the program's own table.
             handMadeArchive(b.folder, 2024,
                             {"CREATE TABLE CTKT_H (NAM INTEGER, STT_REC BIGINT, SO_CT VARCHAR(50))",
                              "INSERT INTO CTKT_H VALUES (2024, 88, 'PC-0000000000000000000001')"});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        AdminLog log;
        OneYearBackup job(b.target, log);
        EXPECT_FALSE(job.restore(b.folder, 2024));
        EXPECT_FALSE(job.errorText().isEmpty());
        // Even after a failure the program must have a working connection, which the dump on the
        // next line also needs.
        EXPECT_TRUE(b.db().isOpen());
        EXPECT_EQ(dumpDatabase(b.db()), before);
        EXPECT_EQ(scalar(b.db(), "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS"), constraints);
        EXPECT_TRUE(filesIn(b.target.tempRoot).isEmpty());
    }
    // A full disk while the extract is unpacked.
    AdminLog good;
    // A sound archive is written before the limit applies, so the failure can only come from the
    // restore.
    ASSERT_TRUE(OneYearBackup(b.target, good).backup(b.folder, 2024));
    {
        // Files may not grow beyond 65536 bytes while this object lives, which is too little for
        // the unpacked extract. The block ends before the checks, so the limit no longer applies
        // to them.
        vuk::test::FileSizeLimit full(64 * 1024);
        AdminLog log;
        EXPECT_FALSE(OneYearBackup(b.target, log).restore(b.folder, 2024));
    }
    EXPECT_EQ(dumpDatabase(b.db()), before);
    EXPECT_TRUE(filesIn(b.target.tempRoot).isEmpty());
}

// An extract whose rows are not all of the year, or whose line points at a voucher it does not hold
// (one of another year), is refused before anything changes, naming the table and the row: restored as
// it was, the line would show under the other year's voucher, and an extract of another year alone
// would empty the year.
TEST(OneYearBackup, AnExtractReachingIntoAnotherYearIsRefused)
{
    Books b;
    const auto before = dumpDatabase(b.db());
    // A voucher that really exists in the program's database under 2025. A foreign key on STT_REC
    // would therefore accept the line, and only a check within the extract itself can refuse it.
    const long long other = scalar(b.db(), "SELECT MIN(STT_REC) FROM CTKT_H WHERE NAM = 2025");
    const QString lines =
        "CREATE TABLE CTKT_D (NAM INTEGER, STT_REC BIGINT, STT_REC0 BIGINT, TIEN NUMERIC(18,2))";
    const QString headers = "CREATE TABLE CTKT_H (NAM INTEGER, STT_REC BIGINT, SO_CT VARCHAR(20))";
    // The first case starts with a correct voucher and line, so the message has to pick out row
    // 880003. The last has NULL as its year, which a plain SQL comparison with 2024 would not
    // report as different.
    const struct {
        const char* name;
        QStringList sql;
        QString expected;
    } cases[] = {
        {"line under another year's voucher",
         {headers, lines, "INSERT INTO CTKT_H VALUES (2024, 880001, 'PC1')",
          "INSERT INTO CTKT_D VALUES (2024, 880001, 880002, 5)",
          QString("INSERT INTO CTKT_D VALUES (2024, %1, 880003, 7)").arg(other)},
         QString(
             "File VUK92024.FDB không phục hồi được: dòng (STT_REC0 = 880003) của bảng CTKT_D trỏ tới bảng "
             "CTKT_H (STT_REC = %1) nhưng file không có dòng đó của năm 2024")
             .arg(other)},
        {"only another year",
         {headers, lines, "INSERT INTO CTKT_H VALUES (2025, 880001, 'PC1')",
          "INSERT INTO CTKT_D VALUES (2025, 880001, 880002, 5)"},
         "File VUK92024.FDB không phục hồi được: bảng CTKT_H có dòng của năm 2025 (STT_REC = 880001), không "
         "phải của năm 2024"},
        {"no year",
         {headers, "INSERT INTO CTKT_H VALUES (NULL, 880001, 'PC1')"},
         "File VUK92024.FDB không phục hồi được: bảng CTKT_H có dòng không có năm (STT_REC = 880001), không "
         "phải của năm 2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handMadeArchive(b.folder, 2024, c.sql);
        AdminLog log;
        OneYearBackup job(b.target, log);
        EXPECT_FALSE(job.restore(b.folder, 2024));
        // The whole text is compared, so the table, the key and the year named in it are all part
        // of the check.
        EXPECT_EQ(job.errorText(), c.expected);
        EXPECT_TRUE(b.db().isOpen());
        EXPECT_EQ(dumpDatabase(b.db()), before);
    }
}

TEST(OneYearBackup, ServerRestoreIsRefusedWhileOthersWork)
{
    VUK_REQUIRE_SERVER();
    auto server = serverProgram();
    Program& p = *server;
    ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
    fillJournal(p.dm->Cnn);
    FullBackupTarget t = fullBackupTarget(*p.dm);
    const QString folder = p.dir.file("arc/");
    QDir().mkpath(folder);
    AdminLog log;
    ASSERT_TRUE(OneYearBackup(t, log).backup(folder, 2024)) << log.lines().join("\n").toStdString();
    // Makes the database differ from the archive, so that a refused restore and a successful one
    // give different results.
    p.dm->Cnn.execute("DELETE FROM CTKT_D WHERE NAM = 2024");
    const auto changed = dumpDatabase(p.dm->Cnn);
    {
        // The second connection lives only in this block; the restore after it needs the database
        // to itself.
        fb::Connection other;
        other.setHost(vuk::test::serverHost());
        other.setUser("SYSDBA");
        other.setPassword(vuk::test::serverDbaPassword());
        other.setDatabase(p.dir.mainDb());
        other.open();
        OneYearBackup job(t, log);
        EXPECT_FALSE(job.restore(folder, 2024));
        EXPECT_EQ(job.errorText(), FullBackup::othersAttachedText(1));
        EXPECT_EQ(dumpDatabase(p.dm->Cnn), changed);
    }
    AdminLog r;
    ASSERT_TRUE(OneYearBackup(t, r).restore(folder, 2024)) << r.lines().join("\n").toStdString();
    // The six deleted lines of 2024 are back: three vouchers with two lines each.
    EXPECT_EQ(scalar(p.dm->Cnn, "SELECT COUNT(*) FROM CTKT_D WHERE NAM = 2024"), 6);
}

TEST(OneYearBackup, DialogsRunFromTheirButtons)
{
    Books b;
    TBackup3Form backup(*b.p.dm);
    EXPECT_EQ(backup.spnNam->value(), b.p.dm->M_Nam);
    backup.spnNam->setValue(2024);
    // Books creates only the folder above "Con/", so the backup has to create this one itself.
    backup.txtPath->setText(b.folder + "Con/");  // kept as typed: paths are case-sensitive
    QzMessageLog::instance().clear();
    backup.btChapNhanClick();
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Đã thực hiện xong"});
    EXPECT_TRUE(QFile::exists(b.folder + "Con/VUK92024.ZIP"));
    EXPECT_TRUE(backup.logText().contains("Đang thực hiện nén dữ liệu..."));

    TRestore3Form restore(*b.p.dm);
    EXPECT_EQ(restore.windowTitle(), "Phục hồi dữ liệu 1 năm");
    restore.spnNam->setValue(2023);
    // Given without the closing slash; the message expected below shows that the form adds it
    // before the file name.
    restore.txtPath->setText(b.folder + "Con");
    QzMessageLog::instance().clear();
    restore.btChapNhanClick();
    // No backup of 2023 was made, so the form must report the full path of the file it looked for
    // and not a success.
    EXPECT_EQ(QzMessageLog::instance().messages(),
              QStringList{"File " + b.folder + "Con/VUK92023.ZIP không có"});
    restore.spnNam->setValue(2024);
    QzMessageLog::instance().clear();
    restore.btChapNhanClick();
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Đã thực hiện xong"});
}
