// libFuzzer target of the archive reader: an input is a ZIP archive, verified and then extracted
// into an empty folder. A refusal (archive::Error) is the expected end of a damaged archive; what
// must never happen is a file written outside that folder or a sanitizer report.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/archive/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vuk-fuzz-archive-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    const QString out = dir.filePath(QStringLiteral("out"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    try {
        (void)archive::Zip::verify(path);
    } catch (const archive::Error&) {
    }
    try {
        (void)archive::Zip::extract(path, QStringLiteral("*"), out);
    } catch (const archive::Error&) {
    }
    // Nothing but the archive and the folder it was extracted into.
    if (QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 2)
        std::abort();
    return 0;
}
