#pragma once

#include <limits>

namespace sim {

// The simulated board's time: milliseconds on the program's clock, with their
// fraction, so that a byte on a fast line (under a tenth of a millisecond at
// 115200 baud) and a block of a fraction of a millisecond take just their time.
using TimeMs = double;

// Later than anything will ever happen.
inline constexpr TimeMs neverMs = std::numeric_limits<double>::infinity();

} // namespace sim
