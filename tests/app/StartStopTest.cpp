// The program as a process: a start that cannot open its databases ends with its message, and a
// termination signal ends a running program at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>

#include "support/TestEnv.h"

namespace {

// The program copied into a program folder of its own, so that it finds that folder's databases.
struct Program {
    vuk::test::ProgramDir dir;
    QProcess process;

    // platform "offscreen": every message box answers itself at once; "minimal": it waits for a user.
    void start(const char* platform = "offscreen")
    {
        const QString exe = dir.file("vuk");
        QFile::copy(vuk::test::builtBinDir() + "/vuk", exe);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform);
        env.insert("VUK_MSGBOX_LOG", "1");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(exe, {});
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    // Whether the process holds the file open.
    bool holds(const QString& file) const
    {
        const QString fds = QString("/proc/%1/fd").arg(process.processId());
        const QString target = QFileInfo(file).canonicalFilePath();
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == target) return true;
        return false;
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

void expectEndsWithinTwoSecondsOfSigterm(Program& p)
{
    ASSERT_EQ(p.process.state(), QProcess::Running);
    QElapsedTimer t;
    t.start();
    ::kill(static_cast<pid_t>(p.process.processId()), SIGTERM);
    ASSERT_TRUE(p.process.waitForFinished(2000)) << "still running after SIGTERM";
    EXPECT_LT(t.elapsed(), 2000);
    // ended by the program itself, not by the signal's default action
    EXPECT_EQ(p.process.exitStatus(), QProcess::NormalExit);
}

TEST(StartStop, MissingYearDatabaseEndsWithItsMessage)
{
    Program p;
    ASSERT_TRUE(QFile::remove(p.dir.namDb()));
    p.start();
    ASSERT_TRUE(p.process.waitForFinished(60000));
    EXPECT_EQ(p.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.process.exitCode(), 1);
    const QString err = QString::fromUtf8(p.process.readAllStandardError());
    EXPECT_TRUE(err.contains("Không mở được cơ sở dữ liệu") && err.contains("NAM.FDB")) << err.toStdString();
}

TEST(StartStop, TerminationSignalEndsTheRunningProgramWithinTwoSeconds)
{
    Program p;
    p.start();
    // running: both databases open, the login waiting for the user
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.holds(p.dir.namDb()) && p.holds(p.dir.mainDb()); }, 60000));
    expectEndsWithinTwoSecondsOfSigterm(p);
}

TEST(StartStop, TerminationSignalEndsTheProgramWhileAStartFailureIsShown)
{
    Program p;
    ASSERT_TRUE(QFile::remove(p.dir.namDb()));
    p.start("minimal");
    // the box waits for a user who never comes
    QByteArray err;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            err += p.process.readAllStandardError();
            return err.contains("Không mở được");
        },
        60000))
        << err.toStdString();
    expectEndsWithinTwoSecondsOfSigterm(p);
}

}  // namespace
