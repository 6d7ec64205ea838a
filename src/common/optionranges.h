#pragma once

#include <cmath>

// The values a numeric option may take: the Options dialog offers no other, the
// settings store's reader replaces a stored value outside them by the default,
// and vantrel-send refuses one.
struct OptionRange
{
    double minimum;
    double maximum;

    // A finite number from minimum to maximum.
    bool holds(double value) const
    {
        return std::isfinite(value) && value >= minimum && value <= maximum;
    }
};

namespace optionranges {

// The response wait in units of about 2 s of silence: 2 s to about half an hour.
inline constexpr OptionRange responseWait{1, 1000};
// Feed rates per minute, in the units of manual commands: Z jogs and going to work
// zero, the other jogs, the Z-rate limit and the XY rate given back after it.
inline constexpr OptionRange zJogRate{0.1, 9999.99};
inline constexpr OptionRange jogRate{0.1, 99999};
inline constexpr OptionRange zRateLimit{0.1, 9999.99};
inline constexpr OptionRange xyRate{0.1, 1000000};
// The S word of the spindle switch.
inline constexpr OptionRange spindleSpeed{0, 100000};
// The pause after each byte written, in milliseconds.
inline constexpr OptionRange bytePauseMs{0, 20};
// The longest line for the precision cut: from a line with a few words to the 255
// characters of the longest line buffer a board has (grblHAL, FluidNC).
inline constexpr OptionRange lineBuffer{10, 255};
// A tool-change point in machine coordinates, millimetres.
inline constexpr OptionRange toolChangeCoordinate{-10000, 10000};
// The tool-length sensor's touch: its feed (mm/min) and its longest move (mm).
inline constexpr OptionRange toolSensorFeed{1, 5000};
inline constexpr OptionRange toolSensorTravel{0.1, 500};

// A job started from a line: the spindle's time to spin up, in seconds, and the
// height to cross to the start at, a work Z in millimetres.
inline constexpr OptionRange spinUpSeconds{0, 60};
inline constexpr OptionRange safeHeight{-10000, 10000};

} // namespace optionranges
