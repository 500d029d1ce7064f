#pragma once
// Readable gtest output for Qt and fb values.
#include <QString>
#include <ostream>

#include "platform/fb/Value.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace num {
inline void PrintTo(const Decimal& d, std::ostream* os)
{
    *os << d.toString().toStdString();
}
}  // namespace num

namespace fb {
inline void PrintTo(const Value& v, std::ostream* os)
{
    *os << valueKindName(v.kind()) << ' ' << v.toString().toStdString();
}
}  // namespace fb
