/*
 * Remembers, for each kind of file, the folder a dialog should start in, using an INI file in the
 * program folder. The two dialog functions read the stored folder before they open and write the
 * choice back afterwards, so one answer becomes the next start. The program folder is the shared
 * state, guarded by a mutex, and the settings object is built afresh per call and owned by the
 * caller.
 */
#include "platform/ui/FileFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>

namespace ui {
namespace {

QString key(const QString& kind)
{
    return QStringLiteral("folders/") + kind;
}

QMutex folderLock;
QString programFolder;

}  // namespace

void setProgramFolder(const QString& folder)
{
    const QMutexLocker lock(&folderLock);
    programFolder = folder;
}

std::unique_ptr<QSettings> rememberedSettings()
{
    QString folder;
    {
        const QMutexLocker lock(&folderLock);
        folder = programFolder;
    }
    if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
    return std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("vuk.ini")),
                                       QSettings::IniFormat);
}

QString lastFolder(const QString& kind)
{
    const QString dir = rememberedSettings()->value(key(kind)).toString();
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) return dir;
    return QDir::homePath();
}

void rememberFolder(const QString& kind, const QString& path)
{
    // A cancelled dialog passes an empty string, and stopping here keeps the folder remembered
    // earlier.
    if (path.trimmed().isEmpty()) return;
    const QFileInfo info(path.trimmed());
    const QString dir = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    rememberedSettings()->setValue(key(kind), QDir::cleanPath(dir));
}

QString askSaveFile(QWidget* parent, const QString& kind, const QString& caption, const QString& fileName,
                    const QString& filter, QFileDialog::Options options)
{
    // An absolute name brings its own folder, so the remembered one is consulted for bare or
    // relative names alone.
    const QString start =
        QFileInfo(fileName).isAbsolute() ? fileName : QDir(lastFolder(kind)).filePath(fileName);
    const QString chosen = QFileDialog::getSaveFileName(parent, caption, start, filter, nullptr, options);
    rememberFolder(kind, chosen);
    return chosen;
}

QString askFolder(QWidget* parent, const QString& kind, const QString& caption, const QString& start)
{
    const QString typed = start.trimmed();
    const QString from = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : lastFolder(kind);
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption, from);
    rememberFolder(kind, chosen);
    return chosen;
}

}  // namespace ui
