#pragma once
// The tables and columns of each estimate window, and the windows' openers for the menu.
#include <QString>

#include "budget/EstimateForm.h"

namespace vuk::budget {

EstimateLayout byGroupLayout();
EstimateLayout byItemLayout();
EstimateLayout byChapterLayout();
// Commitments (CKC_H/CKC_D) and retained estimates (DTGL_H/DTGL_D).
EstimateLayout itemAmountLayout(const QString& headerTable, const QString& lineTable);
// The header labels of the commitment and retained-estimate windows.
void itemAmountLabels(TEstimateForm& form);

enum class EstimateWindow { ByGroup, ByItem, ByChapter, Commitment, Retained };
// The caption the menu gives the window for a kind; empty for a kind the window does not take.
QString estimateCaption(EstimateWindow window, const QString& kind);
// Creates the window, gives it its kind and caption, shows it modally and frees it.
void openEstimate(EstimateWindow window, const QString& kind, QWidget* parent);

}  // namespace vuk::budget
