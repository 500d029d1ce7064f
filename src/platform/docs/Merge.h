#pragma once
// docs: documents merged from templates. An RTF template (".rtf", ".RTF") or a spreadsheet template
// (".xlsx") holds placeholders that name a field of a named data source:
//
//   [THAMSO.TIEN_CHU]        the field's value
//   [THAMSO.TIEN|,0]         with a display format of the report engine (",0", "dd/mm/yyyy", ...)
//   [THAMSO.TIEN_MAT|X]      "X" when the value is set (true, not zero, not blank), else nothing;
//   [THAMSO.TIEN_MAT|!X]     "X" when it is not set; [THAMSO.MA_CAPNS|X=2] "X" when it is 2
//
// A placeholder may be split over formatting groups (a bold bracket, a changed font in the middle):
// its characters are found in the text wherever the template's formatting puts them, and the value
// takes the formatting of the opening bracket. A table row (RTF) or sheet row (.xlsx) whose
// placeholders name a source of many rows is repeated once per row of that source; anywhere else a
// source gives its first row.
//
// Values: texts as they are; money (a number with decimals) grouped with "." and written with the
// merge's decimals (0 or 2), other numbers as digits; a number equal to zero prints nothing; dates
// dd/mm/yyyy; flags "True"/"False"; a missing value nothing.
//
// A placeholder whose source or field does not exist stops the merge with a message naming the
// template and the placeholder, and nothing is written.
#include <QString>
#include <QVector>

#include "platform/report/DataSource.h"

namespace docs {

struct Source {
    QString name;
    const rpt::DataSource* data = nullptr;
};

struct MergeOptions {
    int moneyDecimals = 0;  // decimals of money values: 0 (đồng) or 2 (foreign currency)
};

// A placeholder found in a template's text.
struct Placeholder {
    qsizetype start = 0, length = 0;  // in the text it was found in
    QString source, field, format;
};

// The placeholders of a text, in order.
QVector<Placeholder> findPlaceholders(QStringView text);

// The sources and rows a merge reads.
class Binding {
public:
    Binding(const QVector<Source>& sources, const MergeOptions& options, const QString& templateName);

    // Empty when every placeholder names a known field, else the message of the first that does not.
    QString check(const Placeholder& p) const;
    const rpt::DataSource* source(const QString& name) const;
    // The source a row repeats over: the first of its placeholders that names a source without
    // exactly one row; nullptr when the row is not repeated.
    const rpt::DataSource* repeatSource(const QVector<Placeholder>& inRow) const;
    // The value printed for p, from `row` of `over` when p names that source, else from the first row.
    QString text(const Placeholder& p, const rpt::DataSource* over = nullptr, int row = 0) const;
    // The raw value (for spreadsheet cells that keep numbers as numbers).
    rpt::Value value(const Placeholder& p, const rpt::DataSource* over = nullptr, int row = 0) const;
    // The value is a number the cell keeps as a number (no flag format, not zero-as-empty text).
    bool numeric(const Placeholder& p, const rpt::DataSource* over = nullptr, int row = 0) const;

    const MergeOptions& options() const { return options_; }

private:
    QVector<Source> sources_;
    MergeOptions options_;
    QString template_;
};

// Merges an RTF template into output (written only when the merge succeeds). On failure returns
// false with the message in *error (the file and the placeholder it stopped at).
bool mergeRtf(const QString& templatePath, const QVector<Source>& sources, const MergeOptions& options,
              const QString& outputPath, QString* error);
// The same over RTF text in memory (Latin-1 bytes, as RTF is).
bool mergeRtfData(const QByteArray& rtf, const QVector<Source>& sources, const MergeOptions& options,
                  QByteArray* out, QString* error, const QString& templateName = QStringLiteral("<mẫu>"));

// Fills an .xlsx template into output: placeholders in cell texts (shared or inline strings); a cell
// that holds one placeholder of a number becomes a numeric cell in the template's style.
bool fillXlsx(const QString& templatePath, const QVector<Source>& sources, const MergeOptions& options,
              const QString& outputPath, QString* error);

// Text escaped for RTF: \ { } escaped, line breaks as \line, every non-ASCII character as \uN?.
QByteArray escapeRtf(const QString& text);

}  // namespace docs
