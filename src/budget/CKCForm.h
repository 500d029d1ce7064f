#pragma once
// TCKCForm: commitments to spend (kind "1") and their adjustments ("2"), one amount per item.
#include "budget/Dtkp2Form.h"

class TCKCForm : public TDtkp2Form {
    Q_OBJECT
public:
    explicit TCKCForm(QWidget* parent = nullptr);
};
