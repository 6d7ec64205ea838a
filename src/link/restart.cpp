#include "link/gcode.h"

#include "common/gcodelines.h"
#include "common/log.h"
#include "common/units.h"
#include "link/boardreplies.h"
#include "link/grblprotocol.h"
#include "link/settingslisting.h"

#include <QLocale>

namespace {

// Status polls a resume waits at most for a 1.1 board's work offset (it comes
// every 10 to 30 reports).
constexpr int workOffsetPolls = 40;

// Line numbers as the messages write them: "20,000".
QString grouped(int n)
{
    return QLocale(QLocale::English).toString(n);
}

bool anyOf(const gcode::Point &p)
{
    for (const double v : p)
        if (v != 0)
            return true;
    return false;
}

} // namespace

void GCode::planStart(QString path, RestartRequest request)
{
    gcode::Setup used;
    emit startPlanned(planRestart(path, request, used));
}

void GCode::sendFileFrom(QString path, RestartRequest request, QStringList shownPreamble)
{
    if (request.startLine <= 1) {
        runJob(path, false);
        return;
    }
    runJob(path, false, &request, &shownPreamble);
}

void GCode::keepJobRecord(QString path)
{
    recorder.setPath(path);
}

gcode::Setup GCode::readBoardSetup()
{
    if (!facts.newerProtocol())
        return jobStart();
    // The parser's modes, feed, speed and tool, read as a line of G-code: its
    // program flow word (0.9 lists "M0") and a probing mode, which would need a
    // move of its own, left out. The parser state's scan names the active system.
    std::optional<gcode::State> parsed;
    QString reply;
    if (query(QLatin1String(grbl::parserStateQuery), reply, -1, true)) {
        for (const QString &line : splitReceived(reply)) {
            const std::optional<QStringList> words = readParserState(withoutLineEnd(line));
            if (!words)
                continue;
            QStringList kept;
            for (const QString &w : *words)
                if (!w.startsWith(QLatin1String("G38")) &&
                    !QStringList{"M0", "M1", "M2", "M30"}.contains(w))
                    kept << w;
            gcode::Interpreter parser;
            if (!parser.take(kept.join(u' ').toStdString()).refused())
                parsed = parser.state();
        }
    }
    // The offsets read afresh: those the board does not list now are not known.
    const std::optional<WorkOffsets> before = workSystems.offsets;
    workSystems.offsets.reset();
    refreshWorkOffsets(false);
    const bool listed = workSystems.offsets.has_value();
    gcode::Setup s = jobStart();
    if (!listed) {
        workSystems.offsets = before;
        s.workOffsetsKnown.fill(gcode::noAxes);
        s.storedKnown.fill(gcode::noAxes);
    }
    if (parsed) {
        s.modes = parsed->modes;
        s.feed = parsed->feed;
        s.spindleSpeed = parsed->spindleSpeed;
        s.tool = parsed->tool;
    }
    if (link != LinkState::Recognised)
        s.workPositionKnown = gcode::noAxes;
    return s;
}

RestartPlan GCode::planRestart(const QString &path, const RestartRequest &request,
                               gcode::Setup &used)
{
    RestartRequest r = request;
    // A board whose link was lost under the job ran on with the lines it held:
    // where it has come to rest since tells how far it got, unless it restarted
    // when its port opened again, which took its position with it.
    if (request.resume && request.startLine == job.result().resumeLine() &&
        job.result().outcome == JobResult::Outcome::Lost && !job.running() &&
        link == LinkState::Recognised && !facts.restartedOnOpen) {
        pollUntilIdle(false);
        // A 1.1 board sends its work offset only every few reports: until one has
        // come on this connection, the positions are those of the last one.
        for (int n = 0; n < workOffsetPolls && facts.generation == grbl::Generation::V11 &&
                        !reported.memory.workOffset;
             ++n)
            sendStatusRequest();
        job.stoppedAt(reported.machine);
        r.startLine = job.result().resumeLine();
    }
    // The options' rates are in the units of manual commands.
    const double unit = controlParams.useMMForManualCommands ? 1 : units::mmPerInch;
    r.zRateMmPerMin = controlParams.zRateLimitAmount * unit;
    r.spinUpSeconds = controlParams.spinUpSeconds;
    if (controlParams.ownSafeHeight)
        r.safeZ = controlParams.safeHeight;

    RestartPlan plan;
    plan.startLine = request.startLine;
    GCodeLines in;
    if (!in.open(path)) {
        plan.refusal = tr("Can't open file '%1'").arg(path);
        return plan;
    }

    RestartBoard board;
    board.generation = facts.generation;
    board.laserMode = facts.laserMode;
    gcode::Setup now = readBoardSetup();
    if (now.workPositionKnown != gcode::noAxes) {
        board.machine = gcode::Point{};
        const double scale = facts.reportsInches ? units::mmPerInch : 1;
        (*board.machine)[gcode::AxisX] = reported.machine.x * scale;
        (*board.machine)[gcode::AxisY] = reported.machine.y * scale;
        (*board.machine)[gcode::AxisZ] = reported.machine.z * scale;
        (*board.machine)[gcode::AxisFourth] = reported.machine.c * scale;
    }
    // The lines before the start are read from where the file began: unknown for
    // a start from a line, the start the record kept for a resume. The board's
    // work systems are as it holds them now (they outlast resets and power cuts,
    // and may have been set again after homing); G92 and the tool length, which a
    // reset clears, as the job had them unless they were set again since.
    used = now;
    used.workPosition = {};
    used.workPositionKnown = gcode::noAxes;
    if (const std::optional<JobRecord> record = recorder.lastFor(path); request.resume && record) {
        used = record->start;
        for (std::size_t k = 0; k < now.workOffsets.size(); ++k)
            if (now.workOffsetsKnown[k] != gcode::noAxes) {
                used.workOffsets[k] = now.workOffsets[k];
                used.workOffsetsKnown[k] = now.workOffsetsKnown[k];
            }
        if (anyOf(now.g92) || now.g92Known == gcode::noAxes) {
            used.g92 = now.g92;
            used.g92Known = now.g92Known;
        }
        if (now.toolLength != 0)
            used.toolLength = now.toolLength;
    }
    board.setup = used;
    board.fourthAxis = 'C';
    return RestartPlanner(r, board).plan(in);
}

bool GCode::sendPreamble(const RestartPlan &plan)
{
    emit trafficLine(tr("Starting at line %1: the lines before it are read, not sent; the "
                        "machine is brought to where line %1 starts.")
                         .arg(grouped(plan.startLine)));
    for (const QString &line : plan.preamble) {
        if (jobEnding() || resetFlag.isSet() || shutdownFlag.isSet())
            return false;
        Exchange how;
        how.stoppable = true;
        QString reply;
        const bool answered = exchange(line, reply, how);
        for (const QString &r : splitReceived(reply)) {
            const ReplyKind kind = classifyReply(withoutLineEnd(r)).kind;
            if (kind == ReplyKind::Error || kind == ReplyKind::Alarm) {
                job.stopBefore(plan.startLine,
                               tr("the board refused '%1' of the start's preamble: %2")
                                   .arg(line, shownReply(withoutLineEnd(r))));
                return false;
            }
        }
        if (!answered)
            return false;
    }
    return true;
}
