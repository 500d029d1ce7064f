#include "budget/BudgetCommon.h"

#include <QTimer>
#include <QWidget>

#include "controls/Qzutility.h"
#include "forms/base/FormTools.h"

namespace vuk::budget {

QString wrongGroupMessage(const char* sysvar)
{
    const QString s = QString::fromLatin1(sysvar);
    QString what, again;
    if (s == QLatin1String("NHOM_CLK")) {
        what = QStringLiteral("chương, loại, khoản");
        again = QStringLiteral("CLK");
    } else if (s == QLatin1String("NHOM_NV")) {
        what = QStringLiteral("tích chất nguồn");
        again = QStringLiteral("Tính chất nguồn");
    } else if (s == QLatin1String("NHOM_DV")) {
        what = again = QStringLiteral("đơn vị");
    } else {
        what = again = QStringLiteral("chương trình mục tiêu");
    }
    return QStringLiteral("Khai báo nhóm ") + what +
           QStringLiteral(" trong tham số hệ thống sai\rBạn phải khai báo lại nhóm ") + again +
           QStringLiteral(" trong phần Hệ thống\\Các tham số hệ thống");
}

void FocusMover::now(QWidget* box)
{
    if (!box || !box->isVisible() || !box->isEnabled()) return;
    bypass = true;
    box->setFocus();
    bypass = false;
}

void FocusMover::later(QObject* owner, QWidget* box)
{
    const int ticket = ++scheduled;
    QTimer::singleShot(0, owner, [this, box, ticket] {
        if (ticket > dropped) now(box);
    });
}

bool refuse(FocusMover& mover, const QString& message, QWidget* box)
{
    // a move asked for before the refusal (a box's check on the way to the save) no longer applies,
    // not even while the message is up
    mover.dropped = mover.scheduled;
    // the focus moves past the field-exit checks
    vuk::refuse(message, nullptr);
    mover.now(box);
    return false;
}

}  // namespace vuk::budget
