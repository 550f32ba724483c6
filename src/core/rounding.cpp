/*
 * Rounds up from the floor, so negatives follow the same rule: -2.5 has the odd floor -3 and gives
 * -2.
 */
#include "core/rounding.hpp"

#include <cmath>

namespace mg {

int round_half_even(double value) {
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double rounded = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) {
        rounded = lower + 1.0;
    }
    return static_cast<int>(rounded);
}

}  // namespace mg
