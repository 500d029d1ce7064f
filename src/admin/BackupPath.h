#pragma once
// The path check of the dialogs that write into a folder the user typed: the folder must lie on a
// writable mount and must exist or be creatable with its parents.
#include <QString>

// The deepest folder of path that exists ("/media/usb/a/b" -> "/media/usb" when only that exists).
QString nearestExistingFolder(const QString& path);
// True when path (trimmed, absolute) is not on a read-only mount and exists afterwards (created
// with its parents when missing).
bool prepareWritableFolder(const QString& path);
