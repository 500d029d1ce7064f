#pragma once
// How a dataset keeps its rows: each row is one block of bytes, its cells packed after the fields'
// types, so a year's journal fits in memory without one variant object per cell.
//
// A block is its size, two bits of state per cell (NULL, packed, boxed), then the packed cells in
// field order: integers, exact decimals (the mantissa at the field's scale), dates, times and
// timestamps as variable-length integers, text as UTF-8 with its length, doubles as 8 bytes,
// booleans as one byte. A NULL cell takes no bytes. A value the field's type cannot pack exactly (a
// decimal at another scale or beyond 64 bits, text with a lone surrogate, a date-time that is not
// local time, binary data, a value of another kind) is kept as it is, boxed beside the block, so
// every value reads back exactly as it was stored.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/fb/Types.h"
#include "platform/fb/Value.h"

namespace ds::detail {

enum class CellType : std::uint8_t { Int, Decimal, Double, Text, Date, Time, Timestamp, Bool, Boxed };

struct CellSpec {
    CellType type = CellType::Boxed;
    int scale = 0;  // Decimal
};

CellSpec cellSpecOf(fb::FieldType type, int scale);

// The cells of a dataset's rows, fixed from open to close.
class RowLayout {
public:
    void define(std::vector<CellSpec> cells);
    int count() const { return static_cast<int>(cells_.size()); }
    const CellSpec& cell(int i) const { return cells_[i]; }
    int stateBytes() const { return (count() * 2 + 7) / 8; }

private:
    std::vector<CellSpec> cells_;
};

class RowBuffer {
public:
    RowBuffer() = default;
    RowBuffer(const RowBuffer& o);
    RowBuffer& operator=(const RowBuffer& o);
    RowBuffer(RowBuffer&& o) noexcept;
    RowBuffer& operator=(RowBuffer&& o) noexcept;
    ~RowBuffer();

    // No row at all (an edit backup or original values not taken).
    bool empty() const { return block_ == nullptr; }
    void clear();
    // A row of the layout with every cell NULL.
    void reset(const RowLayout& layout);

    fb::Value get(const RowLayout& layout, int cell) const;
    bool isNull(const RowLayout& layout, int cell) const;
    void set(const RowLayout& layout, int cell, const fb::Value& v);
    // Whether both rows hold equal values (fb::Value equality, cell by cell).
    bool sameAs(const RowLayout& layout, const RowBuffer& o) const;

private:
    friend class RowBuilder;
    using Boxed = std::vector<std::pair<int, fb::Value>>;
    std::uint32_t size() const;
    int state(int cell) const;
    // Offset of a packed cell's bytes in the block.
    std::uint32_t offsetOf(const RowLayout& layout, int cell) const;

    unsigned char* block_ = nullptr;
    std::unique_ptr<Boxed> boxed_;
};

// Packs one new row, cell by cell in field order (a cell not given stays NULL). Reused from row to
// row so a fetch allocates nothing but the finished block.
class RowBuilder {
public:
    void begin(const RowLayout& layout);
    void putInt(int cell, std::int64_t v);  // Int, or a Decimal's mantissa at its scale
    void putDouble(int cell, double v);
    void putText(int cell, const char* utf8, std::size_t size);
    void putDate(int cell, std::int64_t julianDay);
    void putTime(int cell, int msecs);
    void putTimestamp(int cell, std::int64_t julianDay, int msecs);
    void putBool(int cell, bool v);
    // Any value: packed when the cell's type holds it exactly, else boxed.
    void putValue(int cell, const fb::Value& v);
    RowBuffer finish();

private:
    void mark(int cell, int state);
    const RowLayout* layout_ = nullptr;
    std::vector<unsigned char> bytes_;
    std::unique_ptr<RowBuffer::Boxed> boxed_;
};

}  // namespace ds::detail
