/*
 * Runs a job file through the interpreter and gathers the extent of its cuts. The reader hands
 * each line's moves to a sink, which widens one frame in place through a reference, so the frame
 * must outlive the sink. Moves other than feeds and arcs count only towards the highest Z.
 */
#include "link/jobframe.h"

#include "common/arcgeometry.h"
#include "common/gcodelines.h"
#include "common/gcodereading.h"

#include <algorithm>

namespace {

// Collects the frame from the moves as the interpreter reads them.
class FrameSink : public gcode::LineSink
{
public:
    explicit FrameSink(JobFrame &frame)
        : frame_(frame)
    {}

    void take(int, const gcode::LineOutcome &line, const gcode::State &after) override
    {
        for (int n = 0; n < line.moveCount; ++n) {
            const gcode::Move &m = line.moves[n];
            for (const auto &[point, known] :
                 {std::pair{&m.from, m.fromKnown}, std::pair{&m.to, m.toKnown}})
                if (known & gcode::axisBit(2)) {
                    // The first known Z replaces the default 0, so a job wholly below zero keeps
                    // its negative top.
                    frame_.top = frame_.topKnown ? std::max(frame_.top, (*point)[2]) : (*point)[2];
                    frame_.topKnown = true;
                }
            const bool cut = m.kind == gcode::MoveKind::Feed || m.kind == gcode::MoveKind::Arc;
            const gcode::AxisMask xy = gcode::axisBit(0) | gcode::axisBit(1);
            // A cut with X or Y unknown at either end is left out of the lowest power too.
            if (!cut || (m.fromKnown & xy) != xy || (m.toKnown & xy) != xy)
                continue;
            takeXY(m.from[0], m.from[1]);
            takeXY(m.to[0], m.to[1]);
            // An arc can pass beyond its ends: a half circle from (0, 0) to (10, 0) reaches 5 off
            // in Y.
            if (m.kind == gcode::MoveKind::Arc && m.plane == gcode::Plane::XY) {
                const PlaneBox box = arcBox(m.arc, m.from[0], m.from[1], m.to[0], m.to[1]);
                takeXY(box.minU, box.minV);
                takeXY(box.maxU, box.maxV);
            }
            // Zero means no power yet, so a plain minimum would stay at 0.
            if (after.modes.spindle != gcode::Spindle::Off && after.spindleSpeed > 0)
                frame_.lowestPower = frame_.lowestPower > 0
                                         ? std::min(frame_.lowestPower, after.spindleSpeed)
                                         : after.spindleSpeed;
        }
    }

private:
    void takeXY(double x, double y)
    {
        // Starting from the default zeros would pull the origin into the box.
        if (!frame_.found) {
            frame_.min[0] = frame_.max[0] = x;
            frame_.min[1] = frame_.max[1] = y;
            frame_.found = true;
            return;
        }
        frame_.min[0] = std::min(frame_.min[0], x);
        frame_.max[0] = std::max(frame_.max[0], x);
        frame_.min[1] = std::min(frame_.min[1], y);
        frame_.max[1] = std::max(frame_.max[1], y);
    }

    JobFrame &frame_;
};

} // namespace

JobFrame readJobFrame(const QString &path, const gcode::Setup &setup)
{
    JobFrame frame;
    GCodeLines lines;
    if (!lines.open(path))
        return frame;
    gcode::Interpreter interpreter(setup);
    FrameSink sink(frame);
    gcode::readLines(lines, interpreter, {&sink});
    return frame;
}
