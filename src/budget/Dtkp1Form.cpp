/*
 * Starts a new estimate with one line per item group of the catalog, so that only the quarters are
 * typed. The base's insert calls appendStartLines once the header row exists.
 */
#include "budget/Dtkp1Form.h"

#include "budget/EstimateLayouts.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"

TDtkp1Form::TDtkp1Form(QWidget* parent) : TEstimateForm(vuk::budget::byGroupLayout(), parent)
{
    setupLineGrid({QStringLiteral("MA_NHOM"), QStringLiteral("QUI1"), QStringLiteral("QUI2"),
                   QStringLiteral("QUI3"), QStringLiteral("QUI4"), QStringLiteral("TONG")});
}

void TDtkp1Form::appendStartLines()
{
    ds::Query& groups = vuk::dm().qdmnmuc;
    if (!groups.isActive()) groups.open();
    // the item group of a line is fixed: the grid does not edit it
    ds::Field& group = qLines.field(QStringLiteral("MA_NHOM"));
    // setupLineGrid locked this field, and the fill below has to write it.
    group.setReadOnly(false);
    for (groups.first(); !groups.eof(); groups.next()) {
        qLines.append();
        group.setValue(groups.field(QStringLiteral("MA_HIEU")).value());
    }
    group.setReadOnly(true);
}
