#include "link/gcode.h"

#include "common/log.h"
#include "common/units.h"
#include "link/gcodenumber.h"
#include "link/grblprotocol.h"

#include <algorithm>
#include <cmath>
#include <iterator>

GCode::JogLines GCode::jogLines(char axis, double distance, double rate) const
{
    JogLines lines;
    if (facts.generation == grbl::Generation::V11) {
        // A "$J=" jog needs its own feed: without a jog rate the board's own maximum
        // for the axis, which it would cap the jog at anyway.
        if (rate <= 0)
            rate = facts.maxRate(axis) /
                   (controlParams.useMMForManualCommands ? 1.0 : units::mmPerInch);
        // A "$J=" jog leaves the parser's modal state alone: nothing to put back, and
        // the jog cancel byte stops it.
        lines.move = QLatin1String(grbl::jogCommandPrefix) + QLatin1String(grbl::modalRelative) +
                     QLatin1Char(' ') +
                     QLatin1String(controlParams.useMMForManualCommands ? grbl::modalMm
                                                                        : grbl::modalInches) +
                     QLatin1Char(' ') + QLatin1Char(axis) + gcodeNumber(distance) +
                     QLatin1String(grbl::feedWord) + gcodeNumber(rate);
        return lines;
    }
    lines.move = QLatin1String(grbl::jogPrefix) + QLatin1Char(axis) + gcodeNumber(distance) +
                 QLatin1String(grbl::feedWord) + gcodeNumber(rate);
    lines.restore = QLatin1String(grbl::modalAbsolute);
    return lines;
}

void GCode::jogStep(char axis, float step, bool inverted, int sliderZCount)
{
    const double distance = inverted ? -step : step;
    const bool zAxis = axis == 'Z';
    const double rate = zAxis ? controlParams.zJogRate : controlParams.jogRate;
    runJog(jogLines(axis, distance, rate));
    if (zAxis)
        reported.sliderZCount = sliderZCount;
}

// The jog goes out once the machine is at rest, the parser is put back at once
// (whether or not the board took the move), and the slot returns once the board
// has come to rest again. A stop halts it; the reset puts the parser back.
bool GCode::runJog(const JogLines &lines)
{
    if (haltIfAsked())
        return false;
    pollUntilIdle(false);
    if (haltIfAsked())
        return false;
    motionAsked = true;
    const bool moved = sendCommand(lines.move);
    if (haltIfAsked())
        return false;
    if (!lines.restore.isEmpty())
        sendCommand(lines.restore);
    if (moved)
        pollUntilIdle(false);
    haltIfAsked();
    return moved;
}

GCode::Manual GCode::runManual(const QString &command)
{
    if (haltIfAsked())
        return Manual::Halted;
    pollUntilIdle(false);
    if (haltIfAsked())
        return Manual::Halted;
    motionAsked = true;
    const bool sent = sendCommand(command);
    if (sent && !haltIfAsked())
        pollUntilIdle(false);
    if (haltIfAsked())
        return Manual::Halted;
    if (!sent)
        return Manual::Refused;
    // What the command changed of the board's units or offsets is read back.
    noteSettingWritten(command);
    if (changesOffsets(command))
        refreshWorkOffsets();
    if (changesSpindle(command))
        readSpindleState();
    return Manual::Done;
}

GCode::Manual GCode::manualCommand(const QString &command)
{
    const Manual done = runManual(command);
    if (done == Manual::Refused) {
        const QString report = tr("Bad command: %1").arg(command);
        logWarn("%s", qPrintable(report));
        emit trafficLine(report);
    }
    return done;
}

void GCode::sendManualCommand(QString line)
{
    // The exchange ends every line it sends; a line end that came with the text is
    // not sent as a second, empty line.
    manualCommand(withoutLineEnd(line));
}

void GCode::setWorkZero()
{
    workZero.maxZ = 0;
    workZero.sentSince = false;
    zeroInActiveSystem(facts.axes == 4 ? QStringLiteral("XYZC") : QStringLiteral("XYZ"));
    // The idle wait before the zeroing reported the tool in the old work frame; the
    // highest point since the new zero is where the tool is now.
    workZero.maxZ = reported.work.z;
}

void GCode::zeroAxis(char axis)
{
    zeroInActiveSystem(QString(QLatin1Char(axis)));
    // As for setting the work zero: the safe height is measured from the new Z zero.
    if (axis == 'Z')
        workZero.maxZ = reported.work.z;
}

// The zero goes into the active work coordinate system, which a reset keeps. 1.1
// names it P0; older boards want its number, read from the parser state at rest.
void GCode::zeroInActiveSystem(const QString &axes)
{
    int p = 0;
    if (!grbl::activeSystemIsP0(facts.generation)) {
        pollUntilIdle(false);
        if (facts.newerProtocol())
            sendQuietly(QLatin1String(grbl::parserStateQuery));
        p = workSystems.active.value_or(0) + 1;
    }
    QString command = QLatin1String(grbl::zeroInSystemPrefix) + QString::number(p);
    for (const QChar axis : axes)
        command += QLatin1Char(' ') + axis + QLatin1String(grbl::zeroAxisValue);
    sendManualCommand(command);
    // A G92 offset still adds to the new zero, until the next reset clears it.
    if (workSystems.offsets && workSystems.offsets->g92InForce())
        emit trafficLine(tr("A G92 offset is in force too: the board clears it at its next "
                            "reset, which moves the work zero by it. Clear G92 to keep the "
                            "zero where it is."));
}

// Straight up to a safe height above the highest point the tool has been at, across
// to the origin at that height, then down to Z0 at the Z jog rate: the tool never
// crosses the work below the height it has already cleared.
void GCode::goToWorkZero()
{
    if (!workZero.sentSince)
        return;
    // The highest Z is in the units the board reports in; the lift goes out in the
    // units of manual commands.
    const bool reportInches = facts.reportsInches;
    const double safeZ = workZero.maxZ + (reportInches ? grbl::safeLiftInches : grbl::safeLiftMm);
    const bool manualInches = !controlParams.useMMForManualCommands;
    const double toManual = reportInches == manualInches ? 1.0
                            : reportInches               ? units::mmPerInch
                                                         : 1.0 / units::mmPerInch;
    // A jog that failed half-way may have left the board incremental; these are
    // positions, not distances. A stop on the way ends the whole of it.
    if (runManual(QLatin1String(grbl::modalAbsolute)) == Manual::Halted ||
        manualCommand(QLatin1String(grbl::liftPrefix) + gcodeNumber(safeZ * toManual)) ==
            Manual::Halted ||
        manualCommand(QLatin1String(facts.axes == 4 ? grbl::acrossToOrigin4
                                                    : grbl::acrossToOrigin3)) == Manual::Halted ||
        manualCommand(QLatin1String(grbl::lowerToOrigin) + QLatin1String(grbl::feedWord) +
                      gcodeNumber(controlParams.zJogRate)) == Manual::Halted)
        return;
    // Status decoding raised the highest Z to safeZ during the lift; this brings it
    // back to 0.
    workZero.maxZ -= safeZ;
    workZero.sentSince = false;
}

void GCode::setSpindle(int direction, double speed)
{
    // A board with a variable spindle keeps S0 from its start: every start names its speed.
    if (direction == 0)
        manualCommand(QLatin1String(grbl::spindleOff));
    else
        manualCommand(
            QLatin1String(direction > 0 ? grbl::spindleOn : grbl::spindleCounterClockwise) +
            QLatin1String(grbl::spindleSpeedWord) + gcodeNumber(std::max(0.0, speed)));
    readSpindleState();
}

// M9 stops both; whichever is to stay on is started again after it.
void GCode::setCoolant(bool flood, bool mist)
{
    readSpindleState();
    const SpindleState was = spindleState;
    const bool off = (was.flood && !flood) || (was.mist && !mist);
    if (off && manualCommand(QLatin1String(grbl::coolantOff)) == Manual::Halted)
        return;
    if (flood && (off || !was.flood) &&
        manualCommand(QLatin1String(grbl::floodOn)) == Manual::Halted)
        return;
    if (mist && (off || !was.mist) && manualCommand(QLatin1String(grbl::mistOn)) == Manual::Halted)
        return;
    readSpindleState();
}

bool GCode::changesSpindle(const QString &command)
{
    return blockHasWord(command, [](char letter, double value) {
        return letter == 'S' ||
               (letter == 'M' && std::any_of(std::begin(grbl::spindleCoolantCodes),
                                             std::end(grbl::spindleCoolantCodes),
                                             [value](int code) { return value == code; }));
    });
}

void GCode::readSpindleState()
{
    // The parser-state scan tells the window (spindleStateRead).
    if (facts.newerProtocol() && !haltIfAsked())
        sendQuietly(QLatin1String(grbl::parserStateQuery));
}
