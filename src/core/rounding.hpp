#pragma once

namespace mg {

// The whole number nearest `value`; a value halfway between two goes to the even one (2.5 -> 2,
// 3.5 -> 4), whatever the floating-point rounding mode is.
int round_half_even(double value);

}  // namespace mg
