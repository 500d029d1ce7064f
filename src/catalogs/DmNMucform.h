#pragma once
// TDmNMucform ("Danh mục nhóm mục"): the item groups of the working year, each a code, a name and
// the code list of the budget items it contains, chosen in the tick list.
#include "forms/base/baseEditForm.h"
#include "platform/data/MemTable.h"

class QLineEdit;
class QPushButton;

class TDmNMucform : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TDmNMucform(QWidget* parent = nullptr);

    QLineEdit *txtMa_Hieu, *txtTen_Hieu, *mMuc;
    QPushButton* cxButton1;

    void FormCreate();
    void cxButton1Click();
    void DBQZNavigator1BtnDelete();

private:
    ds::MemTable mDD;
};
