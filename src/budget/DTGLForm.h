#pragma once
// TDTGLForm: retained estimates (kind "1"), one amount per item.
#include "budget/Dtkp2Form.h"

class TDTGLForm : public TDtkp2Form {
    Q_OBJECT
public:
    explicit TDTGLForm(QWidget* parent = nullptr);
};
