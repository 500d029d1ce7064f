/*
 * Points the shared group list at one catalog group and reads a group's parent. Callers use the
 * two in that order: positionCodeGroup must answer true before they take the parent and start a
 * code lookup. Both open qDmnh when it is closed and trim the group code first.
 */
#include "payroll/CodeGroups.h"

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"

namespace vuk::payroll {

bool positionCodeGroup(TVukDMDFORM& dm, const QString& group, const QString& firstLine, const QString& words)
{
    ds::Query& nh = dm.qDmnh;
    if (!nh.isActive()) nh.open();
    const QString g = group.trimmed();
    if (!g.isEmpty()) {
        // Already standing on the group: no locate is needed and the list is not moved. An empty
        // group skips both tests and goes straight to the message.
        if (nh.field(QStringLiteral("STT_NH")).asString().trimmed() == g) return true;
        if (nh.locate(QStringList{QStringLiteral("STT_NH")}, {fb::Value(g)})) return true;
    }
    QzMessageBox(mbOK,
                 firstLine + QStringLiteral("\nBạn phải khai báo lại nhóm ") + words +
                     QStringLiteral(" trong phần Hệ thống\\Các tham số hệ thống"),
                 mtWarning, {mbOK}, QStringLiteral("Chú ý"));
    return false;
}

QString parentGroupOf(TVukDMDFORM& dm, const QString& group)
{
    if (!dm.qDmnh.isActive()) dm.qDmnh.open();
    return dm.qDmnh
        .lookup(QStringList{QStringLiteral("STT_NH")}, {fb::Value(group.trimmed())}, QStringLiteral("STT_ME"))
        .toString()
        .trimmed();
}

}  // namespace vuk::payroll
