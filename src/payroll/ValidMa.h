#pragma once
// The code check of the payroll's code boxes: a code is accepted when its catalog holds it exactly;
// otherwise, or when F5 was pressed, or when the box is blank and must not be, the picker opens. A
// cancelled picker keeps the focus in the box and clears F5Press. What a picked code does:
//   IntoField  the picker opens on the box's text and the code goes into the box's data field (the
//              payroll sheet);
//   IntoText   the picker opens without a search value and the code replaces the box's text (the
//              employee search dialog).
#include <QString>

class QLineEdit;
class TQzLookup;
class TVukDMDFORM;

namespace vuk::payroll {

enum class ValidMaTake { IntoField, IntoText };

bool ValidMa(QLineEdit* Sender, TQzLookup& LuCtrl, bool ValidOnEmpty, const QString& FormsCaption,
             const QString& KeyValues, const QString& KeyFields, bool LuReadOnly, bool& F5Press,
             ValidMaTake take = ValidMaTake::IntoField);

// Positions the group list qDmnh on a catalog group, so that the shared code list qDm holds that
// group's codes. A group missing from the list shows the two-line message (firstLine, then "Bạn phải
// khai báo lại nhóm " + words + " trong phần Hệ thống\Các tham số hệ thống") and answers false.
bool positionCodeGroup(TVukDMDFORM& dm, const QString& group, const QString& firstLine, const QString& words);
// The parent group of a group ("" when none or unknown).
QString parentGroupOf(TVukDMDFORM& dm, const QString& group);

}  // namespace vuk::payroll
