#include "app/VukApplication.h"

#include <QFile>
#include <QStyleFactory>

#include "controls/Qzutility.h"
#include "platform/fb/Error.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/QtTexts.h"
#include "platform/ui/WindowFit.h"

// Resources of a static library must be registered by hand; this must happen outside any namespace.
static void initVukResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

namespace vuk::app {

VukApplication::VukApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    ui::installQtTexts(*this);
    ui::enterPressesFocusedButton();
    applySkin(*this);
}

bool VukApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

bool VukApplication::deliverGuarded(QObject* receiver, const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (...) {
        MyExceptionHandler(receiver, std::current_exception());
        return false;
    }
}

void VukApplication::MyExceptionHandler(QObject* /*sender*/, std::exception_ptr error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const fb::Abort&) {
        return;
    } catch (const fb::Error&) {
        return;  // the connection's error hook has shown it
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    QzMessageBox(mbRetry, QStringLiteral("ERROR: ") + message, mtError, {mbAbort, mbRetry, mbIgnore},
                 QStringLiteral("Chú ý"));
}

QString VukApplication::skinStyleSheet()
{
    initVukResources();
    QFile f(QStringLiteral(":/skins/MySkin_McSkin.qss"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

void VukApplication::applySkin(QApplication& app)
{
    // The style sheet is drawn over Fusion so that the look is the same on every desktop.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    app.setStyleSheet(skinStyleSheet());
    ui::installWindowFit(app);
}

}  // namespace vuk::app
