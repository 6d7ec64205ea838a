#include "common/log.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"

#include <QRegularExpression>
#include <QTimerEvent>

namespace {

// In preload mode a report is decoded at most this often, so that reading the
// board's answers is not slowed by pattern matching and signal traffic.
constexpr int statusThrottleMs = 500;
// Status requests before the wait for an idle machine gives up.
constexpr int maxIdlePolls = 10000;
// Raw reads per timer tick.
constexpr int maxTimerReads = 10;

// The machine and work position patterns of one report format for 3 or 4 axes.
struct ReportPatterns
{
    QRegularExpression machine;
    QRegularExpression work;
};

ReportPatterns makePatterns(bool newer, int axes)
{
    QString coords = QLatin1String(grbl::statusFirstTwoCoords);
    for (int n = 2; n < axes; ++n)
        coords += QLatin1String(grbl::statusFurtherCoord);
    const QString open =
        QLatin1String(newer ? grbl::statusOpenBracketNewer : grbl::statusOpenBracketOlder);
    const QString close =
        QLatin1String(newer ? grbl::statusCloseBracketNewer : grbl::statusCloseBracketOlder);
    const QString machinePrefix =
        QLatin1String(newer ? grbl::statusMachinePrefixNewer : grbl::statusMachinePrefixOlder);
    return {QRegularExpression(machinePrefix + open + coords + close),
            QRegularExpression(QLatin1String(grbl::statusWorkPrefix) + open + coords + close)};
}

// Indexed by [newer][axes - 3].
const ReportPatterns &patterns(bool newer, int axes)
{
    static const ReportPatterns table[2][2] = {{makePatterns(false, 3), makePatterns(false, 4)},
                                               {makePatterns(true, 3), makePatterns(true, 4)}};
    return table[newer ? 1 : 0][axes - 3];
}

// Coordinates from the captures starting at first; the fourth only for four axes.
void readCoords(const QRegularExpressionMatch &m, int first, int axes, Coord3D &into)
{
    into.x = m.captured(first).toFloat();
    into.y = m.captured(first + 1).toFloat();
    into.z = m.captured(first + 2).toFloat();
    if (axes == 4)
        into.c = m.captured(first + 3).toFloat();
}

} // namespace

void GCode::decodeStatusReport(const QString &line, bool throttled)
{
    if (throttled) {
        if (statusThrottleClock.elapsed() < statusThrottleMs)
            return;
        statusThrottleClock.restart();
    }

    // A four-coordinate report also carries the first three, so four is tried first.
    int axes = 0;
    QRegularExpressionMatch machine;
    QRegularExpressionMatch work;
    for (int a : {4, 3}) {
        const ReportPatterns &p = patterns(newerGrbl, a);
        machine = p.machine.match(line);
        work = p.work.match(line);
        if (machine.hasMatch() && work.hasMatch()) {
            axes = a;
            break;
        }
    }

    if (axes == 0) {
        lastState.clear();
        return;
    }

    if (numAxis > 3 && axes == 3) {
        const QString message = tr("Incorrect - extra axis not present in hardware but options "
                                   "set for > 3 axes. Please fix options.");
        emit addList(message);
        emit sendMsg(message);
    } else if (numAxis <= 3 && axes == 4) {
        const QString message = tr("Incorrect - extra axis present in hardware but options set "
                                   "for only 3 axes. Please fix options.");
        emit addList(message);
        emit sendMsg(message);
    }
    numAxis = axes;

    // Newer reports lead with the state word, which takes the first capture.
    const QString state = newerGrbl ? machine.captured(1) : QString();
    const int firstCoord = newerGrbl ? 2 : 1;
    readCoords(machine, firstCoord, axes, machineCoord);
    readCoords(work, 1, axes, workCoord);

    workCoord.stopped = state != QLatin1String(grbl::stateRun);
    workCoord.sliderZCount = lastSliderZCount;

    const QByteArray stateText = state.toUtf8();
    if (axes == 4)
        logDiag("Decoded: State:%s MPos: %f,%f,%f,%f WPos: %f,%f,%f,%f\n", stateText.constData(),
                machineCoord.x, machineCoord.y, machineCoord.z, machineCoord.c, workCoord.x,
                workCoord.y, workCoord.z, workCoord.c);
    else
        logDiag("Decoded: State:%s MPos: %f,%f,%f WPos: %f,%f,%f\n", stateText.constData(),
                machineCoord.x, machineCoord.y, machineCoord.z, workCoord.x, workCoord.y,
                workCoord.z);

    if (workCoord.z > maxZ)
        maxZ = workCoord.z;

    emit updateCoordinates(machineCoord, workCoord);
    emit setLivePoint(workCoord.x, workCoord.y, controlParams.useMMForManualCommands);
    emit setLastState(state);
    lastState = state;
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
