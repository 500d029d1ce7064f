#include "app/Startup.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "admin/AdminHooks.h"
#include "app/MainForm.h"
#include "app/VukApplication.h"
#include "controls/Qzutility.h"
#include "data/InstallSettings.h"
#include "data/VukDMDFORM.h"
#include "forms/base/BaseForm.h"
#include "forms/base/FormKeys.h"
#include "platform/data/Field.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Stop.h"
#include "platform/report/PreviewDialog.h"

namespace vuk {

namespace {

// SIGTERM and SIGINT end the program at any moment, from the first line on: the handler only writes
// to a pipe, a watcher thread does the rest. Installed again once the database library is loaded,
// since it sets handlers of its own.
int signalPipe[2] = {-1, -1};
// What the window's thread rolls back before the process ends; set while the data module lives.
std::atomic<TVukDMDFORM*> runningDm{nullptr};
// Where that rollback is queued; set while the application object lives.
std::atomic<QCoreApplication*> runningApp{nullptr};

void onStopSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

void installStopHandlers()
{
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

void rollbackQuietly(fb::Connection& c)
{
    try {
        if (c.isOpen() && c.inTransaction()) c.rollback();
    } catch (...) {
        // ending anyway
    }
}

// The signal is watched off the window's thread, which may be busy in a long run or waiting in a
// message box (a start-up failure among them): the running statement is cancelled there and nothing
// commits any more; the window's thread then rolls the open work back and the process ends at once
// rather than through the windows' close handlers (questions, the backup on exit) or the engine's
// slow detach. Committed work is on disc already; the engine discards anything else of a dead
// attachment when the database is next opened, so should the window's thread not come back in time
// the watcher ends the process.
void watchStopSignal()
{
    pollfd p{signalPipe[0], POLLIN, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    fb::requestStop();
    if (QCoreApplication* application = runningApp.load())
        QMetaObject::invokeMethod(
            application,
            [] {
                if (TVukDMDFORM* dm = runningDm.load())
                    for (fb::Connection* c : {&dm->Cnn, &dm->CnnNam, &dm->bkcnn}) rollbackQuietly(*c);
                std::fflush(nullptr);
                std::_Exit(0);
            },
            Qt::QueuedConnection);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::fflush(nullptr);
    std::_Exit(0);
}

// A stop asked for while the program starts ends it as the watcher would: a start cut short by the
// cancelled statement shows no failure and runs no teardown beside the watcher's own exit.
void endIfStopping()
{
    if (!fb::stopRequested()) return;
    std::fflush(nullptr);
    std::_Exit(0);
}

void showStartFailure(std::exception_ptr error)
{
    endIfStopping();
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const fb::Error& e) {
        if (e.isReported()) return;  // the connection's error hook showed it
        text = e.message();
    } catch (const ds::DatasetError& e) {
        text = e.message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Lỗi không xác định khi khởi động chương trình");
    }
    QzMessageBox(mbOK, text, mtError, {mbOK}, QStringLiteral("Chú ý"));
}

int runWith(app::VukApplication& application)
{
    // The main window first, so that it is the main form and the exception handler is in place
    // before the database is touched.
    app::TMainForm mainForm;
    TVukDMDFORM dm;
    runningDm = &dm;
    struct Forget {
        ~Forget() { runningDm = nullptr; }
    } forget;
    if (!connectProgram(mainForm, dm)) return 1;
    installStopHandlers();
    TBaseForm10 hiddenForm;  // created once, never shown

    // The first showing sets the title and the working year and runs the login.
    mainForm.showMaximized();
    // what the first preview would pay once is paid while the user logs in
    QMetaObject::invokeMethod(
        &application, [] { rpt::warmUp(); }, Qt::QueuedConnection);
    return application.exec();
}

}  // namespace

void applyFormatSettings()
{
    QLocale vn(QLocale::Vietnamese, QLocale::Vietnam);
    vn.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(vn);
}

bool connectProgram(app::TMainForm& mainForm, TVukDMDFORM& dm)
{
    installAdminHooks(dm, &mainForm);
    if (!dm.DataModuleCreate()) return false;
    // The report preview asks and warns through the program's own message box.
    rpt::PreviewDialog::setMessageHandler([](QWidget*, const QString& m) {
        QzMessageBox(mbOK, m, mtWarning, {mbOK}, QStringLiteral("Chú ý"));
    });
    rpt::PreviewDialog::setQuestionHandler([](QWidget*, const QString& m) {
        return QzMessageBox(mbNo, m, mtConfirmation, {mbYes, mbNo}, QStringLiteral("Chú ý")) == mrYes;
    });
    // Every form starts with the shared detail-code list unfiltered.
    forms::setSharedFilterReset([&dm] {
        ClearQueryParam(dm.qDm, QStringLiteral("CHITIET"));
        ClearQueryParam(dm.qDm, QStringLiteral("MA_HIEU1"));
    });
    return true;
}

int runProgram(int argc, char** argv)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        installStopHandlers();
        std::thread(watchStopSignal).detach();
    }
    // Files the program creates (working databases, restored years, exports) are the user's alone,
    // and the installation's passwords go to no process it starts.
    ::umask(077);
    InstallSettings::takeSecretsFromEnvironment();
    applyFormatSettings();
    app::VukApplication application(argc, argv);
    // the embedded engine's settings (its sort memory) come from the program's own engine folder
    fb::useEngineFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/firebird"));
    runningApp = &application;
    struct Forget {
        ~Forget() { runningApp = nullptr; }
    } forget;
    // Whatever fails while starting ends with its message and a normal exit, never in terminate.
    int status = 1;
    try {
        status = runWith(application);
    } catch (...) {
        showStartFailure(std::current_exception());
    }
    endIfStopping();
    return status;
}

}  // namespace vuk
