/*
 * Finds the drawn toolpath segment nearest a pixel, in one pass that projects each point and
 * measures to the segment ending there. It returns that end point's index, or -1 when nothing lies
 * within radius.
 */
#include "view/pathpicking.h"

#include <cmath>
#include <limits>

int pickSegment(const Toolpath &path, const QMatrix4x4 &toScreen, QPointF pixel, double radius)
{
    // The matrix's rows, applied by hand: millions of points are mapped.
    const float *m = toScreen.constData(); // column-major
    // There is no division by w, so the matrix must be free of perspective.
    const auto map = [m](const PathPoint &p, double &x, double &y, double &z) {
        x = double(m[0]) * p.x + double(m[4]) * p.y + double(m[8]) * p.z + double(m[12]);
        y = double(m[1]) * p.x + double(m[5]) * p.y + double(m[9]) * p.z + double(m[13]);
        z = double(m[2]) * p.x + double(m[6]) * p.y + double(m[10]) * p.z + double(m[14]);
    };
    const double px = pixel.x();
    const double py = pixel.y();
    const double within = radius * radius;
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    double bestDepth = -std::numeric_limits<double>::infinity();
    double ax = 0, ay = 0, az = 0;
    for (int i = 0; i < path.pointCount(); ++i) {
        double bx, by, bz;
        map(path.points[std::size_t(i)], bx, by, bz);
        if (path.drawn(i)) {
            // The nearest point of the segment from a to b on the screen.
            const double dx = bx - ax;
            const double dy = by - ay;
            const double length = dx * dx + dy * dy;
            // From (0, 0) to (10, 0) with the pixel at (4, 3), t is 0.4 and the squared distance
            // 9. A segment of no length on the screen counts as its start point.
            double t = length > 0 ? ((px - ax) * dx + (py - ay) * dy) / length : 0;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            const double nx = ax + t * dx - px;
            const double ny = ay + t * dy - py;
            const double distance = nx * nx + ny * ny;
            const double depth = az + t * (bz - az);
            // Where distances tie, the larger mapped z wins.
            if (distance <= within && (distance < bestDistance - 1e-9 ||
                                       (distance <= bestDistance + 1e-9 && depth > bestDepth))) {
                best = i;
                bestDistance = distance;
                bestDepth = depth;
            }
        }
        // Carried on for undrawn points too, since the next segment starts there.
        ax = bx;
        ay = by;
        az = bz;
    }
    return best;
}
