#pragma once
// fb::Params: a small ordered map of name -> Value, for passing several statement parameters at once and
// for rows returned by helpers (selectOne, executeProcedure). Names compare case-insensitively, as SQL
// names do; the first spelling is kept.
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/fb/Value.h"

namespace fb {

class Params {
public:
    using Entry = std::pair<QString, Value>;

    Params() = default;
    Params(std::initializer_list<Entry> entries);

    // Sets or replaces one value; returns *this for chaining.
    Params& set(const QString& name, const Value& value);
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    int indexOf(const QString& name) const;  // -1 when missing
    // The value of a name; throws std::out_of_range when it is missing.
    const Value& value(const QString& name) const;
    const Value& operator[](const QString& name) const { return value(name); }

    int size() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    const QString& name(int i) const { return entries_.at(i).first; }
    const Value& value(int i) const { return entries_.at(i).second; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    friend bool operator==(const Params& a, const Params& b) { return a.entries_ == b.entries_; }

private:
    std::vector<Entry> entries_;
};

// A row read by a helper: column names (aliases) to values, in select-list order.
using Row = Params;

}  // namespace fb
