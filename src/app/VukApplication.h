#pragma once
// The program's application object: the application-wide exception handler and the skin.
#include <QApplication>
#include <exception>
#include <functional>

namespace vuk::app {

class VukApplication : public QApplication {
    Q_OBJECT
public:
    VukApplication(int& argc, char** argv);

    // Every event goes through here; an exception its handler lets escape ends in MyExceptionHandler
    // and the message loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;

    // Runs deliver (one event delivery) under the exception handler; false when it threw.
    static bool deliverGuarded(QObject* receiver, const std::function<bool()>& deliver);

    // The application's exception handler: a database error was already shown by the connection's
    // error hook and a silent abort shows nothing; anything else shows "ERROR: " + its message with the
    // buttons Abort, Retry and Ignore, and whichever is pressed the program goes on.
    static void MyExceptionHandler(QObject* sender, std::exception_ptr error);

    // The skin "MySkin_McSkin": the program's style sheet, applied to the whole application, and
    // the fitting of every window to its text (ui::installWindowFit).
    static QString skinStyleSheet();
    static void applySkin(QApplication& app);
};

}  // namespace vuk::app
