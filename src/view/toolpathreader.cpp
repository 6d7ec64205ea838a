/*
 * Builds a toolpath from a job file: readToolpath() passes the interpreter's lines to a
 * ToolpathBuilder, whose take() adds each line's moves or a note, and whose finish() then stores
 * the line count, the extents and the tally of notes left out. Points, kinds and lines grow
 * together, and the kind at index i tells of the segment that ends at point i. A Gap point opens
 * each stretch, the first one included, so a drawn segment has a point before it. Positions are
 * compared and measured in double and stored as float.
 */
#include "view/toolpathreader.h"

#include "common/arcgeometry.h"
#include "common/gcodelines.h"
#include "common/log.h"
#include "common/units.h"
#include "link/boardcodes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

using namespace gcode;

namespace {

// Chords of an arc: none strays more than chordToleranceMm from it, and a whole
// turn takes at least fewestChords and at most mostChords (a huge circle is drawn
// a little coarser rather than with thousands of points).
constexpr double chordToleranceMm = 0.01;
constexpr int fewestChords = 36;
constexpr int mostChords = 256;

// Must stay the same text as the context in the QT_TRANSLATE_NOOP calls, or translate() finds no
// translation.
constexpr char context[] = "ToolpathReader";

// The refusals with a note of their own; the others are named by the board's
// explanation of their error.
const char *arcNote(Refusal refusal)
{
    // The text comes back untranslated, so that take() can translate it for the view and log it as
    // it stands. A null result sends take() to the general note.
    switch (refusal) {
    case Refusal::NoAxisInPlane:
        return QT_TRANSLATE_NOOP("ToolpathReader",
                                 "Line %1: arc without an axis word in its plane; the "
                                 "board refuses it, so it is not drawn.");
    case Refusal::NoOffsetInPlane:
        return QT_TRANSLATE_NOOP("ToolpathReader",
                                 "Line %1: arc without a centre offset in its plane; the "
                                 "board refuses it, so it is not drawn.");
    case Refusal::ArcEndsAtStart:
        return QT_TRANSLATE_NOOP("ToolpathReader", "Line %1: arc given by R ends where it "
                                                   "starts; the board refuses it, so it is "
                                                   "not drawn.");
    case Refusal::RadiusTooShort:
        return QT_TRANSLATE_NOOP("ToolpathReader",
                                 "Line %1: arc radius R too short to reach the end "
                                 "point; the board refuses it, so it is not drawn.");
    case Refusal::EndOffCircle:
        return QT_TRANSLATE_NOOP("ToolpathReader",
                                 "Line %1: arc end point is not on the arc's circle; the "
                                 "board refuses it, so it is not drawn.");
    default:
        return nullptr;
    }
}

const char *const refusedNote =
    QT_TRANSLATE_NOOP("ToolpathReader", "Line %1: the board refuses it (%2), so it is not drawn.");
const char *const overLongNote = QT_TRANSLATE_NOOP(
    "ToolpathReader", "Line %1: longer than %2 bytes, which no board takes; it is not read.");
const char *const moreNotes =
    QT_TRANSLATE_NOOP("ToolpathReader", "Notes on %1 more lines are left out.");

} // namespace

ToolpathBuilder::ToolpathBuilder(Toolpath &path)
    : path_(path)
{
    path_ = Toolpath();
}

void ToolpathBuilder::note(int lineNumber, const QString &text, const char *logText)
{
    logWarn("%s", logText);
    // The log gets every note, the path only the first 100. With 103 notes, finish() adds one
    // closing entry for the other 3; that entry has no counterpart in noteLines, so notes is then
    // one longer.
    if (path_.notes.size() < keptNotes) {
        path_.notes << text;
        path_.noteLines.push_back(lineNumber);
    } else {
        ++unkeptNotes_;
    }
}

void ToolpathBuilder::take(int lineNumber, const LineOutcome &line, const State &after)
{
    if (line.kind == LineKind::OverLong) {
        const QString source = QString::fromLatin1(overLongNote)
                                   .arg(lineNumber)
                                   .arg(qsizetype(GCodeLines::maxLineBytes));
        note(lineNumber,
             QCoreApplication::translate(context, overLongNote)
                 .arg(lineNumber)
                 .arg(qsizetype(GCodeLines::maxLineBytes)),
             qPrintable(source));
        return;
    }
    if (line.refused()) {
        const int code = boardErrorCode(line.refusal);
        if (const char *text = arcNote(line.refusal)) {
            note(lineNumber, QCoreApplication::translate(context, text).arg(lineNumber),
                 qPrintable(QString::fromLatin1(text).arg(lineNumber)));
        } else {
            // The view's note carries the explanation, the log only the bare code as error:N.
            note(lineNumber,
                 QCoreApplication::translate(context, refusedNote)
                     .arg(lineNumber)
                     .arg(boardcodes::errorExplanation(code)),
                 qPrintable(QString::fromLatin1(refusedNote)
                                .arg(lineNumber)
                                .arg(QStringLiteral("error:%1").arg(code))));
        }
        return;
    }
    // The first line with moves settles the unit for the whole path, read from the modes after
    // that line; a later change of units does not alter it.
    if (line.moveCount > 0 && !unitFixed_) {
        unitFixed_ = true;
        path_.inches = after.modes.inches;
    }
    for (int k = 0; k < line.moveCount; ++k)
        addMove(line.moves[k], lineNumber);
}

void ToolpathBuilder::finish(int lines)
{
    path_.lineCount = lines;
    // low_ stays above high_ until grow() is called, so a path with nothing drawn leaves its
    // extents as they were. X alone is enough to test, as grow() sets all three axes.
    if (low_[0] <= high_[0]) {
        path_.extents.take(low_[0], low_[1], low_[2]);
        path_.extents.take(high_[0], high_[1], high_[2]);
    }
    if (unkeptNotes_ > 0)
        path_.notes << QCoreApplication::translate(context, moreNotes).arg(unkeptNotes_);
}

void ToolpathBuilder::addPoint(const double *p, SegmentKind kind, int lineNumber)
{
    path_.points.push_back(PathPoint{float(p[0]), float(p[1]), float(p[2])});
    path_.kinds.push_back(kind);
    path_.lines.push_back(lineNumber);
    // Both ends of every drawn segment are in the extents.
    const bool drawn = kind != SegmentKind::Gap;
    // A Gap point is left out of the extents until a drawn segment leaves it. After a Gap at X0, a
    // feed to X10 takes in both 0 and 10; a Gap that is never drawn from counts for nothing.
    if (drawn && !lastInBox_)
        grow(last_);
    if (drawn)
        grow(p);
    lastInBox_ = drawn;
    std::copy(p, p + 3, last_);
}

void ToolpathBuilder::grow(const double *p)
{
    for (int a = 0; a < 3; ++a) {
        low_[a] = std::min(low_[a], p[a]);
        high_[a] = std::max(high_[a], p[a]);
    }
}

void ToolpathBuilder::startAt(const double *p, int lineNumber)
{
    // Exact comparison is meant: the end of one move and the start of the next are the same
    // doubles when the path goes on. After a break lastKnown_ is false, and a new start is set
    // even at the same place.
    if (lastKnown_ && std::equal(p, p + 3, last_))
        return;
    // Where nothing is drawn between two starts, the later one stands alone.
    if (!path_.kinds.empty() && path_.kinds.back() == SegmentKind::Gap) {
        path_.points.back() = PathPoint{float(p[0]), float(p[1]), float(p[2])};
        path_.lines.back() = lineNumber;
        std::copy(p, p + 3, last_);
        lastInBox_ = false;
    } else {
        addPoint(p, SegmentKind::Gap, lineNumber);
    }
    lastKnown_ = true;
}

void ToolpathBuilder::addMove(const Move &m, int lineNumber)
{
    // An axis known at one end and not at the other moves from or to where the
    // file does not say; one known at neither does not move, and stands in at 0.
    const AxisMask known = m.toKnown & xyzAxes;
    // If Z is known only at the move's end, the masks differ and the move is dropped; clearing
    // lastKnown_ makes the next drawable move open a new stretch.
    if ((m.fromKnown & xyzAxes) != known) {
        lastKnown_ = false;
        return;
    }
    path_.knownAxes |= known;
    const SegmentKind kind = m.kind == MoveKind::Rapid ? SegmentKind::Rapid : SegmentKind::Feed;
    startAt(m.from.data(), lineNumber);
    if (m.kind == MoveKind::Arc) {
        addArc(m, kind, lineNumber);
        return;
    }
    // A straight move of no length adds no point. Arcs have returned before this, so a full
    // circle, which ends where it starts, is still drawn.
    if (!std::equal(m.to.begin(), m.to.begin() + 3, last_))
        addPoint(m.to.data(), kind, lineNumber);
}

void ToolpathBuilder::addArc(const Move &m, SegmentKind kind, int lineNumber)
{
    const ArcGeometry &arc = m.arc;
    const PlaneAxes plane = axesOf(m.plane);
    // A chord spanning step strays radius * (1 - cos(step / 2)) from the arc, solved here for
    // step. Radius 10 gives about 0.0894 rad, so a quarter turn takes 18 chords. At a radius of
    // half the tolerance or less, acos would reach the end of its domain or leave it, so half a
    // turn stands in until the clamp.
    double step = chordToleranceMm < 2 * arc.radius
                      ? 2 * std::acos(1 - chordToleranceMm / arc.radius)
                      : units::pi;
    step = std::clamp(step, 2 * units::pi / mostChords, 2 * units::pi / fewestChords);
    // The sweep's sign gives the direction, so only its size counts. At least one chord is kept
    // even for a tiny sweep.
    const int chords = std::max(1, int(std::ceil(std::fabs(arc.sweep) / step)));

    double p[3] = {m.from[0], m.from[1], m.from[2]};
    const std::size_t u = std::size_t(plane.u);
    const std::size_t v = std::size_t(plane.v);
    const std::size_t across = std::size_t(plane.across);
    // Only the inner points: startAt() has already placed the start, and the end is added below. A
    // helix climbing from 0 to 2 in 4 chords gets 0.5, 1 and 1.5 here.
    for (int k = 1; k < chords; ++k) {
        const double fraction = double(k) / chords;
        const double angle = arc.startAngle + fraction * arc.sweep;
        p[u] = arc.uAt(angle);
        p[v] = arc.vAt(angle);
        p[across] = m.from[across] + fraction * (m.to[across] - m.from[across]);
        addPoint(p, kind, lineNumber);
    }
    // The board ends the move on its end point itself.
    addPoint(m.to.data(), kind, lineNumber);

    // Where the arc bulges past its chords.
    const PlaneBox box = arcBox(arc, m.from[u], m.from[v], m.to[u], m.to[v]);
    // grow() works axis by axis, so two opposite corners are enough to take in the arc's whole
    // box, even if the path touches neither.
    double corner[3];
    corner[u] = box.minU;
    corner[v] = box.minV;
    corner[across] = std::min(m.from[across], m.to[across]);
    grow(corner);
    corner[u] = box.maxU;
    corner[v] = box.maxV;
    corner[across] = std::max(m.from[across], m.to[across]);
    grow(corner);
}

bool readToolpath(const QString &fileName, Toolpath &path)
{
    GCodeLines lines;
    if (!lines.open(fileName))
        return false;
    // The builder empties path as it is made, so it comes after the open that may fail.
    ToolpathBuilder builder(path);
    Interpreter interpreter;
    readLines(lines, interpreter, {&builder});
    return true;
}
