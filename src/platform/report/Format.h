#pragma once
// Display formats of memos and the format functions of expressions. Output follows the
// program's conventions: thousands ".", decimals ",", dates dd/mm/yyyy.
//   number patterns  ",0;(,0)"  ",0.00;(,0.00)"  "#,##0.0000"  (positive;negative;zero)
//   printf style     "%2.2n" (grouped, 2 decimals)  "%d"  "%.3f"  "%s"
//   date patterns    "dd/mm/yyyy"  "d/m/yy"  "hh:nn"
#include <QString>

#include "platform/report/Value.h"

namespace rpt {

QString formatNumber(const QString& pattern, Decimal value);
QString formatPrintf(const QString& pattern, const Value& value);
QString formatDateTime(const QString& pattern, const QDateTime& value);

// A memo's display format applied to one value: printf style when the pattern has "%", a date
// pattern for dates, a number pattern for numbers and decimal texts; other texts unchanged.
QString formatValue(const QString& pattern, const Value& value);

// 1234567 -> "1.234.567"
QString groupThousands(const QString& digits);

}  // namespace rpt
