#pragma once
// Test environment: a fresh program folder per test, laid out like the installed program, and the
// private Firebird server that ./test.sh starts for the server-mode tests.
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vuk::test {

// The built program folder (build/bin): the standard databases, REPORTS/, XLS/.
QString builtBinDir();

// A temporary program folder: CHUAN.FDB beside it, DATA/ with VUK.FDB (a copy of CHUAN.FDB), CHUAN.FDB,
// NAM.FDB and BKHIS.FDB, and REPORTS/ and XLS/ linked to the built ones. Removed when destroyed.
class ProgramDir {
public:
    ProgramDir();
    QString path() const;                    // the folder, no trailing "/"
    QString file(const QString& rel) const;  // path() + "/" + rel
    QString mainDb() const { return file("DATA/VUK.FDB"); }
    QString namDb() const { return file("DATA/NAM.FDB"); }
    QString bkhisDb() const { return file("DATA/BKHIS.FDB"); }
    QString chuanDb() const { return file("CHUAN.FDB"); }
    // Copies one more built standard file (e.g. "EXP.FDB") to rel under this folder.
    void copyBuilt(const QString& builtName, const QString& rel);
    void writeFile(const QString& rel, const QByteArray& content);

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// The loopback server of ./test.sh: "127.0.0.1/PORT", or empty when none was started.
QString serverHost();
// Its administrator password, handed over in the environment; never printed.
QString serverDbaPassword();

}  // namespace vuk::test

// Skips the current test, with the reason, when no test server is running.
#define VUK_REQUIRE_SERVER()                                                                   \
    do {                                                                                       \
        if (vuk::test::serverHost().isEmpty())                                                 \
            GTEST_SKIP() << "no Firebird test server (VUK_TEST_FB_HOST unset): run ./test.sh"; \
    } while (0)
