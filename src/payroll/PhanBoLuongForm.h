#pragma once
// TPhanBoLuongForm ("Phân bổ lương theo nguồn"): how the month's salary cost is split over funding
// sources (NGUONLUONG, the shares typed by the user, summed in the footer) and which budget items each
// source must pay (NGUONLUONGMUC, the lines of the source row shown), beside the total of the month's
// payroll postings with a debit account of class 6 (DKLUONG, read only). The navigator's save writes
// the sources and their items in one transaction.
//
// The opener sets lThang, calls openMonth() and shows the form.
#include "forms/base/BaseDmForm.h"
#include "platform/data/Query.h"

class QLineEdit;
class TDBQZNavigator;
namespace ui {
class DataGrid;
}

class TPhanBoLuongForm : public TBaseDmForm {
    Q_OBJECT
public:
    explicit TPhanBoLuongForm(QWidget* parent = nullptr);

    int lThang = 1;
    ds::Query qNGUONLUONG, qNGUONLUONGMUC, qSUM661;
    QLineEdit* txtTien661;
    ui::DataGrid* cxGridMucView;
    TDBQZNavigator* navMuc;

    void openMonth();

private:
    QString nhomClk_, nhomCtmt_, nhomNv_, nhomNkp_, nhomMucC_;
};
