#pragma once

#include <functional>

namespace bench {

// The median of `runs` timings of `work` in milliseconds, each after its own untimed `prepare`.
double median_ms(int runs, const std::function<void()>& prepare, const std::function<void()>& work);

}  // namespace bench
