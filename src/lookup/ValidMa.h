#pragma once
// The code check of the code boxes of payroll and asset forms: a code is accepted when its catalog
// holds it exactly; otherwise, or when F5 was pressed, or when the box is blank and must not be, the
// picker opens. A cancelled picker keeps the focus in the box and clears F5Press. What a picked code
// does:
//   IntoField  the picker opens on the box's text and the code goes into the box's data field (a
//              plain box takes it as its text);
//   IntoText   the picker opens without a search value and the code replaces the box's text (the
//              search dialogs).
#include <QString>

class QLineEdit;
class TQzLookup;

enum class ValidMaTake { IntoField, IntoText };

bool ValidMa(QLineEdit* Sender, TQzLookup& LuCtrl, bool ValidOnEmpty, const QString& FormsCaption,
             const QString& KeyValues, const QString& KeyFields, bool LuReadOnly, bool& F5Press,
             ValidMaTake take = ValidMaTake::IntoField);
