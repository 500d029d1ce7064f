#pragma once
// TDmTteEditOneForm: adds or changes one currency (DMTTE) with its twelve monthly exchange rates.
#include <QString>
#include <vector>

#include "lookup/EditOneForm.h"

class TDmTteEditOneForm : public TEditOneForm {
    Q_OBJECT
public:
    explicit TDmTteEditOneForm(QWidget* parent = nullptr);
    ~TDmTteEditOneForm() override;
    void setDs(ds::Dataset* d) override;

    QLineEdit *txtMA_HIEU, *txtTEN_HIEU;
    QLineEdit* txtTY_GIA[12];

private:
    std::vector<std::pair<QString, QString>> formats_;  // the rates' own display formats, put back
};
