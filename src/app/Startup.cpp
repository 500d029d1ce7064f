#include "app/Startup.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace vuk {

int runProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KẾ TOÁN HCSN"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("KẾ TOÁN HCSN"));
    auto* label = new QLabel(QStringLiteral("KẾ TOÁN HCSN"), &w);
    label->setAlignment(Qt::AlignCenter);
    w.setCentralWidget(label);
    w.resize(1024, 700);
    w.show();
    return app.exec();
}

}  // namespace vuk
