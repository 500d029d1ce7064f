#pragma once
// ds::MemTable: a dataset whose rows live only in memory. Its structure is defined in code (addField)
// or copied from another dataset; rows are typed in, or copied from a dataset (loadFrom). With cached
// updates on it keeps the same row statuses as a query (modified, inserted, deleted), so whoever owns
// the table can write the pending rows later (onUpdateRecord + applyUpdates, then commitUpdates).
//
// Options: an auto-increment field (filled with the next number on each new row), a master dataset
// whose current key values select the rows shown (new rows take those values), and an order by
// fields that is kept as rows are posted.
#include <QString>
#include <QStringList>

#include "platform/data/Dataset.h"
#include "platform/data/MasterLink.h"

namespace ds {

class MemTable : public Dataset {
public:
    MemTable();
    ~MemTable() override;

    // Structure, while closed.
    Field& addField(const QString& name, fb::FieldType type, int size = 0, int scale = 0);
    // Replaces the structure with the fields of `source` (calculated and looked-up fields become
    // ordinary fields), keeping labels, visibility, widths and formats.
    void copyStructure(const Dataset& source);
    // Removes every field (while closed).
    void clearFields();

    // Opens when closed, then adds a copy of each visible row of source (fields matched by name);
    // the copies are unmodified. The source's cursor does not move.
    void loadFrom(const Dataset& source, bool append = false);
    // Removes every row and every status.
    void emptyTable();

    // The field numbered 1, 2, 3 ... on new rows (continuing after the largest number present).
    void setAutoIncField(const QString& name)
    {
        autoInc_ = name;
        topAt_ = ~std::uint64_t(0);
    }
    const QString& autoIncField() const { return autoInc_; }

    // Shows only the rows whose detailFields equal masterFields of master's current row.
    void setMasterSource(Dataset* master, const QString& masterFields, const QString& detailFields);
    // Keeps the rows in the order of these fields (";"-separated; empty = the order of entry).
    void setSortFields(const QString& fields, bool descending = false);
    const QStringList& sortFields() const { return sort_; }

    // Memory only: refresh re-applies the filter and order.
    void refresh() override;
    void refreshRecord() override {}

protected:
    void doOpen() override;
    void initNewRecord(Record& row) override;
    bool rowAccepted(const Record& row) const override;
    void orderView(std::vector<Record*>& view) const override;
    void rowPosted(Record& row) override;

private:
    void masterChanged();

    QString autoInc_;
    // The largest number present, valid while nothing was removed or restored since (resetCount).
    qint64 top_ = 0;
    std::uint64_t topAt_ = ~std::uint64_t(0);
    QStringList detailFields_;
    QStringList sort_;
    bool descending_ = false;
    MasterLink link_;
};

}  // namespace ds
