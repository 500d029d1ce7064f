/*
 * Turns what callers hand to a column into a value of its own type, or refuses it with a message
 * for the user. A write goes through setValue, which checks that the field may be written, has
 * convert produce the typed value, stores it in the dataset's slot and then runs the handlers.
 * Reads go through value, and textOf gives the text form that also appears in refusal messages.
 * The cell itself lives in the dataset, so a Field depends on its dataset's current row and state.
 */
#include "platform/data/Field.h"

#include <limits>

#include "platform/data/Dataset.h"

namespace ds {

namespace {

// Characters as Firebird counts them (code points), so a letter outside the BMP counts once.
qsizetype charCount(const QString& s)
{
    // size() counts UTF-16 units, and a character outside the BMP takes two, so one is taken off
    // per low surrogate: "a" plus one emoji has size 3 and counts as 2.
    qsizetype n = s.size();
    for (QChar c : s)
        if (c.isLowSurrogate()) --n;
    return n;
}

QDate parseDate(const QString& s)
{
    // Day-first layouts are tried before ISO. "5/3/2024" fails the two-digit layout, matches the
    // second one and becomes 5 March. Text that fits none gives an invalid date, which callers
    // must test.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}

QDateTime parseDateTime(const QString& text)
{
    // Collapses runs of whitespace, so two spaces between date and time still match the layouts
    // below.
    const QString s = text.simplified();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy H:mm:ss", "d/M/yyyy H:mm"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid()) return dt;
    }
    // A date without a time means midnight of that day; text that fits no layout here is left to
    // fb::Value's own conversion.
    if (const QDate d = parseDate(s); d.isValid()) return QDateTime(d, QTime(0, 0));
    return fb::Value(s).toDateTime();
}

}  // namespace

Field::Field(Dataset& dataset, const QString& name, fb::FieldType type, int size, int scale, FieldKind kind)
    : dataset_(&dataset), name_(name), type_(type), size_(size), scale_(scale), kind_(kind)
{
}

void Field::setVisible(bool on)
{
    // An unchanged flag returns early, so observers get no layout notice for nothing.
    if (visible_ == on) return;
    visible_ = on;
    if (dataset_->isActive()) dataset_->notifyLayout();
}

int Field::displayWidth() const
{
    // A positive width set by the caller wins; 0 falls back to the type. A text field of size 200
    // then gives 60, and one of unlimited size gives 20.
    if (displayWidth_ > 0) return displayWidth_;
    switch (type_) {
        case fb::FieldType::String:
            return size_ > 0 ? std::min(size_, 60) : 20;
        case fb::FieldType::SmallInt:
            return 6;
        case fb::FieldType::Integer:
            return 10;
        case fb::FieldType::BigInt:
            return 15;
        case fb::FieldType::Decimal:
        case fb::FieldType::Double:
        case fb::FieldType::Float:
            return 18;
        case fb::FieldType::Date:
            return 10;
        case fb::FieldType::Time:
            return 8;
        case fb::FieldType::Timestamp:
            return 19;
        case fb::FieldType::Boolean:
            return 5;
        default:
            return 30;
    }
}

fb::Value Field::value() const
{
    return dataset_->slot(index_);
}

fb::Value Field::oldValue() const
{
    // The dataset's override row, when set, takes precedence over the current record.
    const detail::Record* row = dataset_->override_ ? dataset_->override_ : dataset_->currentRecord();
    if (!row || row->status == UpdateStatus::Inserted) return {};
    // A row still being inserted has no stored value either, whatever its status says.
    if (row == dataset_->currentRecord() && dataset_->state() == DatasetState::Insert) return {};
    return dataset_->dbCellOf(*row, index_);
}

int Field::asInt() const
{
    // Reads 64 bits first and checks the range before narrowing, so 3000000000 throws
    // std::overflow_error (not a FieldError) instead of wrapping.
    const qint64 v = value().toInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw std::overflow_error("ds::Field " + name_.toStdString() + ": value out of the int range");
    return static_cast<int>(v);
}

fb::Decimal Field::asDecimal() const
{
    const fb::Value v = value();
    // NULL reads as zero at the column's scale, so sums on a money field keep a matching scale.
    if (v.isNull()) return fb::Decimal(0, type_ == fb::FieldType::Decimal ? scale_ : 0);
    return v.toDecimal();
}

void Field::refuse(const QString& message) const
{
    throw FieldError(message, name_);
}

fb::Value Field::convert(const fb::Value& v) const
{
    using K = fb::Value::Kind;
    if (v.isNull()) return {};
    // Empty text is NULL for every field type, so clearing an input box never counts as an invalid
    // number or date.
    if (v.kind() == K::String && v.toString().isEmpty()) return {};
    const auto invalid = [&] {
        refuse(QStringLiteral("Giá trị \"%1\" không hợp lệ cho %2").arg(textOf(v), label()));
    };
    const auto wholeOnly = [&] { refuse(QStringLiteral("%1 chỉ nhận số nguyên").arg(label())); };
    try {
        switch (type_) {
            case fb::FieldType::String:
            case fb::FieldType::TextBlob: {
                // Dates go through textOf so that a text field receives the same day-first form
                // the user sees.
                const QString s = (v.kind() == K::Date || v.kind() == K::DateTime) ? textOf(v) : v.toString();
                if (s.isEmpty()) return {};
                // The character count can't exceed size(), so the slower count runs only when the
                // UTF-16 length is already over the limit.
                if (type_ == fb::FieldType::String && size_ > 0 && s.size() > size_ && charCount(s) > size_)
                    refuse(QStringLiteral("%1 chỉ nhận tối đa %2 ký tự").arg(label()).arg(size_));
                return fb::Value(s);
            }
            case fb::FieldType::SmallInt:
            case fb::FieldType::Integer:
            case fb::FieldType::BigInt: {
                std::int64_t n = 0;
                if (v.kind() == K::Int64 || v.kind() == K::Bool) {
                    n = v.toInt64();
                } else if (v.kind() == K::Double) {
                    const double d = v.toDouble();
                    n = v.toInt64();
                    // The number must survive the trip to integer and back: 2.0 is accepted, 2.5
                    // is refused.
                    if (double(n) != d) wholeOnly();
                } else {
                    const fb::Decimal d = v.toDecimal();
                    // Rescaling to 0 decimals changes 12.5, so it is refused, while 12.00 keeps
                    // its value and passes.
                    if (d.rescaled(0) != d) wholeOnly();
                    n = d.toInt64();
                }
                const std::int64_t lim = type_ == fb::FieldType::SmallInt ? 32767
                                         : type_ == fb::FieldType::Integer
                                             ? 2147483647
                                             : std::numeric_limits<std::int64_t>::max();
                // The lower bound is -lim - 1, which gives -32768 for SmallInt and reaches the
                // 64-bit minimum without overflowing.
                if (n > lim || n < -lim - 1) invalid();
                return fb::Value(static_cast<long long>(n));
            }
            case fb::FieldType::Decimal: {
                // Money never passes through double, and a typed value is stored as typed or not
                // at all: more decimals than the column holds is refused, not rounded.
                if (v.kind() == K::Double)
                    refuse(QStringLiteral("%1 nhận số thập phân chính xác, không nhận số thực dấu phẩy động")
                               .arg(label()));
                const fb::Decimal d = v.toDecimal();
                const fb::Decimal r = d.rescaled(scale_);
                // At scale 2, 12.345 changes when rescaled and is refused, while 12.3 is stored as
                // 12.30. Scale 0 gets the whole-number message instead of one about 0 decimals.
                if (r != d) {
                    if (scale_ == 0) wholeOnly();
                    refuse(
                        QStringLiteral("%1 chỉ nhận tối đa %2 chữ số sau dấu phẩy").arg(label()).arg(scale_));
                }
                // a NUMERIC column holds a 64-bit mantissa: refuse here, not when the save writes it
                if (!r.fitsInt64()) invalid();
                return fb::Value(r);
            }
            case fb::FieldType::Double:
            case fb::FieldType::Float:
                return fb::Value(v.toDouble());
            case fb::FieldType::Date: {
                if (v.kind() == K::String) {
                    const QDate d = parseDate(v.toString().trimmed());
                    // Text in no known layout comes back as an invalid date, not as an exception,
                    // so it has to be tested here.
                    if (!d.isValid()) invalid();
                    return fb::Value(d);
                }
                return fb::Value(v.toDate());
            }
            case fb::FieldType::Time:
                return fb::Value(v.toTime());
            case fb::FieldType::Timestamp: {
                if (v.kind() == K::String) {
                    const QDateTime dt = parseDateTime(v.toString());
                    if (!dt.isValid()) invalid();
                    return fb::Value(dt);
                }
                return fb::Value(v.toDateTime());
            }
            case fb::FieldType::BinaryBlob:
                return fb::Value(v.toBytes());
            case fb::FieldType::Boolean:
                return fb::Value(v.toBool());
        }
    } catch (const std::invalid_argument&) {
        // Conversion errors from fb::Value and fb::Decimal become a FieldError here. The refusals
        // thrown inside the try are neither of the two caught types, so they pass through with
        // their own message.
        invalid();
    } catch (const std::overflow_error&) {
        invalid();
    }
    return v;
}

QString Field::textOf(const fb::Value& v) const
{
    using K = fb::Value::Kind;
    switch (v.kind()) {
        case K::Null:
            return {};
        case K::Date:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case K::DateTime: {
            const QDateTime dt = v.toDateTime();
            return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        default:
            return v.toString();
    }
}

void Field::setValue(const fb::Value& v)
{
    Dataset& ds = *dataset_;
    // While the dataset is calculating, a calculated field is written directly: no read-only or
    // state check, and no onValidate, fieldChanged or onChange. At other times it is refused
    // below, because isReadOnly is true for it.
    if (kind_ == FieldKind::Calculated && ds.calculating_) {
        ds.setSlot(*this, convert(v));
        return;
    }
    if (isReadOnly()) refuse(QStringLiteral("%1 chỉ được đọc, không sửa được").arg(label()));
    if (!ds.isEditing())
        refuse(QStringLiteral("Dữ liệu không ở trạng thái sửa hoặc thêm mới (%1)").arg(label()));
    // Converts before anything is stored, so a refused value leaves the row as it was.
    fb::Value nv = convert(v);
    fb::Value prev = value();
    ds.setSlot(*this, std::move(nv));
    if (onValidate) {
        try {
            onValidate(*this);
        } catch (...) {
            // Puts the previous value back before passing the handler's exception on; fieldChanged
            // and onChange then don't run.
            ds.setSlot(*this, std::move(prev));
            throw;
        }
    }
    // The dataset is told before onChange runs. Both are outside the try, so an exception from
    // either doesn't bring the previous value back.
    ds.fieldChanged(*this);
    if (onChange) onChange(*this);
}

}  // namespace ds
