#include "common/log.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"

#include <QTimerEvent>

namespace {

// In preload mode a report is decoded at most this often, so that reading the
// board's answers is not slowed by pattern matching and signal traffic.
constexpr int statusThrottleMs = 500;
// Status requests before the wait for an idle machine gives up.
constexpr int maxIdlePolls = 10000;
// Raw reads per timer tick.
constexpr int maxTimerReads = 10;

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

void GCode::decodeStatusReport(const QString &line, bool throttled)
{
    if (throttled) {
        if (statusThrottleClock.elapsed() < statusThrottleMs)
            return;
        statusThrottleClock.restart();
    }

    const StatusReport report = readStatusReport(line, statusMemory);
    if (!report.isReport) {
        lastState.clear();
        return;
    }
    const QString &state = report.state;

    // Both positions, or none: a 1.1 report gives one, and the other only once the
    // board has sent its work offset. Until then the positions stay as they were
    // rather than showing a work position that may be far off.
    const bool positioned = report.machine && report.work;
    if (positioned) {
        const int axes = report.machine->count > 3 ? 4 : 3;
        if (numAxis > 3 && axes == 3) {
            const QString message = tr("Incorrect - extra axis not present in hardware but "
                                       "options set for > 3 axes. Please fix options.");
            emit addList(message);
            emit sendMsg(message);
        } else if (numAxis <= 3 && axes == 4) {
            const QString message = tr("Incorrect - extra axis present in hardware but options "
                                       "set for only 3 axes. Please fix options.");
            emit addList(message);
            emit sendMsg(message);
        }
        numAxis = axes;
        takeCoords(*report.machine, axes, machineCoord);
        takeCoords(*report.work, axes, workCoord);
    }

    workCoord.stopped = state != QLatin1String(grbl::stateRun);
    workCoord.sliderZCount = lastSliderZCount;

    const QByteArray stateText = state.toUtf8();
    if (!positioned)
        logDiag("Decoded: State:%s (no position)\n", stateText.constData());
    else if (numAxis == 4)
        logDiag("Decoded: State:%s MPos: %f,%f,%f,%f WPos: %f,%f,%f,%f\n", stateText.constData(),
                machineCoord.x, machineCoord.y, machineCoord.z, machineCoord.c, workCoord.x,
                workCoord.y, workCoord.z, workCoord.c);
    else
        logDiag("Decoded: State:%s MPos: %f,%f,%f WPos: %f,%f,%f\n", stateText.constData(),
                machineCoord.x, machineCoord.y, machineCoord.z, workCoord.x, workCoord.y,
                workCoord.z);

    if (positioned) {
        if (workCoord.z > maxZ)
            maxZ = workCoord.z;
        emit updateCoordinates(machineCoord, workCoord);
        emit setLivePoint(workCoord.x, workCoord.y, controlParams.useMMForManualCommands);
    }
    emit setLastState(state);
    lastState = state;
    emit statusDetails(report.details);
}

void GCode::pollUntilIdle(bool checkUnits)
{
    for (int pass = 0; pass < maxIdlePolls; ++pass) {
        if (!transmitCommand(QLatin1String(grbl::statusRequest), false, -1, false, 0))
            return;
        if (newerGrbl) {
            if (lastState != QLatin1String(grbl::stateRun))
                break;
        } else {
            // Older boards report no state: the machine is idle once it stops moving.
            if (prevMachineCoord == machineCoord && prevWorkCoord == workCoord)
                break;
            prevMachineCoord = machineCoord;
            prevWorkCoord = workCoord;
        }
        if (shutdownFlag.isSet())
            return;
    }

    if (checkUnits) {
        if (newerGrbl)
            checkAndFixUnits();
        else
            sendUnitsModal();
    }
}

void GCode::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event);
    if (!port.isOpen()) {
        noticeLostPort();
        return;
    }

    QString collected;
    char buffer[grbl::readChunk + 1];
    for (int n = 0; n < maxTimerReads && !shutdownFlag.isSet() && !resetFlag.isSet(); ++n) {
        const int count = port.read(buffer, grbl::readChunk);
        if (count <= 0)
            break;
        buffer[count] = '\0';
        collected += QString::fromLatin1(buffer, count);
        logDiag("GOT-TE:%s\n", buffer);
    }

    if (shutdownFlag.isSet())
        return;

    QStringList shown;
    const bool showOk = abortFlag.isSet();
    for (const QString &part : splitReceived(collected)) {
        if (!part.isEmpty() && (showOk || part != QLatin1String(grbl::replyOk)))
            shown.append(part);
    }
    emitLines(shown);
    // A read of a vanished device returns nothing: find out why, so that an
    // unplugged board is noticed while the worker is idle.
    noticeLostPort();
}
