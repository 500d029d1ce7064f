#pragma once
// The year-end dialogs. TKCSDFORM "Chuyển số dư sang năm sau" makes sure the next year exists, then
// carries the account balances and the budget funds and advances into it, all in one transaction: a
// failing step (or a program stopped half-way) leaves nothing of the run, not even the new year, and
// the failure shows its error once, naming the step.
// TNNNTFORM "Chuyển 4612->4611, 6612->6611" posts (lLoai 1) or deletes (lLoai 2) the year transfer of
// the account pairs of NTNN.
#include "forms/base/BaseForm.h"

class QSpinBox;

namespace vuk::yearend {

class TYearRunForm : public TBaseForm {
    Q_OBJECT
public:
    QSpinBox* spnNam;

protected:
    TYearRunForm(int year, QWidget* parent);
    struct Step {
        QString caption;
        QString procedure;
        int year;
    };
    // Runs the steps in order in one transaction; false after the failing step's message, to which
    // `undone` (what the user keeps) is added.
    bool runSteps(const std::vector<Step>& steps, const QString& undone = {});
};

}  // namespace vuk::yearend

class TKCSDFORM : public vuk::yearend::TYearRunForm {
    Q_OBJECT
public:
    explicit TKCSDFORM(QWidget* parent = nullptr);
    void btChapNhanClick();
};

class TNNNTFORM : public vuk::yearend::TYearRunForm {
    Q_OBJECT
public:
    explicit TNNNTFORM(QWidget* parent = nullptr);
    int lLoai = 1;
    void btChapNhanClick();
};
