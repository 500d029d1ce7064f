#pragma once
// TVB03HFORM ("Nhập báo cáo kết quả HĐSN có thu quý trước"): the prior-quarter amount of each line of
// report B03 for the working year, a grid over the data module's cached qB03H0. Insert adds the lines
// of the report the year does not have yet (PINSERTB03, read in a short transaction of its own, so
// none is held while the user types); the amounts are written by the navigator's one save. Leaving
// the window in any way with changes pending asks "Có ghi lại không" (Yes saves, No drops them,
// Cancel stays).
#include "forms/base/BaseDmForm.h"
#include "platform/data/Query.h"

class TVB03HFORM : public TBaseDmForm {
    Q_OBJECT
public:
    explicit TVB03HFORM(QWidget* parent = nullptr);
    ~TVB03HFORM() override;

    ds::Query pInsertB03;

    void FormCreate();
    void FormShow() override;
    void FormDestroy();
    void DBQZNavigator1BtnInsert();

    void reject() override;
};
