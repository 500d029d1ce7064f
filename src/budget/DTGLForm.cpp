/*
 * Builds the retained-estimate window from the one-amount layout over its header and line tables,
 * then labels it.
 */
#include "budget/DTGLForm.h"

#include "budget/EstimateLayouts.h"

TDTGLForm::TDTGLForm(QWidget* parent)
    : TDtkp2Form(vuk::budget::itemAmountLayout(QStringLiteral("DTGL_H"), QStringLiteral("DTGL_D")),
                 {QStringLiteral("MUC"), QStringLiteral("TIEN")}, parent)
{
    vuk::budget::itemAmountLabels(*this);
}
