#pragma once

#include "common/gcodereading.h"
#include "view/toolpath.h"

#include <QString>

#include <cmath>

// Turns a program's moves, as the interpreter reads them, into the toolpath the
// views draw: straight moves as one segment, arcs as chords in their own plane
// (G17, G18, G19; a helix climbing across it), each segment with its kind and
// line. A move along an axis from or to a position the file does not tell (before
// the file names the axis, after homing or probing, toward a stored position never
// told) is not drawn: the path starts again where it is known. An axis the file
// never names stands in at 0 (a laser's Z). A line the board refuses draws nothing
// and is noted, as is a line too long to read.
class ToolpathBuilder : public gcode::LineSink
{
public:
    // Notes beyond this many are counted, not kept.
    static constexpr int keptNotes = 100;

    // Fills path (emptied first).
    explicit ToolpathBuilder(Toolpath &path);

    void take(int lineNumber, const gcode::LineOutcome &line, const gcode::State &after) override;
    void finish(int lines) override;

private:
    void addMove(const gcode::Move &move, int lineNumber);
    void addArc(const gcode::Move &move, SegmentKind kind, int lineNumber);
    void addPoint(const double *p, SegmentKind kind, int lineNumber);
    void grow(const double *p);
    // The next drawn segment starts at p.
    void startAt(const double *p, int lineNumber);
    void note(int lineNumber, const QString &text, const char *logText);

    Toolpath &path_;
    // The last point exactly, and whether a drawn segment may start there.
    double last_[3] = {0, 0, 0};
    bool lastKnown_ = false;
    // The extents so far, and whether the last point is in them.
    double low_[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high_[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool lastInBox_ = false;
    bool unitFixed_ = false;
    int unkeptNotes_ = 0;
};

// Reads the whole file into path; false when it cannot be opened, leaving path
// untouched.
bool readToolpath(const QString &fileName, Toolpath &path);
