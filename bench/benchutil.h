#pragma once

// Timing helpers shared by the benchmark programs.

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace corvix {

// Milliseconds one call of work takes.
inline double TimeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of times (sorted in place); times must not be empty.
inline double Median(std::vector<double>& times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median of runs timed calls of work, in milliseconds.
inline double MedianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(TimeMs(work));
    return Median(times);
}

} // namespace corvix
