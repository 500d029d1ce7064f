#pragma once
// The dataset layer: what forms, grids and reports work with.
//
// A dataset is a table of rows held in memory with a cursor on one of them. Its fields (ds::Field)
// read and write the current row. A dataset is Inactive until opened; once open it is in Browse, and
// edit(), insert() or append() put it in Edit or Insert until post() stores the row or cancel() drops
// the typing. Moving the cursor while editing posts a changed row first (an unchanged one is
// cancelled), as the classic desktop datasets did.
//
// Every step fires its events in the classic order (beforeInsert, beforeScroll, onNewRecord,
// afterInsert, afterScroll; beforePost, afterPost; ...). A handler stops a step by throwing: fb::Abort
// when it has already shown its own message (nobody shows anything more), any other exception to have
// it reported by the caller. Either way the dataset stays as it was, a row being edited stays in Edit
// with what was typed.
//
// Rows are fetched completely when a dataset opens, so committing or rolling back a transaction never
// closes or moves an open dataset. They are kept packed after the fields' types (RowBuffer.h), so a
// year's journal fits in memory; a value reads back exactly as it was stored. With cached updates, post() and
// remove() only mark the row (modified, inserted, deleted); applyUpdates() writes the marked rows in the
// order they were first changed, commitUpdates() makes the applied rows clean, restoreUpdates() makes them
// pending again after the transaction was rolled back. Without cached updates each post() and remove() writes
// at once.
//
// Views (grids, navigators, detail links) follow a dataset through DatasetObserver. Bookmarks name a
// row and stay valid while other rows are inserted or deleted. Subclasses: ds::Query (rows from a
// Firebird query, with its own insert/update/delete/lock/refresh statements) and ds::MemTable (rows
// defined and filled in code).
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/data/Field.h"
#include "platform/data/RowBuffer.h"
#include "platform/fb/Value.h"

namespace fb {
class Error;
class Statement;
class Transaction;
}  // namespace fb

namespace ds {

enum class DatasetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };
// What happens with a row during applyUpdates(): Default runs the dataset's own statement; Applied
// says the handler wrote it; Skip leaves it pending and goes on; Fail rethrows the error; Abort
// stops silently (fb::Abort); Retry runs the statement again.
enum class UpdateAction { Default, Applied, Skip, Fail, Abort, Retry };
// Answer of onPostError / onDeleteError: Fail rethrows, Abort stops silently, Retry tries again.
enum class ErrorAction { Fail, Abort, Retry };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partial = false;  // text values match at the start
};

// Names one row of one dataset; 0 is no row.
using Bookmark = std::uint64_t;

// An event with any number of listeners. add() appends a listener that stays until remove(id) (a data
// module's catalog rule); assigning sets the one handler of whoever owns the dataset (a form),
// replacing an earlier assignment, so rules added elsewhere stay in force. A call runs the added
// listeners in order, then the assigned handler; a throw stops the rest.
template <class... Args>
class EventList {
public:
    using Fn = std::function<void(Args...)>;

    EventList() = default;
    EventList(Fn f) : own_(std::move(f)) {}
    EventList& operator=(Fn f)
    {
        own_ = std::move(f);
        return *this;
    }
    int add(Fn f)
    {
        listeners_.push_back({++nextId_, std::move(f)});
        return nextId_;
    }
    void remove(int id)
    {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }
    explicit operator bool() const { return own_ || !listeners_.empty(); }
    void operator()(Args... args) const
    {
        if (!listeners_.empty()) {
            // a listener may add or remove listeners while running
            const std::vector<Listener> now = listeners_;
            for (const Listener& l : now) l.fn(args...);
        }
        if (own_) own_(args...);
    }

private:
    struct Listener {
        int id;
        Fn fn;
    };
    std::vector<Listener> listeners_;
    Fn own_;
    int nextId_ = 0;
};

// Receives what a view needs to follow a dataset. Rows are 0-based positions among the visible rows.
class DatasetObserver {
public:
    virtual ~DatasetObserver() = default;
    virtual void activeChanged(Dataset&) {}
    // The rows as a whole changed (open, refresh, filter, sort, cancelUpdates, enableControls).
    virtual void layoutChanged(Dataset&) {}
    virtual void stateChanged(Dataset&) {}
    // The cursor is about to leave its row (a move, an insert, a delete, a refresh); throwing stops
    // the step with the cursor where it was.
    virtual void leavingRow(Dataset&) {}
    // The cursor moved to another row.
    virtual void cursorMoved(Dataset&) {}
    // A value of a row changed; field is nullptr when the whole row changed.
    virtual void dataChanged(Dataset&, int /*row*/, const Field* /*field*/) {}
    virtual void rowInserted(Dataset&, int /*row*/) {}
    virtual void rowRemoved(Dataset&, int /*row*/) {}
    // The dataset is being destroyed; forget it.
    virtual void datasetDestroyed(Dataset&) {}
};

namespace detail {
// One row; its cells are packed after the dataset's RowLayout (one cell per field).
struct Record {
    RowBuffer values;
    RowBuffer original;     // the database's values while status is Modified or Deleted
    RowBuffer beforeApply;  // the row as typed, put back when the save is rolled back
    Bookmark id = 0;
    std::uint64_t changeSeq = 0;  // order of the first change, for applying
    int viewPos = -1;             // place in the view while the dataset's positions are valid
    int basePos = -1;             // place in the dataset's rows, likewise
    UpdateStatus status = UpdateStatus::Unmodified;
    bool applied = false;  // written by applyUpdates, waiting for commitUpdates
};
}  // namespace detail

class Dataset {
public:
    using Event = EventList<Dataset&>;

    Dataset();
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // Name for messages and tests (the form's component name, "qDmtk").
    const QString& objectName() const { return objectName_; }
    void setObjectName(const QString& name) { objectName_ = name; }

    // --- life ---
    void open();
    void close();
    bool isActive() const { return state_ != DatasetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    // Reads the rows again (posting an open edit first, dropping cached changes) and keeps the cursor
    // on the same row where it still exists.
    virtual void refresh();
    // Reads the current row again from its source.
    virtual void refreshRecord();
    DatasetState state() const { return state_; }
    bool isEditing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    // Whether the current row was changed since edit()/insert() (onNewRecord defaults do not count).
    bool isModified() const { return modified_; }
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }

    // --- fields ---
    const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field* findField(const QString& name) const;  // case-insensitive; nullptr when missing
    Field& field(const QString& name) const;      // throws DatasetError when missing
    Field& field(int index) const { return *fields_.at(index); }
    // A calculated field, filled by onCalcFields. Only while inactive.
    Field& addCalculatedField(const QString& name, fb::FieldType type, int size = 0, int scale = 0);
    // A lookup field (see Field). keyFields and lookupKeyFields are ";"-separated lists of equal
    // length. Only while inactive.
    Field& addLookupField(const QString& name, const QString& keyFields, Dataset& lookup,
                          const QString& lookupKeyFields, const QString& resultField);
    // Values of several fields of the current row.
    std::vector<fb::Value> values(const QStringList& fieldNames) const;

    // --- cursor ---
    void first();
    void prior();
    void next();
    void last();
    int moveBy(int distance);  // returns how far it moved
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const { return view_.empty(); }
    int recordCount() const { return static_cast<int>(view_.size()); }
    // 1-based position of the current row, 0 when there is none.
    int recNo() const { return cur_ + 1; }
    void setRecNo(int recNo);
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const { return indexOfBookmark(b) >= 0; }
    bool gotoBookmark(Bookmark b);  // false (cursor unchanged) when the row is gone
    // Moves to the first row whose fields equal the values; false (cursor unchanged) when none.
    bool locate(const QStringList& fieldNames, const std::vector<fb::Value>& values,
                LocateOptions options = {});
    bool locate(const QString& fieldNames, const std::vector<fb::Value>& values, LocateOptions options = {})
    {
        return locate(fieldNames.split(u';', Qt::SkipEmptyParts), values, options);
    }
    // The resultField of the first matching row without moving the cursor; NULL when none.
    fb::Value lookup(const QStringList& fieldNames, const std::vector<fb::Value>& values,
                     const QString& resultField) const;
    // Value of a field on any visible row, without moving the cursor (for grids).
    fb::Value valueAt(int row, int fieldIndex) const;

    // --- editing ---
    void edit();
    void insert();  // a new row before the current one
    void append();  // a new row at the end
    void post();
    void cancel();
    void remove();
    // Posts a changed row being edited, cancels an unchanged one.
    void checkBrowseMode();

    // --- cached updates ---
    bool cachedUpdates() const { return cachedUpdates_; }
    void setCachedUpdates(bool on);  // only while inactive
    // True when cached changes are waiting, or the row being edited was changed.
    virtual bool updatesPending() const;
    UpdateStatus updateStatus() const;  // of the current row
    // The transaction the dataset writes into unless it is given one (a query's transaction, a memory
    // table's driver's); nullptr for rows that live in memory only.
    virtual fb::Transaction* writeTransaction() const { return nullptr; }
    // Whether the dataset may write into tr: a query only into its own transaction, a memory table
    // into any transaction of its driver's connection unless the driver was bound to one.
    virtual bool acceptsTransaction(const fb::Transaction& /*tr*/) const { return true; }
    // Refuses tr (DatasetError) when the dataset may not write into it.
    void checkTransaction(const fb::Transaction& tr) const;
    // Writes the pending rows into tr, which the caller started and ends; ds::saveCached is the one
    // caller forms use. Refused (DatasetError) when the dataset is bound to another transaction.
    virtual void applyUpdates(fb::Transaction& tr);
    void commitUpdates();          // applied rows become clean
    void cancelUpdates();          // every cached change is dropped
    void revertRecord();           // the current row's cached change is dropped
    void revertRow(Bookmark row);  // that row's cached change is dropped (a deleted row comes back)
    // After a rolled back apply: applied rows are pending again with the values they had before the
    // apply (values read back from the database are dropped); a row being edited keeps its typing.
    void restoreUpdates();
    // Expires with the dataset (for callbacks that may outlive it).
    std::weak_ptr<void> lifeToken() const { return life_; }
    int pendingCount() const;

    // --- filter, views ---
    std::function<bool(Dataset&)> onFilterRecord;  // reads the candidate row through the fields
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    // Re-evaluates the filter (after the criteria of onFilterRecord changed).
    void refilter();
    void addObserver(DatasetObserver* o);
    void removeObserver(DatasetObserver* o);
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // --- events ---
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event onNewRecord, beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete;
    Event beforeScroll, afterScroll, onCalcFields;
    // A write of post()/remove() failed (without cached updates).
    std::function<void(Dataset&, const std::exception&, ErrorAction&)> onPostError, onDeleteError;
    // Before each pending row is written by applyUpdates(); the fields show that row.
    std::function<void(Dataset&, UpdateKind, UpdateAction&)> onUpdateRecord;
    // Writing a row failed during applyUpdates(); the fields show that row. Default action: Fail.
    std::function<void(Dataset&, const std::exception&, UpdateKind, UpdateAction&)> onUpdateError;

protected:
    using Record = detail::Record;

    // Subclass hooks.
    // Defines the data fields (bindDataField) and fills the rows (addFetchedRow).
    virtual void doOpen() = 0;
    virtual void doClose() {}
    // Writes one row at once (no cached updates). Default: nothing (memory only).
    virtual void doPost(Record& /*row*/, bool /*inserting*/) {}
    virtual void doDelete(Record& /*row*/) {}
    // Writes one cached row during applyUpdates(); default: an error (nothing to write with).
    virtual void doApply(Record& row, UpdateKind kind);
    // Reads one row again; default: nothing.
    virtual void doRefreshRecord(Record& /*row*/) {}
    // Called on a new row before onNewRecord (auto-increment keys).
    virtual void initNewRecord(Record& /*row*/) {}
    // Extra row visibility (a memory table's master filter) and order of the visible rows.
    virtual bool rowAccepted(const Record& /*row*/) const { return true; }
    virtual void orderView(std::vector<Record*>& /*view*/) const {}
    // A row was changed by post (sorted tables re-sort).
    virtual void rowPosted(Record& /*row*/) {}

    // For doOpen: makes (or reuses) the data field for a result column at `position`, or marks a field
    // defined in code as holding that position; then endBinding() drops data fields no column holds
    // (those defined in code are an error) and puts the data fields first, in column order, so a row's
    // values[i] is column i.
    Field& bindDataField(const fb::ColumnInfo& column, int position);
    void bindExistingField(Field& f, int position);
    void endBinding();
    // For doOpen, after endBinding: a new row with every slot NULL, added at the end.
    Record& addFetchedRow();
    // The same, holding the current row of st, whose columns are the data fields in order.
    Record& addFetchedRow(const fb::Statement& st);
    // Defined data fields (memory tables).
    Field& addDataField(const QString& name, fb::FieldType type, int size, int scale);
    // Key fields used to find the current row again after refresh (a query's update key).
    virtual QStringList refreshKeyFields() const { return {}; }
    // Before edit() puts a row in Edit (row locks); editEnded() after the edit was posted or cancelled.
    virtual void lockForEdit(Record& /*row*/) {}
    virtual void editEnded(bool /*posted*/) {}
    // Reloads the rows (doClose + doOpen) without the open/close events.
    void reload();
    // Reorganises the visible rows (filter, master filter, order); keeps the cursor on its row.
    void rebuildView();
    const std::vector<std::unique_ptr<Record>>& allRows() const { return rows_; }
    // The values the database holds for a row: its original values once changed, the values from
    // before the edit while it is being edited, else its values.
    const detail::RowBuffer& dbValues(const Record& row) const;
    const detail::RowLayout& rowLayout() const { return layout_; }
    // One value of a row, and the value the database holds for it (see dbValues).
    fb::Value cellOf(const Record& row, int field) const { return row.values.get(layout_, field); }
    fb::Value dbCellOf(const Record& row, int field) const { return dbValues(row).get(layout_, field); }
    // Stores a value in a row as it is (no conversion, no notification).
    void putCell(Record& row, int field, const fb::Value& v) { row.values.set(layout_, field, v); }
    Record* currentRecord() const;
    // Makes the fields read `row` until the guard ends (applying, filtering, calculating).
    class RowScope {
    public:
        RowScope(const Dataset& ds, Record* row) : ds_(ds), prev_(ds.override_) { ds.override_ = row; }
        ~RowScope() { ds_.override_ = prev_; }

    private:
        const Dataset& ds_;
        Record* prev_;
    };
    // Runs the pending rows in order through onUpdateRecord / doApply / onUpdateError.
    void applyPendingRows();
    bool anyPending() const;
    // The rows' values changed wholesale (a removal, a restore, a value read back): the hashes on
    // key fields and a memory table's auto-increment counter are worked out again when next needed.
    void rowsReset()
    {
        ++resets_;
        ++version_;
    }
    std::uint64_t resetCount() const { return resets_; }
    // Notifications.
    void notifyLayout();
    void notifyActive();
    void notifyState();
    void notifyCursor();
    void notifyData(int row, const Field* field);
    void recalcRow(Record& row);
    void computeLookups(Record& row, const Field* changedKey);
    [[noreturn]] void fail(const QString& message) const;
    void checkActive() const;
    void removeRecord(Record* row);  // from the storage and the view

private:
    friend class Field;
    friend class RowWriter;

    // A value read back or restored: the rows' hashes are worked out again.
    void setCell(Record& row, int field, const fb::Value& v)
    {
        putCell(row, field, v);
        rowsReset();
    }
    void defineLayout();
    Record& pushRow(detail::RowBuffer values);  // a fetched row at the end

    fb::Value slot(int index) const;
    void fieldChanged(Field& f);
    void setSlot(Field& f, fb::Value v);
    int indexOfBookmark(Bookmark b) const;
    bool matches(const Record& row, const std::vector<const Field*>& fs, const std::vector<fb::Value>& values,
                 LocateOptions options) const;
    // The view position of the first visible row whose fields equal values; -1 when none. The first
    // search after the rows changed scans; a second one on unchanged rows builds a hash on those
    // fields, which serves until the rows change again.
    int findExact(const std::vector<const Field*>& fs, const std::vector<fb::Value>& values) const;
    void viewChanged() { ++version_, viewPosValid_ = false; }
    void numberView() const;
    void numberRows() const;
    std::vector<const Field*> resolveFields(const QStringList& names) const;
    void moveTo(int index);  // with scroll events
    void leavingRow();       // observers, then beforeScroll
    void beginNewRecord(int position);
    void markChanged(Record& row, UpdateStatus status);
    Field& addField(std::unique_ptr<Field> f);

protected:
    std::vector<std::unique_ptr<Field>> fields_;
    // After fields_ changed.
    void rebuildFieldIndexes();

private:
    QString objectName_;
    QHash<QString, Field*> byName_;  // upper case names
    // Removed rows leave an empty slot until enough of them pile up (see removeRecord).
    std::vector<std::unique_ptr<Record>> rows_;
    int holes_ = 0;
    mutable bool viewPosValid_ = false, basePosValid_ = false;
    std::uint64_t version_ = 0;  // grows with every change of the visible rows or their values
    std::uint64_t resets_ = 0;
    struct KeyHash {
        std::vector<int> fields;
        std::uint64_t version = 0;                       // of the rows the hash was built on
        std::uint64_t scannedAt = 0;                     // the rows of the last scan
        std::unordered_multimap<std::size_t, int> rows;  // hash of the values -> view position
    };
    mutable std::vector<KeyHash> keyHashes_;
    mutable std::unordered_map<Bookmark, Record*> byBookmark_;  // built on first use
    mutable bool byBookmarkBuilt_ = false;
    std::vector<Record*> view_;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    DatasetState state_ = DatasetState::Inactive;
    bool modified_ = false;
    bool readOnly_ = false;
    bool cachedUpdates_ = false;
    bool filtered_ = false;
    detail::RowLayout layout_;
    detail::RowBuilder builder_;
    std::vector<int> directColumns_;  // per column of the last fetch: 1 when its raw value packs as it is
    detail::RowBuffer editBackup_;
    mutable Record* override_ = nullptr;
    bool calculating_ = false;
    Bookmark nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
    std::vector<DatasetObserver*> observers_;
    int disableCount_ = 0;
    bool hasCalcOrLookup_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace ds
