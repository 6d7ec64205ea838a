#pragma once

#include "common/gcodeinterpreter.h"

#include <QByteArray>
#include <QString>

#include <deque>

// Follows which job line the tool is on, from the commands written and the work
// positions the board reports, so that the progress and the done part of the
// toolpath show lines the machine has finished rather than lines sent (the
// board's buffers hold a dozen lines or more ahead of the tool).
//
// The commands are read by the G-code interpreter as the board reads them, in
// the work coordinates the board reports. Each move becomes a straight segment
// from where the previous one ended to its own end (an arc is its chord, widened
// by how far the arc bulges from it); a line that moves nothing is a point. A
// report places the tool on the first pending segment it lies on; the lines
// before that one are finished. The tool only moves forward along a segment, so a
// report that lies on a segment but behind the point last seen there belongs to a
// later segment that crosses it. Lines whose end cannot be told (homing, probing,
// moves to a stored or machine position the board alone knows) are finished
// once a later segment is reached.
class ToolTracker
{
public:
    // A job starts with the tool at this work position; reports and the tracker's
    // own figures are in millimetres, or in inches when reportsInches.
    void start(double x, double y, double z, bool reportsInches);
    // A job started from a line after afterLine: the tool where that line starts,
    // the modes as the lines before it left them (setup in millimetres, in the
    // work coordinates the board reports).
    void startAt(const gcode::Setup &setup, bool reportsInches, int afterLine);

    // A command written for a file line, as it went out.
    void commandSent(const QString &command, int lineNumber);
    // The board answered the commands of this line (they are in its planner).
    void lineAnswered(int lineNumber);

    // A reported work position; machineIdle when nothing moves and nothing waits
    // in the board. Returns the last finished file line.
    int positionReported(double x, double y, double z, bool machineIdle);

    // Where the machine came to rest once the job had ended, in the units of
    // reports: the lines it had finished by then, the move it rests at the end of
    // among them. Returns the last finished file line.
    int restingAt(double x, double y, double z);

    int finishedLine() const { return finished_; }

private:
    struct Segment
    {
        int line = 0;
        bool known = true; // false: where it ends cannot be told
        double from[3] = {0, 0, 0};
        double to[3] = {0, 0, 0};
        double slack = 0;   // how far the path strays from the straight segment
        double seenAt = -1; // how far along the last matching report was (0 to 1)
    };

    // Where along the segment the point lies (0 to 1), or -1 when it is not on it.
    static double along(const Segment &s, const double *p, double tolerance);
    // The segment of a move, in work coordinates and millimetres.
    Segment segmentOf(const gcode::Move &move, int lineNumber) const;

    std::deque<Segment> pending_;
    gcode::Interpreter interpreter_;
    QByteArray command_;     // the command being read, as bytes
    double reportScale_ = 1; // millimetres per report unit
    int finished_ = 0;
    int lastAnswered_ = 0;
};
