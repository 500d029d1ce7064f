#pragma once
// The catalog groups behind the payroll's code boxes.
#include <QString>

class TVukDMDFORM;

namespace vuk::payroll {
// Positions the group list qDmnh on a catalog group, so that the shared code list qDm holds that
// group's codes. A group missing from the list shows the two-line message (firstLine, then "Bạn phải
// khai báo lại nhóm " + words + " trong phần Hệ thống\Các tham số hệ thống") and answers false.
bool positionCodeGroup(TVukDMDFORM& dm, const QString& group, const QString& firstLine, const QString& words);
// The parent group of a group ("" when none or unknown).
QString parentGroupOf(TVukDMDFORM& dm, const QString& group);

}  // namespace vuk::payroll
