#include "admin/FullBackup.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

#include "admin/AdminError.h"
#include "admin/AdminLog.h"
#include "admin/StructureSync.h"
#include "controls/Qzutility.h"
#include "data/Leftovers.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Received.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"

namespace {

const QString kMainDb = QStringLiteral("VUK.FDB");
const QString kFbk = QStringLiteral("VUK.FBK");
const QString kArchive = QStringLiteral("VUKBK.ZIP");

QString uniqueTag()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
}

bool beginsAsBackup(const QString& fbk)
{
    QFile f(fbk);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(1);
    return head.size() == 1 && head[0] == '\0';
}

}  // namespace

QString FullBackup::othersAttachedText(int others)
{
    return QStringLiteral(
               "Còn %1 người đang sử dụng phần mềm kế toán\rBạn hãy yêu cầu những người khác thoát "
               "hết phần mềm kế toán để tiếp tục")
        .arg(others);
}

// The window is painted at most every tenth of a second: a repaint for each line of the service's
// verbose output cost more than the backup itself.
void FullBackup::pumpSometimes()
{
    if (!t_.pump) return;
    if (pumpClock_.isValid() && pumpClock_.elapsed() < 100) return;
    t_.pump();
    pumpClock_.start();
}

bool FullBackup::fail(const QString& why)
{
    if (error_.isEmpty()) error_ = why;
    log_.stepError(why);
    return false;
}

bool FullBackup::reopen()
{
    if (!t_.openMain) return true;
    try {
        return t_.openMain();
    } catch (const std::exception& e) {
        log_.connectError(QString::fromUtf8(e.what()));
        return false;
    }
}

bool FullBackup::backup(const QString& archiveFolder)
{
    error_.clear();
    const QString folder = AddBackslash(archiveFolder);
    if (t_.closeMain) t_.closeMain();
    bool ok = false;
    {
        QTemporaryDir tmp(t_.tempRoot + runName(QStringLiteral("vukbk-")) + QStringLiteral("XXXXXX"));
        if (!tmp.isValid()) {
            fail(QStringLiteral("Không tạo được thư mục tạm trong ") + t_.tempRoot);
        } else {
            const QString fbk = tmp.filePath(kFbk);
            try {
                fb::Services svc(t_.host, t_.user, t_.password);
                svc.backupToLocal(t_.folder + kMainDb, fbk,
                                  [this](const QString& line) {
                                      log_.progress(line);
                                      pumpSometimes();
                                  },
                                  {.noGarbageCollect = true, .ignoreLimbo = true});
                // The service's word alone is not enough: a file that does not begin as a backup
                // (the header record comes first) is never zipped as a good backup.
                if (!beginsAsBackup(fbk))
                    throw AdminError(QStringLiteral("File sao lưu %1 không đầy đủ: không nén được").arg(fbk));
                log_.progress(QStringLiteral("Đang thực hiện nén dữ liệu..."));
                archive::Zip::write(folder + kArchive, {{kFbk, fbk}}, [this](double) { pumpSometimes(); });
                ok = true;
            } catch (const fb::Error& e) {
                fail(e.message());
            } catch (const AdminError& e) {
                fail(e.message());
            } catch (const archive::Error& e) {
                fail(e.message());
            }
        }
    }
    if (!reopen() && ok) ok = fail(QStringLiteral("Không kết nối lại được cơ sở dữ liệu kế toán"));
    return ok;
}

int FullBackup::otherAttachments()
{
    fb::Connection c;
    c.setHost(t_.host);
    c.setUser(t_.user);
    c.setPassword(t_.password);
    c.setDatabase(t_.folder + kMainDb);
    c.open();
    const auto row = c.selectOne(
        QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                       "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"));
    return row ? static_cast<int>(row->value(0).toInt64()) : 0;
}

// Restored from a file from outside: the database's own code stays off while the job works in it.
void FullBackup::openRestored(fb::Connection& c, const QString& database)
{
    c.setHost(t_.host);
    c.setUser(t_.user);
    c.setPassword(t_.password);
    c.setDatabase(database);
    fb::setNoDatabaseTriggers(c);
    c.open();
}

// Opens the restored database and reads it through: it must be an accounting database, and every
// table must read to its end.
void FullBackup::checkRestored(const QString& database)
{
    log_.progress(QStringLiteral("Đang kiểm tra dữ liệu phục hồi..."));
    fb::Connection c;
    // A connect, transaction or DDL trigger (the program's databases have none) refuses the file
    // before it takes the working name.
    openRestored(c, database);
    if (!fb::databaseTriggers(c).isEmpty())
        throw AdminError(
            QStringLiteral("Dữ liệu phục hồi có trigger của cơ sở dữ liệu, không phải dữ liệu của chương "
                           "trình: không phục hồi từ file này"));
    for (const char* table : {"SYSVAR", "DMTK"})
        if (!c.objectExists(QString::fromLatin1(table)))
            throw AdminError(QStringLiteral("Dữ liệu phục hồi không có bảng ") + QString::fromLatin1(table));
    QStringList tables;
    {
        fb::Statement st(c, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                           "AND COALESCE(RDB$RELATION_TYPE, 0) = 0 ORDER BY 1"));
        st.execute();
        while (st.fetch()) tables << st.value(0).toString();
    }
    for (const QString& table : tables) {
        QString quoted = table;
        quoted.replace(u'"', QStringLiteral("\"\""));
        c.selectOne(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(quoted));
        pumpSometimes();
    }
    c.close();
}

// The backup came from outside, so none of its code is trusted: it is brought to the program's own,
// on the restored file, before that takes the working name.
void FullBackup::useProgramCode(const QString& database)
{
    log_.progress(QStringLiteral("Đang đưa mã lệnh của dữ liệu phục hồi về mã lệnh của chương trình..."));
    fb::Connection c;
    openRestored(c, database);
    const StructureSync::Result r =
        StructureSync::useProgramCode(c, t_.standard, [this](const QString&) { pumpSometimes(); });
    if (!r.errors.isEmpty())
        throw fb::Error(QStringLiteral("Không đưa được mã lệnh của dữ liệu phục hồi về mã lệnh của chương "
                                       "trình: không phục hồi từ file này\r") +
                        r.errors.first());
    replaced_ = r.replaced;
    dropped_ = r.dropped;
    if (const QString note = noteText(); !note.isEmpty()) log_.progress(note);
}

QString FullBackup::noteText() const
{
    QStringList parts;
    if (!replaced_.isEmpty())
        parts << QStringLiteral("đã thay bằng mã lệnh của chương trình: ") +
                     replaced_.join(QStringLiteral(", "));
    if (!dropped_.isEmpty())
        parts << QStringLiteral("đã xóa mã lệnh chương trình không có: ") +
                     dropped_.join(QStringLiteral(", "));
    if (parts.isEmpty()) return {};
    return QStringLiteral("Mã lệnh của dữ liệu phục hồi khác với chương trình, ") +
           parts.join(QStringLiteral("; "));
}

void FullBackup::dropDatabase(const QString& database)
{
    try {
        fb::Services(t_.host, t_.user, t_.password).dropDatabase(database);
    } catch (const fb::Error&) {
        // Nothing was created, or it cannot be opened: nothing to remove.
    }
}

// Embedded: the checked file takes the working file's name; the old one goes once the new one opens.
// At every moment VUK.FDB names the old or the new database: the old one gets a second name first
// (a hard link, or a copy where links are not to be had), then one rename puts the new one over it.
bool FullBackup::swapEmbedded(const QString& restored)
{
    const QString live = t_.folder + kMainDb;
    const QString aside = t_.folder + runName(QStringLiteral("VUK.FDB.CU-")) + uniqueTag();
    const QByteArray liveName = QFile::encodeName(live), asideName = QFile::encodeName(aside);
    // The engine makes its files group-writable whatever the umask: the books are the user's alone.
    QFile::setPermissions(restored, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (::link(liveName.constData(), asideName.constData()) != 0 && !QFile::copy(live, aside)) {
        QFile::remove(restored);
        return fail(QStringLiteral("Không đổi tên được file ") + live);
    }
    if (t_.step) t_.step(QStringLiteral("aside"));
    if (std::rename(QFile::encodeName(restored).constData(), liveName.constData()) != 0) {
        QFile::remove(aside);
        QFile::remove(restored);
        return fail(QStringLiteral("Không đổi tên được file ") + restored);
    }
    if (t_.step) t_.step(QStringLiteral("swapped"));
    if (reopen()) {
        QFile::remove(aside);
        return true;
    }
    // The restored database does not open as the working one: put the old one back.
    if (t_.closeMain) t_.closeMain();
    std::rename(asideName.constData(), liveName.constData());
    reopen();
    return fail(QStringLiteral("Không mở được cơ sở dữ liệu vừa phục hồi"));
}

// Server: the working database is backed up here first, then replaced from the backup; should that
// fail, it is restored from the copy taken a moment ago.
bool FullBackup::replaceOnServer(const QString& fbk, const QString& checkedDb, const QString& tempFolder)
{
    dropDatabase(checkedDb);
    const QString live = t_.folder + kMainDb;
    const QString saved = tempFolder + QStringLiteral("/VUK_CU.FBK");
    fb::Services svc(t_.host, t_.user, t_.password);
    const auto progress = [this](const QString& line) {
        log_.progress(line);
        pumpSometimes();
    };
    try {
        log_.progress(QStringLiteral("Đang sao lưu dữ liệu hiện thời..."));
        svc.backupToLocal(live, saved, progress, {.noGarbageCollect = true, .ignoreLimbo = true});
    } catch (const fb::Error& e) {
        reopen();
        return fail(e.message());
    }
    try {
        svc.restoreFromLocal(fbk, live, true, progress);
    } catch (const fb::Error& e) {
        const QString why = e.message();
        try {
            log_.progress(QStringLiteral("Đang đưa lại dữ liệu cũ..."));
            svc.restoreFromLocal(saved, live, true, progress);
        } catch (const fb::Error& again) {
            log_.stepError(again.message());
        }
        reopen();
        return fail(why);
    }
    // A backup made elsewhere (embedded, or on another server) holds no rights of this server's logins.
    if (t_.grantRights) {
        try {
            log_.progress(QStringLiteral("Đang cấp quyền cho người sử dụng trên máy chủ..."));
            t_.grantRights();
        } catch (const std::exception& e) {
            reopen();
            return fail(QStringLiteral("Đã phục hồi dữ liệu nhưng chưa cấp được quyền cho người sử dụng trên "
                                       "máy chủ: ") +
                        QString::fromUtf8(e.what()));
        }
    }
    if (!reopen()) return fail(QStringLiteral("Không mở được cơ sở dữ liệu vừa phục hồi"));
    return true;
}

bool FullBackup::restore(const QString& archiveFolder)
{
    error_.clear();
    replaced_.clear();
    dropped_.clear();
    const QString folder = AddBackslash(archiveFolder);
    if (t_.closeMain) t_.closeMain();
    const QString archivePath = FindFileCaseInsensitive(folder, kArchive);
    if (archivePath.isEmpty()) {
        reopen();
        return fail(QStringLiteral("Không có file ") + folder + kArchive);
    }
    QTemporaryDir tmp(t_.tempRoot + runName(QStringLiteral("vukph-")) + QStringLiteral("XXXXXX"));
    if (!tmp.isValid()) {
        reopen();
        return fail(QStringLiteral("Không tạo được thư mục tạm trong ") + t_.tempRoot);
    }
    QString fbk;
    try {
        log_.progress(QStringLiteral("Đang giải nén file dữ liệu.."));
        const QStringList files = archive::Zip::extract(archivePath, QStringLiteral("VUK.*"), tmp.path(),
                                                        [this](double) { pumpSometimes(); });
        for (const QString& f : files)
            if (QFileInfo(f).fileName().compare(kFbk, Qt::CaseInsensitive) == 0) fbk = f;
    } catch (const archive::Error& e) {
        reopen();
        return fail(e.message());
    }
    if (fbk.isEmpty()) {
        reopen();
        return fail(QStringLiteral("Không có file ") + tmp.filePath(kFbk));
    }

    // The restored database takes at least the backup's size beside the working one.
    if (t_.host.isEmpty())
        if (const QStorageInfo disk(t_.folder);
            disk.isValid() && disk.bytesAvailable() >= 0 && QFileInfo(fbk).size() > disk.bytesAvailable()) {
            reopen();
            return fail(archive::diskFullText(t_.folder, QFileInfo(fbk).size(), disk.bytesAvailable()));
        }
    const QString restored =
        t_.folder + runName(QStringLiteral("VUK_PH_")) + uniqueTag() + QStringLiteral(".FDB");
    // a restore that failed or was refused leaves nothing of it behind
    const auto undoRestore = [&](const QString& why) {
        if (t_.host.isEmpty())
            QFile::remove(restored);
        else
            dropDatabase(restored);
        reopen();
        return fail(why);
    };
    try {
        // Embedded, the engine holds the file for this process alone; on a server others may work in it.
        if (const int others = t_.host.isEmpty() ? 0 : otherAttachments(); others > 0) {
            reopen();
            return fail(othersAttachedText(others));
        }
        fb::Services svc(t_.host, t_.user, t_.password);
        svc.restoreFromLocal(fbk, restored, false, [this](const QString& line) {
            log_.progress(line);
            pumpSometimes();
        });
        checkRestored(restored);
        useProgramCode(restored);
        if (!t_.host.isEmpty()) {
            // what replaces the working database on the server is the checked one, not the received file
            const QString checked = tmp.filePath(QStringLiteral("VUK_PH.FBK"));
            svc.backupToLocal(restored, checked, {}, {.noGarbageCollect = true});
            fbk = checked;
        }
    } catch (const fb::Error& e) {
        return undoRestore(e.message());
    } catch (const AdminError& e) {
        return undoRestore(e.message());
    }
    return t_.host.isEmpty() ? swapEmbedded(restored) : replaceOnServer(fbk, restored, tmp.path());
}
