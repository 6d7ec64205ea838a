#pragma once

#include "sim/grblgeneration.h"

#include <array>
#include <vector>

namespace sim {

// An arc in one plane, as the board cuts it into straight segments.
struct ArcMove
{
    const double *start; // machine mm, four axes
    const double *end;
    double centreOffset[2]; // centre minus start, on the plane's two axes
    int axis0;              // the plane's first axis (X for G17, Z for G18, Y for G19)
    int axis1;              // its second axis
    bool clockwise;
};

// The points the board moves the tool through, the end point last and exact. The
// axes off the plane move in proportion (a helix). lengthMm gets the length of the
// path, which inverse-time feeds divide by.
std::vector<std::array<double, 4>> arcSegments(const ArcMove &arc, const ArcRule &rule,
                                               double &lengthMm);

} // namespace sim
