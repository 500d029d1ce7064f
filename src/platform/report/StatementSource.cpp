#include "platform/report/StatementSource.h"

#include "platform/fb/Statement.h"
#include "platform/report/DatasetSource.h"

namespace rpt {

void StatementSource::clear()
{
    rows_.clear();
    rows_.shrink_to_fit();
}

void StatementSource::read(fb::Statement& st)
{
    clear();
    st.execute();
    const auto& cols = st.columns();
    const int n = static_cast<int>(cols.size());
    columns_.clear();
    std::vector<ds::detail::CellSpec> cells;
    cells.reserve(n);
    for (const fb::ColumnInfo& c : cols) {
        columns_.push_back({c.name, c.type});
        cells.push_back(ds::detail::cellSpecOf(c.type, c.scale));
    }
    layout_.define(std::move(cells));
    using K = fb::Statement::RawValue::Kind;
    using ds::detail::CellType;
    ds::detail::RowBuilder b;
    while (st.fetch()) {
        b.begin(layout_);
        for (int c = 0; c < n; ++c) {
            const fb::Statement::RawValue v = st.raw(c);
            if (v.kind == K::Null) continue;
            // Packed straight from the fetch buffer where the cell holds what the column sends.
            const CellType t = layout_.cell(c).type;
            if (v.kind == K::Integer && (t == CellType::Int || t == CellType::Decimal))
                b.putInt(c, v.integer);
            else if (v.kind == K::Text && t == CellType::Text)
                b.putText(c, v.text, v.size);
            else if (v.kind == K::Date && t == CellType::Date)
                b.putDate(c, v.integer);
            else if (v.kind == K::Timestamp && t == CellType::Timestamp)
                b.putTimestamp(c, v.integer, v.msecs);
            else if (v.kind == K::Double && t == CellType::Double)
                b.putDouble(c, v.real);
            else
                b.putValue(c, st.value(c));
        }
        rows_.push_back(b.finish());
    }
}

FieldKind StatementSource::fieldKind(int field) const
{
    return fieldKindOf(columns_[field].type);
}

fb::Value StatementSource::dbValue(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount()) return fb::Value();
    return rows_[row].get(layout_, field);
}

Value StatementSource::cell(int row, int field) const
{
    return reportValue(dbValue(row, field));
}

QVariant StatementSource::value(int row, int field) const
{
    return variantOf(cell(row, field));
}

}  // namespace rpt
