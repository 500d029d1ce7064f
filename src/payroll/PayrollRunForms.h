#pragma once
// The payroll runs of a month: TTinhLuongFORM ("Tính số liệu lương tháng") computes the month's
// payroll at a base wage the user may change for the run; TTinhLDTGFORM ("Tính số liệu làm đêm thêm
// giờ tháng") the night and overtime pay. Both round to the choice of "Làm tròn" and run the
// database's procedure in a transaction of their own: a failure changes nothing, hides the busy
// window, is shown once and leaves the dialog open for another try.
#include <QDialog>

#include "platform/fb/Decimal.h"
#include "platform/fb/Params.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// The month of the working year (1 to 12, first 1) above the buttons "&Chấp nhận" and "&Quay ra",
// which closes; a subclass puts its own choices between them (insertAbove) and acts on cxButton1.
class TPayrollMonthDialog : public QDialog {
    Q_OBJECT
public:
    QSpinBox* spnThang;
    QPushButton *cxButton1, *cxButton2;

protected:
    TPayrollMonthDialog(const QString& caption, QWidget* parent);
    // Adds w below the month and what was added before, above the buttons.
    void insertAbove(QWidget* w);
    QVBoxLayout* lay;
};

class TPayrollRunForm : public TPayrollMonthDialog {
    Q_OBJECT
public:
    QGroupBox* opLamTron;
    QButtonGroup* lamTron;

    // 1, 100 or 1000 for the rounding chosen.
    int PLAMTRON() const;

protected:
    TPayrollRunForm(const QString& caption, QWidget* parent);
    // Runs the procedure behind the busy window; true when it ran and was committed.
    bool run(const QString& procedure, const fb::Params& params);
};

class TTinhLuongFORM : public TPayrollRunForm {
    Q_OBJECT
public:
    explicit TTinhLuongFORM(QWidget* parent = nullptr);
    QLineEdit* txtMLTT;
    fb::Decimal MLTT;
    int M_NGAYLVOD = 0, M_NGAYLV = 0;
    void FormCreate();
    void cxButton1Click();

private:
    QString daysRefusal_;
};

class TTinhLDTGFORM : public TPayrollRunForm {
    Q_OBJECT
public:
    explicit TTinhLDTGFORM(QWidget* parent = nullptr);
    void cxButton1Click();
};
