/*
 * Builds run names that carry the process id and, at a later start, deletes the matching folders
 * and files whose process has ended. A candidate must pass one of the four patterns and the
 * process check before it is touched. What is really gone is collected in one list; an entry that
 * could not be deleted is left out of it.
 */
#include "data/Leftovers.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>

namespace {

// The folders the program's runs make under the temporary folder, and the names beside the database.
const QRegularExpression kTempFolder(
    QStringLiteral("^(vukbk|vukph|vuk1n|vuk1p|vukpkg|vukcd)-(\\d+)-\\w{6}$"));
const QRegularExpression kDataFolder(QStringLiteral("^\\.chuan-(\\d+)-\\w{6}$"));
const QRegularExpression kRestored(QStringLiteral("^VUK_PH_(\\d+)-[0-9A-F]{12}\\.FDB$"));
const QRegularExpression kSetAside(QStringLiteral("^VUK\\.FDB\\.CU-(\\d+)-[0-9A-F]{12}$"));

bool running(qint64 pid)
{
    if (pid == QCoreApplication::applicationPid()) return true;
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists under
    // another user. A reused process id therefore keeps a leftover until a later start.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The pid in capture `at` of a name that matches, else 0.
qint64 endedRun(const QRegularExpression& re, const QString& name, int at)
{
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) return 0;
    const qint64 pid = m.captured(at).toLongLong();
    return pid > 0 && !running(pid) ? pid : 0;
}

void removeIn(const QString& folder, const QRegularExpression& re, int at, bool dirs, QStringList& gone)
{
    if (folder.isEmpty()) return;
    const QDir d(folder);
    // Hidden is needed because the ".chuan-" folders start with a dot; NoSymLinks leaves links out
    // of the deletion.
    for (const QFileInfo& fi : d.entryInfoList((dirs ? QDir::Dirs : QDir::Files) | QDir::Hidden |
                                               QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!endedRun(re, fi.fileName(), at)) continue;
        const bool ok =
            dirs ? QDir(fi.absoluteFilePath()).removeRecursively() : QFile::remove(fi.absoluteFilePath());
        if (ok) gone << fi.absoluteFilePath();
    }
}

}  // namespace

QString runName(const QString& prefix)
{
    return prefix + QString::number(QCoreApplication::applicationPid()) + u'-';
}

QStringList removeLeftovers(const QString& tempRoot, const QString& dataFolder)
{
    QStringList gone;
    // The process id is capture 2 here, since capture 1 is the prefix.
    removeIn(tempRoot, kTempFolder, 2, true, gone);
    if (dataFolder.isEmpty()) return gone;
    removeIn(dataFolder, kDataFolder, 1, true, gone);
    removeIn(dataFolder, kRestored, 1, false, gone);
    if (QFileInfo::exists(QDir(dataFolder).filePath(QStringLiteral("VUK.FDB"))))
        removeIn(dataFolder, kSetAside, 1, false, gone);
    return gone;
}
