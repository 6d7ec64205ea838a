/*
 * Grows boxes around points, clips segments against them one axis at a time, and turns file lines
 * into ranges of points by binary search, which works only while lines stays in rising order.
 */
#include "view/toolpath.h"

#include <algorithm>

void PathBox::take(double x, double y, double z)
{
    const double p[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
        if (empty || p[a] < min[a])
            min[a] = p[a];
        if (empty || p[a] > max[a])
            max[a] = p[a];
    }
    empty = false;
}

void PathBox::take(const PathBox &other)
{
    if (other.empty)
        return;
    take(other.min[0], other.min[1], other.min[2]);
    take(other.max[0], other.max[1], other.max[2]);
}

bool PathBox::clip(const double p[3], const double q[3], double &t0, double &t1) const
{
    t0 = 0;
    t1 = 1;
    if (empty)
        return false;
    for (int a = 0; a < 3; ++a) {
        const double d = q[a] - p[a];
        if (d == 0) {
            if (p[a] < min[a] || p[a] > max[a])
                return false;
            continue;
        }
        // Where the segment crosses the two faces of this axis. From x=0 to 10, a box from 2 to 5
        // gives 0.2 and 0.5; run backwards the two come out in falling order, hence the swap.
        double ta = (min[a] - p[a]) / d;
        double tb = (max[a] - p[a]) / d;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

int Toolpath::pointsDoneBy(int line) const
{
    return int(std::upper_bound(lines.begin(), lines.end(), line) - lines.begin());
}

std::pair<int, int> Toolpath::pointsOfLine(int line) const
{
    if (line <= 0)
        return {0, 0};
    const auto range = std::equal_range(lines.begin(), lines.end(), line);
    return {int(range.first - lines.begin()), int(range.second - lines.begin())};
}
