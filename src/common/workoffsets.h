#pragma once

#include <QMetaType>

#include <algorithm>
#include <array>
#include <cmath>

// The board's work offsets as "$#" lists them, in machine coordinates and the
// board's report units: the six work coordinate systems (G54 to G59), the stored
// positions of G28 and G30, the G92 offset and the tool length offset.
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

    // Whether a G92 offset is in force: one that a reset takes away.
    bool g92InForce() const
    {
        return std::any_of(g92.begin(), g92.end(), [](double v) { return std::abs(v) >= 0.0005; });
    }

    bool operator==(const WorkOffsets &o) const
    {
        return systems == o.systems && g28 == o.g28 && g30 == o.g30 && g92 == o.g92 &&
               toolLength == o.toolLength;
    }
    bool operator!=(const WorkOffsets &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(WorkOffsets)
