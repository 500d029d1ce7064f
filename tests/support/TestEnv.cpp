/*
 * Builds each test's program folder by copying the built databases into a temporary directory, and
 * reads the test server's details from the environment. Setup errors throw std::runtime_error, so
 * a test never starts on a half-filled folder.
 */
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace vuk::test {

QString builtBinDir()
{
    // Fixed when the tests are compiled; the macro must expand to a string literal.
    return QStringLiteral(VUK_BIN_DIR);
}

namespace {
void copyOrThrow(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(to);
    if (!QFile::copy(from, to)) throw std::runtime_error(("cannot copy " + from + " to " + to).toStdString());
    // The copy inherits the source's permissions; a read-only built database would otherwise stay
    // unwritable here.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}
}  // namespace

ProgramDir::ProgramDir() : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + "/vuktest-XXXXXX"))
{
    if (!dir_->isValid()) throw std::runtime_error("cannot create a temporary folder");
    const QString bin = builtBinDir();
    // If a copy throws, dir_ is already constructed, so its destructor still removes the folder.
    copyOrThrow(bin + "/CHUAN.FDB", file("CHUAN.FDB"));
    copyOrThrow(bin + "/CHUAN.FDB", file("DATA/CHUAN.FDB"));
    copyOrThrow(bin + "/CHUAN.FDB", file("DATA/VUK.FDB"));
    copyOrThrow(bin + "/NAM.FDB", file("DATA/NAM.FDB"));
    copyOrThrow(bin + "/BKHIS.FDB", file("DATA/BKHIS.FDB"));
    // Links, not copies: a write under REPORTS or XLS would land in the shared built folder.
    for (const char* sub : {"REPORTS", "XLS"}) QFile::link(bin + "/" + sub, file(sub));
}

QString ProgramDir::path() const
{
    return dir_->path();
}

QString ProgramDir::file(const QString& rel) const
{
    return dir_->path() + "/" + rel;
}

void ProgramDir::copyBuilt(const QString& builtName, const QString& rel)
{
    copyOrThrow(builtBinDir() + "/" + builtName, file(rel));
}

void ProgramDir::writeFile(const QString& rel, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(file(rel)).absolutePath());
    QFile f(file(rel));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw std::runtime_error(("cannot write " + file(rel)).toStdString());
}

QString serverHost()
{
    return qEnvironmentVariable("VUK_TEST_FB_HOST");
}

QString serverDbaPassword()
{
    return qEnvironmentVariable("VUK_TEST_FB_PASSWORD");
}

}  // namespace vuk::test
