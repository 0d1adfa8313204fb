#pragma once

#include <algorithm>
#include <vector>

namespace zq::bench {

/// Median and maximum of a set of timings, in the unit they were taken in.
struct Figures {
    double median = 0;
    double max = 0;
};

inline Figures summarize(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return { median, samples.back() };
}

} // namespace zq::bench
