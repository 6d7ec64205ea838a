#include "common/arcgeometry.h"

#include "common/units.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double fullTurn = 2 * units::pi;
// The board takes an arc whose end is within this angle (radians) of its start,
// in the direction of travel, for a full circle.
constexpr double angularTolerance = 5e-7;
// Share of 4 r² by which the chord may exceed the diameter and still make a half
// circle: the rounding of the board's single-precision arithmetic.
constexpr double radiusRounding = 1e-6;
// The end point's tolerance off the circle (millimetres): up to slack, or up to
// share of the radius as long as that stays within most.
constexpr double radiusSlackMm = 0.005;
constexpr double radiusMostMm = 0.5;
constexpr double radiusShare = 0.001;

} // namespace

double ArcGeometry::uAt(double angle) const
{
    return centreU + radius * std::cos(angle);
}

double ArcGeometry::vAt(double angle) const
{
    return centreV + radius * std::sin(angle);
}

ArcGeometry arcFrom(double startU, double startV, double endU, double endV, double centreU,
                    double centreV, bool cw)
{
    ArcGeometry arc;
    arc.centreU = centreU;
    arc.centreV = centreV;
    const double su = startU - centreU;
    const double sv = startV - centreV;
    const double eu = endU - centreU;
    const double ev = endV - centreV;
    arc.radius = std::hypot(su, sv);
    arc.startAngle = std::atan2(sv, su);
    double travel = std::atan2(su * ev - sv * eu, su * eu + sv * ev);
    if (cw) {
        if (travel >= -angularTolerance)
            travel -= fullTurn;
    } else if (travel <= angularTolerance) {
        travel += fullTurn;
    }
    arc.sweep = travel;
    return arc;
}

bool endOnCircle(double startRadiusMm, double endRadiusMm)
{
    const double apart = std::fabs(endRadiusMm - startRadiusMm);
    return !(apart > radiusSlackMm &&
             (apart > radiusMostMm || apart > radiusShare * startRadiusMm));
}

RadiusFit centreFromRadius(double startU, double startV, double endU, double endV, double radius,
                           bool cw, double &centreU, double &centreV)
{
    const double du = endU - startU;
    const double dv = endV - startV;
    const double chord = std::hypot(du, dv);
    if (chord == 0)
        return RadiusFit::NoChord;
    double square = 4 * radius * radius - chord * chord;
    if (square < 0) {
        if (square < -radiusRounding * 4 * radius * radius)
            return RadiusFit::TooShort;
        square = 0;
    }
    // The centre lies on the chord's perpendicular bisector, h half-chords from
    // its middle: to the right of the travel for a clockwise short arc.
    double h = -std::sqrt(square) / chord;
    if (!cw)
        h = -h;
    if (radius < 0)
        h = -h;
    centreU = startU + 0.5 * (du - dv * h);
    centreV = startV + 0.5 * (dv + du * h);
    return RadiusFit::Fits;
}

int quadrantPasses(const ArcGeometry &arc, unsigned mask, int quadrants[4], double fractions[4])
{
    const double travel = std::fabs(arc.sweep);
    int count = 0;
    for (int q = 0; q < 4; ++q) {
        if (!(mask & (1u << q)))
            continue;
        const double at = q * units::pi / 2;
        double ahead =
            std::fmod(arc.sweep < 0 ? arc.startAngle - at : at - arc.startAngle, fullTurn);
        if (ahead < 0)
            ahead += fullTurn;
        if (ahead <= 0 || ahead >= travel)
            continue;
        // Insertion keeps them in travel order.
        int k = count++;
        for (; k > 0 && fractions[k - 1] > ahead / travel; --k) {
            fractions[k] = fractions[k - 1];
            quadrants[k] = quadrants[k - 1];
        }
        fractions[k] = ahead / travel;
        quadrants[k] = q;
    }
    return count;
}

double quadrantU(const ArcGeometry &arc, int quadrant)
{
    return quadrant == 0   ? arc.centreU + arc.radius
           : quadrant == 2 ? arc.centreU - arc.radius
                           : arc.centreU;
}

double quadrantV(const ArcGeometry &arc, int quadrant)
{
    return quadrant == 1   ? arc.centreV + arc.radius
           : quadrant == 3 ? arc.centreV - arc.radius
                           : arc.centreV;
}

PlaneBox arcBox(const ArcGeometry &arc, double startU, double startV, double endU, double endV)
{
    PlaneBox box{std::min(startU, endU), std::min(startV, endV), std::max(startU, endU),
                 std::max(startV, endV)};
    int quadrants[4];
    double fractions[4];
    const int passed = quadrantPasses(arc, 0xf, quadrants, fractions);
    for (int k = 0; k < passed; ++k) {
        const double u = quadrantU(arc, quadrants[k]);
        const double v = quadrantV(arc, quadrants[k]);
        box.minU = std::min(box.minU, u);
        box.maxU = std::max(box.maxU, u);
        box.minV = std::min(box.minV, v);
        box.maxV = std::max(box.maxV, v);
    }
    return box;
}
