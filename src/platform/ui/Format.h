#pragma once
// The user interface layer: how values look on screen and how boxes and grids follow datasets.
//
// Numbers are shown the Vietnamese way: "." between thousands, "," before the decimals. A display
// format is the classic picture: up to three sections "positive;negative;zero" of digit placeholders
// ("0" a digit always shown, "#" a digit shown when needed), "," anywhere in the integer part asking for
// thousands separators, "." marking where the decimals start, anything else copied as it is. A
// negative value shown through a second section loses its minus sign ("(,0)" shows -5 as "(5)").
//   ",0;(,0)"        money          1234567 -> "1.234.567", -1234 -> "(1.234)"
//   ",0.00;(,0.00)"  quantities     1234.5  -> "1.234,50"
//   ",0.0000"        coefficients   0.5     -> "0,5000"
//   "0"              plain          2026    -> "2026"
// The value is rounded half away from zero to the decimals the section shows; a value that rounds to
// zero uses the zero section (or the first one). Dates are "dd/MM/yyyy".
//
// Parsing takes what a user types into an amount box: optional blanks, a sign or parentheses,
// digits with "." between groups of three, optionally "," and decimals: "1.234.567,5", "(1.234)",
// "-12,25", "1234567". Anything else (a group of two digits, two commas, letters) is refused, not
// repaired. It is the one reading of a typed amount: boxes, grid cells and search boxes all use it,
// and a box opened on an amount shows it the same way (typedAmount) with every decimal it holds.
#include <QDate>
#include <QString>
#include <climits>
#include <optional>

#include "platform/fb/Decimal.h"
#include "platform/fb/Value.h"

namespace ds {
class Field;
}

namespace ui {

inline const QString kMoneyFormat = QStringLiteral(",0;(,0)");
inline const QString kQuantityFormat = QStringLiteral(",0.00;(,0.00)");
inline const QString kCoefficientFormat = QStringLiteral(",0.0000;(,0.0000)");
inline const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// An empty format shows the value with its own decimals, without thousands separators ("1234,50").
QString formatNumber(const fb::Decimal& value, const QString& displayFormat);
QString formatDate(const QDate& date);

// The typed amount, or nothing when the text is not a number (empty text included).
std::optional<fb::Decimal> parseNumber(const QString& text);
// A number kept as text (a system parameter): as the program writes it ("2340000", "1490000.50"), or
// as a user typed it ("2.340.000"); nothing when it is neither, never 0 in its place.
std::optional<fb::Decimal> parseStoredNumber(const QString& text);
// A whole number kept as text (a count of days, a kind), read as parseStoredNumber reads it; nothing
// when it has decimals or lies outside [min, max].
std::optional<int> parseStoredWhole(const QString& text, int min = INT_MIN, int max = INT_MAX);
// The amount as a user types it: "." between thousands, "," before the decimals it has, none when
// it is whole (8000000.00 -> "8.000.000", -1234.5 -> "-1.234,5").
QString typedAmount(const fb::Decimal& value);
// What a refused text of a field says ("'300,000,000' không phải là giá trị hợp lệ của Quí 1").
QString invalidValueMessage(const QString& typed, const QString& fieldLabel);
// The message of a box that takes a whole amount (a bound of a search): empty when the text is
// blank or such an amount.
QString wholeAmountRefusal(const QString& typed, const QString& fieldLabel);
// A typed date the way a date box reads it (parseTypedDate in DateBox.h); an invalid QDate when the
// text is no date.
QDate parseDate(const QString& text);
// Writes what a user typed into the field: an amount through parseNumber, a date through the date
// box's reading, empty text as NULL, any other text as it is. Text that is no value of the field is
// refused with ds::FieldError carrying its message; the field keeps its value.
void setTypedText(ds::Field& field, const QString& text);

// The text of a value of a field as grids and boxes show it: numbers through the field's display
// format, dates "dd/MM/yyyy", other values as the field writes them.
QString formatValue(const ds::Field& field, const fb::Value& value);
// Whether the field holds a number shown right-aligned.
bool isNumeric(const ds::Field& field);

}  // namespace ui
