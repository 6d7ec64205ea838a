#include "link/restartplan.h"

#include "common/arcgeometry.h"
#include "common/gcodelines.h"
#include "common/units.h"
#include "link/linepreparation.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace gcode;

namespace {

// Decimals of a position the preamble writes: a tenth of a micron, far below a
// step, so the start is where the file's own numbers put it.
constexpr int positionDecimals = 4;
// The file's lines from the start on that a plan shows.
constexpr qsizetype previewLines = 10;
// A tool this much above the safe height is above it.
constexpr double heightTolerance = 1e-4;

// Line numbers as the messages write them: "20,000".
QString grouped(int n)
{
    return QLocale(QLocale::English).toString(n);
}

// A number with at most the given decimals, trailing zeros left out.
QString fixed(double value, int decimals = positionDecimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString word(char letter, double value, int decimals = positionDecimals)
{
    return QLatin1Char(letter) + fixed(value, decimals);
}

bool hasAxes(AxisMask known, AxisMask wanted)
{
    return (known & wanted) == wanted;
}

// The highest Z a move reaches: its ends, and the top of an arc turning in a
// plane with Z in it.
double moveTop(const Move &m)
{
    double top = std::max(m.from[AxisZ], m.to[AxisZ]);
    if (m.kind == MoveKind::Arc && m.plane != Plane::XY) {
        const PlaneAxes axes = axesOf(m.plane);
        const PlaneBox box = arcBox(m.arc, m.from[std::size_t(axes.u)], m.from[std::size_t(axes.v)],
                                    m.to[std::size_t(axes.u)], m.to[std::size_t(axes.v)]);
        top = std::max(top, axes.u == AxisZ ? box.maxU : box.maxV);
    }
    return top;
}

} // namespace

gcode::Setup RestartPlan::startSetup() const
{
    Setup s;
    s.modes = state.modes;
    s.feed = state.feed;
    s.feedKnown = state.feedKnown;
    s.spindleSpeed = state.spindleSpeed;
    s.tool = state.tool;
    s.workPosition = state.work();
    s.workPositionKnown = state.workKnown;
    return s;
}

RestartPlanner::RestartPlanner(const RestartRequest &request, const RestartBoard &board)
    : request_(request)
    , board_(board)
    , interpreter_(board.setup)
{
    plan_.startLine = request.startLine;
}

RestartPlan RestartPlanner::plan(GCodeLines &lines)
{
    plan_.fileLines = std::max(0, lines.countLines());
    std::string_view text;
    while (lines.lineNumber() + 1 < request_.startLine && lines.next(text))
        follow(lines.lineNumber(), lines.overLong() ? std::string_view() : text);
    plan_.state = interpreter_.state();
    readAhead(lines);
    plan_.refusal = refusal();
    if (plan_.ok())
        writePreamble();
    return plan_;
}

void RestartPlanner::follow(int lineNumber, std::string_view text)
{
    lex(text, lexed_);
    // No board runs a tool change: the job pauses for it instead. Its T word counts.
    bool toolChange = false;
    if (lexed_.kind == LineKind::Block) {
        int kept = 0;
        for (int w = 0; w < lexed_.wordCount; ++w) {
            const Word &wd = lexed_.words[w];
            if (wd.letter == 'M' && wd.value == 6) {
                toolChange = true;
                continue;
            }
            lexed_.words[kept++] = wd;
        }
        lexed_.wordCount = kept;
    }
    const State before = interpreter_.state();
    const LineOutcome &line = interpreter_.take(lexed_);
    const State &after = interpreter_.state();
    if (toolChange && !line.refused()) {
        plan_.toolChangeLine = lineNumber;
        plan_.tool = after.tool;
    }

    for (int k = 0; k < line.moveCount; ++k) {
        const Move &m = line.moves[k];
        if (m.fromKnown & m.toKnown & axisBit(AxisZ))
            highestZ_ = std::max(highestZ_.value_or(-HUGE_VAL), moveTop(m));
        else if (m.toKnown & axisBit(AxisZ))
            highestZ_ = std::max(highestZ_.value_or(-HUGE_VAL), m.to[AxisZ]);
    }
    if (!hasAxes(after.workKnown, xyzAxes) && hasAxes(before.workKnown, xyzAxes))
        positionLostLine_ = lineNumber;
    bool offsetsLost = hasAxes(before.g92Known, xyzAxes) && !hasAxes(after.g92Known, xyzAxes);
    for (int k = 0; k < workSystems; ++k)
        offsetsLost = offsetsLost || (hasAxes(before.workOffsetsKnown[std::size_t(k)], xyzAxes) &&
                                      !hasAxes(after.workOffsetsKnown[std::size_t(k)], xyzAxes));
    if (offsetsLost)
        offsetsLostLine_ = lineNumber;
    const Motion motion = after.modes.motion;
    const bool probing = motion == Motion::ProbeToward || motion == Motion::ProbeTowardNoError ||
                         motion == Motion::ProbeAway || motion == Motion::ProbeAwayNoError;
    if (!probing)
        probeLine_ = 0;
    else if (before.modes.motion != motion)
        probeLine_ = lineNumber;
}

void RestartPlanner::readAhead(GCodeLines &lines)
{
    std::string_view text;
    bool decided = false;
    while ((!decided || plan_.firstLines.size() < previewLines) && lines.next(text)) {
        if (plan_.firstLines.size() < previewLines)
            plan_.firstLines << QString::fromUtf8(text.data(), qsizetype(text.size()));
        if (decided || lines.overLong())
            continue;
        const MotionUse use = motionUse(text);
        decided = use != MotionUse::None;
        if (use == MotionUse::Modal)
            readsModalMotion_ = lines.lineNumber();
    }
}

RestartPlanner::MotionUse RestartPlanner::motionUse(std::string_view text)
{
    lex(text, lexed_);
    if (lexed_.kind != LineKind::Block || !lexed_.readable())
        return MotionUse::None;
    bool axes = false;
    for (int w = 0; w < lexed_.wordCount; ++w) {
        const Word &wd = lexed_.words[w];
        const double g = wd.value;
        // A motion of its own (G0 to G3, G38.x, G80), or a command that takes the
        // axis words for itself (G10, G28, G30, G43.1, G53, G92).
        if (wd.letter == 'G' &&
            (g < 4 || (g >= 38 && g < 39) || g == 80 || g == 10 || (g >= 28 && g < 29) ||
             (g >= 30 && g < 31) || g == 53 || (g >= 92 && g < 93) || (g > 43 && g < 44)))
            return MotionUse::Named;
        axes = axes || wd.letter == 'X' || wd.letter == 'Y' || wd.letter == 'Z' ||
               wd.letter == 'A' || wd.letter == 'B' || wd.letter == 'C';
    }
    return axes ? MotionUse::Modal : MotionUse::None;
}

bool RestartPlanner::zKnown() const
{
    return highestZ_ || (plan_.state.workKnown & axisBit(AxisZ));
}

QString RestartPlanner::refusal() const
{
    const int n = request_.startLine;
    const State &s = plan_.state;
    const QString line = grouped(n);
    if (n < 1)
        return tr("There is no line %1: lines count from 1.").arg(n);
    if (n > plan_.fileLines)
        return tr("The file ends at line %1: there is no line %2.")
            .arg(grouped(plan_.fileLines), line);
    if (n == 1)
        return QString();
    if (offsetsLostLine_ > 0 && !hasAxes(s.g92Known, xyzAxes))
        return tr("Line %1 sets G92 offsets where the file does not say where the machine is "
                  "(after homing, a probe or a move to a stored position), so the offsets in "
                  "force at line %2 cannot be known.")
            .arg(grouped(offsetsLostLine_), line);
    const AxisMask needed = zKnown() ? xyzAxes : AxisMask(axisBit(AxisX) | axisBit(AxisY));
    if (!hasAxes(s.workKnown, needed)) {
        if (s.modes.incremental)
            return tr("Line %1 is in an incremental (G91) block that starts from a position the "
                      "file does not give, so where line %1 starts cannot be known.")
                .arg(line);
        if (positionLostLine_ > 0)
            return tr("After line %1 the machine's position is the board's to know (homing, a "
                      "probe or a move to a stored position), so where line %2 starts cannot be "
                      "known. Start from a line after the file's next move to X, Y and Z.")
                .arg(grouped(positionLostLine_), line);
        return tr("The file gives no position on X and Y before line %1, so where it starts "
                  "cannot be known.")
            .arg(line);
    }
    for (int k = 0; k < workSystems; ++k)
        if (offsetsLostLine_ > 0 && !hasAxes(s.workOffsetsKnown[std::size_t(k)], xyzAxes) &&
            hasAxes(board_.setup.workOffsetsKnown[std::size_t(k)], xyzAxes))
            return tr("Line %1 sets the offsets of G%2 where the file does not say where the "
                      "machine is, so they cannot be set again for line %3.")
                .arg(grouped(offsetsLostLine_))
                .arg(54 + k)
                .arg(line);
    if (plan_.toolChangeLine > 0 && !request_.resume && request_.toolInSpindle != plan_.tool)
        return tr("Line %1 comes after the tool change to T%2 on line %3: load tool T%2, then "
                  "say that it is in the spindle.")
            .arg(line)
            .arg(plan_.tool)
            .arg(grouped(plan_.toolChangeLine));
    if (probeLine_ > 0 && readsModalMotion_)
        return tr("Line %1 follows the probing move of line %2 in its mode: start from a line "
                  "that names its own motion.")
            .arg(line, grouped(probeLine_));
    const bool arcMode =
        s.modes.motion == Motion::Clockwise || s.modes.motion == Motion::CounterClockwise;
    if (arcMode && readsModalMotion_)
        return tr("Line %1 moves in the arc mode (G2 or G3) an earlier line set, which no board "
                  "takes without an arc: start from the line that names it.")
            .arg(grouped(readsModalMotion_));
    if (zKnown() && !request_.safeZ && (!highestZ_ || !(s.workOffsetKnown() & axisBit(AxisZ))))
        return tr("The file's highest Z before line %1 cannot be known in the work system it "
                  "runs in: give a safe height.")
            .arg(line);
    return QString();
}

void RestartPlanner::writePreamble()
{
    if (request_.startLine == 1)
        return;
    RestartPlan &p = plan_;
    const State &s = p.state;
    QStringList &out = p.preamble;
    const grbl::Generation generation = board_.generation;
    const Point offset = s.workOffset(); // work coordinates plus this: the job's frame
    const Point start = s.work();        // the start in work coordinates
    // A file that never gives Z (a laser's) leaves the tool at the height it has.
    const bool heights = zKnown();
    const auto frameZ = [&](double workZ) {
        return workZ + offset[AxisZ];
    };
    // Where the tool goes before G92 is set again: the work coordinates without it.
    const auto bare = [&](int axis, double work) {
        return work + s.g92[std::size_t(axis)];
    };

    if (heights) {
        const double highest = request_.safeZ ? *request_.safeZ : *highestZ_ - offset[AxisZ];
        p.safeZ = std::max(highest, start[AxisZ]);
    }
    p.machineRetract =
        heights && hasAxes(s.originKnown, axisBit(AxisZ)) && lineprep::executesG(generation, 53);
    const double safeMachineZ = frameZ(p.safeZ) + s.origin[AxisZ];
    // A tool already above the safe height crosses there and goes down over the start.
    const bool staysHigher = p.machineRetract && board_.machine &&
                             (*board_.machine)[AxisZ] > safeMachineZ + heightTolerance;

    out << QStringLiteral("G21 G90 G94 G17 G%1").arg(54 + s.modes.workSystem);
    if (p.machineRetract && !staysHigher)
        out << QStringLiteral("G53 G0 ") + word('Z', safeMachineZ);
    // Work systems the file set before the start line, as it left them.
    for (std::size_t k = 0; k < std::size_t(workSystems); ++k) {
        if (!hasAxes(s.workOffsetsKnown[k] & s.originKnown, xyzAxes) ||
            !hasAxes(board_.setup.workOffsetsKnown[k], xyzAxes))
            continue;
        Point machine{};
        bool changed = false;
        for (std::size_t a = 0; a < 3; ++a) {
            machine[a] = s.workOffsets[k][a] + s.origin[a];
            changed = changed || std::abs(machine[a] - board_.setup.workOffsets[k][a]) > 1e-9;
        }
        if (changed)
            out << QStringLiteral("G10 L2 P%1 ").arg(k + 1) + word('X', machine[AxisX]) + u' ' +
                       word('Y', machine[AxisY]) + u' ' + word('Z', machine[AxisZ]);
    }
    out << QStringLiteral("G92.1");
    if (lineprep::executesG(generation, 43.1))
        out << (s.toolLength != 0 ? QStringLiteral("G43.1 ") + word('Z', s.toolLength)
                                  : QStringLiteral("G49"));
    if (heights && !p.machineRetract)
        out << QStringLiteral("G0 ") + word('Z', bare(AxisZ, p.safeZ));
    QString across = QStringLiteral("G0 ") + word('X', bare(AxisX, start[AxisX])) + u' ' +
                     word('Y', bare(AxisY, start[AxisY]));
    if (s.workKnown & axisBit(AxisFourth))
        across += u' ' + word(board_.fourthAxis, bare(AxisFourth, start[AxisFourth]));
    out << across;
    if (staysHigher)
        out << QStringLiteral("G0 ") + word('Z', bare(AxisZ, p.safeZ));

    // The spindle and coolant as the file had them; a laser fires only once the
    // start line moves, so it is switched after the tool is down.
    QStringList accessories;
    const QString speed =
        s.spindleSpeed != 0 ? QStringLiteral(" S") + fixed(s.spindleSpeed, 3) : QString();
    accessories << (s.modes.spindle == Spindle::Clockwise          ? QStringLiteral("M3")
                    : s.modes.spindle == Spindle::CounterClockwise ? QStringLiteral("M4")
                                                                   : QStringLiteral("M5")) +
                       speed;
    if (s.modes.mist && lineprep::executesM(generation, 7))
        accessories << QStringLiteral("M7");
    if (s.modes.flood)
        accessories << QStringLiteral("M8");
    if (!s.modes.mist && !s.modes.flood)
        accessories << QStringLiteral("M9");
    const bool spinning = s.modes.spindle != Spindle::Off && s.spindleSpeed > 0;
    if (!board_.laserMode) {
        out << accessories;
        if (spinning && request_.spinUpSeconds > 0)
            out << QStringLiteral("G4 P") + fixed(request_.spinUpSeconds, 3);
    }
    if (heights)
        out << QStringLiteral("G1 ") + word('Z', bare(AxisZ, start[AxisZ])) + QStringLiteral(" F") +
                   fixed(request_.zRateMmPerMin, 3);
    if (board_.laserMode)
        out << accessories;

    // The feed, the motion mode, G92 and the other modes the start line reads.
    // An arc or probing mode needs no setting: a start line that would move in it
    // is refused.
    if (!s.modes.inverseTime && s.feedKnown && s.feed > 0)
        out << QStringLiteral("F") + fixed(s.feed, 3);
    // Set by a move to where the tool is, which every generation takes; the move
    // down set G1 already.
    const QString stay =
        heights ? word('Z', bare(AxisZ, start[AxisZ])) : word('X', bare(AxisX, start[AxisX]));
    if (s.modes.motion == Motion::Rapid)
        out << QStringLiteral("G0 ") + stay;
    else if (s.modes.motion == Motion::Linear && !heights && s.feedKnown && s.feed > 0)
        out << QStringLiteral("G1 ") + stay;
    else if (s.modes.motion == Motion::Cancelled)
        out << QStringLiteral("G80");
    bool g92 = false;
    for (std::size_t a = 0; a < std::size_t(axisCount); ++a)
        g92 = g92 || s.g92[a] != 0;
    if (g92) {
        QString set =
            QStringLiteral("G92 ") + word('X', start[AxisX]) + u' ' + word('Y', start[AxisY]);
        if (heights)
            set += u' ' + word('Z', start[AxisZ]);
        if (s.workKnown & axisBit(AxisFourth))
            set += u' ' + word(board_.fourthAxis, start[AxisFourth]);
        out << set;
    }
    QStringList modes;
    if (s.modes.plane != Plane::XY)
        modes << (s.modes.plane == Plane::ZX ? QStringLiteral("G18") : QStringLiteral("G19"));
    if (s.modes.inverseTime)
        modes << QStringLiteral("G93");
    if (s.modes.incremental)
        modes << QStringLiteral("G91");
    if (s.modes.inches)
        modes << QStringLiteral("G20");
    if (!modes.isEmpty())
        out << modes.join(u' ');
    if (s.tool != 0)
        out << QStringLiteral("T%1").arg(s.tool);

    // The approach as drawn, in the job's frame: from the tool (where reported),
    // up, across, down.
    Point at = s.position;
    if (board_.machine && hasAxes(s.originKnown, xyzAxes)) {
        for (std::size_t a = 0; a < std::size_t(axisCount); ++a)
            at[a] = (*board_.machine)[a] - s.origin[a];
        p.approach << at;
    }
    if (heights) {
        at[AxisZ] = staysHigher        ? (*board_.machine)[AxisZ] - s.origin[AxisZ]
                    : p.machineRetract ? safeMachineZ - s.origin[AxisZ]
                                       : frameZ(p.safeZ);
        p.approach << at;
    }
    at[AxisX] = s.position[AxisX];
    at[AxisY] = s.position[AxisY];
    p.approach << at;
    if (staysHigher) {
        at[AxisZ] = frameZ(p.safeZ);
        p.approach << at;
    }
    p.approach << s.position;
}
