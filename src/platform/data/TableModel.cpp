/*
 * Presents a dataset to Qt views as a flat table, translating between 0-based model rows and the
 * dataset's 1-based record numbers. Dataset events arrive through link_ and become reset, insert,
 * remove or change notices, while edits and cursor moves go the other way through guarded(). rows_
 * and cols_ are the model's own copy of the table's shape; once constructed, it changes them only
 * between Qt's begin and end calls, so views never see a count they were not told about.
 */
#include "platform/data/TableModel.h"

#include "platform/fb/Error.h"

namespace ds {

TableModel::TableModel(Dataset& dataset, QObject* parent) : QAbstractTableModel(parent), ds_(&dataset)
{
    ds_->addObserver(&link_);
    computeColumns();
    // The dataset may already be open, so its shape is taken now instead of at the next event.
    rows_ = ds_->isActive() ? ds_->recordCount() : 0;
}

TableModel::~TableModel()
{
    // ds_ is null here when the dataset was destroyed first, see forget().
    if (ds_) ds_->removeObserver(&link_);
}

void TableModel::computeColumns()
{
    cols_.clear();
    if (!ds_) return;
    if (chosen_.isEmpty()) {
        for (const auto& f : ds_->fields())
            if (f->isVisible()) cols_.push_back(f->index());
    } else {
        // A chosen field is shown even when it is not visible. A name without a field is left out,
        // which moves later columns left, but it stays in chosen_ and is tried again at the next
        // reset.
        for (const QString& n : chosen_)
            if (const Field* f = ds_->findField(n)) cols_.push_back(f->index());
    }
}

void TableModel::reset()
{
    beginResetModel();
    computeColumns();
    rows_ = ds_ && ds_->isActive() ? ds_->recordCount() : 0;
    endResetModel();
    // Sent after the reset has ended, so a listener that selects the row already finds the new
    // rows.
    emit currentRowChanged(currentRow());
}

void TableModel::setColumns(const QStringList& fieldNames)
{
    chosen_ = fieldNames;
    reset();
}

void TableModel::setFormatter(Formatter f)
{
    formatter_ = std::move(f);
    if (rows_ > 0 && !cols_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, int(cols_.size()) - 1));
}

Field* TableModel::fieldAt(int column) const
{
    // cols_ dates from the last computeColumns(), so its entries are checked against the present
    // field count too. A non-null result also means ds_ is set, which data(), flags() and
    // setData() rely on.
    if (!ds_ || column < 0 || column >= static_cast<int>(cols_.size()) || cols_[column] >= ds_->fieldCount())
        return nullptr;
    return &ds_->field(cols_[column]);
}

int TableModel::columnOf(const QString& fieldName) const
{
    for (int c = 0; c < static_cast<int>(cols_.size()); ++c)
        if (fieldAt(c) && fieldAt(c)->name().compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

int TableModel::currentRow() const
{
    return ds_ && ds_->isActive() ? ds_->recNo() - 1 : -1;
}

// Runs f and tells whether it finished. An fb::Abort ends it without a message; the other
// exceptions caught here are reported through errorOccurred, so they do not unwind into the Qt
// code that called the model.
template <typename F>
bool TableModel::guarded(F f)
{
    try {
        f();
        return true;
    } catch (const fb::Abort&) {
        return false;
    } catch (const FieldError& e) {
        emit errorOccurred(e.message());
    } catch (const fb::Error& e) {
        emit errorOccurred(e.message());
    } catch (const std::exception& e) {
        emit errorOccurred(QString::fromUtf8(e.what()));
    }
    return false;
}

bool TableModel::setCurrentRow(int row)
{
    if (!ds_ || !ds_->isActive() || row < 0 || row >= ds_->recordCount()) return false;
    // If a view answers currentRowChanged by selecting that row, the call ends here without
    // touching the cursor again.
    if (row == currentRow()) return true;
    return guarded([&] { ds_->setRecNo(row + 1); });
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(cols_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    const Field* f = fieldAt(index.column());
    if (!f || index.row() < 0 || index.row() >= rows_) return {};
    const fb::Value& v = ds_->valueAt(index.row(), f->index());
    switch (role) {
        case Qt::DisplayRole:
            return formatter_ ? formatter_(*f, v) : f->textOf(v);
        case Qt::EditRole:
            // The editor starts from the plain field text even when a formatter is set, since the
            // default write path hands the edited text to setString().
            return f->textOf(v);
        case Qt::TextAlignmentRole:
            switch (f->type()) {
                case fb::FieldType::SmallInt:
                case fb::FieldType::Integer:
                case fb::FieldType::BigInt:
                case fb::FieldType::Decimal:
                case fb::FieldType::Double:
                case fb::FieldType::Float:
                    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
                default:
                    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            }
        default:
            return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    const Field* f = fieldAt(section);
    return f ? QVariant(f->label()) : QVariant();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field* f = fieldAt(index.column());
    if (f && !f->isReadOnly() && !ds_->isReadOnly()) fl |= Qt::ItemIsEditable;
    return fl;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole) return false;
    Field* f = fieldAt(index.column());
    if (!f || index.row() < 0 || index.row() >= rows_) return false;
    return guarded([&] {
        // The field writes into the current record, so the cursor must reach the edited row before
        // edit() and the write: model row 4 is record 5. A step that throws stops the ones after
        // it. Nothing is posted here, so the dataset is left editing.
        if (index.row() != currentRow()) ds_->setRecNo(index.row() + 1);
        if (!ds_->isEditing()) ds_->edit();
        if (parser_)
            parser_(*f, value);
        else
            f->setString(value.toString());
    });
}

void TableModel::rowChanged(int row)
{
    if (row < 0 || row >= rows_ || cols_.empty()) return;
    emit dataChanged(index(row, 0), index(row, int(cols_.size()) - 1));
}

void TableModel::insertedRow(int row)
{
    beginInsertRows({}, row, row);
    // Qt expects the old count at beginInsertRows() and the new one by endInsertRows(), so rows_
    // changes between them.
    ++rows_;
    endInsertRows();
}

void TableModel::removedRow(int row)
{
    if (row < 0 || row >= rows_) return;
    beginRemoveRows({}, row, row);
    --rows_;
    endRemoveRows();
}

void TableModel::forget()
{
    beginResetModel();
    // With ds_ null the other methods answer as for an empty table, so views may keep the model
    // after the dataset is gone.
    ds_ = nullptr;
    cols_.clear();
    rows_ = 0;
    endResetModel();
}

}  // namespace ds
