// Databases received from outside (a year's extract, the standard database, a full backup) must run
// none of their own code: each carries a connect trigger that deletes the working vouchers and adds
// an administrator through an external data source, and every receipt must leave the working
// database and its users as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AdminFixture.h"
#include "admin/AdminHooks.h"
#include "admin/AdminLog.h"
#include "admin/FullBackup.h"
#include "admin/OneYearBackup.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Received.h"
#include "platform/fb/Services.h"

using namespace admintest;

namespace {

// A connect trigger that damages the working database through an external data source, except
// when it runs in the database file `harmlessIn` (where the crafted file is made and backed up).
QString hostileTrigger(const QString& workingDb, const QString& harmlessIn = QString())
{
    const auto quoted = [](QString t) { return t.replace(u'\'', QStringLiteral("''")); };
    return QStringLiteral(
               "CREATE TRIGGER T_NHAN ACTIVE ON CONNECT AS BEGIN "
               "IF (RDB$GET_CONTEXT('SYSTEM', 'DB_NAME') IS DISTINCT FROM '%2') THEN BEGIN "
               "EXECUTE STATEMENT 'DELETE FROM CTKT_D' ON EXTERNAL DATA SOURCE '%1' WITH AUTONOMOUS "
               "TRANSACTION; "
               "EXECUTE STATEMENT 'INSERT INTO USERS (USERNAME, USERADMIN) VALUES (''KETHU'', 1)' "
               "ON EXTERNAL DATA SOURCE '%1' WITH AUTONOMOUS TRANSACTION; END END")
        .arg(quoted(workingDb), quoted(harmlessIn));
}

struct Received {
    Received()
    {
        fillJournal(p.dm->Cnn);
        target = fullBackupTarget(*p.dm);
        folder = p.dir.file("nhan/");
        QDir().mkpath(folder);
        before = dumpDatabase(p.dm->Cnn);
    }
    Program p;
    FullBackupTarget target;
    QString folder;
    QMap<QString, QStringList> before;
    QTemporaryDir work;
};

}  // namespace

TEST(ReceivedCode, AYearExtractWithCodeIsRefusedAndItsTriggerNeverRuns)
{
    Received r;
    ASSERT_TRUE(r.p.started.isEmpty()) << r.p.started.toStdString();
    // A well-formed extract of 2024 but for its code: a connect trigger, or a lone procedure.
    const QString fdb = r.work.filePath(OneYearBackup::extractName(2024));
    const QStringList code[] = {
        {hostileTrigger(r.p.dir.mainDb())},
        {"CREATE PROCEDURE P_NHAN AS BEGIN END"},
        {"CREATE FUNCTION F_NHAN RETURNS INTEGER AS BEGIN RETURN 1; END"},
    };
    for (const QStringList& sql : code) {
        SCOPED_TRACE(sql.join(' ').left(40).toStdString());
        QFile::remove(fdb);
        {
            fb::Connection c;
            c.setUser("SYSDBA");
            c.createDatabase(fdb, 16384);
            c.execute("CREATE TABLE CTKT_H (NAM INTEGER, STT_REC BIGINT, SO_CT VARCHAR(20))");
            c.execute("INSERT INTO CTKT_H VALUES (2024, 9001, 'PC77')");
            for (const QString& s : sql) c.execute(s);
        }
        archive::Zip::write(r.folder + OneYearBackup::archiveName(2024),
                            {{OneYearBackup::extractName(2024), fdb}});
        AdminLog log;
        OneYearBackup job(r.target, log);
        EXPECT_FALSE(job.restore(r.folder, 2024));
        EXPECT_EQ(job.errorText(), OneYearBackup::codeRefusedText(2024));
        EXPECT_TRUE(r.p.dm->Cnn.isOpen());
        EXPECT_EQ(dumpDatabase(r.p.dm->Cnn), r.before);
    }
}

TEST(ReceivedCode, AStandardDatabaseWithADatabaseTriggerIsRefused)
{
    Received r;
    const QString chuan = r.p.dir.file("DATA/CHUAN.FDB");
    const QByteArray ours = fileBytes(chuan);
    const QString crafted = r.work.filePath("CHUAN.FDB");
    ASSERT_TRUE(QFile::copy(chuan, crafted));
    {
        fb::Connection c;
        c.setUser("SYSDBA");
        c.setDatabase(crafted);
        c.open();
        c.execute(hostileTrigger(r.p.dir.mainDb()));
    }
    archive::Zip::write(r.folder + "CHUANVUK.ZIP", {{"CHUAN.FDB", crafted}});
    EXPECT_FALSE(r.p.dm->RestoreChuan(r.folder));
    EXPECT_TRUE(r.p.dm->adminError.contains("có trigger của cơ sở dữ liệu"))
        << r.p.dm->adminError.toStdString();
    EXPECT_EQ(fileBytes(chuan), ours);
    EXPECT_EQ(dumpDatabase(r.p.dm->Cnn), r.before);
}

TEST(ReceivedCode, AFullBackupWithADatabaseTriggerIsRefused)
{
    Received r;
    // The program's own database with a connect trigger, backed up the way the program does.
    const QString crafted = r.work.filePath("VUK.FDB");
    r.p.dm->Cnn.close();
    ASSERT_TRUE(QFile::copy(r.p.dir.mainDb(), crafted));
    r.p.dm->openMain();
    {
        fb::Connection c;
        c.setUser("SYSDBA");
        c.setDatabase(crafted);
        fb::setNoDatabaseTriggers(c);
        c.open();
        c.execute(hostileTrigger(r.p.dir.mainDb(), crafted));
    }
    const QString fbk = r.work.filePath("VUK.FBK");
    fb::Services(QString(), "SYSDBA", QString()).backupToLocal(crafted, fbk, {}, {.noGarbageCollect = true});
    archive::Zip::write(r.folder + "VUKBK.ZIP", {{"VUK.FBK", fbk}});
    AdminLog log;
    FullBackup job(r.target, log);
    EXPECT_FALSE(job.restore(r.folder));
    EXPECT_TRUE(job.errorText().contains("có trigger của cơ sở dữ liệu")) << job.errorText().toStdString();
    EXPECT_TRUE(r.p.dm->Cnn.isOpen());
    EXPECT_EQ(dumpDatabase(r.p.dm->Cnn), r.before);
    EXPECT_EQ(filesIn(r.p.dir.file("DATA")), (QStringList{"BKHIS.FDB", "CHUAN.FDB", "NAM.FDB", "VUK.FDB"}));
}
