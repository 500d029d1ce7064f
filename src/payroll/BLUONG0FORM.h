#pragma once
// TBLUONG0FORM ("Chọn tháng cần nhập số liệu lương"): what the menu's monthly payroll entry opens. It
// asks for a month of the working year and opens the payroll sheet on it; a month not started yet
// (fewer than two rows) first takes the employees it lacks from the month before (January from
// December of the year before). A second button copies the payroll of any month and year into the
// chosen month.
#include <QDialog>

class QPushButton;
class QSpinBox;
class TBLUONGForm;

namespace fb {
class Connection;
}

// Copies the payroll rows of (oldMonth, oldYear) that the target month lacks into (month, year), with
// their child lines, in one transaction of its own; returns the number of rows copied. A failure
// rolls back everything and rethrows (the connection's error hook has shown the error).
int CopyPayrollMonth(int oldMonth, int oldYear, int year, int month);

class TBLUONG0FORM : public QDialog {
    Q_OBJECT
public:
    explicit TBLUONG0FORM(QWidget* parent = nullptr);

    QSpinBox* spnThang;
    QPushButton *cxButton1, *cxButton2, *cxButton3;

    void cxButton1Click();
    void cxButton2Click() { close(); }
    void cxButton3Click();
};

// Opens the sheet of a month of the working year: caption, month, statements, rows.
void openPayrollMonth(TBLUONGForm& sheet, int month);
