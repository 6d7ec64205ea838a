#pragma once

// Geometry of the circular moves G2 and G3 in the plane they turn in, worked out
// the way the board works it out. The plane's two axes are called u and v: X and
// Y for G17, Z and X for G18, Y and Z for G19, so that a counter-clockwise turn
// runs from +u towards +v as it does on the board.

// The circle arc of one move: its centre, radius, the angle of its start point
// and the signed angle it travels.
struct ArcGeometry
{
    double centreU = 0;
    double centreV = 0;
    double radius = 0;
    // Radians from +u towards +v, seen from the centre.
    double startAngle = 0;
    // Negative for a clockwise move; a whole turn when the end lies on the start.
    double sweep = 0;

    double uAt(double angle) const;
    double vAt(double angle) const;
};

// The box a move covers in its plane.
struct PlaneBox
{
    double minU = 0;
    double minV = 0;
    double maxU = 0;
    double maxV = 0;
};

// The arc from start to end around centre, clockwise when cw. The radius is the
// start point's distance from the centre; the board ends the move on the end
// point itself. An end within the board's angular tolerance of the start makes a
// full circle.
ArcGeometry arcFrom(double startU, double startV, double endU, double endV, double centreU,
                    double centreV, bool cw);

// The board's check of an arc given by its centre: the end point's distance from
// the centre may differ from the start's (both in millimetres) by up to 0.005 mm,
// or by up to 0.1 % of the start's as long as that stays within 0.5 mm. False
// when the board refuses the arc.
bool endOnCircle(double startRadiusMm, double endRadiusMm);

// How a radius given by R fits the chord from start to end.
enum class RadiusFit { Fits, TooShort, NoChord };

// The centre the board puts an arc given by R on: a positive radius takes the
// shorter way round, a negative one the longer way. A radius that falls short of
// half the chord only by the rounding of the board's arithmetic gives the half
// circle; one that falls further short (TooShort) or an end on the start
// (NoChord) leaves the centre unset: the board refuses such a move.
RadiusFit centreFromRadius(double startU, double startV, double endU, double endV, double radius,
                           bool cw, double &centreU, double &centreV);

// Where the arc passes the directions +u, +v, -u and -v from its centre (the
// quadrant points 0, 1, 2 and 3) strictly between its ends, in the order it
// travels them. Only the quadrants whose bit is set in mask are taken. Fills
// quadrant numbers and the fraction of the sweep travelled to each; returns how
// many (at most four).
int quadrantPasses(const ArcGeometry &arc, unsigned mask, int quadrants[4], double fractions[4]);

// The exact point of a quadrant of the arc's circle.
double quadrantU(const ArcGeometry &arc, int quadrant);
double quadrantV(const ArcGeometry &arc, int quadrant);

// The exact box of the arc from start to end: its two ends and every quadrant
// point it passes.
PlaneBox arcBox(const ArcGeometry &arc, double startU, double startV, double endU, double endV);
