#include "view/toolpathreader.h"

#include "common/arcgeometry.h"
#include "common/gcodelines.h"
#include "common/log.h"
#include "common/units.h"
#include "link/boardcodes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace gcode;

namespace {

// Largest angle (radians) between the points sampled along the plan view of a
// helix turning in the XZ or YZ plane.
constexpr double helixStep = units::pi / 18;

constexpr char context[] = "ToolpathReader";

// The refusals with a note of their own; the others are named by the board's
// explanation of their error.
const char *arcNote(Refusal refusal)
{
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

ToolpathBuilder::ToolpathBuilder(QList<PosItem> &records, QStringList *notesOut)
    : items(records)
    , notes(notesOut)
{
    items.clear();
}

double ToolpathBuilder::stored(double mm) const
{
    return storedMM ? mm : mm / units::mmPerInch;
}

void ToolpathBuilder::addRecord(PosItem record)
{
    if (!unitFixed) {
        // The drawing starts at the origin, in the unit of its first move.
        unitFixed = true;
        PosItem origin;
        origin.isMM = storedMM;
        items.append(origin);
    }
    record.isMM = storedMM;
    items.append(record);
}

void ToolpathBuilder::addLine(double x, double y, int lineNumber)
{
    PosItem record;
    record.x = stored(x);
    record.y = stored(y);
    record.lineNum = lineNumber;
    addRecord(record);
}

void ToolpathBuilder::note(const QString &text, const char *logText)
{
    logWarn("%s", logText);
    if (!notes)
        return;
    if (notes->size() < keptNotes)
        *notes << text;
    else
        ++unkeptNotes;
}

void ToolpathBuilder::take(int lineNumber, const LineOutcome &line, const State &after)
{
    if (line.kind == LineKind::OverLong) {
        const QString source = QString::fromLatin1(overLongNote)
                                   .arg(lineNumber)
                                   .arg(qsizetype(GCodeLines::maxLineBytes));
        note(QCoreApplication::translate(context, overLongNote)
                 .arg(lineNumber)
                 .arg(qsizetype(GCodeLines::maxLineBytes)),
             qPrintable(source));
        return;
    }
    if (line.refused()) {
        const int code = boardErrorCode(line.refusal);
        if (const char *text = arcNote(line.refusal)) {
            note(QCoreApplication::translate(context, text).arg(lineNumber),
                 qPrintable(QString::fromLatin1(text).arg(lineNumber)));
        } else {
            note(QCoreApplication::translate(context, refusedNote)
                     .arg(lineNumber)
                     .arg(boardcodes::errorExplanation(code)),
                 qPrintable(QString::fromLatin1(refusedNote)
                                .arg(lineNumber)
                                .arg(QStringLiteral("error:%1").arg(code))));
        }
        return;
    }
    if (!unitFixed)
        storedMM = !after.modes.inches;
    for (int k = 0; k < line.moveCount; ++k)
        addMove(line.moves[k], lineNumber);
}

void ToolpathBuilder::finish(int)
{
    if (notes && unkeptNotes > 0)
        *notes << QCoreApplication::translate(context, moreNotes).arg(unkeptNotes);
}

void ToolpathBuilder::addMove(const Move &m, int lineNumber)
{
    if (m.kind == MoveKind::Arc && m.plane != Plane::XY) {
        addPlanOfArc(m, lineNumber);
        return;
    }
    if (m.kind == MoveKind::Arc) {
        PosItem record;
        record.x = stored(m.to[AxisX]);
        record.y = stored(m.to[AxisY]);
        record.i = stored(m.arc.centreU - m.from[AxisX]);
        record.j = stored(m.arc.centreV - m.from[AxisY]);
        record.arc = true;
        record.cw = m.clockwise;
        record.lineNum = lineNumber;
        addRecord(record);
        return;
    }
    const bool named = m.named & (axisBit(AxisX) | axisBit(AxisY));
    const bool moved = m.to[AxisX] != m.from[AxisX] || m.to[AxisY] != m.from[AxisY];
    if (named || moved)
        addLine(m.to[AxisX], m.to[AxisY], lineNumber);
}

void ToolpathBuilder::addPlanOfArc(const Move &m, int lineNumber)
{
    // Seen from above, an arc in XZ swings along X and one in YZ along Y, while
    // the other plan axis moves evenly from start to end (not at all unless it
    // is a helix). The plan path turns back at the arc's extremes along the
    // swinging axis; a helix is followed through points in between as well.
    const ArcGeometry &geometry = m.arc;
    const bool swingsX = m.plane == Plane::ZX;
    const int along = axesOf(m.plane).across;
    const unsigned extremes = swingsX ? 0b1010u : 0b0101u;
    int quadrants[4];
    double fractions[4];
    const int turns = quadrantPasses(geometry, extremes, quadrants, fractions);
    const double alongStart = m.from[std::size_t(along)];
    const double alongEnd = m.to[std::size_t(along)];
    auto swingAt = [&](double fraction) {
        const double angle = geometry.startAngle + fraction * geometry.sweep;
        return swingsX ? geometry.vAt(angle) : geometry.uAt(angle);
    };
    auto addPlan = [&](double swing, double fraction) {
        const double other = alongStart + fraction * (alongEnd - alongStart);
        if (swingsX)
            addLine(swing, other, lineNumber);
        else
            addLine(other, swing, lineNumber);
    };

    const int steps = alongEnd == alongStart
                          ? 1
                          : std::max(1, int(std::ceil(std::fabs(geometry.sweep) / helixStep)));
    int nextTurn = 0;
    for (int k = 1; k <= steps; ++k) {
        const double fraction = double(k) / steps;
        for (; nextTurn < turns && fractions[nextTurn] < fraction; ++nextTurn) {
            const int q = quadrants[nextTurn];
            addPlan(swingsX ? quadrantV(geometry, q) : quadrantU(geometry, q), fractions[nextTurn]);
        }
        // A sample that falls on a turning point would only repeat it.
        const bool onTurn = (nextTurn > 0 && fraction - fractions[nextTurn - 1] < 1e-9) ||
                            (nextTurn < turns && fractions[nextTurn] - fraction < 1e-9);
        if (k < steps && !onTurn)
            addPlan(swingAt(fraction), fraction);
    }
    addPlan(swingsX ? m.to[AxisX] : m.to[AxisY], 1);
}

bool readToolpath(const QString &fileName, QList<PosItem> &items, QStringList *notes)
{
    GCodeLines lines;
    if (!lines.open(fileName)) {
        std::fputs("Can't open file\n", stdout);
        std::fflush(stdout);
        return false;
    }
    ToolpathBuilder builder(items, notes);
    Interpreter interpreter;
    readLines(lines, interpreter, {&builder});
    return true;
}
