/*
 * Loads rows through a data driver into the memory table and sends changes back through the same
 * driver. Opening binds the columns and reads the first rows; with a master linked, later moves of
 * the master call loadDetail, which adds rows for keys not yet in loaded_. Writes take one of two
 * paths: doPost and doDelete commit each row at once, while applyUpdates lends its transaction to
 * doApply through applyTr_ and leaves the commit to its caller.
 */
#include "controls/QZMemTableEh.h"

#include "controls/UNIDataDriverEh.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"

TQZMemTableEh::TQZMemTableEh() : loadLink_([this] { loadDetail(); }) {}

TQZMemTableEh::~TQZMemTableEh()
{
    // The link's callback captures this and uses loaded_, which is destroyed before loadLink_, so
    // the link is cut while all members still exist.
    loadLink_.setMaster(nullptr, {});
}

void TQZMemTableEh::setMasterDetail(ds::Dataset* master, const QString& masterFields,
                                    const QString& detailFields)
{
    setMasterSource(master, masterFields, detailFields);
    loadLink_.setMaster(master, masterFields);
    loadLink_.remember();
    // A closed table needs nothing here, because doOpen reads the rows of the master's current
    // keys.
    if (isActive()) loadDetail();
}

void TQZMemTableEh::readRows(bool bindStructure)
{
    fb::Params keys;
    std::vector<fb::Value> values;
    if (loadLink_.master()) {
        values = loadLink_.currentValues();
        for (int i = 0; i < loadLink_.fields().size(); ++i) keys.set(loadLink_.fields()[i], values[i]);
        // Recorded even when the select returns no rows, so a master row without details is not
        // queried again.
        loaded_.push_back(values);
    }
    std::unique_ptr<fb::Statement> cursor = driver_->OpenCursor(keys);
    if (bindStructure) bindStructureFrom(cursor->columns());
    while (cursor->fetch()) {
        Record& r = addFetchedRow(*cursor);
        computeLookups(r, nullptr);
        recalcRow(r);
    }
}

void TQZMemTableEh::loadDetail()
{
    if (!isActive() || !driver_ || !loadLink_.master()) return;
    const std::vector<fb::Value> values = loadLink_.currentValues();
    // A master row with a null key part reads nothing and is not recorded, so its rows can still
    // be read once the key is filled.
    for (const fb::Value& v : values)
        if (v.isNull()) return;
    // Rows accumulate across master rows: for keys 5, 7, 5 the third move finds 5 here and stops,
    // where another read would add its rows twice.
    for (const auto& seen : loaded_)
        if (seen == values) return;
    readRows(false);
    rebuildView();
    notifyLayout();
    notifyCursor();
}

bool TQZMemTableEh::UpdatesPending() const
{
    if (!cachedUpdates() || !isActive() || isEmpty()) return false;
    if (isEditing() || updateStatus() != ds::UpdateStatus::Unmodified) return true;
    return pendingCount() > 0;
}

void TQZMemTableEh::GetAutoInc(ds::Dataset& DataSet)
{
    if (!driver_ || !driver_->Database || KeyField.isEmpty() || Seq.isEmpty()) return;
    DataSet.field(KeyField).setInt64(driver_->Database->nextValue(Seq, 1));
}

void TQZMemTableEh::doOpen()
{
    // Emptying an open table reloads it: that must not read the database again.
    if (!driver_ || isActive()) {
        MemTable::doOpen();
        return;
    }
    // Must precede readRows, which records the current keys again.
    loaded_.clear();
    readRows(true);
}

void TQZMemTableEh::bindStructureFrom(const std::vector<fb::ColumnInfo>& cols)
{
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) bindDataField(cols[i], i);
    endBinding();
    // A key the driver draws at insert is not typed in.
    if (ds::Field* g = findField(driver_->SpecParam(QStringLiteral("GENERATOR_FIELD"))))
        g->setRequired(false);
    const QString autoInc = driver_->SpecParam(QStringLiteral("AUTO_INCREMENT_FIELD"));
    if (const ds::Field* a = findField(autoInc)) {
        const fb::FieldType t = a->type();
        // A column of another type named by the parameter is left as an ordinary field.
        if (t == fb::FieldType::SmallInt || t == fb::FieldType::Integer || t == fb::FieldType::BigInt)
            setAutoIncField(a->name());
    }
}

void TQZMemTableEh::writeNow(Record& row, ds::UpdateKind kind)
{
    fb::Transaction& tr = driver_->transaction();
    fb::TransactionScope scope(tr);
    driver_->WriteRecord(*this, row, kind, tr);
    scope.commit();
}

void TQZMemTableEh::doPost(Record& row, bool inserting)
{
    if (driver_) writeNow(row, inserting ? ds::UpdateKind::Insert : ds::UpdateKind::Modify);
}

void TQZMemTableEh::doDelete(Record& row)
{
    if (driver_) writeNow(row, ds::UpdateKind::Delete);
}

void TQZMemTableEh::doApply(Record& row, ds::UpdateKind kind)
{
    if (!driver_ || !applyTr_) {
        MemTable::doApply(row, kind);
        return;
    }
    driver_->WriteRecord(*this, row, kind, *applyTr_);
    // A key drawn from the generator stays with the row when the save is rolled back.
    const ds::Field* g = findField(driver_->SpecParam(QStringLiteral("GENERATOR_FIELD")));
    // Only a null key is filled in: if the row had none and the insert drew 41, beforeApply gets
    // 41 too, while a key already present there is kept.
    if (g && !row.beforeApply.empty() && row.beforeApply.isNull(rowLayout(), g->index()))
        row.beforeApply.set(rowLayout(), g->index(), cellOf(row, g->index()));
}

fb::Transaction* TQZMemTableEh::writeTransaction() const
{
    return driver_ && driver_->Database ? &driver_->transaction() : nullptr;
}

bool TQZMemTableEh::acceptsTransaction(const fb::Transaction& tr) const
{
    return !driver_ || driver_->accepts(tr);
}

void TQZMemTableEh::applyUpdates(fb::Transaction& tr)
{
    applyTr_ = &tr;
    try {
        MemTable::applyUpdates(tr);
    } catch (...) {
        // The transaction belongs to the caller, so the pointer must not outlive this call, even
        // on failure.
        applyTr_ = nullptr;
        throw;
    }
    applyTr_ = nullptr;
}
