// The bounds of a bench built on Google Benchmark: each benchmark's real time per iteration is kept
// as it is reported, printed with the load, and judged once every benchmark has run: a most time
// per iteration, or a most ratio to another benchmark of the same run (its floor). A benchmark that
// stopped with an error, or that did not run while a bound names it, fails too; the bench exits 1
// when one failed (Verdict.h).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "Verdict.h"

namespace bounds {

struct Bound {
    std::string name;    // the benchmark's name as reported ("BM_X/6", "BM_Y/iterations:10")
    double most = 0;     // most milliseconds per iteration (no floor)
    std::string floor;   // another benchmark's name; empty: none
    double ratio = 0;    // most ratio to the floor's time
    double slackMs = 0;  // allowed beside the floor's time, for a fixed cost of the case's own
};

// At most `ms` milliseconds per iteration.
inline Bound most(const std::string& name, double ms)
{
    return {name, ms, {}, 0, 0};
}

// At most `ratio` times the floor's time, and `slackMs` beside it.
inline Bound toFloor(const std::string& name, const std::string& floor, double ratio, double slackMs = 0)
{
    return {name, 0, floor, ratio, slackMs};
}

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.benchmark_name();
            if (r.error_occurred) verdict::fail(name + ": " + r.error_message);
            ms[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
        }
    }
    std::map<std::string, double> ms;
};

// Runs the benchmarks the command line selects (`before` first, once the command line is read) and
// judges those the bounds name; the exit code.
inline int run(int* argc, char** argv, const std::vector<Bound>& list,
               const std::function<void()>& before = {})
{
    // a filter leaves some out: only what ran is judged
    bool filtered = false;
    for (int i = 1; i < *argc; ++i)
        filtered = filtered || std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
    benchmark::Initialize(argc, argv);
    if (before) before();
    Reporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();
    std::fflush(stdout);
    std::printf("\n%-48s %10s %10s %8s %8s  %s\n", "bound", "ms", "floor ms", "ratio", "most", "load");
    for (const Bound& b : list) {
        const auto it = r.ms.find(b.name);
        if (it == r.ms.end()) {
            if (!filtered) verdict::fail(b.name + ": did not run");
            continue;
        }
        const double t = it->second;
        bool ok = t <= b.most;
        double f = 0;
        if (!b.floor.empty()) {
            const auto fl = r.ms.find(b.floor);
            if (fl == r.ms.end()) {
                if (!filtered) verdict::fail(b.name + ": its floor " + b.floor + " did not run");
                continue;
            }
            f = fl->second;
            ok = t <= f * b.ratio + b.slackMs;
        }
        char floorMs[16] = "", ratio[16] = "", most[48];
        if (b.floor.empty()) {
            std::snprintf(most, sizeof most, "%.0f ms", b.most);
        } else {
            std::snprintf(floorMs, sizeof floorMs, "%.2f", f);
            std::snprintf(ratio, sizeof ratio, "%.2f", t / f);
            std::snprintf(most, sizeof most, "%.2fx + %.0f ms", b.ratio, b.slackMs);
        }
        std::printf("%-48s %10.2f %10s %8s %8s  %.2f %s\n", b.name.c_str(), t, floorMs, ratio, most,
                    loadAverage(), verdict::check(b.name, ok));
    }
    return verdict::exitCode();
}

}  // namespace bounds
