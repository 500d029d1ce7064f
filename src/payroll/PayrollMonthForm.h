#pragma once
// TPayrollMonthForm: the base of the editors that keep one line per employee of a month's payroll
// (each line points to the employee's payroll row through IDLUONG). It reads the month's employees
// into qBLUONG and the lines into a memory table once; the navigator's save writes every change of the
// month in one save. The top of the form shows the employee (code, name, title, department); the
// employee box and the budget-item boxes take F5 to force their picker.
//
// The opener sets lThang, then calls openMonth() and shows the form.
#include <QString>
#include <functional>
#include <map>

#include "controls/QZMemTableEh.h"
#include "controls/UNIDataDriverEh.h"
#include "forms/base/baseEditForm.h"
#include "platform/data/Query.h"

class QGridLayout;
class QLineEdit;
class QVBoxLayout;
class TQzLookup;

namespace ui {
class FieldChecks;
}

class TPayrollMonthForm : public TbaseEditForm {
    Q_OBJECT
public:
    int lThang = 1;
    QString lNHom_MucC;
    bool F5Press = false;

    ds::Query qBLUONG;
    TQzLookup *LUCB, *LuDm;
    QLineEdit *txtMSNV, *txtHo_Ten, *txtChuc_vu, *txtTen_pb;

    // Reads the month's employees and lines (PTHANG lThang, PNAM the working year).
    void openMonth();

    void FormCreate();
    void FormShow() override;
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    bool txtMSNVExit();

protected:
    // table: the lines' table; linkField/employeeField: the line's field naming its employee and the
    // qBLUONG field it matches.
    TPayrollMonthForm(QWidget* parent, const QString& name, const QString& caption, const QString& table,
                      const QString& linkField, const QString& employeeField);

    ds::Query qLines;
    TUNIDataDriverEh ddrLines;
    TQZMemTableEh mLines;
    QVBoxLayout* lay;
    QGridLayout* grid;  // rows 0 and 1 hold the employee

    QLineEdit* edit(const char* name, bool readOnly = false);
    void row(int r, int c, const QString& label, QWidget* box);
    // A box whose exit check is `exit`; F5 in it forces the picker.
    void addCodeBox(QLineEdit* box, std::function<bool()> exit);
    void addCheck(QLineEdit* box, std::function<bool()> check);
    void bind(QLineEdit* box, const QString& field);
    bool editing() const;
    // The budget item typed in `field` (group in groupField), checked against the catalog and
    // picked with F5.
    bool itemExit(QLineEdit* box, const QString& field, const QString& groupField);

    // After the lines opened: labels and formats of the form's own fields, and with bindBoxes (the
    // first opening) the bindings of its boxes.
    virtual void bindLines(bool bindBoxes) = 0;
    // A new line, after its defaults.
    virtual void lineAppended() {}
    // The employee was found or chosen; qBLUONG stands on it.
    virtual void employeeChosen() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNames();
    void setBoxesEnabled(bool on);
    ui::FieldChecks* checks_;
    std::map<QLineEdit*, std::function<bool()>> codeBoxes_;
};
