// File and path procedures of Qzutility (POSIX paths: a folder ends with "/").
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "controls/Qzutility.h"

// Finds the program and temporary folders, tests and creates folders, looks up files regardless of
// letter case, and copies files. AddBackslash gives folder paths their closing slash, and the
// other path helpers build on it. Failures come back as false or an empty string; CopyFileSafely
// can also hand over a message. ConfirmReplaceFile is a separate question: the copy itself
// replaces an existing target without asking.
QString ExePath()
{
    return AddBackslash(QCoreApplication::applicationDirPath());
}

// The slash stays: "/a/b.txt" gives "/a/", and a bare "b.txt" gives an empty string.
QString ExtractPath(const QString& FileName)
{
    const qsizetype i = FileName.lastIndexOf(u'/');
    return i < 0 ? QString() : FileName.left(i + 1);
}

QString AddBackslash(const QString& Path)
{
    const QString p = TrimStr(Path);
    // An empty path stays empty; adding the slash would turn it into the root.
    if (p.isEmpty() || p.endsWith(u'/')) return p;
    return p + u'/';
}

QString TempFolderPath()
{
    return AddBackslash(QDir::tempPath());
}

bool FolderExists(const QString& Path)
{
    return !Path.isEmpty() && QFileInfo(Path).isDir();
}

bool ForceFolder(const QString& Path)
{
    if (FolderExists(Path)) return true;
    QString p = Path;
    if (p.endsWith(u'/')) p.chop(1);
    // An empty Path also ends here and counts as done, with nothing created.
    if (p.isEmpty()) return true;  // the root
    // mkpath creates missing parents too.
    return QDir().mkpath(p) && FolderExists(p);
}

bool IsFolderWritable(const QString& Path)
{
    QFile f(AddBackslash(Path) + QStringLiteral("chk.tmp"));
    // NewOnly refuses an existing chk.tmp, so a file that was already there is neither changed nor
    // removed; the answer is then false.
    if (!f.open(QIODevice::ReadWrite | QIODevice::NewOnly)) return false;
    f.close();
    f.remove();
    return true;
}

// Resolves Name one part at a time below Folder. For "Img/Logo.PNG" under "/data", with
// "img/logo.png" on disk, the path grows to "/data/img" and then to "/data/img/logo.png".
QString FindFileCaseInsensitive(const QString& Folder, const QString& Name)
{
    QString path = Folder.isEmpty() ? QStringLiteral(".") : Folder;
    if (path.endsWith(u'/') && path.size() > 1) path.chop(1);
    const QStringList parts = Name.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return QString();
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const QString exact = path + u'/' + parts[i];
        const QFileInfo fi(exact);
        // An exact match wins without a listing, but it must be of the right kind: a file for the
        // last part, a folder for those before it.
        if (fi.exists() && (last ? fi.isFile() : fi.isDir())) {
            path = exact;
            continue;
        }
        const QDir dir(path);
        // The listing is sorted by name, so the first match is taken when several entries differ
        // only in case.
        const QStringList entries = dir.entryList(
            (last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        QString found;
        for (const QString& e : entries) {
            if (e.compare(parts[i], Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        if (found.isEmpty()) return QString();
        path = path + u'/' + found;
    }
    return path;
}

bool CopyFileSafely(const QString& Source, const QString& Target, QString* Error)
{
    const auto fail = [&](const QString& text) {
        if (Error) *Error = text;
        return false;
    };
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Không đọc được file %1: %2").arg(Source, in.errorString()));
    // QSaveFile writes to a temporary file and puts it in Target's place on commit, so a failed
    // copy leaves the old Target intact.
    QSaveFile out(Target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Không ghi được file %1: %2").arg(Target, out.errorString()));
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return fail(QStringLiteral("Không ghi được file %1: %2").arg(Target, out.errorString()));
        }
    }
    // An empty read means either the end of the file or an error; without this check a half-read
    // source would be committed.
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return fail(QStringLiteral("Không đọc được file %1: %2").arg(Source, in.errorString()));
    }
    if (!out.commit())
        return fail(QStringLiteral("Không ghi được file %1: %2").arg(Target, out.errorString()));
    return true;
}

bool ConfirmReplaceFile(const QString& Target)
{
    if (!QFileInfo::exists(Target)) return true;
    return QzMessageBox(mbNo, QStringLiteral("File %1 đã có. Có ghi đè không?").arg(Target), mtConfirmation,
                        {mbYes, mbNo}, QStringLiteral("Chú ý")) == mrYes;
}
