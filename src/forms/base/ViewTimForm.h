#pragma once
// TViewTimForm: the read-only two-grid list the "list" buttons fill with a header dataset (upper grid)
// and a line dataset (lower grid). The opener binds both, sets display formats and footer sums
// (Grd2->setFooterSums) and shows it modally. It is titled as the window that opens it and fills the
// screen's free room, never more.
#include "forms/base/BaseForm.h"

class QSplitter;

namespace ds {
class Dataset;
}
namespace ui {
class DataGrid;
}

class TViewTimForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TViewTimForm(QWidget* parent = nullptr);
    void setDsSrc1(ds::Dataset* dataset);
    void setDsSrc2(ds::Dataset* dataset);
    ui::DataGrid* Grd1;
    QSplitter* Splitter1;
    ui::DataGrid* Grd2;

protected:
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    // Fits the window, its frame included, inside the screen's free room; `fill`: fills that room.
    void fitScreen(bool fill);
};
