#pragma once
// ds::Field: one column of a dataset, read and written on the dataset's current row.
//
// A field converts what it is given to its own type: text to numbers, dates ("dd/MM/yyyy" or ISO) and
// decimals; empty text becomes NULL; text longer than the field's size is refused with FieldError
// instead of being cut. Money fields (FieldType::Decimal) hold fb::Decimal at the column's scale: a
// value with more decimals than the column holds, a fraction for an integer field, and any double
// for a decimal field are refused with FieldError, never rounded; only DOUBLE PRECISION columns use
// double. Code that computes a value with more decimals rounds it itself (fb::Decimal::rescaled).
//
// Kinds: data fields come from the dataset's rows; calculated fields are filled by the dataset's
// onCalcFields handler; lookup fields show a column of another dataset found by key fields and are
// recomputed when a key field changes. Calculated and lookup fields are read-only to callers.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <stdexcept>

#include "platform/fb/Types.h"
#include "platform/fb/Value.h"

namespace ds {

class Dataset;

enum class FieldKind { Data, Calculated, Lookup };

// A step a dataset refuses (closed, no current row, read only, a save into a transaction it is not
// bound to ...). The message is meant for the user and names the dataset where that helps.
class DatasetError : public std::runtime_error {
public:
    explicit DatasetError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A value a field refuses (too long, not a number, a required field left empty, read only ...). The
// message is meant for the user.
class FieldError : public DatasetError {
public:
    FieldError(const QString& message, QString fieldName)
        : DatasetError(message), fieldName_(std::move(fieldName))
    {
    }
    const QString& fieldName() const { return fieldName_; }

private:
    QString fieldName_;
};

class Field {
public:
    Field(Dataset& dataset, const QString& name, fb::FieldType type, int size, int scale, FieldKind kind);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset& dataset() const { return *dataset_; }
    const QString& name() const { return name_; }
    FieldKind kind() const { return kind_; }
    fb::FieldType type() const { return type_; }
    int size() const { return size_; }    // characters of a text field, 0 = unlimited
    int scale() const { return scale_; }  // digits after the point of a decimal field
    int precision() const { return precision_; }
    int index() const { return index_; }  // position among the dataset's fields
    // Where the column comes from (empty for expressions, calculated and lookup fields).
    const QString& originField() const { return originField_; }
    const QString& originRelation() const { return originRelation_; }

    QString label() const { return label_.isEmpty() ? name_ : label_; }
    void setLabel(const QString& label) { label_ = label; }
    bool isRequired() const { return required_; }
    void setRequired(bool on) { required_ = on; }
    bool isReadOnly() const { return readOnly_ || kind_ != FieldKind::Data; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isVisible() const { return visible_; }
    void setVisible(bool on);
    int displayWidth() const;  // characters; defaults from the type and size
    void setDisplayWidth(int chars) { displayWidth_ = chars; }
    // Interpreted by the user interface (",0;(,0)", "dd/mm/yyyy" ...); stored only.
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }

    // Lookup definition: keyFields of this dataset (";"-separated) are looked up in lookupKeyFields of
    // `lookup`, and the field shows `resultField` of the row found (NULL when none).
    const QStringList& lookupKeyFields() const { return keyFields_; }
    Dataset* lookupDataset() const { return lookupDataset_; }
    const QStringList& lookupLookupFields() const { return lookupKeys_; }
    const QString& lookupResultField() const { return resultField_; }

    // Reading, on the current row. NULL gives the empty value of the type (see fb::Value).
    bool isNull() const { return value().isNull(); }
    fb::Value value() const;
    // The value the database holds for this row (before the edit and any cached change); NULL on a
    // new row.
    fb::Value oldValue() const;
    QString asString() const { return textOf(value()); }
    int asInt() const;
    qint64 asInt64() const { return value().toInt64(); }
    fb::Decimal asDecimal() const;
    double asDouble() const { return value().toDouble(); }
    QDate asDate() const { return value().toDate(); }
    QTime asTime() const { return value().toTime(); }
    QDateTime asDateTime() const { return value().toDateTime(); }
    bool asBool() const { return value().toBool(); }
    QByteArray asBytes() const { return value().toBytes(); }

    // Writing, on the current row (the dataset must be in Edit or Insert, except calculated fields
    // inside onCalcFields). Converts to the field's type; FieldError when the value does not fit.
    void setValue(const fb::Value& v);
    void setString(const QString& s) { setValue(fb::Value(s)); }
    void setInt(int v) { setValue(fb::Value(v)); }
    void setInt64(qint64 v) { setValue(fb::Value(static_cast<long long>(v))); }
    void setDecimal(const fb::Decimal& v) { setValue(fb::Value(v)); }
    void setDouble(double v) { setValue(fb::Value(v)); }
    void setDate(const QDate& v) { setValue(fb::Value(v)); }
    void setTime(const QTime& v) { setValue(fb::Value(v)); }
    void setDateTime(const QDateTime& v) { setValue(fb::Value(v)); }
    void setBool(bool v) { setValue(fb::Value(v)); }
    void setBytes(const QByteArray& v) { setValue(fb::Value(v)); }
    void clear() { setValue(fb::Value()); }

    // The text of a value of this field: numbers and decimals in C locale ("1234.50"), dates
    // "dd/MM/yyyy", timestamps "dd/MM/yyyy HH:mm:ss", NULL "".
    QString textOf(const fb::Value& v) const;
    // v converted to this field's type, or FieldError.
    fb::Value convert(const fb::Value& v) const;

    // Runs after a new value is in place; throwing refuses it (the previous value comes back).
    std::function<void(Field&)> onValidate;
    // Runs after a value was accepted.
    std::function<void(Field&)> onChange;

private:
    friend class Dataset;
    [[noreturn]] void refuse(const QString& message) const;

    Dataset* dataset_;
    QString name_;
    QString label_;
    fb::FieldType type_;
    int size_;
    int scale_;
    int precision_ = 0;
    FieldKind kind_;
    int index_ = -1;
    int column_ = -1;  // column of the source row for data fields
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    bool autoCreated_ = false;
    int displayWidth_ = 0;
    QString displayFormat_;
    QString originField_, originRelation_;
    QStringList keyFields_, lookupKeys_;
    QString resultField_;
    Dataset* lookupDataset_ = nullptr;
};

}  // namespace ds
