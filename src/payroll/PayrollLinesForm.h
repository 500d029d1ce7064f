#pragma once
// The lists of one payroll row: allowances (TPhuCapForm), deductions (TGiamTruForm) and other income
// (TTNKHACForm). The sheet lets the database prepare the row's lines first (one per catalog item);
// here the user only types values into them: no line is added or deleted. "Ghi" writes the typed
// values; closing asks about values not written yet, then removes every line of the row whose value
// is zero or empty, so a row keeps only the items that apply to it.
#include <QString>
#include <vector>

#include "forms/base/BaseDmForm.h"
#include "platform/data/Query.h"

class TPayrollLinesForm : public TBaseDmForm {
    Q_OBJECT
public:
    qint64 LIDLUONG = 0;
    ds::Query& query() { return q_; }

    void DBQZNavigator1BtnPost();
    // Asks about unsaved values (Yes saves, No drops them, Cancel keeps the form open), then removes
    // the row's empty lines; false keeps the form open.
    bool FormCloseQuery();

protected:
    struct Column {
        const char* field;
        const char* label;
        const char* format;  // nullptr: the field's own
        bool flag;           // 'C' or 'K', typed in upper case
    };
    TPayrollLinesForm(QWidget* parent, const QString& caption, const QString& table, const QString& sql,
                      const char* valueField, std::vector<Column> columns);
    void closeEvent(QCloseEvent* e) override;

private:
    ds::Query q_;
    QString table_, valueField_;
    std::vector<Column> columns_;
    void setupFields();
};

class TPhuCapForm : public TPayrollLinesForm {
    Q_OBJECT
public:
    explicit TPhuCapForm(QWidget* parent = nullptr);
    ds::Query& qPhuCap;
};

class TGiamTruForm : public TPayrollLinesForm {
    Q_OBJECT
public:
    explicit TGiamTruForm(QWidget* parent = nullptr);
    ds::Query& qGiamTru;
};

class TTNKHACForm : public TPayrollLinesForm {
    Q_OBJECT
public:
    explicit TTNKHACForm(QWidget* parent = nullptr);
    ds::Query& qTNKHAC;
};
