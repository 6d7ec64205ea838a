#pragma once

#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

// A point of the drawn path: millimetres in the job's frame (the work coordinates
// the job starts in). Floats keep a 10,000,000-line job small; they hold a
// position to well under a micron across a machine's travel.
struct PathPoint
{
    float x = 0;
    float y = 0;
    float z = 0;
};

// What the segment ending at a point is.
enum class SegmentKind : std::uint8_t {
    Gap,   // none: the path starts again here (the first point, or after a move whose end is not
           // known)
    Rapid, // G0, and G28 and G30 on their way
    Feed,  // G1, G2, G3, probing: the tool cuts
};

// An axis-aligned box in the job's frame, millimetres.
struct PathBox
{
    double min[3] = {0, 0, 0};
    double max[3] = {0, 0, 0};
    bool empty = true;

    void take(double x, double y, double z);
    void take(const PathBox &other);
    // The part of the segment from p to q inside the box, as the fractions t0 to
    // t1 of its length; false when it misses the box.
    bool clip(const double p[3], const double q[3], double &t0, double &t1) const;
};

// The whole job as the views draw it: its points in file order, arcs cut into
// chords in their planes, each point with the kind and the file line of the
// segment that ends there. Line numbers never fall along the points, so the
// points of a line, and the part done once a line is finished, are found by a
// search. Its extents are exact: arcs count where they bulge between chords.
class Toolpath
{
public:
    std::vector<PathPoint> points;
    std::vector<SegmentKind> kinds;
    std::vector<int> lines;
    // Every drawn point and the bulge of every arc; the origin is not in it.
    PathBox extents;
    // X, Y and Z as bits 0, 1 and 2: the axes whose position the drawn segments
    // know; an axis the file never names stands in at 0 in the extents.
    std::uint8_t knownAxes = 0;
    // Lines in the file, read or not.
    int lineCount = 0;
    // The file's first move was in inches (G20).
    bool inches = false;
    // Lines the board refuses, as readers are told of them, with their numbers.
    QStringList notes;
    std::vector<int> noteLines;

    int pointCount() const { return int(points.size()); }
    // Room for this many points without moving them.
    void reserve(std::size_t count)
    {
        points.reserve(count);
        kinds.reserve(count);
        lines.reserve(count);
    }
    // Points whose segment a job has finished once line is done: those of the
    // lines up to it, counted from the first point.
    int pointsDoneBy(int line) const;
    // The points whose segments line draws, as [first, end); empty when it draws none.
    std::pair<int, int> pointsOfLine(int line) const;
    // The line of the segment ending at point index; 0 for the first point.
    int lineOfPoint(int index) const { return lines[std::size_t(index)]; }
    // The segment ending at point index is drawn (it has a start).
    bool drawn(int index) const
    {
        return index > 0 && kinds[std::size_t(index)] != SegmentKind::Gap;
    }
};
