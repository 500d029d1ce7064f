/*
 * Finds the bracketed placeholders in a template's text and turns them into the values they print.
 * findPlaceholders cuts the text into source, field and format; a Binding then looks the source
 * up, picks a row and formats the cell. check has to run first for a placeholder, since the
 * lookups report a missing source just as an empty value. escapeRtf is the last step for RTF
 * output, applied to what Binding::text returns.
 */
#include "platform/docs/Merge.h"

#include <QRegularExpression>

#include "platform/report/Format.h"

namespace docs {

// start and length count UTF-16 units, which mergeRtfData uses as indices into its list of
// characters. "[THAMSO.TIEN|,0]" gives start 0, length 16, source THAMSO, field TIEN and format
// ",0"; without a bar, or with nothing after it, format is empty.
QVector<Placeholder> findPlaceholders(QStringView text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(\[([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)(?:\|([^\[\]]*))?\])"));
    QVector<Placeholder> out;
    auto it = re.globalMatch(text.toString());
    while (it.hasNext()) {
        const auto m = it.next();
        Placeholder p;
        p.start = m.capturedStart();
        p.length = m.capturedLength();
        p.source = m.captured(1);
        p.field = m.captured(2);
        p.format = m.captured(3);
        out.push_back(p);
    }
    return out;
}

// Copies the list but not the data its entries point at, which must outlive the Binding.
Binding::Binding(const QVector<Source>& sources, const MergeOptions& options, const QString& templateName)
    : sources_(sources), options_(options), template_(templateName)
{
}

// Names match without regard to case, the first match wins, and an entry with null data is passed
// over.
const rpt::DataSource* Binding::source(const QString& name) const
{
    for (const Source& s : sources_)
        if (s.data && s.name.compare(name, Qt::CaseInsensitive) == 0) return s.data;
    return nullptr;
}

QString Binding::check(const Placeholder& p) const
{
    const rpt::DataSource* s = source(p.source);
    if (s && s->fieldIndex(p.field) >= 0) return {};
    return QStringLiteral("File: %1\nTrường không có: [%2.%3]").arg(template_, p.source, p.field);
}

const rpt::DataSource* Binding::repeatSource(const QVector<Placeholder>& inRow) const
{
    for (const Placeholder& p : inRow) {
        const rpt::DataSource* s = source(p.source);
        // Zero rows count too: mergeRtfData then writes the table row no times instead of once
        // with blanks.
        if (s && s->rowCount() != 1) return s;
    }
    return nullptr;
}

rpt::Value Binding::value(const Placeholder& p, const rpt::DataSource* over, int row) const
{
    const rpt::DataSource* s = source(p.source);
    if (!s) return {};
    // Only the repeated source follows row; the others stay on their first row, so both kinds can
    // stand in one table row.
    const int r = s == over ? row : 0;
    // An empty source has no row 0, so the result is a null value, not a read past the end.
    if (r >= s->rowCount()) return {};
    return s->cell(r, s->fieldIndex(p.field));
}

namespace {

// Tick formats: "X" marks a value that is set (true, not zero, not blank), "!X" one that is not,
// "X=2" a value equal to 2.
bool tickFormat(const QString& format)
{
    return format.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0 ||
           format.compare(QLatin1String("!X"), Qt::CaseInsensitive) == 0 ||
           format.startsWith(QLatin1String("X="), Qt::CaseInsensitive);
}

bool isSet(const rpt::Value& v)
{
    switch (v.type()) {
        case rpt::Value::Null:
            return false;
        case rpt::Value::Bool:
            return v.toBool();
        case rpt::Value::Number:
            return !v.number().isZero();
        case rpt::Value::String:
            return !v.string().trimmed().isEmpty();
        default:
            return true;
    }
}

// Relies on tickFormat having accepted the format, so '!' can only mean "!X". For "X=2", mid(2) is
// "2", compared with a number's normalized text or the trimmed text of another value; a bare "X="
// is tested like "X".
QString tick(const QString& format, const rpt::Value& v)
{
    bool on;
    if (format.startsWith(u'!'))
        on = !isSet(v);
    else if (format.size() > 2)
        on = v.isNumber() ? v.number().normalized().toString() == format.mid(2).trimmed()
                          : v.toText().trimmed() == format.mid(2).trimmed();
    else
        on = isSet(v);
    return on ? QStringLiteral("X") : QString();
}

}  // namespace

bool Binding::numeric(const Placeholder& p, const rpt::DataSource* over, int row) const
{
    const rpt::Value v = value(p, over, row);
    return v.isNumber() && !v.numericZero() && !tickFormat(p.format);
}

QString Binding::text(const Placeholder& p, const rpt::DataSource* over, int row) const
{
    const rpt::Value v = value(p, over, row);
    // Ticks come before the empty results below, because "!X" has to print X for a null or zero
    // value.
    if (tickFormat(p.format)) return tick(p.format, v);
    switch (v.type()) {
        case rpt::Value::Null:
            return {};
        case rpt::Value::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case rpt::Value::Number: {
            const rpt::Decimal d = v.number();
            // Tested before the format, so zero stays blank even under ",0.00".
            if (d.isZero()) return {};
            if (!p.format.isEmpty()) return rpt::formatValue(p.format, v);
            if (d.scale() == 0) return d.toString();
            return rpt::formatNumber(
                options_.moneyDecimals > 0 ? QStringLiteral(",0.00;-,0.00") : QStringLiteral(",0;-,0"), d);
        }
        case rpt::Value::Date:
        case rpt::Value::DateTime:
            return rpt::formatDateTime(p.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : p.format,
                                       v.dateTime());
        case rpt::Value::String:
            return p.format.isEmpty() ? v.string() : rpt::formatValue(p.format, v);
    }
    return {};
}

QByteArray escapeRtf(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    // Folded first so that a Windows line end gives one \line, not two.
    const QString t = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n' || u == u'\r') {
            // The trailing space ends the control word; without it a following letter would be
            // read as part of the word.
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // \uN takes a signed 16-bit number; the '?' is what a reader without Unicode shows
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
    return out;
}

}  // namespace docs
