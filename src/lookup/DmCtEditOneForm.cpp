/*
 * Builds the two boxes, code and name, that the base form later binds and saves; the code box
 * takes the first focus and gets it back after a refused save.
 */
#include "lookup/DmCtEditOneForm.h"

#include <QLineEdit>

TDmCtEditOneForm::TDmCtEditOneForm(QWidget* parent) : TEditOneForm(parent)
{
    txtMA_CT = new QLineEdit(clientArea());
    txtMA_CT->setObjectName(QStringLiteral("txtMA_CT"));
    addRow(QStringLiteral("Mã ctừ"), txtMA_CT, QStringLiteral("MA_CT"));
    txtTEN_CT = new QLineEdit(clientArea());
    txtTEN_CT->setObjectName(QStringLiteral("txtTEN_CT"));
    txtTEN_CT->setMinimumWidth(360);
    addRow(QStringLiteral("Tên chứng từ"), txtTEN_CT, QStringLiteral("TEN_CT"));
    firstFocus = txtMA_CT;
    codeBox = txtMA_CT;
}
