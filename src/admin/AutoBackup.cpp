#include "admin/AutoBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cstdio>

#include "admin/StructureSync.h"
#include "controls/Qzutility.h"
#include "data/StartupChecks.h"
#include "data/VukDMDFORM.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Error.h"
#include "platform/fb/Received.h"

namespace {

const QString kCaption = QStringLiteral("Chú ý");

// A root that does not exist counts as not read-only, as a missing drive did.
bool isReadOnlyRoot(const QString& root)
{
    if (!QFileInfo(root).isDir()) return false;
    const QStorageInfo s(root);
    return s.isValid() && s.isReadOnly();
}

// A history database is put on a root whole or not at all: copied under a temporary name, renamed.
void placeHistory(const QString& from, const QString& to)
{
    if (QFile::exists(to)) return;
    const QString tmp = to + QStringLiteral(".tmp");
    QFile::remove(tmp);
    if (!QFile::copy(from, tmp)) return;
    QFile::setPermissions(tmp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(to).constData()) != 0)
        QFile::remove(tmp);
}

}  // namespace

AutoBackup::AutoBackup(TVukDMDFORM& dm) : dm_(dm)
{
    roots = {dm.settings.backupC, dm.settings.backupD, dm.settings.backupE};
    template_ = dm.appPath + QStringLiteral("DATA/BKHIS.FDB");
}

bool AutoBackup::isDue(const QDate& lastBackup, const QDate& today)
{
    return !lastBackup.isValid() || lastBackup.daysTo(today) > 3;
}

QString AutoBackup::base(int root) const
{
    QString r = roots[root];
    while (r.size() > 1 && r.endsWith(u'/')) r.chop(1);
    return r + QStringLiteral("/DLVUKUNI/");
}

QString AutoBackup::dayFolder(int root) const
{
    return base(root) + QString::number(dm_.M_Nam) + u'/' + today.toString(QStringLiteral("yyyyMMdd"));
}

// Folder creation and copies report nothing: a failure leaves the later tests to skip the root.
void AutoBackup::prepare(int root)
{
    const QString r = roots[root];
    if (r.isEmpty() || !QFileInfo(r).isDir()) return;  // an absent drive is never created
    const bool usable = root == 2 ? IsFolderWritable(r) : !isReadOnlyRoot(r);
    if (!usable) return;
    ForceFolder(base(root));
    placeHistory(template_, base(root) + QStringLiteral("BKHIS.FDB"));
}

// A history database found on a root (often a removable drive) may come from anywhere: it is opened
// with its database triggers off and used only when its code is that of the program's template.
bool AutoBackup::openHistory(const QString& history)
{
    dm_.bkcnn.close();
    dm_.bkcnn.setDatabase(history);
    fb::setNoDatabaseTriggers(dm_.bkcnn);
    dm_.bkcnn.open();
    const QStringList code = StructureSync::foreignCode(dm_.bkcnn, template_);
    if (code.isEmpty()) return true;
    dm_.bkcnn.close();
    refused_ << foreignCodeText(history, code);
    return false;
}

bool AutoBackup::copyArchive(const QString& from, const QString& to)
{
    const QString tmp = to + QStringLiteral(".tmp");
    QFile::remove(tmp);
    if (!QFile::copy(from, tmp)) return false;
    try {
        archive::Zip::verify(tmp);
    } catch (const archive::Error&) {
        QFile::remove(tmp);
        return false;
    }
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

bool AutoBackup::backupRoot(int root)
{
    const QString r = roots[root];
    const QString history = base(root) + QStringLiteral("BKHIS.FDB");
    bool refused = false;
    const bool due = [&] {
        // The root must take a file: C in its "DLVUKUNI", the others at the root itself.
        if (r.isEmpty() || !IsFolderWritable(root == 0 ? base(root) : r)) return false;
        ForceFolder(base(root) + QString::number(dm_.M_Nam));
        placeHistory(template_, history);
        if (!QFile::exists(history)) return false;
        if (!openHistory(history)) {
            refused = true;
            return false;
        }
        dm_.bkHistory.close();
        dm_.bkHistory.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm_.M_Nam)));
        dm_.bkHistory.open();
        dm_.bkHistory.first();
        const QDate last =
            dm_.bkHistory.isEmpty() ? QDate() : dm_.bkHistory.field(QStringLiteral("NGAY")).asDate();
        return isDue(last, today);
    }();
    if (refused) return false;
    if (!due) return true;

    const QString folder = dayFolder(root);
    const QString archivePath = folder + QStringLiteral("/VUKBK.ZIP");
    bool ok = false;
    if (ForceFolder(folder)) {
        const QString fromC =
            roots[0].isEmpty() || root == 0 ? QString() : dayFolder(0) + QStringLiteral("/VUKBK.ZIP");
        if (!fromC.isEmpty() && QFile::exists(fromC))
            ok = copyArchive(fromC, archivePath);
        else
            ok = dm_.Backup(folder, false);
    }
    if (!ok) return false;

    // Reconnecting the main database closed the year-bound queries, this one among them.
    if (!dm_.bkcnn.isOpen() && !openHistory(history)) return false;
    if (!dm_.bkHistory.isActive()) {
        dm_.bkHistory.setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(dm_.M_Nam)));
        dm_.bkHistory.open();
    }
    dm_.bkHistory.append();
    dm_.bkHistory.field(QStringLiteral("PATH")).setString(folder);
    dm_.bkHistory.field(QStringLiteral("NGAY")).setDate(today);
    dm_.bkHistory.field(QStringLiteral("NAM")).setInt(dm_.M_Nam);
    dm_.bkHistory.post();
    if (dm_.bktran.inTransaction()) dm_.bktran.commit();
    return true;
}

bool AutoBackup::run()
{
    failed_.clear();
    refused_.clear();
    if (!QFile::exists(template_)) {
        QzMessageBox(mbOK,
                     QStringLiteral("File ") + template_ +
                         QStringLiteral(" không tồn tại\r vì vậy không thể sao lưu tự động được"),
                     mtWarning, {mbOK}, kCaption);
        return false;
    }
    for (int i = 0; i < 3; ++i) prepare(i);
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        try {
            ok = backupRoot(i);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) failed_ << dayFolder(i);
        dm_.bkHistory.close();
        try {
            dm_.bkcnn.close();
        } catch (const std::exception&) {
        }
    }
    return true;
}

void FormCloseQueryBackup(TVukDMDFORM& dm)
{
    if (QzMessageBox(mbYes, QStringLiteral("Có sao lưu dữ liệu tự động không?"), mtConfirmation,
                     {mbYes, mbNo}, kCaption) != mrYes)
        return;
    try {
        AutoBackup job(dm);
        if (job.run() && !job.failedFolders().isEmpty())
            QzMessageBox(mbOK,
                         QStringLiteral("Có lỗi trong việc sao lưu dữ liệu\r") +
                             (job.refusedHistories() + job.failedFolders()).join(u'\r'),
                         mtError, {mbOK}, kCaption);
    } catch (const std::exception&) {
        // The window closes whatever happened.
    }
}
