#pragma once
// TQZMemTableEh: the memory table of the record editors (payroll, assets, balances, voucher documents,
// batch lists). Its rows are read once through a data driver (TUNIDataDriverEh), edited in memory and
// written back by the driver's statements: at each post and delete without cached updates, or by
// ds::saveCached with them.
//
// Saving with cached updates goes through ds::saveCached like every other dataset: the rows are
// written into the transaction the save was given (any transaction of the driver's connection, or
// only the one the driver was bound to with setTransaction), together with the form's queries, so a
// header and these rows are saved all or nothing. Without cached updates each post and delete is
// written and committed at once in a short transaction of the driver's.
//
// Without a driver it is a plain ds::MemTable.
#include <QString>
#include <vector>

#include "platform/data/MasterLink.h"
#include "platform/data/MemTable.h"
#include "platform/fb/Types.h"

class TUNIDataDriverEh;

class TQZMemTableEh : public ds::MemTable {
public:
    TQZMemTableEh();
    ~TQZMemTableEh() override;

    // Not owned; set while closed.
    void setDataDriver(TUNIDataDriverEh* driver) { driver_ = driver; }
    TUNIDataDriverEh* DataDriver() const { return driver_; }

    // The key column filled by GetAutoInc ("ID") and the generator it draws from ("G_ID").
    QString KeyField;
    QString Seq;

    // Whether the table holds changes not yet saved. False unless cached updates are on and the table
    // is open and not empty (so a table whose rows were all deleted answers False); then true while a
    // row is being edited or inserted, or when a row holds a change not yet saved.
    bool UpdatesPending() const;
    bool updatesPending() const override { return UpdatesPending(); }

    // Writes the next value of Seq into the field KeyField of DataSet (normally this table, from its
    // afterInsert), drawn on the driver's connection; nothing without a driver, KeyField or Seq.
    void GetAutoInc(ds::Dataset& DataSet);

    fb::Transaction* writeTransaction() const override;
    bool acceptsTransaction(const fb::Transaction& tr) const override;
    void applyUpdates(fb::Transaction& tr) override;

    // Shows only the rows whose detailFields equal masterFields of master's current row. With a
    // driver the rows of a master row are read the first time that row becomes current: the select's
    // parameters named like the master fields take that row's values. nullptr unlinks.
    void setMasterDetail(ds::Dataset* master, const QString& masterFields, const QString& detailFields);

protected:
    void doOpen() override;
    void doPost(Record& row, bool inserting) override;
    void doDelete(Record& row) override;
    void doApply(Record& row, ds::UpdateKind kind) override;

private:
    void writeNow(Record& row, ds::UpdateKind kind);
    // Adds the rows the driver reads for the master's current keys (once per master row).
    void readRows(bool bindStructure);
    void bindStructureFrom(const std::vector<fb::ColumnInfo>& cols);
    void loadDetail();

    TUNIDataDriverEh* driver_ = nullptr;
    ds::MasterLink loadLink_;
    std::vector<std::vector<fb::Value>> loaded_;
    fb::Transaction* applyTr_ = nullptr;  // while applyUpdates runs
};
