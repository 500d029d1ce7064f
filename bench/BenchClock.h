// Wall and CPU time of a piece of work, and the machine's load, for the benches that time whole jobs
// by hand: on a shared machine the wall time alone says little. CPU counts this process (the
// engine's threads included) and the child programs it waited for (a stock gbak), in seconds.
#pragma once

#include <sys/resource.h>

#include <QElapsedTimer>
#include <cstdlib>
#include <functional>

struct Took {
    double wall = 0, cpu = 0;
};

inline double cpuSeconds()
{
    double s = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        s += u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return s;
}

inline Took measure(const std::function<void()>& f)
{
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    f();
    return {t.nsecsElapsed() / 1e9, cpuSeconds() - cpu0};
}

inline double lastCpuMs = 0;  // CPU time of the last timed() call

// Runs f; its wall time in ms (its CPU time goes to lastCpuMs).
inline double timed(const std::function<void()>& f)
{
    const Took t = measure(f);
    lastCpuMs = 1000.0 * t.cpu;
    return 1000.0 * t.wall;
}

// The 1-minute load average.
inline double loadAverage()
{
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}
