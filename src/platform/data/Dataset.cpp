/*
 * Keeps a table of records in memory and gives cursor movement, searching, editing, filtering and
 * cached updates over it. rows_ owns the records, while view_ holds pointers to those shown, in
 * display order, with cur_ indexing view_. Opening binds result columns to fields, fetches rows,
 * fills lookup and calculated cells, then builds the view. Edits go through edit or insert, then
 * post or cancel; a post writes at once or, with cached updates on, marks the row for
 * applyUpdates, after which commitUpdates or restoreUpdates settles it. Observers hear of changes
 * unless controls are disabled.
 */
#include "platform/data/Dataset.h"

#include <algorithm>
#include <stdexcept>

#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

namespace ds {

namespace {

bool isText(fb::FieldType t)
{
    return t == fb::FieldType::String || t == fb::FieldType::TextBlob;
}

// Consistent with fb::Value's equality: numbers by value (1 == 1.00), text exactly.
std::size_t valueHash(const fb::Value& v)
{
    using K = fb::Value::Kind;
    switch (v.kind()) {
        case K::Null:
            return 0x9e3779b9u;
        case K::Int64:
        case K::Decimal: {
            // Normalizing first gives 1 and 1.00 the same mantissa and scale, so the two hash
            // alike as their equality demands. The scale goes into the top byte to keep 1 and 0.1,
            // which share a mantissa, apart.
            const fb::Decimal d = v.toDecimal().normalized();
            if (!d.fitsInt64()) return qHash(d.toString());
            return std::hash<long long>{}(d.mantissa()) ^ (std::size_t(d.scale()) << 56);
        }
        case K::Bool:
            return v.toBool() ? 3 : 5;
        case K::Double: {
            const double d = v.toDouble();
            // 0.0 and -0.0 compare equal but differ in their bits, so both get one fixed hash.
            return d == 0 ? 7 : std::hash<double>{}(d);
        }
        case K::String:
            return qHash(v.toString());
        case K::Date:
            return std::hash<long long>{}(v.toDate().toJulianDay());
        case K::Time:
            return std::hash<int>{}(v.toTime().msecsSinceStartOfDay());
        case K::DateTime:
            return std::hash<long long>{}(v.toDateTime().toMSecsSinceEpoch());
        case K::Bytes:
            return qHash(v.toBytes());
    }
    return 0;
}

// Mixes one more key part into a running hash. The result depends on the order, so rows and search
// values must be combined in the same field order.
std::size_t combine(std::size_t h, std::size_t v)
{
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// Below this many rows a scan is as quick as keeping a hash.
constexpr int kHashFrom = 32;

// Observers may add or remove observers while being told; tell the ones present at the start.
template <typename F>
void tell(const std::vector<DatasetObserver*>& list, F f)
{
    // The loop walks the copy, so a change to the live list cannot break the iteration. Each
    // observer is looked up in the live list again just before its call, so one removed by an
    // earlier callback is not called through a dangling pointer.
    const std::vector<DatasetObserver*> copy = list;
    for (DatasetObserver* o : copy)
        if (std::find(list.begin(), list.end(), o) != list.end()) f(o);
}

}  // namespace

Dataset::Dataset() = default;

Dataset::~Dataset()
{
    // Runs before the members are destroyed, so observers can still compare or drop their
    // reference here. The derived part of the object is already gone by then, and virtual calls
    // resolve to this class.
    tell(observers_, [&](DatasetObserver* o) { o->datasetDestroyed(*this); });
}

// --- fields ---

Field* Dataset::findField(const QString& name) const
{
    auto it = byName_.constFind(name);
    // Keys are stored in upper case. The name is tried as given first, which spares the conversion
    // for names already in upper case, and "id" still finds "ID" on the second try.
    if (it == byName_.cend()) it = byName_.constFind(name.toUpper());
    return it == byName_.cend() ? nullptr : *it;
}

Field& Dataset::field(const QString& name) const
{
    if (Field* f = findField(name)) return *f;
    fail(QStringLiteral("Không có trường %1").arg(name));
}

// Must run whenever fields_ is reordered or extended, because index_ is also the number of the
// field's cell in each row. The key hashes go too, since they are kept by field index.
void Dataset::rebuildFieldIndexes()
{
    hasCalcOrLookup_ = false;
    byName_.clear();
    keyHashes_.clear();
    for (int i = 0; i < fieldCount(); ++i) {
        fields_[i]->index_ = i;
        if (fields_[i]->kind_ != FieldKind::Data) hasCalcOrLookup_ = true;
        const QString key = fields_[i]->name_.toUpper();
        // With two fields of the same name, the earlier one keeps the name.
        if (!byName_.contains(key)) byName_.insert(key, fields_[i].get());
    }
}

Field& Dataset::addField(std::unique_ptr<Field> f)
{
    // A new field means a new cell, and rows already fetched were laid out without it, so the
    // dataset has to be closed.
    if (isActive()) fail(QStringLiteral("Chỉ thêm được trường khi bảng dữ liệu đang đóng"));
    if (findField(f->name())) fail(QStringLiteral("Trường %1 được khai báo hai lần").arg(f->name()));
    fields_.push_back(std::move(f));
    rebuildFieldIndexes();
    return *fields_.back();
}

Field& Dataset::addDataField(const QString& name, fb::FieldType type, int size, int scale)
{
    return addField(std::make_unique<Field>(*this, name, type, size, scale, FieldKind::Data));
}

Field& Dataset::addCalculatedField(const QString& name, fb::FieldType type, int size, int scale)
{
    return addField(std::make_unique<Field>(*this, name, type, size, scale, FieldKind::Calculated));
}

Field& Dataset::addLookupField(const QString& name, const QString& keyFields, Dataset& lookup,
                               const QString& lookupKeyFields, const QString& resultField)
{
    const QStringList keys = keyFields.split(u';', Qt::SkipEmptyParts);
    const QStringList lkeys = lookupKeyFields.split(u';', Qt::SkipEmptyParts);
    // Keys are paired by position: "A;B" against "X;Y" compares A with X and B with Y, so lists of
    // different lengths are refused here.
    if (keys.isEmpty() || keys.size() != lkeys.size())
        fail(QStringLiteral("Trường tra cứu %1: hai danh sách khóa không cùng độ dài").arg(name));
    fb::FieldType type = fb::FieldType::String;
    int size = 0, scale = 0;
    // The result field may not exist yet if the lookup dataset has not been opened. The type then
    // starts as String and endBinding takes the real one over at the next open.
    if (Field* r = lookup.findField(resultField)) {
        type = r->type();
        size = r->size();
        scale = r->scale();
    }
    auto f = std::make_unique<Field>(*this, name, type, size, scale, FieldKind::Lookup);
    f->keyFields_ = keys;
    f->lookupKeys_ = lkeys;
    f->resultField_ = resultField;
    f->lookupDataset_ = &lookup;
    return addField(std::move(f));
}

std::vector<fb::Value> Dataset::values(const QStringList& fieldNames) const
{
    std::vector<fb::Value> out;
    out.reserve(fieldNames.size());
    for (const QString& n : fieldNames) out.push_back(field(n).value());
    return out;
}

// Ties one result column to a field, reusing a field of that name or creating one. reload sets
// column_ to -1 beforehand, so a field with column_ of 0 or more has been taken by an earlier
// column of this same result.
Field& Dataset::bindDataField(const fb::ColumnInfo& c, int position)
{
    QString name = c.name;
    // A select list may repeat a name (a join's two ID columns): the later ones get a suffix.
    for (int n = 1;; ++n) {
        // With three columns named ID, the first takes ID, the second finds it taken and tries
        // ID_1, and the third passes ID and ID_1 and ends at ID_2. The same select list thus gives
        // the same names at each open.
        Field* f = findField(name);
        if (!f || f->column_ < 0) break;
        name = c.name + u'_' + QString::number(n);
    }
    Field* f = findField(name);
    if (f && f->kind_ != FieldKind::Data)
        fail(QStringLiteral("Trường %1 là trường tính hoặc tra cứu nhưng câu truy vấn lại trả về nó")
                 .arg(name));
    if (!f) {
        auto nf = std::make_unique<Field>(*this, name, c.type, c.length, c.scale, FieldKind::Data);
        // The mark lets endBinding drop the field when a later result no longer has its column. A
        // declared field is treated as an error there instead.
        nf->autoCreated_ = true;
        nf->required_ = !c.nullable;
        fields_.push_back(std::move(nf));
        f = fields_.back().get();
        // Registered at once, without waiting for endBinding, so the next column with this name
        // sees it as taken. index_ stays unset until rebuildFieldIndexes runs.
        const QString key = name.toUpper();
        if (!byName_.contains(key)) byName_.insert(key, f);
    } else {
        // A declared field takes its type and size from the column, while its required flag stays
        // as declared.
        f->type_ = c.type;
        f->size_ = c.length;
        f->scale_ = c.scale;
    }
    f->precision_ = c.precision;
    f->originField_ = c.field;
    f->originRelation_ = c.relation;
    f->column_ = position;
    return *f;
}

void Dataset::bindExistingField(Field& f, int position)
{
    f.column_ = position;
}

// Finishes the binding after the last column: drops created fields that no column claimed, puts
// the data fields first in column order and the calculated and lookup fields after them, then
// renumbers and lays out the cells. Pointers to dropped fields are dangling afterwards.
void Dataset::endBinding()
{
    std::vector<std::unique_ptr<Field>> data, others;
    for (auto& f : fields_) {
        if (f->kind_ != FieldKind::Data) {
            others.push_back(std::move(f));
        } else if (f->column_ >= 0) {
            data.push_back(std::move(f));
        } else if (!f->autoCreated_) {
            const QString name = f->name_;
            data.push_back(std::move(f));
            fields_.clear();
            for (auto& d : data) fields_.push_back(std::move(d));
            for (auto& o : others) fields_.push_back(std::move(o));
            rebuildFieldIndexes();
            fail(QStringLiteral("Trường %1 không có trong kết quả truy vấn").arg(name));
        }
    }
    // addFetchedRow reads column c into cell c, so the data fields must stand in column order
    // ahead of the others.
    std::stable_sort(data.begin(), data.end(),
                     [](const auto& a, const auto& b) { return a->column_ < b->column_; });
    fields_.clear();
    for (auto& d : data) fields_.push_back(std::move(d));
    for (auto& o : others) {
        if (o->kind_ == FieldKind::Lookup && o->lookupDataset_) {
            // The lookup dataset may have been opened or changed since the field was added, so the
            // type is taken again before the cell layout is fixed.
            if (Field* r = o->lookupDataset_->findField(o->resultField_)) {
                o->type_ = r->type();
                o->size_ = r->size();
                o->scale_ = r->scale();
            }
        }
        fields_.push_back(std::move(o));
    }
    rebuildFieldIndexes();
    defineLayout();
}

void Dataset::defineLayout()
{
    std::vector<detail::CellSpec> cells;
    cells.reserve(fields_.size());
    for (const auto& f : fields_) cells.push_back(detail::cellSpecOf(f->type_, f->scale_));
    layout_.define(std::move(cells));
    // Computed against the old cells, so the next fetched row has to work it out again.
    directColumns_.clear();
}

Dataset::Record& Dataset::addFetchedRow()
{
    if (layout_.count() != fieldCount()) defineLayout();
    detail::RowBuffer values;
    values.reset(layout_);
    return pushRow(std::move(values));
}

// Takes over a finished row and gives it an id from a counter that only rises, so a bookmark to a
// removed row does not come to mean another one. The row is not put into view_; rebuildView does
// that.
Dataset::Record& Dataset::pushRow(detail::RowBuffer values)
{
    auto r = std::make_unique<Record>();
    r->values = std::move(values);
    r->id = nextId_++;
    r->basePos = static_cast<int>(rows_.size());
    // The bookmark map is filled on first use. Once built, it must be kept up by each place that
    // adds or removes a row.
    if (byBookmarkBuilt_) byBookmark_.emplace(r->id, r.get());
    rows_.push_back(std::move(r));
    ++version_;
    return *rows_.back();
}

// Fills one row from the statement's current fetch position. It decides once per layout which
// columns can be packed raw and converts the others through fb::Value.
Dataset::Record& Dataset::addFetchedRow(const fb::Statement& st)
{
    if (layout_.count() != fieldCount()) defineLayout();
    const auto& cols = st.columns();
    const int n = std::min(static_cast<int>(cols.size()), layout_.count());
    if (static_cast<int>(directColumns_.size()) != n) {
        // A column packs straight from the fetch buffer when its cell is what the column holds.
        directColumns_.assign(n, 0);
        for (int c = 0; c < n; ++c) {
            const detail::CellSpec want = detail::cellSpecOf(cols[c].type, cols[c].scale);
            const detail::CellSpec& have = layout_.cell(c);
            directColumns_[c] =
                want.type == have.type && want.scale == have.scale && want.type != detail::CellType::Boxed;
        }
    }
    using K = fb::Statement::RawValue::Kind;
    builder_.begin(layout_);
    for (int c = 0; c < n; ++c) {
        const fb::Statement::RawValue v = st.raw(c);
        // A null column is left untouched in the builder, which was started afresh for this row.
        if (v.kind == K::Null) continue;
        // The raw form is usable only if the column's type and scale equal the cell's. A scale 2
        // column going into a scale 4 cell would otherwise put its integer in unscaled, so it
        // takes the slower route.
        if (!directColumns_[c] || v.kind == K::Other) {
            builder_.putValue(c, st.value(c));
            continue;
        }
        switch (v.kind) {
            case K::Integer:
                builder_.putInt(c, v.integer);
                break;
            case K::Double:
                builder_.putDouble(c, v.real);
                break;
            case K::Text:
                builder_.putText(c, v.text, v.size);
                break;
            case K::Date:
                builder_.putDate(c, v.integer);
                break;
            case K::Time:
                builder_.putTime(c, v.msecs);
                break;
            case K::Timestamp:
                builder_.putTimestamp(c, v.integer, v.msecs);
                break;
            case K::Boolean:
                builder_.putBool(c, v.boolean);
                break;
            default:
                builder_.putValue(c, st.value(c));
                break;
        }
    }
    return pushRow(builder_.finish());
}

// --- values ---

Dataset::Record* Dataset::currentRecord() const
{
    // Null when there is no current row, as in an empty view where cur_ is -1; callers have to
    // test for it.
    return cur_ >= 0 && cur_ < static_cast<int>(view_.size()) ? view_[cur_] : nullptr;
}

fb::Value Dataset::slot(int index) const
{
    // The override row comes first, so the same field accessors serve the calculation, filter and
    // update handlers for a row that is not under the cursor.
    const Record* r = override_ ? override_ : currentRecord();
    if (!r) return {};
    return r->values.get(layout_, index);
}

void Dataset::setSlot(Field& f, fb::Value v)
{
    Record* r = override_ ? override_ : currentRecord();
    if (!r) fail(QStringLiteral("Không có bản ghi hiện thời"));
    r->values.set(layout_, f.index_, v);
    // Key hashes remember the version they were built at, so a cell change that skipped this would
    // leave findExact using old hashes.
    ++version_;
}

// Follows a value typed into the current row: marks the edit as modified, refreshes only the
// lookups that use this field as a key, then reruns the calculations, which may read those
// lookups. Observers are told last, when the dependent cells are up to date.
void Dataset::fieldChanged(Field& f)
{
    modified_ = true;
    Record* r = currentRecord();
    if (hasCalcOrLookup_ && r) {
        computeLookups(*r, &f);
        if (onCalcFields) recalcRow(*r);
    }
    notifyData(cur_, &f);
}

// Finds the values the row had before its changes. A pending cached change keeps them in original;
// a first edit still open has them only in editBackup_; otherwise the row is unchanged and its own
// values serve. original comes first because a second edit's backup already holds the earlier
// cached change.
const detail::RowBuffer& Dataset::dbValues(const Record& row) const
{
    if (!row.original.empty()) return row.original;
    if (&row == currentRecord() && state_ == DatasetState::Edit && !editBackup_.empty()) return editBackup_;
    return row.values;
}

fb::Value Dataset::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= static_cast<int>(view_.size()) || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    return view_[row]->values.get(layout_, fieldIndex);
}

// Fills the lookup cells of one row, or with changedKey only those that depend on that field. A
// null key, a key name that matches no field, or a closed lookup dataset gives null without a
// search.
void Dataset::computeLookups(Record& row, const Field* changedKey)
{
    for (const auto& f : fields_) {
        if (f->kind_ != FieldKind::Lookup || !f->lookupDataset_) continue;
        if (changedKey && !f->keyFields_.contains(changedKey->name(), Qt::CaseInsensitive)) continue;
        std::vector<fb::Value> keys;
        bool anyNull = false;
        for (const QString& k : f->keyFields_) {
            const Field* kf = findField(k);
            keys.push_back(kf ? cellOf(row, kf->index_) : fb::Value());
            anyNull = anyNull || keys.back().isNull();
        }
        // Raised before the lookup call, because the lookup dataset may search its own key hashes
        // while this row's cell is about to change.
        ++version_;
        putCell(row, f->index_,
                anyNull || !f->lookupDataset_->isActive()
                    ? fb::Value()
                    : f->lookupDataset_->lookup(f->lookupKeys_, keys, f->resultField_));
    }
}

void Dataset::recalcRow(Record& row)
{
    if (!hasCalcOrLookup_) return;
    if (!onCalcFields) return;
    RowScope scope(*this, &row);
    // Cleared first so that a field the handler leaves unset comes out null and does not keep the
    // result of the previous run.
    for (const auto& f : fields_)
        if (f->kind_ == FieldKind::Calculated) putCell(row, f->index_, fb::Value());
    calculating_ = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        // The flag has to be reset on the error path as well, or later code would still see the
        // dataset as calculating.
        calculating_ = false;
        throw;
    }
    calculating_ = false;
}

// --- life ---

void Dataset::fail(const QString& message) const
{
    // The dataset's name tells support which one; the text itself is for the user.
    throw DatasetError(objectName_.isEmpty() ? message : message + QStringLiteral(" [") + objectName_ + u']');
}

void Dataset::checkActive() const
{
    if (!isActive()) fail(QStringLiteral("Bảng dữ liệu chưa được mở"));
}

// Throws away the rows, pending cached changes included, and fetches them again. It leaves state_
// as it was, so open and refresh set Browse themselves, and it sends no layout or cursor notice;
// the callers do that.
void Dataset::reload()
{
    rows_.clear();
    view_.clear();
    byBookmark_.clear();
    byBookmarkBuilt_ = false;
    basePosValid_ = true;
    rowsReset();
    viewChanged();
    // With no current row, rebuildView has no old record to hold on to; the pointers in the former
    // view are gone.
    cur_ = -1;
    modified_ = false;
    editBackup_.clear();
    // Unbinds the fields so that bindDataField does not mistake the columns of the previous result
    // for ones already taken in this one.
    for (auto& f : fields_) f->column_ = -1;
    try {
        doOpen();
        if (hasCalcOrLookup_)
            for (auto& r : rows_) {
                computeLookups(*r, nullptr);
                recalcRow(*r);
            }
    } catch (...) {
        // A fetch that fails halfway leaves no partial rows behind.
        rows_.clear();
        view_.clear();
        throw;
    }
    const DatasetState keep = state_;
    state_ = DatasetState::Browse;  // filters read the rows through the fields
    rebuildView();
    state_ = keep;
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
}

void Dataset::open()
{
    if (isActive()) return;
    if (beforeOpen) beforeOpen(*this);
    reload();
    state_ = DatasetState::Browse;
    notifyActive();
    if (afterOpen) afterOpen(*this);
    // The cursor starts on the first row without a move, so the scroll event is raised by hand; an
    // empty result raises none.
    if (afterScroll && !view_.empty()) afterScroll(*this);
}

// Drops the rows together with an open edit and pending cached changes. This method does not post
// or apply them itself, so a caller that wants them must save first.
void Dataset::close()
{
    if (!isActive()) return;
    if (beforeClose) beforeClose(*this);
    doClose();
    rows_.clear();
    view_.clear();
    byBookmark_.clear();
    byBookmarkBuilt_ = false;
    keyHashes_.clear();
    rowsReset();
    viewChanged();
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    editBackup_.clear();
    state_ = DatasetState::Inactive;
    notifyActive();
    if (afterClose) afterClose(*this);
}

// Reloads and tries to return to the same record. An open edit is settled first, and the key
// values are copied before reload destroys the row they come from.
void Dataset::refresh()
{
    checkActive();
    checkBrowseMode();
    tell(observers_, [&](DatasetObserver* o) { o->leavingRow(*this); });
    const QStringList keys = refreshKeyFields();
    std::vector<fb::Value> keyValues;
    const int oldRec = cur_;
    if (!keys.isEmpty() && currentRecord()) keyValues = values(keys);
    reload();
    state_ = DatasetState::Browse;
    int target = -1;
    if (!keyValues.empty()) {
        // Resolved after the reload, since binding may have dropped field objects that existed
        // before it.
        const auto fs = resolveFields(keys);
        for (int i = 0; i < recordCount() && target < 0; ++i)
            if (matches(*view_[i], fs, keyValues, {})) target = i;
    }
    // Without a key match the cursor stays at the same position, limited to the rows left. From
    // index 6 with 4 rows after the reload, the target is min(6, 3) = 3.
    if (target < 0 && oldRec >= 0 && !view_.empty()) target = std::min(oldRec, recordCount() - 1);
    if (target >= 0) {
        cur_ = target;
        bof_ = eof_ = false;
    }
    notifyLayout();
    notifyCursor();
}

void Dataset::refreshRecord()
{
    checkActive();
    checkBrowseMode();
    Record* r = currentRecord();
    if (!r) return;
    doRefreshRecord(*r);
    computeLookups(*r, nullptr);
    recalcRow(*r);
    notifyData(cur_, nullptr);
}

// --- cursor ---

void Dataset::moveTo(int index)
{
    leavingRow();
    const int old = cur_;
    cur_ = index;
    bof_ = eof_ = false;
    if (cur_ != old) notifyCursor();
    if (afterScroll) afterScroll(*this);
}

// Call it while cur_ still names the old row, so observers and beforeScroll can read it. It is not
// held back by disableControls, and an exception from beforeScroll stops the move before cur_
// changes.
void Dataset::leavingRow()
{
    tell(observers_, [&](DatasetObserver* o) { o->leavingRow(*this); });
    if (beforeScroll) beforeScroll(*this);
}

void Dataset::first()
{
    checkActive();
    checkBrowseMode();
    leavingRow();
    const int old = cur_;
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    // On a single row first sets only bof_, not eof_, so a loop running until eof_ still handles
    // that row.
    eof_ = view_.empty();
    if (cur_ != old) notifyCursor();
    if (afterScroll) afterScroll(*this);
}

void Dataset::last()
{
    checkActive();
    checkBrowseMode();
    leavingRow();
    const int old = cur_;
    cur_ = recordCount() - 1;
    eof_ = true;
    bof_ = view_.empty();
    if (cur_ != old) notifyCursor();
    if (afterScroll) afterScroll(*this);
}

void Dataset::next()
{
    moveBy(1);
}

void Dataset::prior()
{
    moveBy(-1);
}

// Moves by up to distance rows and returns the signed number really moved. Settling the edit comes
// before reading cur_ and the count, because a post or cancel can change both.
int Dataset::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    leavingRow();
    const int old = cur_;
    const int n = recordCount();
    if (n == 0) {
        bof_ = eof_ = true;
    } else if (distance > 0) {
        bof_ = false;
        const int target = cur_ + distance;
        // eof_ is set only by a step past the last row, not by landing on it. With 5 rows and cur_
        // at 3, moveBy(3) aims at 6, stops at 4, sets eof_ and returns 1; moveBy(1) also stops at
        // 4 but leaves eof_ false.
        if (target > n - 1) {
            cur_ = n - 1;
            eof_ = true;
        } else {
            cur_ = target;
            eof_ = false;
        }
    } else if (distance < 0) {
        eof_ = false;
        const int target = cur_ + distance;
        if (target < 0) {
            cur_ = 0;
            bof_ = true;
        } else {
            cur_ = target;
            bof_ = false;
        }
    }
    if (cur_ != old) notifyCursor();
    if (afterScroll) afterScroll(*this);
    return cur_ - old;
}

void Dataset::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (view_.empty()) return;
    // recNo counts from 1 and out-of-range numbers are clamped: in 5 rows, 0 goes to the first row
    // and 9 to index 4.
    moveTo(std::clamp(recNo, 1, recordCount()) - 1);
}

Bookmark Dataset::bookmark() const
{
    const Record* r = currentRecord();
    return r ? r->id : 0;
}

// Gives each shown row its place in view_, and only when the numbers are stale, so a run of
// bookmark searches pays for one pass. Rows outside the view keep an old number, so a reader must
// check view_[viewPos] against the row.
void Dataset::numberView() const
{
    if (viewPosValid_) return;
    for (int i = 0; i < recordCount(); ++i) view_[i]->viewPos = i;
    viewPosValid_ = true;
}

void Dataset::numberRows() const
{
    if (basePosValid_) return;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) rows_[i]->basePos = i;
    basePosValid_ = true;
}

// Returns the view index for a bookmark, or -1 for 0, for an unknown id and for a row that exists
// but is not shown, such as a filtered or deleted one. The first call builds the map over the
// rows.
int Dataset::indexOfBookmark(Bookmark b) const
{
    if (b == 0) return -1;
    if (!byBookmarkBuilt_) {
        byBookmark_.reserve(rows_.size());
        for (const auto& r : rows_) byBookmark_.emplace(r->id, r.get());
        byBookmarkBuilt_ = true;
    }
    const auto it = byBookmark_.find(b);
    if (it == byBookmark_.end()) return -1;
    numberView();
    const int pos = it->second->viewPos;
    // Comparing the pointer rejects a hidden row whose leftover viewPos now belongs to another
    // row.
    return pos >= 0 && pos < recordCount() && view_[pos] == it->second ? pos : -1;
}

bool Dataset::gotoBookmark(Bookmark b)
{
    checkActive();
    checkBrowseMode();
    // Looked up only after checkBrowseMode, since posting or cancelling may shift the positions.
    const int i = indexOfBookmark(b);
    if (i < 0) return false;
    moveTo(i);
    return true;
}

std::vector<const Field*> Dataset::resolveFields(const QStringList& names) const
{
    std::vector<const Field*> fs;
    for (const QString& n : names) fs.push_back(&field(n.trimmed()));
    return fs;
}

// Compares the row with one search value per field, and all must agree. Null matches only null.
// For a case-insensitive search the values must already be folded by prepareSearch, as only the
// row's side is folded here.
bool Dataset::matches(const Record& row, const std::vector<const Field*>& fs,
                      const std::vector<fb::Value>& values, LocateOptions options) const
{
    for (size_t i = 0; i < fs.size(); ++i) {
        const fb::Value rv = cellOf(row, fs[i]->index_);
        const fb::Value& sv = values[i];
        if (sv.isNull() || rv.isNull()) {
            if (sv.isNull() != rv.isNull()) return false;
            continue;
        }
        if ((options.caseInsensitive || options.partial) && sv.kind() == fb::Value::Kind::String) {
            QString rs = rv.toString();
            if (options.caseInsensitive) rs = rs.toCaseFolded();
            const QString ss = sv.toString();
            // A partial search compares text from the start, so "12" finds "123" but not "312".
            if (options.partial ? !rs.startsWith(ss) : rs != ss) return false;
        } else if (!(rv == sv)) {
            return false;
        }
    }
    return true;
}

namespace {

// The search values in the fields' own types, so "12" finds 12 and text is folded once.
std::vector<fb::Value> prepareSearch(const std::vector<const Field*>& fs,
                                     const std::vector<fb::Value>& values, LocateOptions options)
{
    if (values.size() != fs.size())
        throw DatasetError(QStringLiteral("Tìm kiếm: số giá trị phải bằng số trường"));
    std::vector<fb::Value> out;
    for (size_t i = 0; i < fs.size(); ++i) {
        const fb::Value& v = values[i];
        if (isText(fs[i]->type()) ||
            ((options.partial || options.caseInsensitive) && v.kind() == fb::Value::Kind::String)) {
            if (v.isNull()) {
                out.push_back(v);
                continue;
            }
            QString s = v.toString();
            if (options.caseInsensitive) s = s.toCaseFolded();
            // In an exact search empty text counts as null and finds the cells that hold null. In
            // a partial search it stays empty, and then any non-null value starts with it.
            out.push_back(s.isEmpty() && !options.partial ? fb::Value() : fb::Value(s));
            continue;
        }
        try {
            out.push_back(fs[i]->convert(v));
        } catch (const FieldError&) {
            out.push_back(v);  // cannot match any row of that type; compare as given
        }
    }
    return out;
}

}  // namespace

// Returns the lowest view index whose cells equal the values, or -1. Small views are scanned;
// larger ones get a hash per field list. The hash stores view positions, so whatever changes cells
// or view_ must also change version_, or old positions would be used.
int Dataset::findExact(const std::vector<const Field*>& fs, const std::vector<fb::Value>& values) const
{
    const auto scan = [&] {
        for (int i = 0; i < recordCount(); ++i)
            if (matches(*view_[i], fs, values, {})) return i;
        return -1;
    };
    if (recordCount() < kHashFrom) return scan();
    std::vector<int> idx;
    for (const Field* f : fs) idx.push_back(f->index_);
    auto kh =
        std::find_if(keyHashes_.begin(), keyHashes_.end(), [&](const KeyHash& k) { return k.fields == idx; });
    if (kh == keyHashes_.end()) {
        // At most four field lists are kept, and the one added first makes room for a fifth.
        if (keyHashes_.size() >= 4) keyHashes_.erase(keyHashes_.begin());
        keyHashes_.push_back({idx, ~std::uint64_t(0), ~std::uint64_t(0), {}});
        kh = keyHashes_.end() - 1;
    }
    // The hash is built on the second search at an unchanged version. At version 7 a new entry has
    // scannedAt unequal to 7, so the first search notes 7 and scans; the second finds scannedAt at
    // 7 and builds; the third goes straight to the hash.
    if (kh->version != version_ && kh->scannedAt != version_) {
        // rows that change between searches are cheaper to scan than to hash each time
        kh->scannedAt = version_;
        return scan();
    }
    if (kh->version != version_) {
        kh->rows.clear();
        kh->rows.reserve(view_.size());
        for (int i = 0; i < recordCount(); ++i) {
            std::size_t h = 0;
            for (int f : idx) h = combine(h, valueHash(cellOf(*view_[i], f)));
            kh->rows.emplace(h, i);
        }
        kh->version = version_;
    }
    std::size_t h = 0;
    for (const fb::Value& v : values) h = combine(h, valueHash(v));
    int best = -1;
    const auto [b, e] = kh->rows.equal_range(h);
    // Different keys can share a hash, so each candidate is compared in full. Equal hashes come in
    // no useful order, so the lowest position is kept to give the same answer as a scan.
    for (auto it = b; it != e; ++it)
        if ((best < 0 || it->second < best) && matches(*view_[it->second], fs, values, {})) best = it->second;
    return best;
}

// Moves to the first matching row and returns true. If none matches the cursor stays put, though
// an open edit has already been posted or cancelled by then.
bool Dataset::locate(const QStringList& fieldNames, const std::vector<fb::Value>& values,
                     LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const auto fs = resolveFields(fieldNames);
    const auto search = prepareSearch(fs, values, options);
    if (!options.caseInsensitive && !options.partial) {
        const int i = findExact(fs, search);
        if (i >= 0) moveTo(i);
        return i >= 0;
    }
    for (int i = 0; i < recordCount(); ++i) {
        if (matches(*view_[i], fs, search, options)) {
            moveTo(i);
            return true;
        }
    }
    return false;
}

// Reads a field of the first matching row without moving the cursor or settling an edit, so other
// datasets can call it while this one is being edited. It searches view_, so filtered rows are not
// found, and no match gives null.
fb::Value Dataset::lookup(const QStringList& fieldNames, const std::vector<fb::Value>& values,
                          const QString& resultField) const
{
    if (!isActive()) return {};
    const auto fs = resolveFields(fieldNames);
    const Field& result = field(resultField);
    const auto search = prepareSearch(fs, values, {});
    const int i = findExact(fs, search);
    return i < 0 ? fb::Value() : cellOf(*view_[i], result.index_);
}

// --- editing ---

void Dataset::checkBrowseMode()
{
    checkActive();
    if (!isEditing()) return;
    if (modified_)
        post();
    else
        cancel();
}

void Dataset::edit()
{
    checkActive();
    if (isEditing()) return;
    if (readOnly_) fail(QStringLiteral("Bảng dữ liệu chỉ để xem, không sửa được"));
    if (view_.empty()) {
        // With no row to edit, editing starts a new one.
        insert();
        return;
    }
    if (beforeEdit) beforeEdit(*this);
    Record& r = *currentRecord();
    // The lock comes before the backup and the state change. If it throws, the dataset is still
    // browsing, and anything it changes in the row is part of the backup that cancel restores.
    lockForEdit(r);
    editBackup_ = r.values;
    state_ = DatasetState::Edit;
    modified_ = false;
    notifyState();
    if (afterEdit) afterEdit(*this);
}

void Dataset::insert()
{
    beginNewRecord(-1);
}

void Dataset::append()
{
    beginNewRecord(-2);
}

// Adds a blank row and enters Insert state: -2 puts it at the end, any other position before the
// current row. If an initializing step or onNewRecord throws, the row is taken out again and the
// dataset returns to browsing.
void Dataset::beginNewRecord(int position)
{
    checkActive();
    if (readOnly_) fail(QStringLiteral("Bảng dữ liệu chỉ để xem, không sửa được"));
    checkBrowseMode();
    if (beforeInsert) beforeInsert(*this);
    leavingRow();
    const int pos = position == -2 ? recordCount() : std::max(cur_, 0);
    // Stored before the row it is shown before, so it keeps its place when the view is rebuilt.
    Record* anchor = pos < recordCount() ? view_[pos] : nullptr;
    if (layout_.count() != fieldCount()) defineLayout();
    auto fresh = std::make_unique<Record>();
    fresh->values.reset(layout_);
    fresh->id = nextId_++;
    Record& r = *fresh;
    if (byBookmarkBuilt_) byBookmark_.emplace(r.id, &r);
    // The anchor's basePos is used as an insert position just below, so the numbers must be
    // current.
    numberRows();
    if (anchor) {
        rows_.insert(rows_.begin() + anchor->basePos, std::move(fresh));
        // The rows after the new one have moved down by one, so their basePos is now off until
        // numberRows runs.
        basePosValid_ = false;
    } else {
        r.basePos = static_cast<int>(rows_.size());
        rows_.push_back(std::move(fresh));
    }
    view_.insert(view_.begin() + pos, &r);
    viewChanged();
    const int prevCur = cur_;
    cur_ = pos;
    bof_ = eof_ = false;
    state_ = DatasetState::Insert;
    editBackup_.clear();
    try {
        initNewRecord(r);
        computeLookups(r, nullptr);
        recalcRow(r);
        // Observers learn of the row before onNewRecord runs, so that field changes made by the
        // handler refer to a row they already know.
        tell(observers_, [&](DatasetObserver* o) {
            if (disableCount_ == 0) o->rowInserted(*this, pos);
        });
        notifyState();
        notifyCursor();
        if (onNewRecord) onNewRecord(*this);
    } catch (...) {
        // The view entry goes first and removeRecord destroys the record after it, so r must not
        // be used beyond that call.
        view_.erase(view_.begin() + pos);
        removeRecord(&r);
        cur_ = std::min(prevCur, recordCount() - 1);
        state_ = DatasetState::Browse;
        modified_ = false;
        tell(observers_, [&](DatasetObserver* o) {
            if (disableCount_ == 0) o->rowRemoved(*this, pos);
        });
        notifyState();
        notifyCursor();
        throw;
    }
    // Defaults filled in by the dataset or by onNewRecord do not count as typing, so leaving the
    // row untouched cancels it through checkBrowseMode.
    modified_ = false;
    if (afterInsert) afterInsert(*this);
    if (afterScroll) afterScroll(*this);
}

// Records a pending change under cached updates. The sequence number and the original values are
// taken only at the first change, so a row edited twice and then deleted keeps its first place in
// the write order and the values from before the first edit.
void Dataset::markChanged(Record& r, UpdateStatus status)
{
    if (r.status == UpdateStatus::Unmodified) r.changeSeq = nextSeq_++;
    if (status == UpdateStatus::Inserted) {
        r.status = UpdateStatus::Inserted;
    } else if (r.status == UpdateStatus::Inserted) {
        // a new row that is changed again stays a new row
    } else {
        // During an edit the row already holds the typed values, so the earlier ones come from
        // editBackup_. A delete runs in Browse state, where the row's own values are still the old
        // ones.
        if (r.status == UpdateStatus::Unmodified)
            r.original = (state_ == DatasetState::Edit && &r == currentRecord()) ? editBackup_ : r.values;
        r.status = status;
    }
    // A row changed again after it was written needs to be written once more.
    r.applied = false;
}

// Checks required fields, then marks the row or writes it straight away. If a check or the write
// throws, state_ and editBackup_ are untouched, so the edit stays open and can be corrected or
// cancelled.
void Dataset::post()
{
    checkActive();
    if (!isEditing()) return;
    if (beforePost) beforePost(*this);
    for (const auto& f : fields_)
        if (f->kind_ == FieldKind::Data && f->required_ && !f->readOnly_ && f->isNull())
            throw FieldError(QStringLiteral("Chưa vào ") + f->label(), f->name());
    Record& r = *currentRecord();
    const bool inserting = state_ == DatasetState::Insert;
    // markChanged reads state_ and editBackup_, so this has to come before both are reset below.
    if (cachedUpdates_) {
        if (inserting)
            markChanged(r, UpdateStatus::Inserted);
        else if (modified_ || !r.values.sameAs(layout_, editBackup_))
            markChanged(r, UpdateStatus::Modified);
    } else {
        // Repeats the write as long as onPostError answers Retry. With no handler the action stays
        // Fail and the original exception goes on to the caller.
        for (;;) {
            try {
                doPost(r, inserting);
                break;
            } catch (const fb::Abort&) {
                throw;
            } catch (const std::exception& e) {
                ErrorAction a = ErrorAction::Fail;
                if (onPostError) onPostError(*this, e, a);
                if (a == ErrorAction::Retry) continue;
                if (a == ErrorAction::Abort) throw fb::Abort();
                throw;
            }
        }
    }
    state_ = DatasetState::Browse;
    modified_ = false;
    editBackup_.clear();
    editEnded(true);
    // The write may have changed cells, such as values read back, so the dependent cells are
    // worked out again before observers are told.
    computeLookups(r, nullptr);
    recalcRow(r);
    rowPosted(r);
    notifyData(cur_, nullptr);
    notifyState();
    if (afterPost) afterPost(*this);
}

// Drops the open edit. A new row is removed, and the cursor takes the row that followed it, the
// last one, or -1 when none is left; an edited row gets its backup values back.
void Dataset::cancel()
{
    checkActive();
    if (!isEditing()) return;
    if (beforeCancel) beforeCancel(*this);
    if (state_ == DatasetState::Insert) {
        const int pos = cur_;
        Record* r = currentRecord();
        view_.erase(view_.begin() + pos);
        removeRecord(r);
        cur_ = std::min(pos, recordCount() - 1);
        state_ = DatasetState::Browse;
        modified_ = false;
        tell(observers_, [&](DatasetObserver* o) {
            if (disableCount_ == 0) o->rowRemoved(*this, pos);
        });
        notifyState();
        notifyCursor();
    } else {
        currentRecord()->values = editBackup_;
        rowsReset();
        editBackup_.clear();
        state_ = DatasetState::Browse;
        modified_ = false;
        editEnded(false);
        notifyData(cur_, nullptr);
        notifyState();
    }
    if (afterCancel) afterCancel(*this);
}

// No search: the row knows its places (numbered again after earlier changes moved them).
void Dataset::removeRecord(Record* row)
{
    numberView();
    // Callers may already have erased the row from view_, and a hidden row was not in it, so the
    // entry is erased only if it really is this row.
    if (row->viewPos >= 0 && row->viewPos < recordCount() && view_[row->viewPos] == row)
        view_.erase(view_.begin() + row->viewPos);
    viewChanged();
    rowsReset();
    // Has to happen while the record still exists, as erasing it from rows_ destroys it and leaves
    // the caller's pointer dangling.
    if (byBookmarkBuilt_) byBookmark_.erase(row->id);
    numberRows();
    if (row->basePos >= 0 && row->basePos < static_cast<int>(rows_.size()) &&
        rows_[row->basePos].get() == row) {
        const int at = row->basePos;
        rows_.erase(rows_.begin() + at);
        // Removing the last row moves no other, so the numbers stay good. Removing index 4 of 5
        // leaves size 4 and they hold; removing index 1 leaves 4 as well, and they must be redone.
        basePosValid_ = at == static_cast<int>(rows_.size());
    }
}

// Deletes the current row, or cancels it if it is still being inserted. With cached updates the
// row is only marked and hidden; otherwise it is deleted in the database first and leaves memory
// once that has succeeded.
void Dataset::remove()
{
    checkActive();
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (view_.empty()) fail(QStringLiteral("Không có dữ liệu để xóa"));
    if (readOnly_) fail(QStringLiteral("Bảng dữ liệu chỉ để xem, không sửa được"));
    if (beforeDelete) beforeDelete(*this);
    leavingRow();
    Record* r = currentRecord();
    // The typed values are undone first, so that markChanged and doDelete work with the row as it
    // was before this edit.
    if (state_ == DatasetState::Edit) {
        r->values = editBackup_;
        rowsReset();
        editBackup_.clear();
        state_ = DatasetState::Browse;
        modified_ = false;
        editEnded(false);
    }
    const int pos = cur_;
    if (cachedUpdates_) {
        // A new row that was only posted to the cache is dropped outright. Any other row leaves
        // view_ but stays in rows_, where applyPendingRows finds it and cancelUpdates can bring it
        // back.
        if (r->status == UpdateStatus::Inserted) {
            removeRecord(r);
        } else {
            markChanged(*r, UpdateStatus::Deleted);
            view_.erase(view_.begin() + pos);
            viewChanged();
        }
    } else {
        for (;;) {
            try {
                doDelete(*r);
                break;
            } catch (const fb::Abort&) {
                throw;
            } catch (const std::exception& e) {
                ErrorAction a = ErrorAction::Fail;
                if (onDeleteError) onDeleteError(*this, e, a);
                if (a == ErrorAction::Retry) continue;
                if (a == ErrorAction::Abort) throw fb::Abort();
                throw;
            }
        }
        removeRecord(r);
    }
    // The same position now holds the following row; after deleting the last one the cursor steps
    // back, and it becomes -1 when the view is empty.
    cur_ = std::min(pos, recordCount() - 1);
    bof_ = false;
    eof_ = view_.empty();
    tell(observers_, [&](DatasetObserver* o) {
        if (disableCount_ == 0) o->rowRemoved(*this, pos);
    });
    notifyState();
    notifyCursor();
    if (afterDelete) afterDelete(*this);
    if (afterScroll) afterScroll(*this);
}

// --- cached updates ---

void Dataset::setCachedUpdates(bool on)
{
    if (isActive() && on != cachedUpdates_)
        fail(QStringLiteral("Chỉ đổi được cách ghi khi bảng dữ liệu đang đóng"));
    cachedUpdates_ = on;
}

// Looks through rows_, not view_, so deleted and filtered rows are counted too.
bool Dataset::anyPending() const
{
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const auto& r) { return r->status != UpdateStatus::Unmodified; });
}

int Dataset::pendingCount() const
{
    return static_cast<int>(std::count_if(
        rows_.begin(), rows_.end(), [](const auto& r) { return r->status != UpdateStatus::Unmodified; }));
}

bool Dataset::updatesPending() const
{
    // An open edit with typing counts as pending as well, although its row is not marked until
    // post.
    return cachedUpdates_ && isActive() && (anyPending() || (isEditing() && modified_));
}

UpdateStatus Dataset::updateStatus() const
{
    if (const Record* r = override_ ? override_ : currentRecord()) return r->status;
    return UpdateStatus::Unmodified;
}

void Dataset::doApply(Record&, UpdateKind)
{
    fail(QStringLiteral("Không có câu lệnh để ghi dữ liệu"));
}

void Dataset::checkTransaction(const fb::Transaction& tr) const
{
    if (!acceptsTransaction(tr))
        fail(QStringLiteral("Bảng dữ liệu được ghi trong một giao dịch khác với giao dịch đang ghi"));
}

// Writes the pending rows in tr without making them clean. The transaction is checked before the
// open edit is posted, so a refusal changes nothing. Afterwards commitUpdates must follow a
// commit, or restoreUpdates a rollback.
void Dataset::applyUpdates(fb::Transaction& tr)
{
    checkActive();
    checkTransaction(tr);
    checkBrowseMode();
    applyPendingRows();
}

void Dataset::applyPendingRows()
{
    std::vector<Record*> pending;
    // Rows already written and waiting for the commit are passed over, so a second call in the
    // same transaction does not write them twice.
    for (auto& r : rows_)
        if (r->status != UpdateStatus::Unmodified && !r->applied) pending.push_back(r.get());
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Record* a, const Record* b) { return a->changeSeq < b->changeSeq; });
    for (Record* r : pending) {
        // Snapshot for restoreUpdates, taken before a handler or the write can change the row. An
        // existing one is kept, because a second pass would otherwise save values already altered
        // by the first.
        if (r->beforeApply.empty()) r->beforeApply = r->values;
        RowScope scope(*this, r);
        const UpdateKind kind = r->status == UpdateStatus::Inserted  ? UpdateKind::Insert
                                : r->status == UpdateStatus::Deleted ? UpdateKind::Delete
                                                                     : UpdateKind::Modify;
        UpdateAction a = UpdateAction::Default;
        if (onUpdateRecord) onUpdateRecord(*this, kind, a);
        switch (a) {
            case UpdateAction::Applied:
                r->applied = true;
                continue;
            case UpdateAction::Skip:
                // Skip leaves applied false, so the row stays pending after commitUpdates and is
                // tried again at the next save.
                continue;
            case UpdateAction::Fail:
            case UpdateAction::Abort:
                // No exception exists at this point, so Fail and Abort end the same way; in the
                // error handling below, Fail passes on the original error.
                throw fb::Abort();
            default:
                break;
        }
        // Retry goes round again for the same row. Skip and Applied leave this loop and go on to
        // the next row, and an error that is not handled stops the whole pass with earlier rows
        // still marked as applied.
        for (;;) {
            try {
                doApply(*r, kind);
                r->applied = true;
                break;
            } catch (const fb::Abort&) {
                throw;
            } catch (const std::exception& e) {
                UpdateAction ea = UpdateAction::Fail;
                if (onUpdateError) onUpdateError(*this, e, kind, ea);
                if (ea == UpdateAction::Retry) continue;
                if (ea == UpdateAction::Skip) break;
                if (ea == UpdateAction::Applied) {
                    r->applied = true;
                    break;
                }
                if (ea == UpdateAction::Abort) throw fb::Abort();
                throw;
            }
        }
    }
}

// To be called once the transaction has committed. Written rows become clean and lose their
// original values, written deletes leave memory, and skipped rows keep their pending status.
void Dataset::commitUpdates()
{
    std::vector<Record*> gone;
    for (auto& r : rows_) {
        r->beforeApply.clear();
        if (!r->applied) continue;
        r->applied = false;
        if (r->status == UpdateStatus::Deleted) {
            gone.push_back(r.get());
        } else {
            r->status = UpdateStatus::Unmodified;
            r->original.clear();
        }
    }
    // Removed after the loop, because removeRecord erases from rows_ and would upset the
    // iteration.
    for (Record* r : gone) removeRecord(r);
}

// Counterpart of commitUpdates for a rollback. The status and the original values are left alone,
// so the rows stay pending; only cells changed during the write go back to the snapshot.
void Dataset::restoreUpdates()
{
    rowsReset();
    bool changed = false;
    for (auto& r : rows_) {
        r->applied = false;
        if (r->beforeApply.empty()) continue;
        // Only rows the write really altered are recalculated, and observers get a single layout
        // notice if there was at least one.
        if (!r->values.sameAs(layout_, r->beforeApply)) {
            r->values = std::move(r->beforeApply);
            computeLookups(*r, nullptr);
            recalcRow(*r);
            changed = true;
        }
        r->beforeApply.clear();
    }
    if (changed) notifyLayout();
}

// Gives up the pending changes in memory: new rows are removed, and changed or deleted ones get
// their original values back.
void Dataset::cancelUpdates()
{
    if (!isActive()) return;
    if (isEditing()) cancel();
    rowsReset();
    std::vector<Record*> gone;
    for (auto& r : rows_) {
        switch (r->status) {
            case UpdateStatus::Inserted:
                gone.push_back(r.get());
                break;
            case UpdateStatus::Modified:
            case UpdateStatus::Deleted:
                r->values = r->original;
                r->original.clear();
                r->status = UpdateStatus::Unmodified;
                break;
            default:
                break;
        }
        r->applied = false;
    }
    for (Record* r : gone) removeRecord(r);
    for (auto& r : rows_) {
        computeLookups(*r, nullptr);
        recalcRow(*r);
    }
    // Deleted rows are clean again but missing from view_, so only a rebuild shows them.
    rebuildView();
    notifyLayout();
    notifyCursor();
}

void Dataset::revertRow(Bookmark b)
{
    checkActive();
    // Searches rows_ because the bookmark may belong to a deleted row that the view no longer has.
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const auto& r) { return r->id == b; });
    if (it == rows_.end() || (*it)->status == UpdateStatus::Unmodified) return;
    Record* r = it->get();
    rowsReset();
    if (isEditing() && r == currentRecord()) cancel();
    if (r->status == UpdateStatus::Inserted) {
        removeRecord(r);
    } else {
        r->values = r->original;
        r->original.clear();
        r->status = UpdateStatus::Unmodified;
        r->applied = false;
        r->beforeApply.clear();
        computeLookups(*r, nullptr);
        recalcRow(*r);
    }
    // Reverting can bring a deleted row back or change whether the row passes the filter, so the
    // view is built anew.
    rebuildView();
    notifyLayout();
    notifyCursor();
}

void Dataset::revertRecord()
{
    checkActive();
    if (isEditing()) cancel();
    // Read only after cancel, which destroys the current record when it was a new one.
    Record* r = currentRecord();
    if (!r || r->status == UpdateStatus::Unmodified) return;
    rowsReset();
    if (r->status == UpdateStatus::Inserted) {
        const int pos = cur_;
        removeRecord(r);
        cur_ = std::min(pos, recordCount() - 1);
        tell(observers_, [&](DatasetObserver* o) {
            if (disableCount_ == 0) o->rowRemoved(*this, pos);
        });
        notifyCursor();
        return;
    }
    r->values = r->original;
    r->original.clear();
    r->status = UpdateStatus::Unmodified;
    r->applied = false;
    computeLookups(*r, nullptr);
    recalcRow(*r);
    notifyData(cur_, nullptr);
}

// --- views ---

void Dataset::rebuildView()
{
    Record* keep = currentRecord();
    const bool keepEditing = isEditing();
    view_.clear();
    viewChanged();
    for (auto& r : rows_) {
        Record* p = r.get();
        // The row being edited stays visible even if its half-typed values fail the filter;
        // otherwise the cursor would lose the open edit.
        if (!(keepEditing && p == keep)) {
            if (p->status == UpdateStatus::Deleted || !rowAccepted(*p)) continue;
            if (filtered_ && onFilterRecord) {
                // The handler reads fields as if this row were current, without moving the cursor.
                RowScope scope(*this, p);
                if (!onFilterRecord(*this)) continue;
            }
        }
        view_.push_back(p);
    }
    orderView(view_);
    auto it = keep ? std::find(view_.begin(), view_.end(), keep) : view_.end();
    if (it != view_.end()) {
        cur_ = static_cast<int>(it - view_.begin());
        bof_ = eof_ = false;
    } else {
        cur_ = view_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = view_.empty();
    }
}

void Dataset::setFiltered(bool on)
{
    if (filtered_ == on) return;
    filtered_ = on;
    refilter();
}

void Dataset::refilter()
{
    if (!isActive()) return;
    checkBrowseMode();
    const Record* before = currentRecord();
    rebuildView();
    notifyLayout();
    // Records survive a rebuild, so comparing pointers shows whether the cursor is on another row,
    // even if its index changed.
    if (currentRecord() != before) notifyCursor();
}

void Dataset::addObserver(DatasetObserver* o)
{
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void Dataset::removeObserver(DatasetObserver* o)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

// Calls nest: each needs its own enableControls, and notices start again only at the last one.
void Dataset::disableControls()
{
    ++disableCount_;
}

void Dataset::enableControls()
{
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        // Notices sent in between were dropped, not queued, so one layout and one cursor notice
        // bring the observers up to date.
        notifyLayout();
        notifyCursor();
    }
}

void Dataset::notifyLayout()
{
    if (disableCount_ == 0) tell(observers_, [&](DatasetObserver* o) { o->layoutChanged(*this); });
}

void Dataset::notifyActive()
{
    if (disableCount_ == 0) tell(observers_, [&](DatasetObserver* o) { o->activeChanged(*this); });
}

void Dataset::notifyState()
{
    if (disableCount_ == 0) tell(observers_, [&](DatasetObserver* o) { o->stateChanged(*this); });
}

void Dataset::notifyCursor()
{
    if (disableCount_ == 0) tell(observers_, [&](DatasetObserver* o) { o->cursorMoved(*this); });
}

void Dataset::notifyData(int row, const Field* field)
{
    // While an override row is set, the row index passed in does not name the row being written,
    // so nothing is sent. A null field means the whole row may have changed.
    if (disableCount_ == 0 && !override_)
        tell(observers_, [&](DatasetObserver* o) { o->dataChanged(*this, row, field); });
}

}  // namespace ds
