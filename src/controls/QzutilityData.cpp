// Dataset procedures of Qzutility.
#include <stdexcept>

#include "controls/Qzutility.h"
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"

namespace {

// Listed names are whole tokens: "CT_ID;" does not exclude a field "ID".
bool isExcluded(const QString& name, const QString& excludeList)
{
    // An empty list excludes nothing, so callers can pass the parameter through without a test of
    // their own.
    if (excludeList.isEmpty()) return false;
    const QStringList names = excludeList.split(u';', Qt::SkipEmptyParts);
    for (const QString& n : names)
        if (TrimStr(n).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Fields the destination fills itself or that cannot be written.
bool isWritable(const ds::Dataset& dest, const ds::Field& f)
{
    if (f.isReadOnly()) return false;
    // Only a MemTable has an auto-increment field to protect; for other datasets the cast gives
    // null and the read-only flag alone decides.
    const auto* mem = dynamic_cast<const ds::MemTable*>(&dest);
    return !(mem && f.name().compare(mem->autoIncField(), Qt::CaseInsensitive) == 0);
}

bool isText(const ds::Field& f)
{
    return f.type() == fb::FieldType::String;
}

// A non-text source is handed over as its value. Text is cut to the target's size, then trimmed,
// then converted: with size 5, "  abcdef" becomes "  abc" and is stored as "abc".
void copyValue(const ds::Field& from, ds::Field& to, bool fromTcvn3)
{
    if (!isText(from)) {
        to.setValue(from.value());
        return;
    }
    QString text = from.asString();
    if (isText(to) && to.size() > 0 && text.size() > to.size()) text.truncate(to.size());
    text = TrimStr(text);
    // Blank text leaves the target as it was instead of clearing it, so a default already in the
    // row survives.
    if (text.isEmpty()) return;
    to.setString(fromTcvn3 ? Tcvn3ToUnicode(text) : text);
}

}  // namespace

// The step is fixed at 1, so one call asks for one new number.
qint64 GetGeneratorValue(const QString& Name, fb::Connection& Connection, fb::Transaction* Transaction)
{
    return Connection.nextValue(Name, 1, Transaction);
}

// Fills Dest's current row from Source's current row and leaves it in edit state, so the caller
// must post. False means that Dest did not enter edit state and nothing was copied.
bool CopyRecordFields(ds::Dataset& Source, ds::Dataset& Dest, bool ByName, bool FromTcvn3,
                      const QString& ExcludeList, const QString& IdField)
{
    Dest.edit();
    if (!Dest.isEditing()) return false;

    // The new id is set before the copy loop. A source field that lands on IdField can therefore
    // overwrite it unless ExcludeList names that source field.
    if (!IdField.isEmpty()) {
        auto* q = dynamic_cast<ds::Query*>(&Dest);
        if (!q) throw std::logic_error("Qzutility: CopyRecordFields with an IdField needs a query");
        Dest.field(IdField).setInt64(
            GetGeneratorValue(QStringLiteral("G_ID"), q->connection(), &q->transaction()));
    }

    if (ByName) {
        for (const auto& f : Source.fields()) {
            if (isExcluded(f->name(), ExcludeList)) continue;
            ds::Field* to = Dest.findField(f->name());
            if (!to || !isWritable(Dest, *to)) continue;
            copyValue(*f, *to, FromTcvn3);
        }
    } else {
        // Positions pair up only as far as the shorter field list. Exclusion still goes by the
        // source field's name, whatever the target at that position is called.
        const int n = std::min(Source.fieldCount(), Dest.fieldCount());
        for (int i = 0; i < n; ++i) {
            const ds::Field& from = Source.field(i);
            ds::Field& to = Dest.field(i);
            if (isExcluded(from.name(), ExcludeList) || !isWritable(Dest, to)) continue;
            copyValue(from, to, FromTcvn3);
        }
    }
    return true;
}

// Appends a row to Dest for each row of Source, walking Source from its first row and leaving it
// at its end.
void CopyDataSetRows(ds::Dataset& Source, ds::Dataset& Dest, bool ByName, bool FromTcvn3,
                     const QString& ExcludeList, const QString& IdField)
{
    constexpr int kPostEvery = 4000;
    int count = 0;
    for (Source.first(); !Source.eof(); Source.next()) {
        Dest.append();
        CopyRecordFields(Source, Dest, ByName, FromTcvn3, ExcludeList, IdField);
        // With 9000 rows this posts after rows 4000 and 8000, and the check below the loop posts
        // the last row.
        if (++count % kPostEvery == 0) Dest.post();
    }
    if (Dest.isEditing()) Dest.post();
}

// Blank means that every field is null, excluded, zero or only whitespace. Types in the default
// branch never count, so a row holding nothing but a date is still blank.
bool IsRowBlank(const ds::Dataset& DataSet, const QString& ExcludeList)
{
    for (const auto& f : DataSet.fields()) {
        if (f->isNull() || isExcluded(f->name(), ExcludeList)) continue;
        switch (f->type()) {
            case fb::FieldType::String:
                if (!TrimStr(f->asString()).isEmpty()) return false;
                break;
            case fb::FieldType::SmallInt:
            case fb::FieldType::Integer:
            case fb::FieldType::BigInt:
                if (f->asInt64() != 0) return false;
                break;
            case fb::FieldType::Decimal:
                if (!f->asDecimal().isZero()) return false;
                break;
            case fb::FieldType::Double:
            case fb::FieldType::Float:
                if (f->asDouble() != 0) return false;
                break;
            default:  // dates, memos, blobs, flags
                break;
        }
    }
    return true;
}

// An empty Name clears all text parameters. The query is closed before the change and reopened
// only if it was open, so an open one runs again with the new values.
void ClearQueryParam(ds::Query& Query, const QString& Name)
{
    const bool wasOpen = Query.isActive();
    Query.close();
    // Cleared means NULL, which a query's optional filters read as "no condition".
    for (const QString& p : Query.textParams())
        if (Name.isEmpty() || p.compare(Name, Qt::CaseInsensitive) == 0) Query.setParam(p, fb::Value());
    if (wasOpen) Query.open();
}
