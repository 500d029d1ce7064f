/*
 * Packs the cells of a row into one allocated block: its total size, two bits of state for each
 * cell, then the bytes of the packed cells in cell order. A value its cell type cannot hold
 * exactly goes as a whole into a side list of boxed values. RowBuilder appends cells to a growing
 * buffer and hands out finished rows, while RowBuffer reads single cells and replaces one by
 * rebuilding the block. Both share the same encoding, and as a block does not record its layout,
 * the caller must pass the layout it was built with.
 */
#include "platform/data/RowBuffer.h"

#include <QStringView>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ds::detail {

namespace {

// kNull has to be 0, because zero-filled state bytes stand for a row of nulls; each value must fit
// in two bits.
enum : int { kNull = 0, kPacked = 1, kBoxed = 2 };

constexpr std::uint32_t kHeader = sizeof(std::uint32_t);
// Dates count from 1 January 2000 so this century's dates take two or three bytes.
constexpr std::int64_t kDayBase = 2451545;
constexpr std::int64_t kMsPerDay = 86400000;
// Beyond this a timestamp's milliseconds would not fit 64 bits; such values are boxed.
constexpr std::int64_t kMaxDays = 100000000;

// Interleaves the signs so that small negative numbers stay short as varints: 0, -1, 1, -2 become
// 0, 1, 2, 3. The right shift by 63 gives all ones for a negative number and zero otherwise.
std::uint64_t zigzag(std::int64_t v)
{
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

// Reverses zigzag(): for 3 the shift gives 1, and the odd lowest bit flips all bits of it, giving
// -2.
std::int64_t unzigzag(std::uint64_t v)
{
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// Seven bits a byte, lowest first, with the top bit set on each byte but the last. 300 is written
// as AC 02, and a full 64-bit value takes ten bytes.
void putVarint(std::vector<unsigned char>& out, std::uint64_t v)
{
    while (v >= 0x80) {
        // The cast drops the bits above the eighth; they follow in the next rounds.
        out.push_back(static_cast<unsigned char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<unsigned char>(v));
}

// Moves p past the number. There is no end to check against, so p must stand at the start of
// something putVarint() wrote.
std::uint64_t readVarint(const unsigned char*& p)
{
    std::uint64_t v = 0;
    int shift = 0;
    for (;;) {
        const unsigned char b = *p++;
        v |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
        shift += 7;
    }
}

// Steps over one packed cell without decoding it, so each width here must match what encode() and
// the RowBuilder methods write.
const unsigned char* skip(CellType t, const unsigned char* p)
{
    switch (t) {
        case CellType::Double:
            return p + 8;
        case CellType::Bool:
            return p + 1;
        case CellType::Text: {
            const std::uint64_t n = readVarint(p);
            return p + n;
        }
        // Int, Decimal, Date, Time and Timestamp are all one varint, which ends at the first byte
        // below 0x80. Boxed cells have no bytes, and encode() does not pack them.
        default:
            while (*p++ & 0x80) {
            }
            return p;
    }
}

// The length counts bytes, not characters, which lets skip() pass the text without reading it.
void putTextBytes(std::vector<unsigned char>& out, const char* s, std::size_t n)
{
    putVarint(out, n);
    out.insert(out.end(), reinterpret_cast<const unsigned char*>(s),
               reinterpret_cast<const unsigned char*>(s) + n);
}

// The bytes of v in a cell of spec; false when the cell cannot hold it exactly.
bool encode(const CellSpec& spec, const fb::Value& v, std::vector<unsigned char>& out)
{
    using K = fb::Value::Kind;
    // Each case makes its checks before it writes, so out is unchanged when the result is false.
    // RowBuilder::putValue() depends on this, since it passes the buffer of the row being built.
    switch (spec.type) {
        case CellType::Int:
            if (v.kind() != K::Int64) return false;
            putVarint(out, zigzag(v.toInt64()));
            return true;
        case CellType::Decimal: {
            if (v.kind() != K::Decimal) return false;
            const fb::Decimal d = v.toDecimal();
            // The scale is not stored with the value: decode() takes it from the cell. A decimal
            // of another scale is therefore boxed, or it would come back as a different number.
            if (d.scale() != spec.scale || !d.fitsInt64()) return false;
            putVarint(out, zigzag(d.mantissa()));
            return true;
        }
        case CellType::Double: {
            if (v.kind() != K::Double) return false;
            const double d = v.toDouble();
            const auto* b = reinterpret_cast<const unsigned char*>(&d);
            out.insert(out.end(), b, b + sizeof d);
            return true;
        }
        case CellType::Text: {
            if (v.kind() != K::String) return false;
            const QString s = v.toString();
            if (!QStringView(s).isValidUtf16()) return false;  // UTF-8 would not give it back
            const QByteArray u = s.toUtf8();
            putTextBytes(out, u.constData(), static_cast<std::size_t>(u.size()));
            return true;
        }
        case CellType::Date: {
            if (v.kind() != K::Date) return false;
            putVarint(out, zigzag(v.toDate().toJulianDay() - kDayBase));
            return true;
        }
        case CellType::Time:
            if (v.kind() != K::Time) return false;
            // Milliseconds since midnight are not negative, so no zigzag is needed; decode() reads
            // them back without it too.
            putVarint(out, static_cast<std::uint64_t>(v.toTime().msecsSinceStartOfDay()));
            return true;
        case CellType::Timestamp: {
            if (v.kind() != K::DateTime) return false;
            const QDateTime dt = v.toDateTime();
            // decode() builds a local time, so a value in UTC or another zone would come back
            // changed; it is boxed instead.
            if (dt.timeSpec() != Qt::LocalTime) return false;
            const std::int64_t days = dt.date().toJulianDay() - kDayBase;
            if (days > kMaxDays || days < -kMaxDays) return false;
            putVarint(out, zigzag(days * kMsPerDay + dt.time().msecsSinceStartOfDay()));
            return true;
        }
        case CellType::Bool:
            if (v.kind() != K::Bool) return false;
            out.push_back(v.toBool() ? 1 : 0);
            return true;
        case CellType::Boxed:
            return false;
    }
    return false;
}

// For packed cells only, with p at the cell's first byte and the same spec the value was encoded
// with.
fb::Value decode(const CellSpec& spec, const unsigned char* p)
{
    switch (spec.type) {
        case CellType::Int:
            return fb::Value(static_cast<long long>(unzigzag(readVarint(p))));
        case CellType::Decimal:
            return fb::Value(fb::Decimal(unzigzag(readVarint(p)), spec.scale));
        case CellType::Double: {
            double d;
            // Copied rather than read through a pointer, because the cell can start at any byte
            // and need not be aligned for a double.
            std::memcpy(&d, p, sizeof d);
            return fb::Value(d);
        }
        case CellType::Text: {
            const std::uint64_t n = readVarint(p);
            return fb::Value(QString::fromUtf8(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n)));
        }
        case CellType::Date:
            return fb::Value(QDate::fromJulianDay(unzigzag(readVarint(p)) + kDayBase));
        case CellType::Time:
            return fb::Value(QTime::fromMSecsSinceStartOfDay(static_cast<int>(readVarint(p))));
        case CellType::Timestamp: {
            const std::int64_t ms = unzigzag(readVarint(p));
            std::int64_t days = ms / kMsPerDay, rest = ms % kMsPerDay;
            // Division rounds towards zero, so moments before the base day need correcting. One
            // millisecond before it is stored as -1, which gives day 0 and rest -1, turned here
            // into day -1 and 86399999.
            if (rest < 0) {
                rest += kMsPerDay;
                --days;
            }
            return fb::Value(QDateTime(QDate::fromJulianDay(days + kDayBase),
                                       QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest))));
        }
        case CellType::Bool:
            return fb::Value(*p != 0);
        case CellType::Boxed:
            break;
    }
    return {};
}

// Writes the size into the first bytes, so size must be at least kHeader and callers fill in only
// what follows. The block is released with std::free.
unsigned char* allocate(std::uint32_t size)
{
    auto* b = static_cast<unsigned char*>(std::malloc(size));
    if (!b) throw std::bad_alloc();
    std::memcpy(b, &size, sizeof size);
    return b;
}

// Four cells share a byte: cell 5 is in byte 1, at bits 2 and 3. The old bits are cleared first,
// so any state can replace any other.
void setState(unsigned char* states, int cell, int state)
{
    unsigned char& b = states[cell / 4];
    const int shift = (cell % 4) * 2;
    b = static_cast<unsigned char>((b & ~(3 << shift)) | (state << shift));
}

}  // namespace

// Binary blobs have no packed form and are boxed. Only Decimal keeps its scale, which encode()
// then demands of each value.
CellSpec cellSpecOf(fb::FieldType type, int scale)
{
    switch (type) {
        case fb::FieldType::String:
        case fb::FieldType::TextBlob:
            return {CellType::Text, 0};
        case fb::FieldType::SmallInt:
        case fb::FieldType::Integer:
        case fb::FieldType::BigInt:
            return {CellType::Int, 0};
        case fb::FieldType::Decimal:
            return {CellType::Decimal, scale};
        case fb::FieldType::Double:
        case fb::FieldType::Float:
            return {CellType::Double, 0};
        case fb::FieldType::Date:
            return {CellType::Date, 0};
        case fb::FieldType::Time:
            return {CellType::Time, 0};
        case fb::FieldType::Timestamp:
            return {CellType::Timestamp, 0};
        case fb::FieldType::Boolean:
            return {CellType::Bool, 0};
        case fb::FieldType::BinaryBlob:
            break;
    }
    return {CellType::Boxed, 0};
}

// Rows packed under the earlier cells cannot be read with the new ones, so they must be rebuilt or
// dropped.
void RowLayout::define(std::vector<CellSpec> cells)
{
    cells_ = std::move(cells);
}

// --- RowBuffer ---

RowBuffer::RowBuffer(const RowBuffer& o)
{
    *this = o;
}

RowBuffer& RowBuffer::operator=(const RowBuffer& o)
{
    if (this == &o) return *this;
    unsigned char* b = nullptr;
    if (o.block_) {
        b = allocate(o.size());
        std::memcpy(b, o.block_, o.size());
    }
    std::unique_ptr<Boxed> boxed = o.boxed_ ? std::make_unique<Boxed>(*o.boxed_) : nullptr;
    std::free(block_);
    block_ = b;
    boxed_ = std::move(boxed);
    return *this;
}

RowBuffer::RowBuffer(RowBuffer&& o) noexcept : block_(o.block_), boxed_(std::move(o.boxed_))
{
    // boxed_ empties itself when moved, but the raw pointer has to be cleared by hand or both rows
    // would free the same block.
    o.block_ = nullptr;
}

RowBuffer& RowBuffer::operator=(RowBuffer&& o) noexcept
{
    if (this == &o) return *this;
    std::free(block_);
    block_ = o.block_;
    o.block_ = nullptr;
    boxed_ = std::move(o.boxed_);
    return *this;
}

RowBuffer::~RowBuffer()
{
    std::free(block_);
}

void RowBuffer::clear()
{
    std::free(block_);
    block_ = nullptr;
    boxed_.reset();
}

// Makes a row of nulls. The new block is allocated before the old one is freed, so running out of
// memory leaves the row as it was.
void RowBuffer::reset(const RowLayout& layout)
{
    const std::uint32_t size = kHeader + layout.stateBytes();
    unsigned char* b = allocate(size);
    std::memset(b + kHeader, 0, size - kHeader);
    std::free(block_);
    block_ = b;
    boxed_.reset();
}

// Reads the block without a null check, so callers make sure first that there is one.
std::uint32_t RowBuffer::size() const
{
    std::uint32_t s;
    std::memcpy(&s, block_, sizeof s);
    return s;
}

int RowBuffer::state(int cell) const
{
    return (block_[kHeader + cell / 4] >> ((cell % 4) * 2)) & 3;
}

// Walks over the cells before this one, as no offsets are stored; null and boxed cells take no
// bytes. With one byte of states, an Int 5, a null and a Double put the Double at 4 + 1 + 1 = 6.
// For a cell that is not packed the result is where its bytes would go, which set() uses.
std::uint32_t RowBuffer::offsetOf(const RowLayout& layout, int cell) const
{
    const unsigned char* p = block_ + kHeader + layout.stateBytes();
    for (int i = 0; i < cell; ++i)
        if (state(i) == kPacked) p = skip(layout.cell(i).type, p);
    return static_cast<std::uint32_t>(p - block_);
}

bool RowBuffer::isNull(const RowLayout& layout, int cell) const
{
    if (!block_ || cell < 0 || cell >= layout.count()) return true;
    const int s = state(cell);
    if (s == kNull) return true;
    if (s == kPacked) return false;
    // A boxed cell is marked as holding a value, but the value itself has the last word.
    return get(layout, cell).isNull();
}

// An empty row and a cell outside the layout read as null. A packed value is decoded anew at each
// call.
fb::Value RowBuffer::get(const RowLayout& layout, int cell) const
{
    if (!block_ || cell < 0 || cell >= layout.count()) return {};
    switch (state(cell)) {
        case kPacked:
            return decode(layout.cell(cell), block_ + offsetOf(layout, cell));
        case kBoxed:
            if (boxed_)
                for (const auto& [c, v] : *boxed_)
                    if (c == cell) return v;
            return {};
        default:
            return {};
    }
}

// Replaces one cell by building a new block from the part before it, its new bytes and the part
// after it. A cell outside the layout is ignored, and an empty row first becomes a row of nulls.
void RowBuffer::set(const RowLayout& layout, int cell, const fb::Value& v)
{
    if (cell < 0 || cell >= layout.count()) return;
    if (!block_) reset(layout);
    std::vector<unsigned char> bytes;
    int st = kNull;
    if (!v.isNull()) st = encode(layout.cell(cell), v, bytes) ? kPacked : kBoxed;
    const int was = state(cell);
    // Keeps the side list to cells marked kBoxed, and drops it when empty so that sameAs() can use
    // its quick comparison again.
    if (was == kBoxed && st != kBoxed) {
        std::erase_if(*boxed_, [cell](const auto& e) { return e.first == cell; });
        if (boxed_->empty()) boxed_.reset();
    }
    if (st == kBoxed) {
        if (!boxed_) boxed_ = std::make_unique<Boxed>();
        auto it =
            std::find_if(boxed_->begin(), boxed_->end(), [cell](const auto& e) { return e.first == cell; });
        if (it != boxed_->end())
            it->second = v;
        else
            boxed_->emplace_back(cell, v);
    }
    // From at to end are the cell's old bytes, an empty span when it was null or boxed. Changing
    // an Int from 5 to 300 replaces one byte by two, so the block grows by one.
    const std::uint32_t at = offsetOf(layout, cell);
    const std::uint32_t end =
        was == kPacked ? static_cast<std::uint32_t>(skip(layout.cell(cell).type, block_ + at) - block_) : at;
    const std::uint32_t old = size();
    const std::uint32_t size = old - (end - at) + static_cast<std::uint32_t>(bytes.size());
    unsigned char* b = allocate(size);
    std::memcpy(b + kHeader, block_ + kHeader, at - kHeader);
    if (!bytes.empty()) std::memcpy(b + at, bytes.data(), bytes.size());
    std::memcpy(b + at + bytes.size(), block_ + end, old - end);
    // Must follow the copying, which brought the old state along with the other state bytes.
    setState(b + kHeader, cell, st);
    std::free(block_);
    block_ = b;
}

// An empty row equals another empty row but not a row of nulls. Equal bytes settle it quickly when
// nothing is boxed; otherwise the values are compared cell by cell, since a boxed value leaves
// only its state in the block.
bool RowBuffer::sameAs(const RowLayout& layout, const RowBuffer& o) const
{
    if (!block_ || !o.block_) return !block_ && !o.block_;
    if (!boxed_ && !o.boxed_ && size() == o.size() && std::memcmp(block_, o.block_, size()) == 0) return true;
    for (int i = 0; i < layout.count(); ++i)
        if (!(get(layout, i) == o.get(layout, i))) return false;
    return true;
}

// --- RowBuilder ---

void RowBuilder::begin(const RowLayout& layout)
{
    // Only the address is kept, so the layout must stay alive and unchanged until the last
    // finish().
    layout_ = &layout;
    // The buffer is laid out like a block from the start; the place of the size stays zero until
    // finish() allocates the real one.
    bytes_.assign(kHeader + layout.stateBytes(), 0);
    boxed_.reset();
}

void RowBuilder::mark(int cell, int state)
{
    setState(bytes_.data() + kHeader, cell, state);
}

// Bytes are appended, so cells must be put in ascending order and at most once each, or offsetOf()
// would find the wrong ones; a cell left out stays null. A Decimal cell has the same form, with
// its mantissa as the number.
void RowBuilder::putInt(int cell, std::int64_t v)
{
    mark(cell, kPacked);
    putVarint(bytes_, zigzag(v));
}

void RowBuilder::putDouble(int cell, double v)
{
    mark(cell, kPacked);
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    bytes_.insert(bytes_.end(), b, b + sizeof v);
}

// Takes text already in UTF-8 and copies it unchecked, unlike encode(), which first turns a
// QString into UTF-8.
void RowBuilder::putText(int cell, const char* utf8, std::size_t size)
{
    mark(cell, kPacked);
    putTextBytes(bytes_, utf8, size);
}

void RowBuilder::putDate(int cell, std::int64_t julianDay)
{
    mark(cell, kPacked);
    putVarint(bytes_, zigzag(julianDay - kDayBase));
}

void RowBuilder::putTime(int cell, int msecs)
{
    mark(cell, kPacked);
    putVarint(bytes_, static_cast<std::uint64_t>(msecs));
}

// Writes the same bytes as encode() for the same moment, so a row built here and one changed by
// set() can match byte for byte.
void RowBuilder::putTimestamp(int cell, std::int64_t julianDay, int msecs)
{
    const std::int64_t days = julianDay - kDayBase;
    if (days > kMaxDays || days < -kMaxDays) {
        // encode() applies the same limit and refuses the value, so putValue() ends up boxing it.
        putValue(cell, fb::Value(QDateTime(QDate::fromJulianDay(julianDay),
                                           QTime::fromMSecsSinceStartOfDay(msecs))));
        return;
    }
    mark(cell, kPacked);
    putVarint(bytes_, zigzag(days * kMsPerDay + msecs));
}

void RowBuilder::putBool(int cell, bool v)
{
    mark(cell, kPacked);
    bytes_.push_back(v ? 1 : 0);
}

// A null needs no work, as the cell's state is already kNull. For other values the state is set
// after encode() has decided between packed and boxed.
void RowBuilder::putValue(int cell, const fb::Value& v)
{
    if (v.isNull()) return;
    if (encode(layout_->cell(cell), v, bytes_)) {
        mark(cell, kPacked);
        return;
    }
    mark(cell, kBoxed);
    if (!boxed_) boxed_ = std::make_unique<RowBuffer::Boxed>();
    boxed_->emplace_back(cell, v);
}

// Copies the buffer into a block of exactly its size, skipping the header that allocate() has
// filled in, and moves the boxed values out.
RowBuffer RowBuilder::finish()
{
    RowBuffer r;
    const auto size = static_cast<std::uint32_t>(bytes_.size());
    r.block_ = allocate(size);
    std::memcpy(r.block_ + kHeader, bytes_.data() + kHeader, size - kHeader);
    r.boxed_ = std::move(boxed_);
    // Back to a row of nulls for the same layout, so the next row can start without begin().
    // Shrinking a vector keeps its memory, which spares allocations from row to row.
    bytes_.resize(kHeader + layout_->stateBytes());
    std::fill(bytes_.begin(), bytes_.end(), 0);
    return r;
}

}  // namespace ds::detail
