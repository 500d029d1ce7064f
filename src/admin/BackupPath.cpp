/*
 * Decides whether a typed folder can be written into, looking at its mount before creating
 * anything.
 */
#include "admin/BackupPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "controls/Qzutility.h"

QString nearestExistingFolder(const QString& path)
{
    QString p = QDir::cleanPath(path.trimmed());
    while (!p.isEmpty()) {
        if (QFileInfo(p).isDir()) return p;
        const QString parent = QFileInfo(p).path();
        // A root is its own parent; without this test a root that is not a folder would loop
        // forever.
        if (parent == p) break;
        p = parent;
    }
    return QString();
}

bool prepareWritableFolder(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty() || !QDir::isAbsolutePath(p)) return false;
    // The mount is looked up through a folder that exists, since the typed one may still have to
    // be created.
    const QString existing = nearestExistingFolder(p);
    if (existing.isEmpty()) return false;
    const QStorageInfo storage(existing);
    if (!storage.isValid() || storage.isReadOnly()) return false;
    return ForceFolder(p) && IsFolderWritable(p);
}
