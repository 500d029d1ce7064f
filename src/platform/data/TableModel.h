#pragma once
// ds::TableModel: a Qt item model over a dataset, for grids. Columns are the dataset's visible fields
// (or the ones chosen with setColumns), headers their labels, cells the field text (through a
// formatter the user interface can replace). Editing a cell puts the dataset in Edit and sets the field;
// a refused value is reported through errorOccurred and the cell keeps its old value. The current row
// follows the dataset's cursor and moves it.
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

#include "platform/data/Dataset.h"

namespace ds {

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Formatter = std::function<QString(const Field&, const fb::Value&)>;
    using Parser = std::function<void(Field&, const QVariant&)>;

    explicit TableModel(Dataset& dataset, QObject* parent = nullptr);
    ~TableModel() override;

    Dataset* dataset() const { return ds_; }
    // Field names shown as columns, in order; empty = every visible field.
    void setColumns(const QStringList& fieldNames);
    Field* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;  // -1 when not shown

    // Display text of a value; default Field::textOf.
    void setFormatter(Formatter f);
    // Writes an edited cell into its field; default Field::setString of the text.
    void setParser(Parser p) { parser_ = std::move(p); }

    // The dataset's current row (0-based), -1 when none.
    int currentRow() const;
    // Moves the dataset's cursor; false when the dataset refused (see errorOccurred).
    bool setCurrentRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);
    // A value or a move the dataset refused, with its message (not for a silent abort).
    void errorOccurred(const QString& message);

private:
    // Follows the dataset (a member, so its names do not hide the model's signals).
    struct Link : DatasetObserver {
        explicit Link(TableModel& m) : m(m) {}
        void activeChanged(Dataset&) override { m.reset(); }
        void layoutChanged(Dataset&) override { m.reset(); }
        void cursorMoved(Dataset&) override { emit m.currentRowChanged(m.currentRow()); }
        void dataChanged(Dataset&, int row, const Field*) override { m.rowChanged(row); }
        void rowInserted(Dataset&, int row) override { m.insertedRow(row); }
        void rowRemoved(Dataset&, int row) override { m.removedRow(row); }
        void datasetDestroyed(Dataset&) override { m.forget(); }
        TableModel& m;
    };
    void rowChanged(int row);
    void insertedRow(int row);
    void removedRow(int row);
    void forget();
    void reset();
    void computeColumns();
    template <typename F>
    bool guarded(F f);

    Dataset* ds_;
    Link link_{*this};
    QStringList chosen_;
    std::vector<int> cols_;  // field indices
    Formatter formatter_;
    Parser parser_;
    int rows_ = 0;
};

}  // namespace ds
