#pragma once
// TVDUKP1FORM: which balances the fund and advance editors take when the current month is not 1:
// those brought from the previous year (month 1) or from the previous period (the current month).
#include "forms/base/BaseForm.h"

class QRadioButton;

class TVDUKP1FORM : public TBaseForm {
    Q_OBJECT
public:
    explicit TVDUKP1FORM(QWidget* parent = nullptr);
    QRadioButton *rbNamTruoc, *rbKyTruoc;
    // 0 the previous year's, 1 the previous period's
    int opgLoai_Du() const;
};

namespace vuk::budget {
enum class BalanceKind;
// The menu's command: the month (the chooser when the current month is not 1), then the editor.
void openBalanceEditor(BalanceKind kind, QWidget* parent);
}  // namespace vuk::budget
