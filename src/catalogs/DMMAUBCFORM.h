#pragma once
// TDMMAUBCFORM ("Danh mục công thức tính báo cáo "): a read-only view of the report templates and
// the formula rows of the template under the cursor.
#include "forms/base/baseEditForm.h"

namespace ui {
class DataGrid;
}

class TDMMAUBCFORM : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TDMMAUBCFORM(QWidget* parent = nullptr);
    ui::DataGrid *grdMauBc, *grdMF021;
    void FormCreate();
};
