// The data module's backup and restore entry points: the full backup runs in the administration
// window (runBackupForm); the standard database is packed and unpacked here.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "controls/Qzutility.h"
#include "data/Leftovers.h"
#include "data/StartupChecks.h"
#include "data/VukDMDFORM.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Received.h"

namespace {

// Shared by BackupChuan, which writes the archive, and RestoreChuan, which looks it up without
// regard to case, so the two cannot drift apart.
const QString kChuanArchive = QStringLiteral("CHUANVUK.ZIP");

}  // namespace

// Lists at most ten names and counts the rest: 13 entries give ten names and "3" others, while ten
// or fewer are shown whole. The file name and the list go into one arg() call, so a "%2" inside a
// file name is not taken for a placeholder.
QString foreignCodeText(const QString& file, const QStringList& code)
{
    constexpr int kShown = 10;
    QString list = code.mid(0, kShown).join(QStringLiteral(", "));
    if (code.size() > kShown) list += QStringLiteral(" và %1 đối tượng khác").arg(code.size() - kShown);
    return QStringLiteral(
               "File %1 có mã lệnh (thủ tục, hàm, trigger, view) không phải của chương trình này: không "
               "nhận file này.\rMã lệnh khác với chương trình: %2")
        .arg(file, list);
}

QString recoverInterruptedRestore(const QString& folder)
{
    const QString live = AddBackslash(folder) + QStringLiteral("VUK.FDB");
    if (QFileInfo::exists(live)) return {};
    // The newest copy a restore set aside: the database as it stood before that restore.
    const QFileInfoList copies =
        QDir(folder).entryInfoList({QStringLiteral("VUK.FDB.CU-*")}, QDir::Files, QDir::Time);
    // An empty result also covers the case where there is no copy to put back, so it does not
    // prove that VUK.FDB exists.
    if (copies.isEmpty()) return {};
    // QDir::Time sorts the newest first, so the first entry is the latest copy.
    const QString from = copies.first().absoluteFilePath();
    // The copy is moved within its own folder, not duplicated. If the rename fails, the copy keeps
    // its old name and can still be put back at the next start.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(live).constData()) != 0)
        return QStringLiteral("Không có file %1, và không đưa lại được bản cũ %2: %3")
            .arg(live, copies.first().fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    return QStringLiteral(
               "Lần phục hồi dữ liệu trước bị ngắt giữa chừng, file %1 bị thiếu: đã đưa lại dữ liệu "
               "trước lần phục hồi đó (%2)")
        .arg(live, copies.first().fileName());
}

// The main connection is closed before runBackupForm gets the folder with mode 1, and is open
// again afterwards whether the backup worked or not. The reason for a failure is left in
// adminError.
bool TVukDMDFORM::Backup(const QString& path, bool /*checkErr*/)
{
    adminError.clear();
    adminNote.clear();
    Cnn.close();
    const QString folder = AddBackslash(path);
    bool ok = false;
    if (runBackupForm)
        ok = runBackupForm(folder, 1, adminError);
    else
        adminError = QStringLiteral("Chức năng sao lưu chưa sẵn sàng");
    // The callback may have reopened the connection itself, hence the test.
    if (!Cnn.isOpen()) openMain();
    HideBusySplash();
    return ok;
}

// Same sequence as Backup, with mode 2. Success needs both the callback's yes and an open main
// connection at the end, because a restored database that cannot be opened is no success.
bool TVukDMDFORM::Restore(const QString& path, bool /*checkErr*/)
{
    adminError.clear();
    adminNote.clear();
    Cnn.close();
    const QString folder = AddBackslash(path);
    // Checked before the callback runs, so a wrong folder changes nothing; this early return has
    // to reopen the connection on its own.
    if (FindFileCaseInsensitive(folder, QStringLiteral("VUKBK.ZIP")).isEmpty()) {
        adminError = QStringLiteral("Không có file ") + folder + QStringLiteral("VUKBK.ZIP");
        QzMessageBox(mbOK, adminError, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
        openMain();
        return false;
    }
    bool ok = false;
    if (runBackupForm)
        ok = runBackupForm(folder, 2, adminError);
    else
        adminError = QStringLiteral("Chức năng phục hồi chưa sẵn sàng");
    if (!Cnn.isOpen()) openMain();
    HideBusySplash();
    return ok && Cnn.isOpen();
}

bool TVukDMDFORM::BackupChuan(const QString& path)
{
    adminError.clear();
    Cnn.close();
    ShowBusySplash(QStringLiteral("Đang copy dữ liệu.."));
    const QString source = appPath + QStringLiteral("DATA/CHUAN.FDB");
    bool ok = false;
    if (!QFile::exists(source)) {
        adminError = QStringLiteral("Không có file ") + source;
    } else {
        HideBusySplash();
        ShowBusySplash(QStringLiteral("Đang nén file dữ liệu.."));
        try {
            archive::Zip::write(AddBackslash(path) + kChuanArchive, {{QStringLiteral("CHUAN.FDB"), source}});
            ok = true;
        } catch (const archive::Error& e) {
            adminError = e.message();
        }
    }
    // openMain may throw. The splash is taken down first and the exception passed on, otherwise it
    // would stay on the screen.
    try {
        openMain();
    } catch (...) {
        HideBusySplash();
        throw;
    }
    HideBusySplash();
    return ok;
}

// The received file is unpacked into a private folder, checked and given the program's code there,
// and only then renamed over DATA/CHUAN.FDB. Any failure before the rename leaves the present copy
// as it was. An empty adminError at the end is what counts as success.
bool TVukDMDFORM::RestoreChuan(const QString& path)
{
    adminError.clear();
    adminNote.clear();
    QString note;
    const QString archivePath = FindFileCaseInsensitive(AddBackslash(path), kChuanArchive);
    const QString target = appPath + QStringLiteral("DATA/CHUAN.FDB");
    ShowBusySplash(QStringLiteral("Đang giải nén file dữ liệu.."));
    // Unpacked beside the program's copy, so that the final rename stays on one file system.
    QTemporaryDir tmp(appPath + QStringLiteral("DATA/") + runName(QStringLiteral(".chuan-")) +
                      QStringLiteral("XXXXXX"));
    QString unpacked;
    try {
        if (archivePath.isEmpty())
            throw archive::Error(QStringLiteral("Không có file ") + AddBackslash(path) + kChuanArchive);
        // The constructor does not report a failed creation; isValid() does. When the function
        // ends, the folder is deleted with whatever is still in it.
        if (!tmp.isValid())
            throw archive::Error(QStringLiteral("Không tạo được thư mục tạm trong ") + appPath + "DATA/");
        for (const QString& f : archive::Zip::extract(archivePath, QStringLiteral("CHUAN.*"), tmp.path()))
            if (QFileInfo(f).fileName().compare(QStringLiteral("CHUAN.FDB"), Qt::CaseInsensitive) == 0)
                unpacked = f;
        if (unpacked.isEmpty()) throw archive::Error(QStringLiteral("File nén không có CHUAN.FDB"));
        {
            // A standard database opens and carries the template year's chart of accounts.
            // Its own code never runs: the file is opened with its database triggers off, and one that
            // carries such triggers (the standard structure has none) is refused. What is received is
            // the report catalogue, the formulas and the standard rows, never code: the file's
            // procedures, functions, triggers and views become the program's own (the program
            // folder's CHUAN.FDB) before it takes the program's copy's name, and what was not taken
            // is told.
            fb::Connection c;
            c.setUser(QStringLiteral("SYSDBA"));
            c.setDatabase(unpacked);
            // Must come before open(), since database triggers on connect would otherwise fire
            // while opening.
            fb::setNoDatabaseTriggers(c);
            c.open();
            if (!fb::databaseTriggers(c).isEmpty())
                throw archive::Error(
                    QStringLiteral("File CHUAN.FDB nhận được có trigger của cơ sở dữ liệu, không phải "
                                   "cơ sở dữ liệu chuẩn: không nhận file này"));
            if (!takeProgramCode)
                throw archive::Error(QStringLiteral("Chức năng nhận dữ liệu chuẩn chưa sẵn sàng"));
            QStringList notTaken;
            // Database errors of this step are turned into archive::Error so that the message says
            // which step refused the file.
            try {
                notTaken = takeProgramCode(c, appPath + QStringLiteral("CHUAN.FDB"));
            } catch (const fb::Error& e) {
                throw archive::Error(
                    QStringLiteral("Không đưa được mã lệnh của file CHUAN.FDB nhận được về mã "
                                   "lệnh của chương trình: không nhận file này\r") +
                    e.message());
            }
            if (!notTaken.isEmpty())
                note = QStringLiteral(
                           "Mã lệnh của file CHUAN.FDB nhận được khác với chương trình, không nhận (chỉ nhận "
                           "các "
                           "mẫu báo cáo, công thức và dữ liệu chuẩn): ") +
                       notTaken.join(QStringLiteral(", "));
            // The table is looked for first, because a SELECT on a missing DMTK would end in an
            // engine error instead of this message.
            if (!c.objectExists(QStringLiteral("DMTK")) ||
                !c.selectOne(QStringLiteral("SELECT FIRST 1 1 FROM DMTK WHERE NAM = 0")))
                throw archive::Error(
                    QStringLiteral("File CHUAN.FDB nhận được không có hệ thống tài khoản mẫu"));
        }
        // The block above has ended, so the connection is gone before the file is moved. The
        // permissions are narrowed before the rename, so the file never stands under its final
        // name with wider ones.
        QFile::setPermissions(unpacked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (std::rename(QFile::encodeName(unpacked).constData(), QFile::encodeName(target).constData()) != 0)
            throw archive::Error(QStringLiteral("Không ghi được file ") + target + QStringLiteral(": ") +
                                 QString::fromLocal8Bit(std::strerror(errno)));
        // Published only after the rename, so a refused file leaves no note about code that was
        // not taken.
        adminNote = note;
    } catch (const archive::Error& e) {
        adminError = e.message();
    } catch (const fb::Error& e) {
        adminError = e.message();
    }
    HideBusySplash();
    return adminError.isEmpty();
}
