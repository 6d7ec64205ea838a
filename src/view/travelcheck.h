#pragma once

#include "view/toolpath.h"

// Whether a job stays within the machine's travel. Homed, a Grbl machine's
// positions run from minus each axis's travel ($130 to $132) up to 0; the job's
// frame lies at the work offset (the machine position of the work zero). The
// check needs homing on, since only then does the machine position say where the
// machine is, and the travel and the offset known.
struct TravelCheck
{
    enum class Outcome {
        Unknown, // the travel, the offset or the path is not known
        Inside,
        Outside,
    };

    Outcome outcome = Outcome::Unknown;
    // The job's extents in machine coordinates (when the offset is known).
    PathBox machineExtents;
    // The travel in the job's frame, for the view to draw.
    PathBox travelInJobFrame;
    // Per axis X, Y, Z: how far the job goes below the travel and above it (mm, 0
    // where it stays inside).
    double below[3] = {0, 0, 0};
    double above[3] = {0, 0, 0};

    // Works it out for a path's extents in the job's frame, on the axes it knows
    // (bits 0 to 2 for X to Z: one the file never names does not move), with the
    // travel (0 where not known) and the work offset (known or not).
    static TravelCheck of(const PathBox &jobExtents, unsigned knownAxes, const double travelMm[3],
                          bool homing, const double workOffsetMm[3], bool offsetKnown);
};
