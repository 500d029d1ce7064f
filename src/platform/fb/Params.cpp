/*
 * Keeps name/value pairs in insertion order and finds them by a linear scan that ignores case. The
 * list constructor also goes through set(), so for a repeated name the last value wins but stays
 * at the first one's position.
 */
#include "platform/fb/Params.h"

#include <stdexcept>

namespace fb {

Params::Params(std::initializer_list<Entry> entries)
{
    for (const auto& e : entries) set(e.first, e.second);
}

Params& Params::set(const QString& name, const Value& value)
{
    const int i = indexOf(name);
    if (i >= 0)
        entries_[i].second = value;
    else
        entries_.emplace_back(name, value);
    return *this;
}

int Params::indexOf(const QString& name) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const Value& Params::value(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0) throw std::out_of_range("fb::Params: no value named " + name.toStdString());
    return entries_[i].second;
}

}  // namespace fb
