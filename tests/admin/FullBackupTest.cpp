#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include "AdminFixture.h"
#include "admin/AdminLog.h"
#include "admin/BackupForm.h"
#include "admin/FullBackup.h"
#include "controls/Qzutility.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Transaction.h"
#include "support/FileSizeLimit.h"

using namespace admintest;

namespace {

QStringList messages()
{
    return QzMessageLog::instance().messages();
}

// Changes rows of both years, so that a restore has something to undo.
void spoil(fb::Connection& c)
{
    c.execute("DELETE FROM CTKT_H WHERE NAM = 2024 AND SO_CT = 'PC1'");
    c.execute("UPDATE CTKT_D SET TIEN = 1 WHERE NAM = 2025");
    c.execute("INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (2025, 'X_MOI', 'mới')");
}

void roundTrip(Program& p, const QString& host, const QString& password)
{
    ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
    TVukDMDFORM& dm = *p.dm;
    fillJournal(dm.Cnn);
    const QString folder = p.dir.file("backup/nested");  // missing folders are the dialog's business
    QDir().mkpath(folder);
    dm.Cnn.close();
    const auto before = dumpDatabase(host, p.dir.mainDb(), password);
    dm.openMain();

    ASSERT_TRUE(dm.Backup(folder, true)) << dm.adminError.toStdString();
    EXPECT_TRUE(dm.Cnn.isOpen());
    EXPECT_EQ(filesIn(folder), QStringList{"VUKBK.ZIP"});
    EXPECT_EQ(archive::Zip::verify(folder + "/VUKBK.ZIP"), QStringList{"VUK.FBK"});
    EXPECT_TRUE(filesIn(dm.M_Tmp).isEmpty());

    spoil(dm.Cnn);
    ASSERT_TRUE(dm.Restore(folder + "/", false)) << dm.adminError.toStdString();
    EXPECT_TRUE(dm.Cnn.isOpen());
    // the program's own backup carries the program's own code: nothing was replaced
    EXPECT_EQ(dm.adminNote, QString());
    dm.Cnn.close();
    const auto after = dumpDatabase(host, p.dir.mainDb(), password);
    EXPECT_EQ(after.keys(), before.keys());
    for (const QString& t : before.keys()) {
        // SYSUSER mirrors the server's logins, which other tests on the same server change meanwhile.
        if (t == "SYSUSER" && !host.isEmpty()) continue;
        EXPECT_EQ(after.value(t), before.value(t)) << t.toStdString();
    }
    EXPECT_TRUE(filesIn(dm.M_Tmp).isEmpty());
    // Nothing of the job is left beside the working database.
    EXPECT_EQ(filesIn(p.dir.file("DATA")), (QStringList{"BKHIS.FDB", "CHUAN.FDB", "NAM.FDB", "VUK.FDB"}));
    // On a server, tests running at once may race to create the same login, which the data module
    // reports; only the embedded run is free of others.
    if (host.isEmpty()) EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

}  // namespace

TEST(FullBackup, RoundTripEmbeddedAndStockToolsReadTheArchive)
{
    Program p;
    roundTrip(p, QString(), QString());
    const QString zipPath = p.dir.file("backup/nested/VUKBK.ZIP");

    QProcess tool;
    tool.start("unzip", {"-t", zipPath});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardOutput().toStdString();
    tool.start("unzip", {"-Z1", zipPath});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), "VUK.FBK");

    // Stock gbak restores the backup to an equal database.
    QTemporaryDir out;
    tool.start("unzip", {"-q", zipPath, "-d", out.path()});
    ASSERT_TRUE(tool.waitForFinished(60000));
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start("gbak", {"-c", "-user", "SYSDBA", out.filePath("VUK.FBK"), out.filePath("GBAK.FDB")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAll().toStdString();
    EXPECT_EQ(dumpDatabase(QString(), out.filePath("GBAK.FDB"), QString()),
              dumpDatabase(QString(), p.dir.mainDb(), QString()));
}

TEST(FullBackup, RoundTripOnTheServer)
{
    VUK_REQUIRE_SERVER();
    auto server = serverProgram();
    Program& p = *server;
    EXPECT_FALSE(p.dm->localhost);
    roundTrip(p, vuk::test::serverHost(), vuk::test::serverDbaPassword());

    // While someone else works in the database, a restore is refused and nothing changes.
    p.dm->openMain();
    fb::Connection other;
    other.setHost(vuk::test::serverHost());
    other.setUser("SYSDBA");
    other.setPassword(vuk::test::serverDbaPassword());
    other.setDatabase(p.dir.mainDb());
    other.open();
    other.execute("INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (2030, 'X_KHAC', 'k')");
    EXPECT_FALSE(p.dm->Restore(p.dir.file("backup/nested"), false));
    EXPECT_EQ(p.dm->adminError, FullBackup::othersAttachedText(1));
    EXPECT_TRUE(p.dm->Cnn.isOpen());
    EXPECT_TRUE(p.dm->Cnn.selectOne("SELECT 1 FROM SYSVAR WHERE NAM = 2030"));
}

// Restores that must be refused: the working database stays as it was, byte for byte, and nothing
// is left anywhere. The engine runs with the main connection left closed, so nothing else touches
// the file while it is compared.
TEST(FullBackup, CorruptArchivesAreRefusedAndTheWorkingDatabaseIsUntouched)
{
    vuk::test::ProgramDir dir;
    QTemporaryDir work;
    const QString tempRoot = work.filePath("tmp/");
    QDir().mkpath(tempRoot);
    FullBackupTarget t;
    t.folder = dir.path() + "/DATA/";
    t.tempRoot = tempRoot;
    int reopened = 0;
    t.openMain = [&] {
        ++reopened;
        return true;
    };

    // A good backup to take bytes from.
    AdminLog log;
    QDir().mkpath(work.filePath("good"));
    ASSERT_TRUE(FullBackup(t, log).backup(work.filePath("good"))) << log.lines().join("\n").toStdString();
    const QByteArray good = fileBytes(work.filePath("good/VUKBK.ZIP"));
    const QByteArray fbk = [&] {
        QTemporaryDir x;
        archive::Zip::extract(work.filePath("good/VUKBK.ZIP"), "VUK.FBK", x.path());
        return fileBytes(x.filePath("VUK.FBK"));
    }();
    const auto rawZip = [](const QString& path, const char* name, const QByteArray& data) {
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        auto* copy = static_cast<char*>(malloc(data.size()));
        memcpy(copy, data.constData(), data.size());
        zip_file_add(z, name, zip_source_buffer(z, copy, data.size(), 1), 0);
        zip_close(z);
    };
    QByteArray flipped = good;
    flipped[good.size() / 3] = static_cast<char>(flipped[good.size() / 3] ^ 0x5A);
    QByteArray junkFbk = fbk;
    for (int i = 200; i < junkFbk.size() && i < 4000; ++i) junkFbk[i] = 'x';

    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"flipped byte",
         [&](const QString& f) {
             QFile x(f);
             x.open(QIODevice::WriteOnly);
             x.write(flipped);
         }},
        {"truncated",
         [&](const QString& f) {
             QFile x(f);
             x.open(QIODevice::WriteOnly);
             x.write(good.left(good.size() / 2));
         }},
        {"text file",
         [&](const QString& f) {
             QFile x(f);
             x.open(QIODevice::WriteOnly);
             x.write("không phải ZIP\n");
         }},
        {"no VUK.FBK", [&](const QString& f) { rawZip(f, "KHAC.FBK", fbk); }},
        {"../VUK.FBK", [&](const QString& f) { rawZip(f, "../VUK.FBK", fbk); }},
        {"folder/VUK.FBK", [&](const QString& f) { rawZip(f, "DATA/VUK.FBK", fbk); }},
        {"backup refused", [&](const QString& f) { rawZip(f, "VUK.FBK", junkFbk); }},
    };
    const QByteArray live = fileBytes(dir.mainDb());
    const QStringList dataFiles = filesIn(dir.file("DATA"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = work.filePath(QString("case/"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        c.make(folder + "VUKBK.ZIP");
        AdminLog caseLog;
        FullBackup job(t, caseLog);
        reopened = 0;
        EXPECT_FALSE(job.restore(folder));
        EXPECT_FALSE(job.errorText().isEmpty());
        EXPECT_TRUE(caseLog.lines().last().startsWith("Lỗi: ")) << caseLog.lines().join("\n").toStdString();
        EXPECT_EQ(reopened, 1);
        EXPECT_EQ(fileBytes(dir.mainDb()), live);
        EXPECT_EQ(filesIn(dir.file("DATA")), dataFiles);
        EXPECT_TRUE(filesIn(tempRoot).isEmpty());
        EXPECT_EQ(filesIn(folder), QStringList{"VUKBK.ZIP"});
    }
}

TEST(FullBackup, RefusedRestoreFromTheDialogShowsOneMessageAndKeepsTheConnection)
{
    Program p;
    ASSERT_TRUE(p.started.isEmpty());
    const QString folder = p.dir.file("arc");
    QDir().mkpath(folder);
    {
        QFile f(folder + "/vukbk.zip");  // the name's case does not matter
        f.open(QIODevice::WriteOnly);
        f.write("hỏng");
    }
    TBackupForm form(*p.dm);
    form.BRType = 2;
    QzMessageLog::instance().clear();
    QzMessageLog::instance().answers.push_back(mrYes);  // replace the books
    form.txtPath->setText("  " + folder + "  ");
    form.btChapNhanClick();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].startsWith("Có lỗi trong việc phục hồi dữ liệu\rFile nén "))
        << messages()[1].toStdString();
    EXPECT_TRUE(p.dm->Cnn.isOpen());

    // A folder without the archive: named in the message, with its final separator.
    QzMessageLog::instance().clear();
    form.txtPath->setText(p.dir.file("DATA"));
    form.btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"File " + p.dir.file("DATA/") + "VUKBK.zip không có"});
    QzMessageLog::instance().clear();
    EXPECT_FALSE(p.dm->Restore(p.dir.file("DATA"), false));
    EXPECT_EQ(messages(), QStringList{"Không có file " + p.dir.file("DATA/") + "VUKBK.ZIP"});
    EXPECT_TRUE(p.dm->Cnn.isOpen());
}

// The file-size limit holds for the whole process, and the embedded engine maps files of its own
// that it must be able to grow, so the full disk is met through a server: everything this machine
// writes (the backup arriving, the archive, the unpacked backup) hits the limit.
TEST(FullBackup, AFullDiskFailsTheJobAndKeepsTheOlderArchiveAndTheDatabase)
{
    VUK_REQUIRE_SERVER();
    auto server = serverProgram();
    Program& p = *server;
    ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
    const QString host = vuk::test::serverHost(), pw = vuk::test::serverDbaPassword();
    TVukDMDFORM& dm = *p.dm;
    const QString folder = p.dir.file("bk");
    QDir().mkpath(folder);
    ASSERT_TRUE(dm.Backup(folder, false)) << dm.adminError.toStdString();
    const QByteArray older = fileBytes(folder + "/VUKBK.ZIP");
    fillJournal(dm.Cnn);
    dm.Cnn.close();
    auto before = dumpDatabase(host, p.dir.mainDb(), pw);
    dm.openMain();

    const qint64 limit = older.size() / 2;
    {
        vuk::test::FileSizeLimit full(limit);
        EXPECT_FALSE(dm.Backup(folder, false));
    }
    EXPECT_FALSE(dm.adminError.isEmpty());
    EXPECT_EQ(fileBytes(folder + "/VUKBK.ZIP"), older);
    EXPECT_EQ(filesIn(folder), QStringList{"VUKBK.ZIP"});
    EXPECT_TRUE(filesIn(dm.M_Tmp).isEmpty());
    EXPECT_TRUE(dm.Cnn.isOpen());

    // The restored copy cannot be written either: the working database stays.
    {
        vuk::test::FileSizeLimit full(limit);
        EXPECT_FALSE(dm.Restore(folder, false));
    }
    EXPECT_FALSE(dm.adminError.isEmpty());
    EXPECT_TRUE(dm.Cnn.isOpen());
    dm.Cnn.close();
    auto after = dumpDatabase(host, p.dir.mainDb(), pw);
    after.remove("SYSUSER");  // mirrors the server's logins, which other tests change meanwhile
    before.remove("SYSUSER");
    EXPECT_EQ(after, before);
    EXPECT_EQ(filesIn(p.dir.file("DATA")), (QStringList{"BKHIS.FDB", "CHUAN.FDB", "NAM.FDB", "VUK.FDB"}));
}

// A backup made by an embedded installation holds no rights for the server's role and logins: the
// restore gives them back, so the user who restored goes on saving vouchers in the same session.
TEST(FullBackup, AnEmbeddedBackupRestoredOnTheServerKeepsTheSessionWorking)
{
    VUK_REQUIRE_SERVER();
    Program embedded;
    fillJournal(embedded.dm->Cnn);
    const QString folder = embedded.dir.file("bk/");
    QDir().mkpath(folder);
    ASSERT_TRUE(embedded.dm->Backup(folder, false)) << embedded.dm->adminError.toStdString();

    auto server = serverProgram();
    TVukDMDFORM& dm = *server->dm;
    ASSERT_TRUE(server->started.isEmpty()) << server->started.toStdString();
    dm.Cnn.close();
    dm.setServerUser("ADMIN", false);
    dm.openMain();
    ASSERT_EQ(dm.Cnn.user(), "UD_ADMIN");

    QzMessageLog::instance().clear();
    ASSERT_TRUE(dm.Restore(folder, false)) << dm.adminError.toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    ASSERT_TRUE(dm.Cnn.isOpen());
    EXPECT_EQ(dm.Cnn.user(), "UD_ADMIN");

    // A voucher saved through the user's login and role, header and line in one transaction.
    fb::Transaction tr(dm.Cnn);
    tr.start();
    dm.Cnn.execute(
        "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT) VALUES (88001, 2025, 'PT88', '2025-05-02')", {},
        &tr);
    dm.Cnn.execute("INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TIEN) VALUES (2025, 88001, 88002, 12.5)", {},
                   &tr);
    tr.commit();
    EXPECT_TRUE(dm.Cnn.selectOne("SELECT 1 FROM CTKT_D WHERE STT_REC = 88001"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}
