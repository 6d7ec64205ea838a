#include "link/gcode.h"

#include "common/log.h"
#include "link/gcodenumber.h"
#include "link/grblprotocol.h"

namespace {

QString line(const char *text)
{
    return QString::fromLatin1(text) + QLatin1Char(grbl::lineTerminator);
}

} // namespace

void GCode::axisAdj(char axis, float coord, bool inv, bool absoluteAfterAxisAdj, int sliderZCount)
{
    const double distance = inv ? -coord : coord;
    const bool zAxis = axis == 'Z';
    QString command = QLatin1String(grbl::jogPrefix) + QLatin1Char(axis) + gcodeNumber(distance);
    // X, Y and C jogs run at the board's modal feed rate; Z has a rate of its own.
    if (zAxis)
        command += QStringLiteral(" F") + gcodeNumber(controlParams.zJogRate);
    jogRelative(command, absoluteAfterAxisAdj);
    if (zAxis)
        lastSliderZCount = sliderZCount;
    emit adjustedAxis();
}

// The move goes out in incremental mode and the slot returns only once the board
// has come to rest. Without restoreAbsolute the board stays in G91 afterwards.
bool GCode::jogRelative(const QString &command, bool restoreAbsolute)
{
    pollUntilIdle(false);
    bool moved = false;
    if (transmitCommand(line(grbl::modalRelative), false, -1, false, 0)) {
        moved = transmitCommand(command + QLatin1Char(grbl::lineTerminator), false, -1, false, 0);
        if (moved)
            pollUntilIdle(false);
    }
    if (restoreAbsolute)
        transmitCommand(line(grbl::modalAbsolute), false, -1, false, 0);
    return moved;
}

void GCode::gotoXYZC(QString line)
{
    pollUntilIdle(false);
    if (transmitCommand(line, false, -1, false, 0)) {
        pollUntilIdle(false);
    } else {
        const QString report = tr("Bad command: %1").arg(line);
        logWarn("%s", qPrintable(report));
        emit addList(report);
    }
    emit setCommandText(QString());
}

void GCode::grblSetHome()
{
    maxZ = 0;
    sentSinceHome = false;
    gotoXYZC(QLatin1String(numAxis == 4 ? grbl::setHome4 : grbl::setHome3));
    // The idle wait before the G92 reported the tool in the old work frame; the
    // highest point since the new zero is where the tool is now.
    maxZ = workCoord.z;
}

// Rapid straight up to a safe height above the highest point the tool has been at,
// then a feed move to the work origin, both in absolute mode (the board stays in it).
void GCode::goToHome()
{
    if (!sentSinceHome)
        return;
    const double lift = newerGrbl && !controlParams.useMMForManualCommands ? grbl::safeLiftInches
                                                                           : grbl::safeLiftMm;
    const double safeZ = maxZ + lift;
    // A jog may have left the board in incremental mode; the lift and the return
    // are positions, not distances.
    pollUntilIdle(false);
    transmitCommand(line(grbl::modalAbsolute), false, -1, false, 0);
    gotoXYZC(QLatin1String(grbl::liftPrefix) + gcodeNumber(safeZ));
    gotoXYZC(QLatin1String(numAxis == 4 ? grbl::goHome4 : grbl::goHome3));
    // Status decoding raised maxZ to safeZ during the lift; this brings it back to 0.
    maxZ -= safeZ;
    sentSinceHome = false;
}
