/*
 * Gives a report the rows of a database statement by number, though the statement can only be read
 * forward. read() fetches them all at once; stream() keeps the statement and its transaction, and
 * hasRow() then fetches on as rows are asked for. Rows up to a limit stay packed in memory, later
 * ones go in blocks to a temporary file through Spool, and row() finds either kind. All of them
 * are packed by one layout, which begin() sets before the first fetch.
 */
#include "platform/report/StatementSource.h"

#include <QDataStream>
#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/SpoolFile.h"

namespace rpt {

namespace {

// A month's book stays in memory; a year's goes to the file past its first pages.
std::atomic<int> gRowsInMemory{4096};

// Rows of a block of the file, and blocks read back kept at hand: a group's rows are walked again
// from its first row, a footer looks back, the next row is read ahead.
constexpr int kBlockRows = 256;
constexpr size_t kCachedBlocks = 16;

using Raw = fb::Statement::RawValue;
using ds::detail::CellType;
using ds::detail::RowBuffer;
using ds::detail::RowBuilder;
using ds::detail::RowLayout;

// How a fetched cell is packed: straight from the fetch buffer where the cell holds what the column
// sends, else as its value. A row in the file is the same choices with their bytes, so a row read
// back is packed exactly as one kept in memory.
enum Put : quint8 { PutNull, PutInt, PutText, PutDate, PutTimestamp, PutDouble, PutValue };

// A packed form is chosen only where the column sends the kind the cell holds; any other pairing,
// such as an integer for a Double cell, goes through the statement's value as PutValue. A new
// pairing here needs its twin in fits(), or decode() takes the row for damaged.
Put putOf(CellType t, Raw::Kind k)
{
    switch (k) {
        case Raw::Kind::Null:
            return PutNull;
        case Raw::Kind::Integer:
            if (t == CellType::Int || t == CellType::Decimal) return PutInt;
            break;
        case Raw::Kind::Text:
            if (t == CellType::Text) return PutText;
            break;
        case Raw::Kind::Date:
            if (t == CellType::Date) return PutDate;
            break;
        case Raw::Kind::Timestamp:
            if (t == CellType::Timestamp) return PutTimestamp;
            break;
        case Raw::Kind::Double:
            if (t == CellType::Double) return PutDouble;
            break;
        default:
            break;
    }
    return PutValue;
}

bool fits(Put p, CellType t)
{
    switch (p) {
        case PutInt:
            return t == CellType::Int || t == CellType::Decimal;
        case PutText:
            return t == CellType::Text;
        case PutDate:
            return t == CellType::Date;
        case PutTimestamp:
            return t == CellType::Timestamp;
        case PutDouble:
            return t == CellType::Double;
        case PutNull:
        case PutValue:
            return true;
    }
    return false;
}

SpoolFile::Messages rowMessages()
{
    return {QStringLiteral("Không tạo được tệp tạm cho các dòng của báo cáo"),
            QStringLiteral("Không ghi được các dòng của báo cáo vào tệp tạm (đĩa đầy?)"),
            QStringLiteral("Không đọc lại được tệp tạm của các dòng báo cáo"),
            QStringLiteral("Tệp tạm của các dòng báo cáo bị hỏng")};
}

// A value the cell does not pack from the fetch buffer, every kind as it was.
void putValue(SpoolOut& o, const fb::Value& v)
{
    using VK = fb::Value::Kind;
    // The kind goes first and picks the branch in getValue(), which has to read back just what the
    // same kind writes here.
    o.u8(static_cast<quint8>(v.kind()));
    switch (v.kind()) {
        case VK::Null:
            break;
        case VK::Bool:
            o.u8(v.toBool() ? 1 : 0);
            break;
        case VK::Int64:
            o.i64(v.toInt64());
            break;
        case VK::Decimal: {
            const QByteArray t = v.toDecimal().toString().toLatin1();  // keeps the scale
            o.string(t.constData(), t.size());
            break;
        }
        case VK::Double: {
            const double d = v.toDouble();
            o.raw(&d, sizeof d);
            break;
        }
        case VK::String: {
            const QString s = v.toString();  // UTF-16 as it is, a lone surrogate too
            o.string(s.constData(), s.size() * 2);
            break;
        }
        case VK::Date:
            o.i64(v.toDate().toJulianDay());
            break;
        case VK::Time:
            o.var(static_cast<quint64>(v.toTime().msecsSinceStartOfDay()));
            break;
        case VK::DateTime: {
            QByteArray b;
            QDataStream s(&b, QIODevice::WriteOnly);
            s << v.toDateTime();  // with its time zone
            o.string(b.constData(), b.size());
            break;
        }
        case VK::Bytes: {
            const QByteArray b = v.toBytes();
            o.string(b.constData(), b.size());
            break;
        }
    }
}

fb::Value getValue(SpoolIn& in, const SpoolFile& file)
{
    using VK = fb::Value::Kind;
    qsizetype n = 0;
    switch (static_cast<VK>(in.u8())) {
        case VK::Null:
            return {};
        case VK::Bool:
            return fb::Value(in.u8() != 0);
        case VK::Int64:
            return fb::Value(static_cast<long long>(in.i64()));
        case VK::Decimal: {
            const char* s = in.string(&n);
            return fb::Value(fb::Decimal::fromString(QString::fromLatin1(s, n)));
        }
        case VK::Double: {
            double d;
            in.raw(&d, sizeof d);
            return fb::Value(d);
        }
        case VK::String: {
            const char* s = in.string(&n);
            // The size counts bytes, two to each UTF-16 unit. They are copied as bytes because
            // they may start at an odd address in the record, where they can't be read as 16-bit
            // units.
            QString text(n / 2, Qt::Uninitialized);
            std::memcpy(text.data(), s, static_cast<size_t>(n / 2 * 2));
            return fb::Value(text);
        }
        case VK::Date:
            return fb::Value(QDate::fromJulianDay(in.i64()));
        case VK::Time:
            return fb::Value(QTime::fromMSecsSinceStartOfDay(static_cast<int>(in.var())));
        case VK::DateTime: {
            const char* s = in.string(&n);
            QDataStream st(QByteArray::fromRawData(s, n));
            QDateTime dt;
            st >> dt;
            return fb::Value(dt);
        }
        case VK::Bytes: {
            const char* s = in.string(&n);
            return fb::Value(QByteArray(s, n));
        }
    }
    file.damaged();
}

void pack(RowBuilder& b, int c, Put put, const Raw& v, fb::Statement& st)
{
    switch (put) {
        case PutNull:
            break;
        case PutInt:
            b.putInt(c, v.integer);
            break;
        case PutText:
            b.putText(c, v.text, v.size);
            break;
        case PutDate:
            b.putDate(c, v.integer);
            break;
        case PutTimestamp:
            b.putTimestamp(c, v.integer, v.msecs);
            break;
        case PutDouble:
            b.putDouble(c, v.real);
            break;
        case PutValue:
            b.putValue(c, st.value(c));
            break;
    }
}

// Writes a tag byte and then the bytes decode() expects for that tag. The integer 300 becomes 01
// D8 04: the tag, then zigzag 600 in groups of seven bits, the low ones first.
void write(SpoolOut& o, Put put, const Raw& v, fb::Statement& st, int c)
{
    o.u8(put);
    switch (put) {
        case PutNull:
            break;
        case PutInt:
        case PutDate:
            o.i64(v.integer);
            break;
        case PutText:
            o.string(v.text, static_cast<qsizetype>(v.size));
            break;
        case PutTimestamp:
            o.i64(v.integer);
            o.var(static_cast<quint64>(v.msecs));
            break;
        case PutDouble:
            o.raw(&v.real, sizeof v.real);
            break;
        case PutValue:
            putValue(o, st.value(c));
            break;
    }
}

}  // namespace

// The rows past those in memory: blocks of kBlockRows rows in the file; the block being fetched is
// held in memory until it is full.
struct StatementSource::Spool {
    struct Block {
        qint64 offset = 0;
        qint64 length = 0;
    };
    struct Cached {
        int block = -1;
        std::vector<RowBuffer> rows;
    };

    explicit Spool(int firstRow) : file(rowMessages()), first(firstRow) {}

    void endRow()
    {
        if (++pendingRows == kBlockRows) flush();
    }
    // Runs for each full block and once more at the end of the data, where the block may be short.
    // An empty one is skipped, as decode() takes a block without rows for damaged. If append()
    // throws, the block is not listed.
    void flush()
    {
        if (pendingRows == 0) return;
        blocks.push_back({file.append(pending.bytes), static_cast<qint64>(pending.bytes.size())});
        pending.bytes.clear();
        pendingRows = 0;
    }

    // Takes the report's row number. With first at 4096, row 4700 lies 604 past it: block 2, place
    // 92. The reference holds until its block is pushed out of recent.
    const RowBuffer& row(int i, const RowLayout& layout)
    {
        const int n = i - first;
        const int b = n / kBlockRows;
        if (recent.empty() || recent.front().block != b) load(b, layout);
        return recent.front().rows[n % kBlockRows];
    }

    void load(int b, const RowLayout& layout)
    {
        auto hit = std::find_if(recent.begin(), recent.end(), [b](const Cached& c) { return c.block == b; });
        if (hit == recent.end()) {
            if (recent.size() < kCachedBlocks) recent.emplace_back();
            hit = recent.end() - 1;  // the least recent makes room
            // Marked as empty until decode() has finished: if that throws, no half-read block is
            // left under a valid number.
            hit->block = -1;
            hit->rows.clear();
            decode(b, layout, &hit->rows);
            hit->block = b;
        }
        // Brings the block to the front and moves those before it back by one: 5, 3, 8 with a hit
        // on 8 becomes 8, 5, 3.
        std::rotate(recent.begin(), hit, hit + 1);
    }

    void decode(int b, const RowLayout& layout, std::vector<RowBuffer>* rows)
    {
        const Block& at = blocks[b];
        const QByteArray bytes = file.read(at.offset, at.length);
        SpoolIn in(bytes, file);
        const int cells = layout.count();
        RowBuilder r;
        rows->reserve(kBlockRows);
        // The block holds no row count: rows follow each other until the bytes run out, and one
        // that is cut short ends in SpoolIn's damaged message.
        while (!in.atEnd()) {
            r.begin(layout);
            for (int c = 0; c < cells; ++c) {
                const quint8 tag = in.u8();
                if (tag > PutValue || !fits(static_cast<Put>(tag), layout.cell(c).type)) file.damaged();
                qsizetype n = 0;
                switch (static_cast<Put>(tag)) {
                    case PutNull:
                        break;
                    case PutInt:
                        r.putInt(c, in.i64());
                        break;
                    case PutText: {
                        const char* s = in.string(&n);
                        r.putText(c, s, static_cast<size_t>(n));
                        break;
                    }
                    case PutDate:
                        r.putDate(c, in.i64());
                        break;
                    case PutTimestamp: {
                        const qint64 day = in.i64();
                        r.putTimestamp(c, day, static_cast<int>(in.var()));
                        break;
                    }
                    case PutDouble: {
                        double d;
                        in.raw(&d, sizeof d);
                        r.putDouble(c, d);
                        break;
                    }
                    case PutValue:
                        r.putValue(c, getValue(in, file));
                        break;
                }
            }
            rows->push_back(r.finish());
        }
        // Each block but the last must hold exactly kBlockRows rows, since row() finds a row by
        // division; the last may hold fewer, but not none.
        const int expected = b + 1 < static_cast<int>(blocks.size()) ? kBlockRows : -1;
        if (rows->empty() || (expected > 0 && static_cast<int>(rows->size()) != expected)) file.damaged();
    }

    SpoolFile file;
    int first;  // row number of the first row in the file
    std::vector<Block> blocks;
    SpoolOut pending;
    int pendingRows = 0;
    std::vector<Cached> recent;  // most recent first
};

StatementSource::StatementSource() = default;
StatementSource::~StatementSource()
{
    if (st_) endStream(false);
}

int StatementSource::rowsInMemory()
{
    return gRowsInMemory.load();
}

// The limit is shared by all sources and read again for each fetched row, so it has to stay put
// while one is being filled: rows_ must be an unbroken run from row 0. A negative number counts as
// 0, which sends every row to the file.
void StatementSource::setRowsInMemory(int rows)
{
    gRowsInMemory.store(std::max(0, rows));
}

// Ends a running stream without a commit and gives the rows' memory back; the column list stays.
// Resetting cachedRow_ keeps cell() from answering with values of the old rows.
void StatementSource::clear()
{
    if (st_) endStream(false);
    rows_.clear();
    rows_.shrink_to_fit();
    spool_.reset();
    count_ = readable_ = 0;
    cachedRow_ = -1;
}

void StatementSource::begin(fb::Statement& st, bool execute)
{
    clear();
    if (execute) st.execute();
    const auto& cols = st.columns();  // known once prepared
    columns_.clear();
    std::vector<ds::detail::CellSpec> cells;
    cells.reserve(cols.size());
    for (const fb::ColumnInfo& c : cols) {
        columns_.push_back({c.name, c.type});
        cells.push_back(ds::detail::cellSpecOf(c.type, c.scale));
    }
    layout_.define(std::move(cells));
}

// Fetches one row, or gives false at the end. count_ is the number of rows fetched, readable_ the
// number row() can give; they differ while a block is filling. With a limit of 4096, the next row
// makes count_ 4097, but readable_ stays at 4096 until the block is full and both are 4352. At the
// end the short block is flushed and all rows can be read.
bool StatementSource::fetchRow(fb::Statement& st)
{
    if (!st.fetch()) {
        if (spool_) spool_->flush();
        readable_ = count_;
        return false;
    }
    const int n = static_cast<int>(columns_.size());
    if (count_ < rowsInMemory()) {
        RowBuilder& b = builder_;
        b.begin(layout_);
        for (int c = 0; c < n; ++c) {
            const Raw v = st.raw(c);
            pack(b, c, putOf(layout_.cell(c).type, v.kind), v, st);
        }
        rows_.push_back(b.finish());
        readable_ = ++count_;
        return true;
    }
    if (!spool_) spool_ = std::make_unique<Spool>(count_);
    for (int c = 0; c < n; ++c) {
        const Raw v = st.raw(c);
        write(spool_->pending, putOf(layout_.cell(c).type, v.kind), v, st, c);
    }
    ++count_;
    spool_->endRow();
    if (spool_->pendingRows == 0) readable_ = count_;  // the block went to the file: it reads back
    return true;
}

// The statement stays the caller's. A failure while fetching drops the rows read so far and passes
// the exception on as it is, where readUpTo() turns it into a SourceError.
void StatementSource::read(fb::Statement& st)
{
    begin(st, true);
    try {
        while (fetchRow(st)) {
        }
    } catch (...) {
        clear();
        throw;
    }
}

// Takes the statement over; with deferred set, even its execution waits for the first row asked
// for. The members are set after begin(), whose clear() would otherwise end the new stream at
// once.
void StatementSource::stream(std::shared_ptr<fb::Transaction> tr, std::unique_ptr<fb::Statement> st,
                             bool deferred)
{
    begin(*st, !deferred);
    // The database works out the next rows while the report lays out those it has.
    if (!deferred) st->readAhead();
    st_ = std::move(st);
    tr_ = std::move(tr);
    unexecuted_ = deferred;
}

void StatementSource::endStream(bool commit)
{
    unexecuted_ = false;
    st_.reset();  // the cursor closes before its transaction ends
    std::shared_ptr<fb::Transaction> tr = std::move(tr_);
    // Commits only as the last holder of a transaction that is still open, since another holder
    // may have work of its own in it.
    if (commit && tr && tr.use_count() == 1 && tr->inTransaction()) tr->commit();
}

// Fetches until the row can be read or the data ends, in which case the stream is closed and st_
// is null. A failure clears the source, rows already read included, and leaves as a SourceError
// that carries the cause.
void StatementSource::readUpTo(int row)
{
    // A database error is shown once the reading has stopped and its transaction ended.
    fb::DeferredReports deferred;
    try {
        // A few rows ahead: the engine asks for the next row every time.
        const int want = row < INT_MAX - 64 ? row + 64 : INT_MAX;
        if (unexecuted_) {
            unexecuted_ = false;
            st_->execute();
            st_->readAhead();
        }
        // Goes by readable_, not count_, so past the limit it moves in whole blocks: with 4096
        // rows in memory, asking for row 4096 stops at 4352. With INT_MAX, only the end of the
        // data stops it.
        while (readable_ <= want)
            if (!fetchRow(*st_)) {
                endStream(true);
                return;
            }
    } catch (...) {
        const std::exception_ptr cause = std::current_exception();
        QString text = QStringLiteral("Không đọc được các dòng của báo cáo");
        try {
            throw;
        } catch (const fb::Error& e) {
            text = e.message();
        } catch (const std::exception& e) {
            text = QString::fromUtf8(e.what());
        } catch (...) {
        }
        clear();
        throw SourceError(text.toStdString(), cause);
    }
}

// While streaming, this fetches all the remaining rows, because the count is known only at the
// end.
int StatementSource::rowCount() const
{
    if (st_) const_cast<StatementSource*>(this)->readUpTo(INT_MAX);
    return count_;
}

bool StatementSource::hasRow(int row) const
{
    if (row < readable_) return row >= 0;
    if (!st_) return false;
    const_cast<StatementSource*>(this)->readUpTo(row);
    return row < readable_;
}

// With complete set, the rest is fetched and the stream ends as usual; without it, all rows are
// dropped, those already read too. Once the stream has ended, the rows stay as they are in both
// cases.
void StatementSource::endReading(bool complete)
{
    if (!st_) return;
    if (complete)
        readUpTo(INT_MAX);
    else
        clear();
}

// Makes no check of its own: hasRow(i) has to have been true first, or there may be no such row
// and no spool_ at all.
const RowBuffer& StatementSource::row(int i) const
{
    if (i < static_cast<int>(rows_.size())) return rows_[i];
    return spool_->row(i, layout_);
}

FieldKind StatementSource::fieldKind(int field) const
{
    return fieldKindOf(columns_[field].type);
}

fb::Value StatementSource::dbValue(int row, int field) const
{
    if (!hasRow(row) || field < 0 || field >= fieldCount()) return fb::Value();
    return this->row(row).get(layout_, field);
}

// Keeps the converted values of the last row asked for, each converted on its first use. Another
// row resets the flags, so going back and forth between two rows converts anew each time. A row or
// field out of range gives an empty value.
Value StatementSource::cell(int row, int field) const
{
    if (field < 0 || field >= fieldCount()) return Value();
    if (row != cachedRow_) {
        if (!hasRow(row)) return Value();
        cachedRow_ = row;
        cached_.resize(columns_.size());
        decoded_.assign(columns_.size(), false);
    }
    if (!decoded_[field]) {
        cached_[field] = reportValue(this->row(row).get(layout_, field));
        decoded_[field] = true;
    }
    return cached_[field];
}

QVariant StatementSource::value(int row, int field) const
{
    return variantOf(cell(row, field));
}

}  // namespace rpt
