#pragma once
// TKCform: the closing runs of one month. lLoai_Kc chooses the run: 1 closing of operating results
// (PBTKC), 2 its deletion (PDELBTKC), 3 closing of funds (PBTKC2, then PBTKC2XOALE), 4 its deletion
// (PDELBTKC2). Each call runs in a short transaction of its own and is all or nothing; a failure
// shows its error once and leaves the month as it was. The dialog stays open for another month.
#include "forms/base/BaseForm.h"

class QSpinBox;

class TKCform : public TBaseForm {
    Q_OBJECT
public:
    explicit TKCform(QWidget* parent = nullptr);

    int lLoai_Kc = 1;
    QSpinBox* spThang1;

    // Runs the month's procedure; true when it went through ("Đã thực hiện xong" shown).
    bool btChapNhanClick();

    // Runs one procedure (PNAM, PTHANG) in its own transaction; false after its error was shown.
    static bool runMonth(const QString& procedure, int month);
};
