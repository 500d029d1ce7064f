#pragma once
// ui::DataGrid: a grid over a dataset. Columns are the dataset's visible fields with their labels as
// captions (centred); cells show values through Format.h; the selected row follows the dataset's
// cursor and moves it. Optional parts: a footer row with exact sums of chosen columns, a filter row
// above the columns that narrows the rows shown without touching the dataset, and the text shown
// when there are no rows.
#include <QStringList>
#include <QWidget>
#include <memory>

#include "platform/fb/Decimal.h"

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;

namespace ds {
class Dataset;
class TableModel;
}  // namespace ds

namespace ui {

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // nullptr unbinds. Columns are rebuilt from the dataset's fields.
    void setDataset(ds::Dataset* dataset);
    ds::Dataset* dataset() const { return ds_; }
    QTableView* view() const { return view_; }
    ds::TableModel* model() const { return model_.get(); }

    void setReadOnly(bool on);
    // Columns (field names) whose sums the footer shows; empty hides the footer.
    void setFooterSums(const QStringList& fieldNames);
    fb::Decimal footerSum(const QString& fieldName) const;
    QString footerText(const QString& fieldName) const;
    void setFilterRowVisible(bool on);
    // Narrows the rows shown to those whose text in the field's column contains text (any case).
    void setColumnFilter(const QString& fieldName, const QString& text);
    void setEmptyText(const QString& text);
    // The rows shown (after the filter row).
    int visibleRowCount() const;

private:
    void rebuild();
    void updateFooter();
    void updateEmpty();
    void syncWidths();
    void applyFilters();

    ds::Dataset* ds_ = nullptr;
    std::unique_ptr<ds::TableModel> model_;
    QSortFilterProxyModel* proxy_;
    QTableView* view_;
    QWidget* filterRow_;
    QTableWidget* footer_;
    QLabel* empty_;
    QStringList sums_;
    std::vector<QLineEdit*> filters_;
    bool readOnly_ = false;
};

}  // namespace ui
