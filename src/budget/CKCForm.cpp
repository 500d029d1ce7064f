/*
 * Sets up the commitment window: the one-amount layout over its own two tables, then its labels.
 */
#include "budget/CKCForm.h"

#include "budget/EstimateLayouts.h"

TCKCForm::TCKCForm(QWidget* parent)
    : TDtkp2Form(vuk::budget::itemAmountLayout(QStringLiteral("CKC_H"), QStringLiteral("CKC_D")),
                 {QStringLiteral("MUC"), QStringLiteral("TIEN")}, parent)
{
    vuk::budget::itemAmountLabels(*this);
}
