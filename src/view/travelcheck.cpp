/*
 * Moves the job's extents into machine coordinates by adding the work offset, then measures how
 * far they pass the travel, which runs from minus its length up to 0. What can be worked out is
 * filled in step by step, so an early return leaves the outcome Unknown but keeps the boxes made
 * so far.
 */
#include "view/travelcheck.h"

#include <algorithm>

namespace {
// Rounding of the reported positions and the path's floats: no excess.
constexpr double slackMm = 0.001;
} // namespace

TravelCheck TravelCheck::of(const PathBox &jobExtents, unsigned knownAxes, const double travelMm[3],
                            bool homing, const double workOffsetMm[3], bool offsetKnown)
{
    TravelCheck check;
    if (jobExtents.empty || !offsetKnown)
        return check;
    check.machineExtents.take(jobExtents.min[0] + workOffsetMm[0],
                              jobExtents.min[1] + workOffsetMm[1],
                              jobExtents.min[2] + workOffsetMm[2]);
    check.machineExtents.take(jobExtents.max[0] + workOffsetMm[0],
                              jobExtents.max[1] + workOffsetMm[1],
                              jobExtents.max[2] + workOffsetMm[2]);
    // All three travels have to be known, even for an axis the job never names, because the travel
    // is also drawn as a box.
    if (!homing || !(travelMm[0] > 0 && travelMm[1] > 0 && travelMm[2] > 0))
        return check;
    check.travelInJobFrame.take(-travelMm[0] - workOffsetMm[0], -travelMm[1] - workOffsetMm[1],
                                -travelMm[2] - workOffsetMm[2]);
    check.travelInJobFrame.take(-workOffsetMm[0], -workOffsetMm[1], -workOffsetMm[2]);
    bool outside = false;
    for (int a = 0; a < 3; ++a) {
        if (!(knownAxes & (1u << a)))
            continue;
        // With travel 300, offset -200 and a job from 0 to 250, the machine extents are -200 to
        // 50: under is -100, so below is 0, and above is 50.
        const double under = -travelMm[a] - check.machineExtents.min[a];
        const double over = check.machineExtents.max[a];
        check.below[a] = under > slackMm ? under : 0;
        check.above[a] = over > slackMm ? over : 0;
        outside = outside || check.below[a] > 0 || check.above[a] > 0;
    }
    check.outcome = outside ? Outcome::Outside : Outcome::Inside;
    return check;
}
