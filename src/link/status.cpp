#include "common/log.h"
#include "common/platformtime.h"
#include "common/units.h"
#include "link/boardreplies.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"

#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Status requests before the wait for an idle machine gives up.
constexpr int maxIdlePolls = 10000;
// Lines read per timer tick.
constexpr int maxTimerReads = 50;

// The first three or four coordinates of a decoded position; a three-axis report
// leaves the fourth as it was.
void takeCoords(const AxisValues &from, int axes, Coord3D &into)
{
    into.x = static_cast<float>(from.values[0]);
    into.y = static_cast<float>(from.values[1]);
    into.z = static_cast<float>(from.values[2]);
    if (axes == 4)
        into.c = static_cast<float>(from.values[3]);
}

double distance(const Coord3D &a, const Coord3D &b)
{
    return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                     double(a.z - b.z) * (a.z - b.z) + double(a.c - b.c) * (a.c - b.c));
}

// How long a hold from this speed may take at this acceleration, margin included.
std::int64_t holdAllowanceMs(double speedMmPerMin, double accelMmPerSec2)
{
    if (!(accelMmPerSec2 > 0))
        return grbl::holdCapMs;
    const double seconds = speedMmPerMin / 60.0 / accelMmPerSec2;
    return std::int64_t(grbl::holdMargin * seconds * 1000.0) + grbl::holdSlackMs;
}

} // namespace

void GCode::decodeStatusReport(const QString &line)
{
    const StatusReport report = readStatusReport(line, reported.memory);
    if (!report.isReport) {
        reported.state.clear();
        return;
    }
    // The state as the board wrote it, sub-state included ("Hold:1" while a hold
    // still decelerates, "Hold:0" once it has stopped).
    const QString state = report.details.subState < 0
                              ? report.state
                              : report.state + QLatin1Char(grbl::subStateSeparator) +
                                    QString::number(report.details.subState);

    // Both positions, or none: a 1.1 report gives one, and the other only once the
    // board has sent its work offset. Until then the positions stay as they were
    // rather than showing a work position that may be far off.
    const bool positioned = report.machine && report.work;
    if (positioned) {
        const int axes = report.machine->count > 3 ? 4 : 3;
        if (facts.axes > 3 && axes == 3)
            reportFailure(tr("Incorrect - extra axis not present in hardware but options set for "
                             "> 3 axes. Please fix options."),
                          Severity::Warning);
        else if (facts.axes <= 3 && axes == 4)
            reportFailure(tr("Incorrect - extra axis present in hardware but options set for only "
                             "3 axes. Please fix options."),
                          Severity::Warning);
        facts.axes = axes;
        takeCoords(*report.machine, axes, reported.machine);
        takeCoords(*report.work, axes, reported.work);
        // The speed: the feed the board reports, or how far the tool went since the
        // last report where that says more, in millimetres.
        const double mm =
            facts.newerProtocol() && !controlParams.useMMForManualCommands ? units::mmPerInch : 1.0;
        // Reports close together (one asked for, one polled) measure nothing.
        const std::int64_t now = platform::nowMs();
        const std::int64_t since = now - reported.speedFromMs;
        if (reported.speedFromMs < 0 || since >= grbl::statusPollIntervalMs / 2) {
            double speed = report.details.feed.value_or(0) * mm;
            if (reported.speedFromMs >= 0)
                speed = std::max(speed, distance(reported.speedFrom, reported.machine) * mm *
                                            60000.0 / double(since));
            reported.speedMmPerMin = speed;
            reported.speedFrom = reported.machine;
            reported.speedFromMs = now;
        }
    }

    reported.blocksQueued = report.details.usedBlocks.value_or(0) > 0;
    reported.work.stopped = state != QLatin1String(grbl::stateRun);
    reported.work.sliderZCount = reported.sliderZCount;

    const QByteArray stateText = state.toUtf8();
    if (!positioned)
        logDiag("Decoded: State:%s (no position)\n", stateText.constData());
    else if (facts.axes == 4)
        logDiag("Decoded: State:%s MPos: %f,%f,%f,%f WPos: %f,%f,%f,%f\n", stateText.constData(),
                reported.machine.x, reported.machine.y, reported.machine.z, reported.machine.c,
                reported.work.x, reported.work.y, reported.work.z, reported.work.c);
    else
        logDiag("Decoded: State:%s MPos: %f,%f,%f WPos: %f,%f,%f\n", stateText.constData(),
                reported.machine.x, reported.machine.y, reported.machine.z, reported.work.x,
                reported.work.y, reported.work.z);

    if (positioned) {
        if (reported.work.z > workZero.maxZ)
            workZero.maxZ = reported.work.z;
        emit updateCoordinates(reported.machine, reported.work);
        emit setLivePoint(reported.work.x, reported.work.y, !facts.reportsInches);
    }
    emit setLastState(state);
    reported.state = state;
    emit statusDetails(report.details);
}

void GCode::takeStatusReport(const QString &line)
{
    const Coord3D before = reported.machine;
    decodeStatusReport(line);
    reported.moved = reported.machine != before;
    if (machineAtWork())
        noteLife();
    if (job.running()) {
        followTool();
        const bool held = facts.newerProtocol() && stateIsOneOf(reported.state, grbl::statesHeld);
        if (job.holdChanged(held))
            emit pauseTimer(held);
    }
}

void GCode::followTool()
{
    const std::optional<int> done = job.toolAt(reported.work, reported.machine, !machineAtWork());
    if (!done)
        return;
    emit setDoneLine(*done);
    // A hundred only once the job has ended well.
    const JobResult &r = job.result();
    const int before = r.firstLine - 1;
    emit setProgress(
        std::min(99, int(100.0 * (*done - before) / std::max(1, r.fileLines - before))));
    recorder.lineFinished(*done);
}

bool GCode::machineAtWork() const
{
    // Older boards report no state: the machine works while its position changes.
    if (!facts.newerProtocol())
        return reported.moved;
    return stateIsOneOf(reported.state, grbl::statesAtWork);
}

GCode::Rest GCode::waitForRest(bool stoppable)
{
    // Older boards report no state: the machine is at rest once two reports in a
    // row, a recheck apart, find it in the same place, the first compared with
    // nothing. A job's waits (stoppable) take the same proof on every board, with
    // nothing in its planner as far as the report tells: a board may report Idle
    // for a block it has planned but not yet started (0.9 starts its cycle once the
    // bytes arriving are taken in), and a job that ended then would leave its last
    // moves to a board about to be reset.
    Coord3D prevMachine;
    Coord3D prevWork;
    prevMachine.x = std::numeric_limits<float>::quiet_NaN();
    const auto stopAsked = [&] {
        return (stoppable && abortFlag.isSet()) || haltPending();
    };
    for (int pass = 0; pass < maxIdlePolls; ++pass) {
        if (!sendStatusRequest())
            return stopAsked() ? Rest::Stopped : Rest::Failed;
        const bool confirmed =
            prevMachine == reported.machine && prevWork == reported.work && !reported.blocksQueued;
        if (!machineAtWork() && (confirmed || (facts.newerProtocol() && !stoppable)))
            break;
        prevMachine = reported.machine;
        prevWork = reported.work;
        if (shutdownFlag.isSet() || resetFlag.isSet())
            return Rest::Failed;
        if (stopAsked())
            return Rest::Stopped;
        // A machine finishing its last blocks is seen at rest at once, one still
        // moving is polled at the interval.
        pauseReading(pass == 0 ? grbl::restRecheckMs : grbl::statusPollIntervalMs);
    }
    motionAsked = false;
    return Rest::AtRest;
}

void GCode::pollUntilIdle(bool checkUnits)
{
    if (waitForRest(false) == Rest::Failed)
        return;
    if (checkUnits) {
        // The automatic check after connecting and after each job is the program's
        // own business: the log has it, the traffic list does not.
        if (facts.newerProtocol())
            checkAndFixUnits();
        else
            sendUnitsModal();
        // The units check has just read the parser state.
        refreshWorkOffsets(false);
    }
}

void GCode::pauseReading(int ms)
{
    const std::int64_t until = platform::nowMs() + ms;
    for (;;) {
        const std::int64_t left = until - platform::nowMs();
        if (left <= 0 || shutdownFlag.isSet() || resetFlag.isSet() || haltPending())
            return;
        QString line;
        const PortRead got = nextLine(line, int(left), false);
        if (got == PortRead::Lost)
            return;
        if (got == PortRead::Received)
            takeStrayLine(line);
    }
}

int GCode::raiseSoftReset()
{
    softResetFlag.set(1);
    requestRealtime(grbl::resetByte);
    return raiseHalt();
}

void GCode::endHalt(int raised)
{
    haltIfAsked();
    if (haltFlag.clearIf(raised))
        halted = false;
}

bool GCode::haltIfAsked()
{
    if (!haltFlag.isSet())
        return false;
    // A machine at rest with nothing sent to it is left alone: a close of an idle
    // board resets nothing. The operator's reset has gone out in any case.
    if (!halted && (motionAsked || machineAtWork() || softResetFlag.isSet())) {
        halted = true;
        const QString text = haltText(haltMachine());
        // What the board says after its banner (an unlock hint) comes first.
        if (link == LinkState::Recognised)
            pollUntilIdle(false);
        logInfo("%s", qPrintable(text));
        emit trafficLine(text);
        // What the reset cleared (G92, the tool length offset), as the board lists it now.
        if (link == LinkState::Recognised)
            refreshWorkOffsets();
    }
    return true;
}

JobResult::Halt GCode::haltMachine()
{
    using Halt = JobResult::Halt;
    flushWrites();
    if (!port.isOpen() || link == LinkState::Lost)
        return Halt::NothingSent;
    flushRealtime();

    Halt halt = Halt::AtRest;
    if (softResetFlag.set(0) != 0) {
        // The operator's reset went out as it was asked for; only its banner is
        // due. The work zero's memory starts again with it.
        halt = Halt::OperatorReset;
        workZero.maxZ = 0;
        workZero.sentSince = false;
    } else {
        // A hold does not stop homing: the reset does, and the board wants homing again.
        HoldEnd held = HoldEnd::Homing;
        if (!reported.state.startsWith(QLatin1String(grbl::stateHome))) {
            const char hold = grbl::feedHold;
            if (!port.write(&hold, 1)) {
                noticeLostPort();
                return Halt::NothingSent;
            }
            logDiag("SENDING: ! (feed hold before the reset)\n");
            emit trafficSent(realtimeEcho(grbl::feedHold));
            held = awaitHoldRest(platform::nowMs());
            if (link == LinkState::Lost)
                return Halt::NothingSent;
        }
        if (held != HoldEnd::AtRest)
            halt = held == HoldEnd::Homing ? Halt::WhileHoming : Halt::WhileMoving;
        const char reset = grbl::resetByte;
        job.boardResetting();
        if (!port.write(&reset, 1)) {
            noticeLostPort();
            return Halt::NothingSent;
        }
        bannerDue = true;
        logDiag("SENDING: 0x%02X (CTRL-X) to halt the machine\n", grbl::resetByte);
        emit trafficSent(realtimeEcho(grbl::resetByte));
    }

    // The reset answers the line it aborted with "ok": the wait is for the banner,
    // or a status report of a board whose banner was lost in the reboot.
    bool alarm = false;
    takeResetRequest(); // a reset asked for meanwhile is the one just made
    if (bannerDue) {
        QString banner;
        QString report;
        if (!awaitBanner(banner, 2, false, &report, &alarm)) {
            if (report.isEmpty())
                return link == LinkState::Lost ? Halt::NothingSent : Halt::NoAnswer;
            takeStatusReport(report);
        }
    }
    // An alarm before the banner: the board itself says the position was lost.
    if (alarm && (halt == Halt::AtRest || halt == Halt::OperatorReset))
        halt = Halt::WhileMoving;
    return halt;
}

GCode::HoldEnd GCode::awaitHoldRest(std::int64_t heldAtMs)
{
    const int axes = std::clamp(facts.axes, 3, 4);
    const double *accel = facts.motion.accelMmPerSec2;
    const double slowest = *std::min_element(accel, accel + axes);
    const std::int64_t cap = heldAtMs + grbl::holdCapMs;
    std::int64_t deadline = heldAtMs + holdAllowanceMs(reported.speedMmPerMin, slowest);
    double lastSpeed = reported.speedMmPerMin;
    // Older boards: a position reported again a poll's time later. Two reports close
    // together (one asked for before the hold) prove nothing.
    Coord3D still;
    still.x = std::numeric_limits<float>::quiet_NaN();
    std::int64_t stillSinceMs = 0;
    pollClock = Stopwatch(); // the first status request at once
    for (;;) {
        const std::int64_t left = std::min(deadline, cap) - platform::nowMs();
        if (left <= 0 || shutdownFlag.isSet())
            return HoldEnd::Moving;
        // The reset comes anyway; a request for one must not end each read at once.
        takeResetRequest();
        QString line;
        const PortRead got = nextLine(line, int(left));
        if (got == PortRead::Lost)
            return HoldEnd::Moving;
        if (got != PortRead::Received)
            continue;
        // Answers that still come belong to queued lines.
        if (!takeLineBesideQueue(line))
            continue;
        const QString word = reported.state.section(QLatin1Char(grbl::subStateSeparator), 0, 0);
        if (word == QLatin1String(grbl::stateHome))
            return HoldEnd::Homing;
        if (facts.generation == grbl::Generation::V11) {
            if (stateIsOneOf(reported.state, grbl::statesHeldAtRest11) || !machineAtWork())
                return HoldEnd::AtRest;
        } else if (reported.machine != still) {
            still = reported.machine;
            stillSinceMs = platform::nowMs();
        } else if (platform::nowMs() - stillSinceMs >= grbl::statusPollIntervalMs / 2 &&
                   word != QLatin1String(grbl::stateRun) && word != QLatin1String(grbl::stateJog)) {
            // 0.9 says "Hold" while it slows and after, 0.8c "Queue" once it is still,
            // and the earliest boards no state at all: the position tells.
            return HoldEnd::AtRest;
        }
        // Slowing down still: the wait follows the deceleration while it goes on.
        const bool slowing = reported.state.startsWith(QLatin1String(grbl::stateHoldStopping)) ||
                             (reported.moved && reported.speedMmPerMin < lastSpeed);
        if (slowing)
            deadline = std::max(deadline, platform::nowMs() +
                                              holdAllowanceMs(reported.speedMmPerMin, slowest));
        lastSpeed = reported.speedMmPerMin;
    }
}

QString GCode::haltText(JobResult::Halt halt)
{
    using Halt = JobResult::Halt;
    switch (halt) {
    case Halt::None:
        break;
    case Halt::AtRest:
        return tr("The board was halted: the feed was held until the machine came to rest, then "
                  "the board was reset. The lines still in it were dropped; the machine position "
                  "is kept.");
    case Halt::WhileMoving:
        return tr("The board was halted, but the machine still moved when it was reset: its "
                  "position may be lost. Home the machine (or set the work zero again) before "
                  "going on.");
    case Halt::WhileHoming:
        return tr("Homing was ended by a reset (a feed hold does not stop it): home the machine "
                  "again before going on.");
    case Halt::OperatorReset:
        return tr("The board was reset at your request; the lines still in it were dropped.");
    case Halt::NoAnswer:
        return tr("A feed hold and a reset were sent, but the board did not answer afterwards: "
                  "make sure the machine has stopped.");
    case Halt::NothingSent:
        return tr("Nothing could be sent to the board to stop the machine: it may still run what "
                  "the board holds. Stop it at the machine.");
    }
    return QString();
}

void GCode::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event);
    if (!port.isOpen()) {
        noticeLostPort();
        return;
    }
    if (shutdownFlag.isSet())
        return;

    sendDueRequests(true);
    for (int n = 0; n < maxTimerReads && !shutdownFlag.isSet() && !resetFlag.isSet(); ++n) {
        QString line;
        if (readFromPort(line) != PortRead::Received)
            break;
        takeStrayLine(line);
    }
    // A read of a vanished device returns nothing: find out why, so that an
    // unplugged board is noticed while the worker is idle.
    noticeLostPort();
}
