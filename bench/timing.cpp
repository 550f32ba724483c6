/*
 * Clocks only `work`, leaving `prepare` outside the span, and returns the middle of the sorted
 * times.
 */
#include "timing.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

double median_ms(int runs, const std::function<void()>& prepare,
                 const std::function<void()>& work) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // Four runs give index 2, the upper middle; `runs` must be at least 1.
    return times[times.size() / 2];
}

}  // namespace bench
