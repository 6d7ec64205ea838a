/*
 * Cuts an arc or helix into the straight moves that stand for it. It finds the signed angle
 * travelled about the centre, picks a segment count from the rule, then turns the start radius by
 * equal shares of that angle, while the other axes advance in proportion.
 */
#include "sim/arcsegments.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// An end angle this close to the start angle is a full circle.
constexpr double fullCircleEpsilon = 5e-7;
constexpr double pi = 3.14159265358979323846;
constexpr double maxSegments = 65535;

} // namespace

std::vector<std::array<double, 4>> arcSegments(const ArcMove &arc, const ArcRule &rule,
                                               double &lengthMm)
{
    const int a0 = arc.axis0;
    const int a1 = arc.axis1;
    const double centre0 = arc.start[a0] + arc.centreOffset[0];
    const double centre1 = arc.start[a1] + arc.centreOffset[1];
    // From the centre to the start and to the end.
    const double r0 = -arc.centreOffset[0];
    const double r1 = -arc.centreOffset[1];
    const double t0 = arc.end[a0] - centre0;
    const double t1 = arc.end[a1] - centre1;
    const double radius = std::hypot(r0, r1);

    // The signed angle from the start radius to the end radius, from -pi to pi. From (10, 0) to
    // (0, 10) about the origin it is pi/2; a clockwise arc takes the long way, pi/2 - 2 pi = -3
    // pi/2. Equal start and end give 0, which becomes a full turn.
    double travel = std::atan2(r0 * t1 - r1 * t0, r0 * t0 + r1 * t1);
    if (arc.clockwise) {
        if (travel >= -fullCircleEpsilon)
            travel -= 2 * pi;
    } else if (travel <= fullCircleEpsilon) {
        travel += 2 * pi;
    }

    double offPlane[4];
    double offPlaneSquared = 0;
    for (int n = 0; n < 4; ++n) {
        offPlane[n] = (n == a0 || n == a1) ? 0 : arc.end[n] - arc.start[n];
        offPlaneSquared += offPlane[n] * offPlane[n];
    }
    lengthMm = std::hypot(travel * radius, std::sqrt(offPlaneSquared));

    double count = 0;
    if (rule.byTolerance) {
        // Segments short enough that no chord strays further than the tolerance.
        const double chordRoom = rule.mm * (2 * radius - rule.mm);
        // With radius 10 and tolerance 0.002 the root is about 0.2, so a quarter circle gives
        // 7.854 / 0.2, or 39 segments. A tolerance of zero or of the whole diameter leaves no
        // room, and the count ends up as 1.
        if (chordRoom > 0)
            count = std::floor(std::abs(0.5 * travel * radius) / std::sqrt(chordRoom));
    } else if (rule.mm > 0) {
        count = std::floor(lengthMm / rule.mm);
    }
    // The board counts segments in 16 bits.
    const int segments = static_cast<int>(std::clamp(count, 1.0, maxSegments));

    std::vector<std::array<double, 4>> points;
    points.reserve(static_cast<size_t>(segments));
    for (int i = 1; i < segments; ++i) {
        // Taken from the start each time, so rounding does not build up from point to point.
        const double angle = travel * i / segments;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        std::array<double, 4> p;
        for (int n = 0; n < 4; ++n)
            p[n] = arc.start[n] + offPlane[n] * i / segments;
        p[a0] = centre0 + r0 * c - r1 * s;
        p[a1] = centre1 + r0 * s + r1 * c;
        points.push_back(p);
    }
    points.push_back({arc.end[0], arc.end[1], arc.end[2], arc.end[3]});
    return points;
}

} // namespace sim
