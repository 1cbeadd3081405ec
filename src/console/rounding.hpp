// Every real number the magazine turns into an integer is rounded to the
// nearest one, an exact half to the even neighbour.
#pragma once

#include <cmath>

namespace prism {

// The default floating-point rounding mode is exactly that; nothing in the
// program changes it.
inline long round_half_even(double value) { return std::lrint(value); }

}  // namespace prism
