#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace zq::bench {

using Clock = std::chrono::steady_clock;

/// Milliseconds from `start` to now.
inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Median, 95th percentile (nearest rank) and maximum of a set of timings, in the unit they were taken in.
struct Figures {
    double median = 0;
    double p95 = 0;
    double max = 0;
};

inline Figures summarize(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    const size_t rank = std::max<size_t>(1, (95 * n + 99) / 100);
    return { median, samples[rank - 1], samples.back() };
}

} // namespace zq::bench
