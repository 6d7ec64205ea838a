#include "common/log.h"
#include "common/platformtime.h"
#include "link/boardreplies.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"

#include <QTimerEvent>

#include <algorithm>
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
    }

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
        emit setLivePoint(reported.work.x, reported.work.y, controlParams.useMMForManualCommands);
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
    const std::optional<int> done =
        job.toolAt(reported.work.x, reported.work.y, reported.work.z, !machineAtWork());
    if (!done)
        return;
    emit setDoneLine(*done);
    // A hundred only once the job has ended well.
    emit setProgress(std::min(99, int(100.0 * *done / std::max(1, job.result().fileLines))));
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
    // Older boards: the first report is compared with nothing, so a move that has
    // only just begun is not taken for a machine at rest.
    Coord3D prevMachine;
    Coord3D prevWork;
    prevMachine.x = std::numeric_limits<float>::quiet_NaN();
    for (int pass = 0; pass < maxIdlePolls; ++pass) {
        if (!sendStatusRequest())
            return Rest::Failed;
        if (facts.newerProtocol()) {
            if (!machineAtWork())
                break;
        } else {
            // Older boards report no state: the machine is idle once it stops moving.
            if (prevMachine == reported.machine && prevWork == reported.work)
                break;
            prevMachine = reported.machine;
            prevWork = reported.work;
        }
        if (shutdownFlag.isSet() || resetFlag.isSet())
            return Rest::Failed;
        if (stoppable && abortFlag.isSet())
            return Rest::Stopped;
        pauseReading(grbl::statusPollIntervalMs);
    }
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
    }
}

void GCode::pauseReading(int ms)
{
    const std::int64_t until = platform::nowMs() + ms;
    for (;;) {
        const std::int64_t left = until - platform::nowMs();
        if (left <= 0 || shutdownFlag.isSet() || resetFlag.isSet())
            return;
        QString line;
        const PortRead got = nextLine(line, int(left), false);
        if (got == PortRead::Lost)
            return;
        if (got == PortRead::Received)
            takeStrayLine(line);
    }
}

void GCode::haltMachine()
{
    flushWrites();
    flushRealtime();
    const char hold = grbl::feedHold;
    if (!port.write(&hold, 1)) {
        noticeLostPort();
        return;
    }
    logDiag("SENDING: ! (feed hold before the reset)\n");

    // The hold takes the machine to rest at its deceleration; a reset after that
    // keeps the machine position. Answers that still come belong to queued lines.
    const std::int64_t until = platform::nowMs() + grbl::holdSettleMs;
    pollClock = Stopwatch();
    bool reportSeen = false;
    for (;;) {
        const std::int64_t left = until - platform::nowMs();
        if (left <= 0 || shutdownFlag.isSet())
            break;
        QString line;
        const PortRead got = nextLine(line, int(left));
        if (got == PortRead::Lost)
            return;
        if (got != PortRead::Received)
            continue;
        const QString text = withoutLineEnd(line);
        const bool status = classifyReply(text).kind == ReplyKind::Status;
        if (job.queue().isEmpty() || status)
            takeStrayLine(line);
        else
            takeQueuedReply(line);
        // At rest: a second report without motion, or a state that is not motion.
        if (status) {
            if (reportSeen && !reported.moved &&
                !reported.state.startsWith(QLatin1String(grbl::stateHoldStopping)))
                break;
            reportSeen = true;
        }
    }

    const char reset = grbl::resetByte;
    if (!port.write(&reset, 1)) {
        noticeLostPort();
        return;
    }
    logDiag("SENDING: 0x%02X (CTRL-X) after the feed hold\n", grbl::resetByte);
    job.dropQueue();
    emit trafficLine(
        tr("Stopped: feed hold, then reset. The lines still in the board were dropped; "
           "the machine position is kept."));
    QString banner;
    awaitBanner(banner, 2, false);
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
