// A restore cut off at any moment leaves a database under VUK.FDB; what the program restores or
// receives is the user's alone; a damaged extract or a full disk is told in words.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AdminFixture.h"
#include "admin/AdminHooks.h"
#include "admin/AdminLog.h"
#include "admin/FullBackup.h"
#include "admin/OneYearBackup.h"
#include "controls/Qzutility.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Connection.h"
#include "support/FileSizeLimit.h"

using namespace admintest;

namespace {

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// A data module started on a program folder whose DATA/ is what a crash left.
struct Restarted {
    explicit Restarted(const QString& data)
    {
        for (const QString& f : QDir(data).entryList(QDir::Files)) {
            QFile::remove(p.file("DATA/" + f));
            QFile::copy(data + "/" + f, p.file("DATA/" + f));
        }
        QzMessageLog::instance().clear();
        dm = std::make_unique<TVukDMDFORM>(p.path() + "/");
        ok = dm->DataModuleCreate();
        messages = QzMessageLog::instance().messages();
    }
    vuk::test::ProgramDir p;
    std::unique_ptr<TVukDMDFORM> dm;
    bool ok = false;
    QStringList messages;
};

}  // namespace

TEST(RestoreSafety, AKillAtAnyStepOfTheSwapLeavesADatabaseThatStarts)
{
    Program p;
    fillJournal(p.dm->Cnn);
    const QString folder = p.dir.file("bk/");
    QDir().mkpath(folder);
    ASSERT_TRUE(p.dm->Backup(folder, false)) << p.dm->adminError.toStdString();
    const auto backedUp = dumpDatabase(p.dm->Cnn);
    p.dm->Cnn.execute("DELETE FROM CTKT_D");
    const auto changed = dumpDatabase(p.dm->Cnn);

    // What the data folder holds at each step is what a kill there would leave.
    QTemporaryDir crash;
    QStringList steps;
    FullBackupTarget t = fullBackupTarget(*p.dm);
    t.step = [&](const QString& step) {
        steps << step;
        EXPECT_TRUE(QFile::exists(p.dir.mainDb())) << step.toStdString();
        const QString copy = crash.filePath(step);
        QDir().mkpath(copy);
        for (const QString& f : QDir(p.dir.file("DATA")).entryList(QDir::Files))
            QFile::copy(p.dir.file("DATA/" + f), copy + "/" + f);
    };
    AdminLog log;
    ASSERT_TRUE(FullBackup(t, log).restore(folder)) << log.lines().join("\n").toStdString();
    EXPECT_EQ(steps, (QStringList{"aside", "swapped"}));
    EXPECT_EQ(dumpDatabase(p.dm->Cnn), backedUp);
    EXPECT_EQ(filesIn(p.dir.file("DATA")), (QStringList{"BKHIS.FDB", "CHUAN.FDB", "NAM.FDB", "VUK.FDB"}));
    // The restored database is the user's alone, whatever the engine made it.
    EXPECT_EQ(modeOf(p.dir.mainDb()), 0600);

    for (const auto& [step, expected] :
         {std::pair{QString("aside"), changed}, std::pair{QString("swapped"), backedUp}}) {
        SCOPED_TRACE(step.toStdString());
        Restarted r(crash.filePath(step));
        ASSERT_TRUE(r.ok) << r.messages.join("\n").toStdString();
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join("\n").toStdString();
        EXPECT_EQ(dumpDatabase(r.dm->Cnn), expected);
    }
}

TEST(RestoreSafety, AMissingDatabaseIsPutBackFromTheCopySetAsideAtStart)
{
    // What a restore cut off between moving the old file aside and the new one in used to leave.
    vuk::test::ProgramDir d;
    ASSERT_TRUE(QFile::rename(d.mainDb(), d.mainDb() + ".CU-0A1B2C3D4E5F"));
    QzMessageLog::instance().clear();
    TVukDMDFORM dm(d.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
    ASSERT_EQ(QzMessageLog::instance().messages().size(), 1);
    EXPECT_TRUE(QzMessageLog::instance().messages()[0].contains("VUK.FDB.CU-0A1B2C3D4E5F"));
    EXPECT_TRUE(dm.Cnn.isOpen());
    EXPECT_EQ(filesIn(d.file("DATA")), (QStringList{"BKHIS.FDB", "CHUAN.FDB", "NAM.FDB", "VUK.FDB"}));
}

TEST(RestoreSafety, AReceivedStandardDatabaseIsTheUsersAlone)
{
    Program p;
    const QString out = p.dir.file("mau/");
    QDir().mkpath(out);
    ASSERT_TRUE(p.dm->BackupChuan(out)) << p.dm->adminError.toStdString();
    const QString chuan = p.dir.file("DATA/CHUAN.FDB");
    QFile::setPermissions(chuan, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::WriteGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(p.dm->RestoreChuan(out)) << p.dm->adminError.toStdString();
    EXPECT_EQ(modeOf(chuan), 0600);

    // Without a chart of accounts the text says so, not the engine.
    const QString empty = p.dir.file("rong/");
    QDir().mkpath(empty);
    QTemporaryDir work;
    {
        fb::Connection c;
        c.setUser("SYSDBA");
        c.createDatabase(work.filePath("CHUAN.FDB"));
    }
    archive::Zip::write(empty + "CHUANVUK.ZIP", {{"CHUAN.FDB", work.filePath("CHUAN.FDB")}});
    const QByteArray before = fileBytes(chuan);
    EXPECT_FALSE(p.dm->RestoreChuan(empty));
    EXPECT_EQ(p.dm->adminError, "File CHUAN.FDB nhận được không có hệ thống tài khoản mẫu");
    EXPECT_EQ(fileBytes(chuan), before);
}

TEST(RestoreSafety, ADamagedExtractOrAFullDiskIsToldInWords)
{
    Program p;
    fillJournal(p.dm->Cnn);
    const FullBackupTarget t = fullBackupTarget(*p.dm);
    const QString folder = p.dir.file("arc/");
    QDir().mkpath(folder);
    AdminLog log;
    ASSERT_TRUE(OneYearBackup(t, log).backup(folder, 2024));
    QTemporaryDir work;
    archive::Zip::extract(folder + "VUK92024.ZIP", "*.FDB", work.path());
    const QString good = work.filePath("VUK92024.FDB");
    const QByteArray bytes = fileBytes(good);
    const auto before = dumpDatabase(p.dm->Cnn);

    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"not a database", QByteArray("không phải cơ sở dữ liệu").repeated(500)},
        {"cut off", bytes.left(bytes.size() / 2)},
        {"pages overwritten", bytes.left(8 * 16384) + QByteArray(bytes.size() - 8 * 16384, '\x5a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString damaged = work.filePath("hong/VUK92024.FDB");
        QDir().mkpath(work.filePath("hong"));
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        archive::Zip::write(folder + "VUK92024.ZIP", {{"VUK92024.FDB", damaged}});
        AdminLog r;
        OneYearBackup job(t, r);
        EXPECT_FALSE(job.restore(folder, 2024));
        EXPECT_EQ(job.errorText(), OneYearBackup::damagedText(2024));
        EXPECT_TRUE(p.dm->Cnn.isOpen());
        EXPECT_EQ(dumpDatabase(p.dm->Cnn), before);
    }

    // A disk that runs full while the extract is unpacked.
    archive::Zip::write(folder + "VUK92024.ZIP", {{"VUK92024.FDB", good}});
    {
        vuk::test::FileSizeLimit full(64 * 1024);
        AdminLog r;
        OneYearBackup job(t, r);
        EXPECT_FALSE(job.restore(folder, 2024));
        EXPECT_TRUE(job.errorText().startsWith("Đĩa đầy: ")) << job.errorText().toStdString();
    }
    EXPECT_EQ(dumpDatabase(p.dm->Cnn), before);
}

// A restore killed between its steps, in a process of its own: the next start removes what it left
// (the unpacked backup, the restored file not yet in place, the copy set aside) and nothing else.
TEST(RestoreSafety, TheNextStartRemovesWhatAKilledRestoreLeft)
{
    vuk::test::ProgramDir dir;  // files only: the engine starts in the child first
    QDir().mkpath(dir.file("tmp"));
    QDir().mkpath(dir.file("bk"));
    const int ended = runInChild([&] {
        qputenv("TMPDIR", QFile::encodeName(dir.file("tmp")));
        TVukDMDFORM dm(dir.path() + "/");
        installAdminHooks(dm, nullptr, 0);
        if (!dm.DataModuleCreate()) ::_exit(4);
        fillJournal(dm.Cnn);
        if (!dm.Backup(dir.file("bk/"), false)) ::_exit(5);
        FullBackupTarget t = fullBackupTarget(dm);
        t.step = [](const QString& step) {
            if (step == "aside") ::raise(SIGKILL);
        };
        AdminLog log;
        FullBackup(t, log).restore(dir.file("bk/"));
    });
    ASSERT_EQ(ended, SIGKILL);
    ASSERT_NE(filesIn(dir.file("DATA")).filter("VUK_PH_").size(), 0)
        << filesIn(dir.file("DATA")).join(",").toStdString();
    ASSERT_NE(filesIn(dir.file("DATA")).filter("VUK.FDB.CU-").size(), 0);
    ASSERT_NE(filesIn(dir.file("tmp")).filter("vukph-").size(), 0);

    bool started = false;
    const QStringList said = startAgain(dir.path(), &started);
    EXPECT_TRUE(started) << said.join("\n").toStdString();
    EXPECT_EQ(filesIn(dir.file("DATA")), (QStringList{"BKHIS.FDB", "CHUAN.FDB", "NAM.FDB", "VUK.FDB"}));
    EXPECT_EQ(filesIn(dir.file("tmp")), QStringList());
    EXPECT_EQ(filesIn(dir.file("bk")), QStringList{"VUKBK.ZIP"});
}
