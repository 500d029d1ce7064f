/*
 * Shows a dataset in a table whose check column is drawn as a box, and supplies the helpers that
 * fill such a table and read the ticks back. Data passes from the dataset through ds::TableModel
 * and the TickModel proxy to the view; a click goes back the same way and is posted to the dataset
 * at once. The current row is kept equal in the view and the dataset by two connections. A caller
 * runs fillTickTable, then setSrcDD, then the dialog, and finally tickedCodes.
 */
#include "catalogs/DanhDauForm.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "data/CodeList.h"
#include "platform/data/MemTable.h"
#include "platform/data/TableModel.h"
#include "platform/ui/Format.h"

namespace {

// The tick column as a check box; every other column read-only.
class TickModel : public QIdentityProxyModel {
public:
    TickModel(ds::TableModel* source, int checkColumn, QObject* parent)
        : QIdentityProxyModel(parent), check_(checkColumn)
    {
        setSourceModel(source);
    }

    // No cell gets ItemIsEditable, so no text editor can open; the box is toggled through
    // ItemIsUserCheckable alone.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == check_) f |= Qt::ItemIsUserCheckable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == check_) {
            if (role == Qt::CheckStateRole) return checked(index) ? Qt::Checked : Qt::Unchecked;
            // Empty text keeps the yes/no value from being written beside the box.
            if (role == Qt::DisplayRole || role == Qt::EditRole) return {};
        }
        return QIdentityProxyModel::data(index, role);
    }
    // Field writes go to the dataset's current record, so the row is made current first and the
    // write is given up if that move fails. The field is found through the source model because a
    // column number need not equal the field's index in the dataset.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.column() != check_ || role != Qt::CheckStateRole) return false;
        auto* src = static_cast<ds::TableModel*>(sourceModel());
        if (!src->setCurrentRow(index.row())) return false;
        ds::Dataset& d = *src->dataset();
        d.edit();
        d.field(src->fieldAt(check_)->name()).setBool(value.toInt() == Qt::Checked);
        d.post();
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

private:
    bool checked(const QModelIndex& index) const
    {
        auto* src = static_cast<ds::TableModel*>(sourceModel());
        return src->dataset()->valueAt(index.row(), src->fieldAt(check_)->index()).toBool();
    }
    int check_;
};

}  // namespace

TDanhDauForm::TDanhDauForm(QWidget* parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("DanhDauForm"));
    resize(640, 480);
    auto* lay = new QVBoxLayout(clientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    Grd = new QTableView(clientArea());
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd->verticalHeader()->setVisible(true);  // the row indicator
    QFont f = Grd->horizontalHeader()->font();
    f.setBold(true);
    Grd->horizontalHeader()->setFont(f);
    lay->addWidget(Grd);
    connect(btChapNhan, &QPushButton::clicked, this, &QDialog::accept);
}

TDanhDauForm::~TDanhDauForm()
{
    // The member model_ is destroyed before the base class deletes the child widgets, so the view
    // lets go of the proxy while its source still exists.
    Grd->setModel(nullptr);
}

void TDanhDauForm::setSrcDD(ds::Dataset* dataset, const QString& checkField)
{
    // Taken apart from the outside in: view, proxy, source model. A null dataset stops after this
    // and leaves an empty grid.
    Grd->setModel(nullptr);
    delete gv;
    gv = nullptr;
    model_.reset();
    src_ = dataset;
    checkField_ = checkField;
    if (!dataset) return;
    model_ = std::make_unique<ds::TableModel>(*dataset);
    // as the shared grid shows them: money by the field's display format, dates dd/mm/yyyy
    model_->setFormatter([](const ds::Field& f, const fb::Value& v) { return ui::formatValue(f, v); });
    gv = new TickModel(model_.get(), model_->columnOf(checkField), this);
    Grd->setModel(gv);
    // This and the selection connection below call each other; comparing the rows first ends the
    // loop. The column is kept, so moving the dataset does not throw the user back to the first
    // cell.
    connect(model_.get(), &ds::TableModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && Grd->currentIndex().row() != row)
            Grd->setCurrentIndex(
                gv->index(row, Grd->currentIndex().isValid() ? Grd->currentIndex().column() : 0));
    });
    // setModel gives the view a new selection model, so this connection has to be made after it
    // and again on each call.
    connect(Grd->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid() && model_->currentRow() != now.row()) model_->setCurrentRow(now.row());
            });
    const int check = model_->columnOf(checkField);
    // Both lookups can be negative, when there is no current row or no check column, and then fall
    // back to 0.
    if (gv->rowCount() > 0)
        Grd->setCurrentIndex(gv->index(std::max(0, model_->currentRow()), std::max(0, check)));
    Grd->resizeColumnsToContents();
}

void TDanhDauForm::FormShow()
{
    Grd->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    Grd->setFocus();
}

bool TDanhDauForm::FormKeyDown(QKeyEvent* key)
{
    // Enter moves to the next cell, as in the grid of the original list.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Grd->hasFocus() && gv) {
        QModelIndex cur = Grd->currentIndex();
        if (cur.isValid()) {
            // With three columns, Enter in row 4, column 2 goes to row 5, column 0. In the last
            // row it returns to column 0 of the same row.
            int col = cur.column() + 1, row = cur.row();
            if (col >= gv->columnCount()) {
                col = 0;
                row = std::min(row + 1, gv->rowCount() - 1);
            }
            Grd->setCurrentIndex(gv->index(row, col));
        }
        // Enter is consumed even without a valid current cell, so it does not reach the base
        // form's key handling.
        return true;
    }
    return TBaseForm::FormKeyDown(key);
}

namespace vuk::catalogs {

void fillTickTable(ds::MemTable& table, ds::Dataset& rows, const std::vector<TickColumn>& columns,
                   const QString& ticked, const QString& keyField)
{
    // The column set is rebuilt while the table is closed, and the table is opened once the fields
    // are defined.
    table.close();
    table.clearFields();
    table.addField(QStringLiteral("CHECK"), fb::FieldType::Boolean).setLabel(QStringLiteral("Đánh dấu"));
    for (const TickColumn& c : columns) {
        const ds::Field& src = rows.field(c.field);
        // Each copied column becomes a string whatever its source type, at least one character
        // wide.
        table.addField(c.field, fb::FieldType::String, std::max(src.size(), 1)).setLabel(c.label);
    }
    table.open();
    if (!rows.isActive()) rows.open();
    for (int r = 0; r < rows.recordCount(); ++r) {
        table.append();
        for (const TickColumn& c : columns)
            table.field(c.field).setValue(rows.valueAt(r, rows.field(c.field).index()));
        // The key is read from the row just written to `table`, not from `rows`, so keyField must
        // be among the given columns.
        table.field(QStringLiteral("CHECK"))
            .setBool(codelist::contains(ticked, table.field(keyField).asString()));
        table.post();
    }
    table.first();
}

QStringList tickedCodes(ds::Dataset& table, const QString& keyField, const QString& onlyField,
                        const QString& onlyValue)
{
    QStringList out;
    const int check = table.field(QStringLiteral("CHECK")).index();
    const int key = table.field(keyField).index();
    // -1 means no extra condition. The loop below reads by row number, so the table's cursor stays
    // where it is.
    const int only = onlyField.isEmpty() ? -1 : table.field(onlyField).index();
    for (int r = 0; r < table.recordCount(); ++r) {
        if (!table.valueAt(r, check).toBool()) continue;
        // Padding is trimmed from the table's side only, so onlyValue must come without it: a
        // stored "1 " matches "1".
        if (only >= 0 && table.valueAt(r, only).toString().trimmed() != onlyValue) continue;
        out << table.valueAt(r, key).toString();
    }
    return out;
}

}  // namespace vuk::catalogs
