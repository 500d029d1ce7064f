// What a bench found, told again at its end: every case over its bound or without rows is named, and
// the bench exits 1 when there is one, so a run that did not hold fails where it is run.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace verdict {

inline std::vector<std::string>& failures()
{
    static std::vector<std::string> f;
    return f;
}

inline void fail(const std::string& what)
{
    failures().push_back(what);
}

// The mark printed beside a case: `ok` false is over its bound; rows 0 measured nothing (rows < 0: the
// case counts none).
inline const char* check(const std::string& name, bool ok, long long rows = -1)
{
    if (rows == 0) {
        fail(name + ": no rows");
        return "NO ROWS";
    }
    if (!ok) {
        fail(name + ": over its bound");
        return "OVER";
    }
    return "ok";
}

// A floor bounds a case only when it returns the case's rows; false (and a failure) when the counts
// differ.
inline bool sameRows(const std::string& name, long long floorRows, long long rows)
{
    if (floorRows == rows) return true;
    fail(name + ": the floor returns " + std::to_string(floorRows) + " rows, the case " +
         std::to_string(rows));
    return false;
}

// 0 when every case held; otherwise each failure printed and 1.
inline int exitCode()
{
    for (const std::string& f : failures()) std::printf("FAILED %s\n", f.c_str());
    std::fflush(stdout);
    return failures().empty() ? 0 : 1;
}

}  // namespace verdict
