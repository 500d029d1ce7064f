/*
 * Keeps a table's rows in memory and decides which of them show and in what order. Rows pass
 * rowAccepted, which matches them against the master's keys, and orderView, which sorts them;
 * changes to the master, the sort fields or the rows lead to rebuildView followed by notices to
 * observers. The link's callback is masterChanged, so a moving master cursor filters this table
 * again. New rows take the next auto-increment number and the master's keys.
 */
#include "platform/data/MemTable.h"

#include <algorithm>

namespace ds {

namespace {

// Order of two values of one field: NULL first, then by number, text, date or time.
int compareValues(const fb::Value& a, const fb::Value& b)
{
    using K = fb::Value::Kind;
    // Gives -1 when only a is NULL, 1 when only b is, and 0 when both are.
    if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
    switch (a.kind()) {
        case K::Int64:
        case K::Decimal:
        case K::Bool:
            // An exact value against a double leaves the switch and is compared as doubles below;
            // other pairs stay in decimal and lose no digits.
            if (b.kind() == K::Double) break;
            {
                const auto c = a.toDecimal() <=> b.toDecimal();
                return c < 0 ? -1 : c > 0 ? 1 : 0;
            }
        case K::String:
            return a.toString().compare(b.toString());
        case K::Date:
            return a.toDate() < b.toDate() ? -1 : a.toDate() > b.toDate() ? 1 : 0;
        case K::Time:
            return a.toTime() < b.toTime() ? -1 : a.toTime() > b.toTime() ? 1 : 0;
        case K::DateTime:
            return a.toDateTime() < b.toDateTime() ? -1 : a.toDateTime() > b.toDateTime() ? 1 : 0;
        case K::Bytes:
            return a.toBytes().compare(b.toBytes());
        default:
            break;
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

MemTable::MemTable() : link_([this] { masterChanged(); }) {}

MemTable::~MemTable()
{
    link_.setMaster(nullptr, {});
}

Field& MemTable::addField(const QString& name, fb::FieldType type, int size, int scale)
{
    return addDataField(name, type, size, scale);
}

void MemTable::clearFields()
{
    if (isActive()) fail(QStringLiteral("Chỉ xóa được trường khi bảng dữ liệu đang đóng"));
    fields_.clear();
    rebuildFieldIndexes();
}

void MemTable::copyStructure(const Dataset& source)
{
    clearFields();
    for (const auto& sf : source.fields()) {
        Field& f = addField(sf->name(), sf->type(), sf->size(), sf->scale());
        f.setLabel(sf->label());
        f.setVisible(sf->isVisible());
        // displayWidth() returns the computed width when none was set, so the copy gets a fixed
        // width: 60 for a text field of size 200.
        f.setDisplayWidth(sf->displayWidth());
        f.setDisplayFormat(sf->displayFormat());
        f.setRequired(false);
    }
}

void MemTable::doOpen()
{
    int i = 0;
    // Data fields take consecutive source columns from 0; calculated and lookup fields take none
    // and must not advance the counter.
    for (auto& f : fields_)
        if (f->kind() == FieldKind::Data) bindExistingField(*f, i++);
    endBinding();
}

void MemTable::loadFrom(const Dataset& source, bool append)
{
    if (!isActive()) open();
    checkBrowseMode();
    if (!append) emptyTable();
    // Names are matched once, before the row loop. Own fields with no namesake in the source get
    // no copied value.
    std::vector<std::pair<int, int>> map;  // source field index -> own field index
    for (const auto& f : fields_) {
        if (f->kind() != FieldKind::Data) continue;
        if (const Field* sf = source.findField(f->name())) map.emplace_back(sf->index(), f->index());
    }
    for (int r = 0; r < source.recordCount(); ++r) {
        Record& row = addFetchedRow();
        for (const auto& [from, to] : map) putCell(row, to, source.valueAt(r, from));
        // Lookups are filled before the recalculation, so calculated fields can use them.
        computeLookups(row, nullptr);
        recalcRow(row);
    }
    // The view is rebuilt once after all rows are in, not for each row.
    rebuildView();
    notifyLayout();
    first();
}

void MemTable::emptyTable()
{
    if (!isActive()) return;
    // An open edit is dropped first, since its row is about to go.
    if (isEditing()) cancel();
    reload();
    notifyLayout();
    notifyCursor();
}

void MemTable::refresh()
{
    if (!isActive()) return;
    checkBrowseMode();
    rebuildView();
    notifyLayout();
    notifyCursor();
}

void MemTable::initNewRecord(Record& row)
{
    if (!autoInc_.isEmpty()) {
        const Field& f = field(autoInc_);
        // top_ can be trusted only while topAt_ equals resetCount(); otherwise the largest number
        // is searched again, leaving out the new row itself. With 1, 2 and 7 present, the new row
        // gets 8.
        if (topAt_ != resetCount()) {
            top_ = 0;
            for (const auto& r : allRows())
                if (r.get() != &row) {
                    const fb::Value v = cellOf(*r, f.index());
                    if (!v.isNull()) top_ = std::max<qint64>(top_, v.toInt64());
                }
            topAt_ = resetCount();
        }
        putCell(row, f.index(), fb::Value(static_cast<long long>(++top_)));
    }
    if (link_.master()) {
        const auto keys = link_.currentValues();
        // Copying the master's keys makes the new row match the filter in rowAccepted, unless a
        // key is NULL.
        for (int i = 0; i < detailFields_.size() && i < static_cast<int>(keys.size()); ++i)
            putCell(row, field(detailFields_[i]).index(), keys[i]);
    }
}

void MemTable::setMasterSource(Dataset* master, const QString& masterFields, const QString& detailFields)
{
    detailFields_ = master ? detailFields.split(u';', Qt::SkipEmptyParts) : QStringList();
    for (QString& f : detailFields_) f = f.trimmed();
    link_.setMaster(master, masterFields);
    // Detail and master fields pair up by position, and rowAccepted indexes the master's keys by
    // detail position, so the lists must be equally long.
    if (master && detailFields_.size() != link_.fields().size())
        fail(QStringLiteral("Danh sách trường của bảng chính và bảng chi tiết không cùng độ dài"));
    // Records the present keys so the next notice with the same values causes no second rebuild;
    // the first filtering is done by the direct call below.
    link_.remember();
    if (isActive()) masterChanged();
}

void MemTable::masterChanged()
{
    if (!isActive()) return;
    // Comes before the rebuild so that the set of rows doesn't change under an open edit.
    if (isEditing()) checkBrowseMode();
    rebuildView();
    notifyLayout();
    notifyCursor();
}

bool MemTable::rowAccepted(const Record& row) const
{
    if (!link_.master()) return true;
    const auto keys = link_.currentValues();
    for (int i = 0; i < detailFields_.size(); ++i) {
        const fb::Value v = cellOf(row, field(detailFields_[i]).index());
        // A NULL master key matches nothing, not even a NULL detail value, so a closed or empty
        // master shows no detail rows.
        if (keys[i].isNull() || compareValues(v, keys[i]) != 0) return false;
    }
    return true;
}

void MemTable::setSortFields(const QString& fields, bool descending)
{
    sort_ = fields.split(u';', Qt::SkipEmptyParts);
    for (QString& f : sort_) f = f.trimmed();
    descending_ = descending;
    if (isActive()) refresh();
}

void MemTable::orderView(std::vector<Record*>& view) const
{
    if (sort_.isEmpty()) return;
    std::vector<int> idx;
    for (const QString& n : sort_) idx.push_back(field(n).index());
    // each row's sort values are read out of its packed cells once, not at every comparison
    const size_t k = idx.size();
    // One flat array holds the keys row by row: with two sort fields, the row at position 3 has
    // its keys at 6 and 7.
    std::vector<fb::Value> keys;
    keys.reserve(view.size() * k);
    for (const Record* r : view)
        for (int i : idx) keys.push_back(cellOf(*r, i));
    std::vector<int> order(view.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Sorts positions, not records, because the keys are found by original position. The sort is
    // stable, so rows with equal keys keep their incoming order, in descending order too.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t i = 0; i < k; ++i) {
            const int c = compareValues(keys[a * k + i], keys[b * k + i]);
            // The descending flag reverses every sort field, and NULLs then come last.
            if (c != 0) return descending_ ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<Record*> sorted;
    sorted.reserve(view.size());
    for (int i : order) sorted.push_back(view[i]);
    view = std::move(sorted);
}

void MemTable::rowPosted(Record& row)
{
    if (!autoInc_.isEmpty()) {
        // A smaller number may have replaced the largest one: count again when next needed.
        const fb::Value v = cellOf(row, field(autoInc_).index());
        // With top_ at 7, posting 9 raises it to 9 and posting 7 changes nothing. Posting 3 or
        // NULL marks the count stale, as that row may have held the 7.
        if (!v.isNull() && v.toInt64() > top_)
            top_ = v.toInt64();
        else if (v.isNull() || v.toInt64() < top_)
            topAt_ = ~std::uint64_t(0);
    }
    // The posted row may belong elsewhere in the order now; without sort fields the view is left
    // alone.
    if (!sort_.isEmpty()) {
        rebuildView();
        notifyLayout();
    }
}

}  // namespace ds
