#pragma once
// What a band reads its rows from. The engine knows nothing of databases: a form registers
// named sources ("rDS", "THAMSO", ...) on the report; an adapter over a dataset of the data
// layer implements this interface. Values are read by row and field index; a field's kind
// says whether its texts are numbers (money may arrive as decimal text "1234567.50").
//
// Master-detail: a detail band names its own source and the key fields that tie its rows to
// the current row of its master band (Band::masterFields / detailFields); the engine indexes
// the detail rows by key once per preparation, so a detail source is a flat table.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <exception>
#include <memory>
#include <stdexcept>

#include "platform/report/Value.h"

namespace rpt {

// Auto: values by their QVariant type. Number: texts are decimal numbers ("1234567.50").
// Date: texts are dates ("2024-03-07" or "07/03/2024"). Text: texts stay texts.
enum class FieldKind { Auto, Text, Number, Date };

class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual QVariant value(int row, int field) const = 0;
    virtual QString fieldLabel(int field) const { return fieldName(field); }
    virtual FieldKind fieldKind(int) const { return FieldKind::Auto; }
    // The value as expressions see it. The default reads value() by the field's kind; a source
    // holding exact decimals gives them here, so money never passes through double.
    virtual Value cell(int row, int field) const;
    // The engine prints a row of this source (a detail that re-runs per master row follows it).
    virtual void rowReached(int /*row*/) {}
    // A source still reading its rows (rows arrive while the report is laid out) says whether `row`
    // exists, reading up to it when it must; its rowCount() reads to the end first. A source failing
    // while it reads throws SourceError.
    virtual bool hasRow(int row) const { return row >= 0 && row < rowCount(); }
    // The preparation is over: a source still reading reads the rest (complete) or stops (not).
    virtual void endReading(bool /*complete*/) {}
    // Case-insensitive; -1 when the source has no such field.
    virtual int fieldIndex(const QString& name) const;

    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QVariant value(int row, const QString& field) const;
};

// A source could not read its rows while the report was laid out; `cause` is what it met (a database
// error, kept for the caller to show as it shows any other).
struct SourceError : std::runtime_error {
    SourceError(const std::string& what, std::exception_ptr cause) : std::runtime_error(what), cause(cause) {}
    std::exception_ptr cause;
};

// In-memory table: columns and rows of QVariant; used by tests and small forms.
class TableSource : public DataSource {
public:
    struct Column {
        QString name;
        FieldKind kind = FieldKind::Auto;
        QString label;
    };
    TableSource() = default;
    explicit TableSource(const QStringList& columns);
    explicit TableSource(QVector<Column> columns);

    void addColumn(const QString& name, FieldKind kind = FieldKind::Auto, const QString& label = {});
    void addRow(QVector<QVariant> values);
    void reserve(int rows) { rows_.reserve(rows); }
    void setValue(int row, int field, const QVariant& v) { rows_[row][field] = v; }
    void clear() { rows_.clear(); }

    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int fieldCount() const override { return static_cast<int>(columns_.size()); }
    QString fieldName(int field) const override { return columns_[field].name; }
    QString fieldLabel(int field) const override;
    FieldKind fieldKind(int field) const override { return columns_[field].kind; }
    QVariant value(int row, int field) const override;
    int fieldIndex(const QString& name) const override;

private:
    QVector<Column> columns_;
    std::vector<QVector<QVariant>> rows_;
};

}  // namespace rpt
