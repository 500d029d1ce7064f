#pragma once
// TVTLINH20FORM ("Truy lĩnh mức lương tối thiểu"): the month and year made up and the minimum wage
// paid for it. OK opens the retroactive sheet of the entry month lThang for that month; the two
// transfer buttons fill that sheet from a payroll month (LUONG2TL) or from the retroactive sheet of
// another month (TL2TL), each in a transaction of its own. The dialog stays open after each action.
#include <QDialog>

#include "platform/fb/Decimal.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

class TVTLINH20FORM : public QDialog {
    Q_OBJECT
public:
    explicit TVTLINH20FORM(QWidget* parent = nullptr);

    int lThang = 1;
    QSpinBox *spnThang, *spnNam;
    QLineEdit* txtMLTT_TL;
    QPushButton *cxButton1, *cxButton2, *cxButton3, *cxButton4;

    void cxButton1Click();
    void cxButton2Click() { close(); }
    void cxButton3Click() { transfer(false); }
    void cxButton4Click() { transfer(true); }

private:
    // The typed minimum wage when it is a number other than 0; else the message and the focus there.
    bool checkedMltt(fb::Decimal& out);
    void transfer(bool fromRetroSheet);
};
