/*
 * Runs a dataset row's insert, update, delete and refresh SQL, filling the named parameters from
 * the row itself. write() and readBack() take the same path: statement() hands back the prepared
 * statement kept for that kind, bind() sets each of its parameters, then it executes. There is one
 * slot per UpdateSql value, so two texts of the same kind used in turn push each other out and are
 * prepared again each time.
 */
#include "platform/data/RowWriter.h"

#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Params.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace ds {

RowWriter::RowWriter() = default;

RowWriter::~RowWriter() = default;

void RowWriter::release()
{
    for (auto& st : statements_) st.reset();
}

fb::Statement& RowWriter::statement(UpdateSql kind, const QString& text, fb::Transaction& tr)
{
    const int k = static_cast<int>(kind);
    auto& st = statements_[k];
    fb::Connection& c = tr.connection();
    if (!st || !st->isPrepared() || st->sql() != text || &st->connection() != &c ||
        ddlAt_[k] != c.ddlCount()) {
        // The old statement goes first: if preparing the new text throws, the slot stays empty and
        // the next call prepares again.
        st.reset();
        st = std::make_unique<fb::Statement>(c, text, &tr);
        ddlAt_[k] = c.ddlCount();
    }
    // A kept statement may still be tied to the transaction of an earlier call.
    st->setTransaction(&tr);
    return *st;
}

fb::Value RowWriter::value(const Dataset& ds, const detail::Record& row, int field)
{
    return ds.cellOf(row, field);
}

void RowWriter::setValue(Dataset& ds, detail::Record& row, int field, const fb::Value& v)
{
    ds.setCell(row, field, v);
}

// Fields are looked up before the OLD_ prefix and `extra` last, so a field really named OLD_X is
// bound as itself and `extra` cannot override a field. With ID edited from 5 to 7, Current binds
// :ID to 7 and :OLD_ID to 5, while AfterWrite binds 7 to both.
void RowWriter::bind(fb::Statement& st, const Dataset& ds, const detail::Record& row, Old old,
                     const fb::Params* extra) const
{
    for (const QString& p : st.paramNames()) {
        if (const Field* f = ds.findField(p)) {
            st.setParam(p, ds.cellOf(row, f->index()));
        } else if (const Field* of = p.startsWith(QLatin1String("OLD_")) ? ds.findField(p.mid(4)) : nullptr) {
            st.setParam(p,
                        old == Old::AfterWrite ? ds.cellOf(row, of->index()) : ds.dbCellOf(row, of->index()));
        } else if (extra && extra->contains(p)) {
            st.setParam(p, extra->value(p));
        } else {
            fb::Error e(QStringLiteral("Tham số %1 không ứng với trường nào của bảng dữ liệu").arg(p));
            e.setContext(st.sql());
            st.connection().raise(e);
        }
    }
}

long long RowWriter::write(UpdateKind kind, const QString& text, const Dataset& ds, const detail::Record& row,
                           fb::Transaction& tr, const fb::Params* extra)
{
    const UpdateSql sql = kind == UpdateKind::Insert   ? UpdateSql::Insert
                          : kind == UpdateKind::Delete ? UpdateSql::Delete
                                                       : UpdateSql::Update;
    fb::Statement& st = statement(sql, text, tr);
    bind(st, ds, row, Old::Current, extra);
    st.execute();
    const long long n = st.rowsAffected();
    // An insert that reports 0 rows is no error here; the caller gets the 0.
    if (n == 0 && kind != UpdateKind::Insert) {
        fb::Error e(QStringLiteral("Không tìm thấy bản ghi để ghi: dữ liệu đã bị sửa hoặc xóa ở nơi khác"));
        e.setContext(text);
        st.connection().raise(e);
    }
    return n;
}

bool RowWriter::readBack(const QString& text, Dataset& ds, detail::Record& row, Old old, fb::Transaction& tr,
                         const fb::Params* extra)
{
    fb::Statement& st = statement(UpdateSql::Refresh, text, tr);
    bind(st, ds, row, old, extra);
    st.execute();
    if (!st.fetch()) return false;
    const auto& cols = st.columns();
    // Columns are matched by name, so their order in the refresh text is free; one without a Data
    // field is skipped.
    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        if (const Field* f = ds.findField(cols[i].name); f && f->kind() == FieldKind::Data)
            ds.setCell(row, f->index(), st.value(i));
    st.close();
    return true;
}

}  // namespace ds
