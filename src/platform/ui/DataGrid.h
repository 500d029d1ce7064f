#pragma once
// ui::DataGrid: a grid over a dataset. Columns are the dataset's visible fields with their labels as
// captions (centred, wrapped over up to three lines so that no word of a header is cut); each column is
// as wide as its header's longest word and its content; cells show values through Format.h; the
// selected row follows the dataset's cursor and moves it. A column of one-letter codes can carry the
// meaning of each letter: its header's tooltip lists them, a cell's tooltip names its own. Optional parts: a
// footer row with exact sums of chosen columns, a filter row above the columns that narrows the rows shown
// without touching the dataset, and the text shown when there are no rows; the new-row line under the rows
// that adds a row when clicked; band headers (one caption over a run of columns) above the column headers;
// and frozen columns at the left that stay in place while the grid scrolls sideways.
// A cell is typed as a box is: an amount opens as the user types it ("8.000.000") and is read back
// through the one amount parser (Format.h); text that is no value of its field is refused with the
// field's message, the editor keeping the text and the focus.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/fb/Decimal.h"

class QLabel;
class QLineEdit;
class QPushButton;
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
    const QStringList& footerSums() const { return sums_; }
    fb::Decimal footerSum(const QString& fieldName) const;
    QString footerText(const QString& fieldName) const;
    void setFilterRowVisible(bool on);
    // Narrows the rows shown to those whose text in the field's column contains text (any case).
    void setColumnFilter(const QString& fieldName, const QString& text);
    void setEmptyText(const QString& text);
    // The new-row line under the rows: clicking it runs onClick. An empty text removes the line.
    void setNewRowLine(const QString& text, std::function<void()> onClick);
    QPushButton* newRowLine() const { return newRow_; }
    // The rows shown (after the filter row).
    int visibleRowCount() const;

    // What each value of a code column means ({"N", "Dư nợ"}, ...), in the order the tooltip lists them.
    using Meanings = std::vector<std::pair<QString, QString>>;
    void setValueMeanings(const QString& fieldName, Meanings meanings);
    // Header tooltip of the column: its label, then the meanings of its values.
    QString headerToolTip(int column) const;
    // Fits every column to its header and content again (after the headers' labels changed).
    void fitColumns();
    // Centred and wrapped, as the grid's headers are drawn.
    static Qt::Alignment headerAlignment();
    // Writes the text of the open cell editor holding `focus` (if any) into its field, the editor
    // staying open; false, after the field's message, when the text was refused (the editor keeps it
    // and the focus). A form runs it before a key that moves, adds a line or saves.
    static bool commitOpenCell(QWidget* focus);

    // Band headers: each caption spans the columns of its fields (a field not shown is skipped).
    // An empty list hides the band row.
    struct Band {
        QString caption;
        QStringList fields;
    };
    void setBands(std::vector<Band> bands);
    const std::vector<Band>& bands() const { return bands_; }
    // Where the band row draws a band's caption, in the grid's coordinates (empty when none shows).
    QRect bandRect(int band) const;
    // The first `count` columns stay at the left while the grid scrolls sideways (0: none).
    void setFrozenColumns(int count);
    int frozenColumns() const { return frozen_; }
    // The view that shows the frozen columns (nullptr when none are frozen).
    QTableView* frozenView() const { return frozenView_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void updateFooter();
    // The width the footer's total of the column needs whole; 0 for a column without one.
    int footerNeed(int column) const;
    // Widens the columns of rows [first, last] whose text grew past them (a line being typed).
    void widenFor(int first, int last);
    void updateEmpty();
    void syncWidths();
    void applyFilters();
    void updateFrozen();
    int columnX(int column) const;  // left edge of a column in the view's viewport

    ds::Dataset* ds_ = nullptr;
    std::unique_ptr<ds::TableModel> model_;
    QSortFilterProxyModel* proxy_;
    QTableView* view_;
    QWidget* filterRow_;
    QTableWidget* footer_;
    QLabel* empty_;
    QPushButton* newRow_ = nullptr;
    std::function<void()> onNewRow_;
    QStringList sums_;
    std::vector<QLineEdit*> filters_;
    bool readOnly_ = false;
    std::map<QString, Meanings> meanings_;  // by upper-case field name
    std::vector<Band> bands_;
    QWidget* bandRow_;
    int frozen_ = 0;
    QTableView* frozenView_ = nullptr;
    QString refusal_;  // the message of a cell text the model refused, while a cell is written
    bool writingCell_ = false;
    friend class BandRow;
    friend class CellDelegate;
};

}  // namespace ui
