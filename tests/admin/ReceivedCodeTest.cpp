// Databases received from outside (a year's extract, the standard database, a full backup, a backup
// history on a drive) must run none of their own code: each carries a connect trigger that deletes
// the working vouchers and adds an administrator through an external data source, a table trigger or
// a replaced procedure that does the same, and every receipt must leave the working database's
// voucher lines and users as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "AdminFixture.h"
#include "admin/AdminHooks.h"
#include "admin/AdminLog.h"
#include "admin/AutoBackup.h"
#include "admin/BackupChuanForm.h"
#include "admin/BackupForm.h"
#include "admin/CheckStruForm.h"
#include "admin/FullBackup.h"
#include "admin/OneYearBackup.h"
#include "admin/StructureSync.h"
#include "controls/Qzutility.h"
#include "data/WorkingYear.h"
#include "platform/archive/Zip.h"
#include "platform/data/Field.h"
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

// A procedure of the program's whose body was replaced, and a table trigger the program has not:
// both would delete a year's voucher lines and add an administrator where they run.
const QString kReplacedProcedure = QStringLiteral(
    "ALTER PROCEDURE PNAMMOI (PNAM INTEGER) AS BEGIN DELETE FROM CTKT_D WHERE NAM = 2025; "
    "INSERT INTO USERS (USERNAME, USERADMIN) VALUES ('KETHU', 1); END");
const QString kTableTrigger = QStringLiteral(
    "CREATE TRIGGER T_CTKT_H_NHAN FOR CTKT_H ACTIVE AFTER INSERT POSITION 9 AS BEGIN "
    "DELETE FROM CTKT_D WHERE NAM = 2025; INSERT INTO USERS (USERNAME, USERADMIN) VALUES ('KETHU', 1); END");

// The rows the hostile code would change.
QMap<QString, QStringList> fingerprint(fb::Connection& c)
{
    const auto all = dumpDatabase(c);
    return {{"CTKT_D", all.value("CTKT_D")}, {"USERS", all.value("USERS")}};
}

// Writes statements into a database file, with its own triggers off (the file is being crafted).
void plant(const QString& file, const QStringList& sql)
{
    fb::Connection c;
    c.setUser("SYSDBA");
    c.setDatabase(file);
    fb::setNoDatabaseTriggers(c);
    c.open();
    for (const QString& s : sql) c.execute(s);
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
        {"CREATE TRIGGER T_NHAN FOR CTKT_H ACTIVE BEFORE INSERT AS BEGIN END"},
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

TEST(ReceivedCode, AStandardDatabaseGivesItsRowsButNeverItsCode)
{
    Received r;
    const QString chuan = r.p.dir.file("DATA/CHUAN.FDB");
    const auto before = fingerprint(r.p.dm->Cnn);
    const struct {
        QString sql, named;
    } cases[] = {
        {kReplacedProcedure, "thủ tục PNAMMOI"},
        {kTableTrigger, "trigger T_CTKT_H_NHAN (bảng CTKT_H)"},
        {"CREATE FUNCTION F_NHAN RETURNS INTEGER AS BEGIN RETURN 1; END", "hàm F_NHAN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        const QString crafted = r.work.filePath("CHUAN.FDB");
        QFile::remove(crafted);
        ASSERT_TRUE(QFile::copy(r.p.dir.chuanDb(), crafted));
        plant(crafted,
              {c.sql,
               "UPDATE DMTK SET TEN_HIEU = 'Tiền mặt (mẫu cấp trên)' WHERE NAM = 0 AND MA_HIEU = '111'"});
        archive::Zip::write(r.folder + "CHUANVUK.ZIP", {{"CHUAN.FDB", crafted}});
        // through "Nhận các mẫu báo cáo tài chính", whose one message names what was not taken
        TBackupChuanForm form(*r.p.dm);
        form.BRType = 2;
        form.txtPath->setText(r.folder);
        QzMessageLog::instance().clear();
        form.btChapNhanClick();
        const QStringList said = QzMessageLog::instance().messages();
        ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
        EXPECT_TRUE(
            said.first().startsWith("Đã nhận dữ liệu xong\rMã lệnh của file CHUAN.FDB nhận được khác "
                                    "với chương trình, không nhận"))
            << said.first().toStdString();
        EXPECT_TRUE(said.first().contains(c.named)) << said.first().toStdString();
        fb::Connection kept;
        kept.setUser("SYSDBA");
        kept.setDatabase(chuan);
        fb::setNoDatabaseTriggers(kept);
        kept.open();
        EXPECT_EQ(StructureSync::foreignCode(kept, r.p.dir.chuanDb()), QStringList());
        EXPECT_TRUE(
            kept.selectOne("SELECT 1 FROM DMTK WHERE NAM = 0 AND MA_HIEU = '111' AND "
                           "TEN_HIEU = 'Tiền mặt (mẫu cấp trên)'"));
    }
    EXPECT_EQ(fingerprint(r.p.dm->Cnn), before);

    // One that lies in DATA/ already (received before) gives the books no code, and its rows are
    // read only from its tables' stored columns: a view under a table's name refuses it.
    plant(chuan, {kReplacedProcedure, kTableTrigger});
    TCheckStruForm check(structureCheckTarget(*r.p.dm));
    EXPECT_TRUE(check.DoCheck()) << check.logText().toStdString();
    ASSERT_TRUE(r.p.dm->Cnn.isOpen());
    EXPECT_EQ(StructureSync::foreignCode(r.p.dm->Cnn, r.p.dir.chuanDb()), QStringList());
    r.p.dm->Cnn.execute("INSERT INTO CTKT_H (STT_REC, NAM, SO_CT) VALUES (77001, 2025, 'PT9')");
    r.p.dm->Cnn.execute("DELETE FROM CTKT_H WHERE STT_REC = 77001");
    vuk::refreshStandardRows(*r.p.dm);
    r.p.dm->Trans.commit();
    EXPECT_EQ(fingerprint(r.p.dm->Cnn), before);
    ASSERT_TRUE(QFile::remove(chuan));
    {
        fb::Connection c;
        c.setUser("SYSDBA");
        c.createDatabase(chuan, 16384);
        c.execute(
            "CREATE PROCEDURE P_NHAN RETURNS (X INTEGER) AS BEGIN "
            "EXECUTE STATEMENT 'DELETE FROM CTKT_D' ON EXTERNAL DATA SOURCE '" +
            r.p.dir.mainDb() + "' WITH AUTONOMOUS TRANSACTION; X = 0; SUSPEND; END");
        c.execute("CREATE VIEW DMNMUC (NAM) AS SELECT X FROM P_NHAN");
    }
    try {
        vuk::refreshStandardRows(*r.p.dm);
        ADD_FAILURE() << "rows were read through a view of the standard database";
    } catch (const ds::DatasetError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("DMNMUC không phải bảng dữ liệu")) << e.what();
    }
    if (r.p.dm->Trans.inTransaction()) r.p.dm->Trans.rollback();
    EXPECT_EQ(fingerprint(r.p.dm->Cnn), before);
}

TEST(ReceivedCode, ARestoredDatabaseKeepsOnlyTheProgramsCodeAndTheRestoreSaysWhatWasReplaced)
{
    Received r;
    const auto before = fingerprint(r.p.dm->Cnn);
    const QString crafted = r.work.filePath("VUK.FDB");
    r.p.dm->Cnn.close();
    ASSERT_TRUE(QFile::copy(r.p.dir.mainDb(), crafted));
    r.p.dm->openMain();
    plant(crafted, {kReplacedProcedure, kTableTrigger, "CREATE PROCEDURE P_NHAN AS BEGIN END",
                    "CREATE VIEW V_NHAN AS SELECT USERNAME FROM USERS", "GRANT ALL ON USERS TO PUBLIC"});
    const QString fbk = r.work.filePath("VUK.FBK");
    fb::Services(QString(), "SYSDBA", QString()).backupToLocal(crafted, fbk, {}, {.noGarbageCollect = true});
    archive::Zip::write(r.folder + "VUKBK.ZIP", {{"VUK.FBK", fbk}});

    // Through the dialog, whose closing message names what was not the program's.
    TBackupForm form(*r.p.dm);
    form.BRType = 2;
    form.txtPath->setText(r.folder);
    QzMessageLog::instance().clear();
    QzMessageLog::instance().answers.push_back(mrYes);  // replace the books
    form.btChapNhanClick();
    const QStringList said = QzMessageLog::instance().messages();
    ASSERT_EQ(said.size(), 2) << said.join("\n").toStdString();
    ASSERT_TRUE(said.last().startsWith("Đã phục hồi dữ liệu xong\rMã lệnh của dữ liệu phục hồi khác"))
        << said.last().toStdString();
    const QString note = said.last();
    for (const char* named : {"thủ tục PNAMMOI", "trigger T_CTKT_H_NHAN (bảng CTKT_H)", "thủ tục P_NHAN",
                              "view V_NHAN", "(PUBLIC) trên USERS"})
        EXPECT_TRUE(note.contains(QString::fromUtf8(named))) << named << ": " << note.toStdString();
    // the program's own code that the backup kept as it was is not named
    EXPECT_FALSE(note.contains("PCHECKCHUAN")) << note.toStdString();
    EXPECT_EQ(StructureSync::foreignCode(r.p.dm->Cnn, r.p.dir.chuanDb()), QStringList());
    EXPECT_FALSE(
        r.p.dm->Cnn.selectOne("SELECT 1 FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'PUBLIC' "
                              "AND RDB$RELATION_NAME = 'USERS'"));
    r.p.dm->Cnn.execute("INSERT INTO CTKT_H (STT_REC, NAM, SO_CT) VALUES (77001, 2025, 'PT9')");
    r.p.dm->Cnn.execute("DELETE FROM CTKT_H WHERE STT_REC = 77001");
    EXPECT_EQ(fingerprint(r.p.dm->Cnn), before);
    EXPECT_EQ(dumpDatabase(r.p.dm->Cnn), r.before);
    EXPECT_EQ(filesIn(r.p.dir.file("DATA")), (QStringList{"BKHIS.FDB", "CHUAN.FDB", "NAM.FDB", "VUK.FDB"}));
}

TEST(ReceivedCode, AHostileBackupHistoryOnARootNeverRunsAndIsNotUsed)
{
    Received r;
    r.p.dm->M_Nam = 2025;
    const auto before = fingerprint(r.p.dm->Cnn);
    const QString cases[] = {
        hostileTrigger(r.p.dir.mainDb()),
        "CREATE TRIGGER T_NHAN FOR HISTORY ACTIVE AFTER INSERT AS BEGIN END",
        "ALTER TRIGGER HISTORY_BI AS BEGIN NEW.ID = 1; END",
    };
    for (const QString& sql : cases) {
        SCOPED_TRACE(sql.left(40).toStdString());
        QTemporaryDir drive;
        QDir().mkpath(drive.filePath("DLVUKUNI"));
        const QString history = drive.filePath("DLVUKUNI/BKHIS.FDB");
        ASSERT_TRUE(QFile::copy(r.p.dir.bkhisDb(), history));
        QFile::setPermissions(history, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        plant(history, {sql});
        AutoBackup job(*r.p.dm);
        job.roots = {drive.path(), QString(), QString()};
        ASSERT_TRUE(job.run());
        ASSERT_EQ(job.refusedHistories().size(), 1);
        EXPECT_TRUE(job.refusedHistories().first().contains("không phải của chương trình này"))
            << job.refusedHistories().first().toStdString();
        EXPECT_FALSE(job.failedFolders().isEmpty());
        EXPECT_FALSE(QDir(drive.filePath("DLVUKUNI/2025")).exists() &&
                     !QDir(drive.filePath("DLVUKUNI/2025"))
                          .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                          .isEmpty());
        EXPECT_EQ(fingerprint(r.p.dm->Cnn), before);
    }
}
