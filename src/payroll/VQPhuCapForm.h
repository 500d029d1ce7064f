#pragma once
// TVQPhuCapForm ("Nhập số liệu phụ cấp"): the allowances of a month's employees as a cross table, one
// row per employee and one column per allowance of the year's catalog DMPC, the employee band frozen
// at the left. Save writes the changed cells back to PHUCAP in one transaction: a changed value
// updates its line, a value in an empty cell adds a line with the catalog's defaults, a cleared cell
// deletes its line. Lines whose code is not in the year's catalog are not shown and never touched.
//
// The opener calls openMonth(month, department) and shows the form.
#include <QString>
#include <map>
#include <optional>
#include <utility>

#include "forms/base/BaseDmForm.h"
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"

class QPushButton;

class TVQPhuCapForm : public TBaseDmForm {
    Q_OBJECT
public:
    explicit TVQPhuCapForm(QWidget* parent = nullptr);

    ds::Query qBLUONG, qDmPc, qPhuCap;
    ds::MemTable vPhuCap;
    QPushButton* btn1;

    // Reads the employees of the working year's month (of one department when given) and their
    // allowance lines, and builds the cross table.
    void openMonth(int month, const QString& maPb = QString());
    void FormShow() override;
    // Writes the changed cells; false when the save failed (shown; the typed cells kept).
    bool DBQZNavigator1BtnPost();
    void btn1Click();

private:
    void build();
    int month_ = 1;
    // the values read, by payroll row and allowance code
    std::map<std::pair<qint64, QString>, std::optional<fb::Decimal>> read_;
    QStringList codes_;
};
