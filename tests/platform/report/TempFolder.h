#pragma once
// The program's temporary files go to a folder of the test's own while it lives, where the test can
// find them or spoil them. Qt makes them unnamed where the system can (they never show in the
// folder), so they are found through the process's open files.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/report/SpoolFile.h"

class TempFolder {
public:
    TempFolder() : had_(qEnvironmentVariableIsSet("TMPDIR")), was_(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(dir_.path()));
    }
    ~TempFolder()
    {
        rpt::SpoolFile::setRoomLeft(-1);
        if (had_)
            qputenv("TMPDIR", was_);
        else
            qunsetenv("TMPDIR");
    }
    // The temporary files open in the folder, as /proc/self/fd/N.
    QStringList files() const
    {
        QStringList out;
        const QByteArray base = QFile::encodeName(QDir(dir_.path()).canonicalPath()) + '/';
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[4096];
            const ssize_t n =
                ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
            if (n > 0 && QByteArray(target, n).startsWith(base)) out << fds.filePath(fd);
        }
        return out;
    }
    // Every one cut to nothing, as a file emptied under an open report.
    void truncateAll() const
    {
        for (const QString& f : files()) QFile::resize(f, 0);
    }
    // Temporary files cannot be made: the folder they would go to is a file.
    void makeUnusable() const
    {
        const QString blocker = dir_.filePath(QStringLiteral("tep"));
        QFile(blocker).open(QIODevice::WriteOnly);
        qputenv("TMPDIR", QFile::encodeName(blocker));
    }

    // The folder's disk takes no file past that many bytes: a write that would pass it fails.
    void leaveRoom(qint64 bytes) const { rpt::SpoolFile::setRoomLeft(bytes); }

private:
    QTemporaryDir dir_;
    bool had_;
    QByteArray was_;
};
