// Wall and CPU time of one measured call, and the load average to print beside them: the machine
// the benches run on is shared.
#pragma once

#include <QElapsedTimer>

#include <cstdio>
#include <ctime>
#include <functional>

inline double lastCpuMs = 0;  // CPU time of the last timed() call, the engine's threads included

// Runs f; its wall time in ms (its CPU time goes to lastCpuMs).
inline double timed(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    const std::clock_t c0 = std::clock();
    f();
    lastCpuMs = 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    return t.elapsed();
}

// The 1-minute load average.
inline double loadAverage()
{
    double l = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &l) != 1) l = 0;
        std::fclose(f);
    }
    return l;
}
