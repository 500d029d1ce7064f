#pragma once
// TDtkp2Form: budget estimates by item; lines typed item by item with four quarters. The commitment
// and retained-estimate windows are this window with one amount per line.
#include "budget/EstimateForm.h"

class TDBQZNavigator;

class TDtkp2Form : public vuk::budget::TEstimateForm {
    Q_OBJECT
public:
    explicit TDtkp2Form(QWidget* parent = nullptr);
    ds::Query& qDtkp2_H = qHeader;
    ds::Query& qDtkp2_D = qLines;
    TDBQZNavigator* LineNavigator;

    void DBQZNavigator1BtnNewItem();

protected:
    TDtkp2Form(const vuk::budget::EstimateLayout& layout, const QStringList& columns, QWidget* parent);
    void appendStartLines() override;
    bool checkLines() override { return checkTypedLines(); }
};
