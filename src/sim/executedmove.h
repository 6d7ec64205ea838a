#pragma once

#include <QByteArray>

#include <cstdint>

namespace sim {

// Where a block of the simulated board's motion came from: the line the board
// received, and what kind of motion the line asked for.
struct MoveSource
{
    enum class Kind {
        Rapid,  // G0, G28, G30
        Feed,   // G1, and each segment of a G2/G3 arc
        Probe,  // G38.x
        Jog,    // "$J="
        Homing, // "$H"
        Dwell,  // G4 (and homing's debounce pauses): no motion
    };
    Kind kind = Kind::Feed;
    // The board's count of lines since the port opened (the first is 1), and the
    // line as it arrived, comments included, line end and real-time bytes left out.
    std::int64_t lineNumber = 0;
    QByteArray line;
    // The tool's length when the block was queued (see Tool::lengthMm).
    double toolLengthMm = 0;
};

// One block the machine actually executed, as the motion record keeps it: a
// block that never started (dropped by a reset, a jog cancel, a probe contact)
// has no record; one cut short says so and ends where the tool stopped.
struct ExecutedMove
{
    MoveSource source;
    double from[4] = {0, 0, 0, 0}; // machine mm, X Y Z C
    double to[4] = {0, 0, 0, 0};   // where the tool was when the block ended
    bool finished = true;          // it reached its programmed end
    // The programmed rate in mm/min (a rapid: the most the axes allow along it),
    // before overrides; 0 for a dwell.
    double rateMmPerMin = 0;
    double dwellMs = 0;

    // The tool tip's machine Z at the start and at the end: the depth of the cut.
    double tipZFrom() const { return from[2] - source.toolLengthMm; }
    double tipZTo() const { return to[2] - source.toolLengthMm; }
};

} // namespace sim
