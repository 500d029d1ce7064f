/*
 * Keeps one temporary folder per run and creates empty document files in it. The public functions
 * go through folder(), which makes the directory on first use and then hands back the same one.
 * createDocumentFile leaves its file closed and empty for the caller to fill.
 */
#include "platform/docs/Output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace docs {

namespace {

QTemporaryDir* folder()
{
    // destroyed (and removed) when the program exits
    static std::unique_ptr<QTemporaryDir> dir;
    // An invalid directory is tried again on the next call, so one failure doesn't last for the
    // whole run.
    if (!dir || !dir->isValid())
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vukdocs-XXXXXX"));
    return dir->isValid() ? dir.get() : nullptr;
}

}  // namespace

QString privateFolder()
{
    QTemporaryDir* d = folder();
    return d ? d->path() : QString();
}

QString createDocumentFile(const std::function<QString()>& nextName, const QString& extension, QString* error)
{
    QTemporaryDir* d = folder();
    if (!d) {
        *error = QStringLiteral("Không tạo được thư mục tạm cho tài liệu");
        return {};
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = d->filePath(nextName() + u'.' + extension);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return path;
        }
        // The exclusive open fails when the name is taken, and only then is another drawn; other
        // failures are reported at once.
        if (f.exists()) continue;
        *error = QStringLiteral("Không tạo được %1: %2").arg(path, f.errorString());
        return {};
    }
    *error = QStringLiteral("Không tạo được tài liệu tạm");
    return {};
}

}  // namespace docs
