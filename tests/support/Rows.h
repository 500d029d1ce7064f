#pragma once
// Rows of a dataset as text, for comparing a whole result at once: one line per row, the fields
// asked separated by "|", each value in its field's plain text (NULL empty).
//
//   EXPECT_EQ(rowsOf(f->qSoDu, {"MA_DT", "PS_NO"}), lines({"NCC_A|500000.00", "NCC_B|0.00"}));
#include <QStringList>
#include <string>

#include "platform/data/Dataset.h"
#include "platform/report/StatementSource.h"

namespace vuk::test {

inline std::string rowsOf(const ds::Dataset& d, const QStringList& fields)
{
    QStringList out;
    for (int r = 0; r < d.recordCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) cells << d.valueAt(r, d.field(f).index()).toString();
        out << cells.join('|');
    }
    return out.join('\n').toStdString();
}

// The same of rows a form read straight into a report source.
inline std::string rowsOf(const rpt::StatementSource& s, const QStringList& fields)
{
    QStringList out;
    for (int r = 0; r < s.rowCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) cells << s.dbValue(r, s.fieldIndex(f)).toString();
        out << cells.join('|');
    }
    return out.join('\n').toStdString();
}

// The expected side of rowsOf: the lines joined.
inline std::string lines(const QStringList& l)
{
    return l.join('\n').toStdString();
}

}  // namespace vuk::test
