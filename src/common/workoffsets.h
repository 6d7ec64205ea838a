#pragma once

#include <QMetaType>

#include <algorithm>
#include <array>
#include <cmath>

// The board's work offsets as "$#" lists them, in machine coordinates and the
// board's report units: the six work coordinate systems (G54 to G59), the stored
// positions of G28 and G30, the G92 offset, the tool length offset and the last
// probe's result.
struct WorkOffsets
{
    static constexpr int systemCount = 6; // G54 to G59
    // X, Y, Z and the fourth axis (0 where the board lists three).
    using Axes = std::array<double, 4>;

    std::array<Axes, systemCount> systems{};
    Axes g28{};
    Axes g30{};
    Axes g92{};
    double toolLength = 0;
    // Where the last probe move's input changed, and whether it did ("[PRB:…:1]",
    // 0.9 on; a probe that touched nothing leaves the position before it).
    Axes probe{};
    bool probeTouched = false;

    // Whether a G92 offset is in force: one that a reset takes away.
    bool g92InForce() const
    {
        return std::any_of(g92.begin(), g92.end(), [](double v) { return std::abs(v) >= 0.0005; });
    }

    bool operator==(const WorkOffsets &o) const
    {
        return systems == o.systems && g28 == o.g28 && g30 == o.g30 && g92 == o.g92 &&
               toolLength == o.toolLength && probe == o.probe && probeTouched == o.probeTouched;
    }
    bool operator!=(const WorkOffsets &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(WorkOffsets)
