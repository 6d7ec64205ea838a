#include "link/gcode.h"

#include "common/units.h"
#include "link/gcodenumber.h"
#include "link/grblprotocol.h"
#include "link/jobframe.h"

// The frame: up to the safe height, then once round the box of the job's cuts,
// back to its first corner. Each move a manual command, so that a stop halts it
// as any motion.
void GCode::traceFrame(QString path, bool laserOn)
{
    if (haltIfAsked())
        return;
    pollUntilIdle(false);
    const JobFrame frame = readJobFrame(path, jobStart());
    if (!frame.found) {
        emit trafficLine(tr("Nothing to frame: the file '%1' cuts nowhere on X and Y.").arg(path));
        return;
    }
    // Millimetres of the file to the units of manual commands; the tool's height
    // from the units it is reported in.
    const bool inches = !controlParams.useMMForManualCommands;
    const double fromMm = inches ? 1 / units::mmPerInch : 1.0;
    const double reportScale = facts.reportsInches == inches ? 1.0
                               : facts.reportsInches         ? units::mmPerInch
                                                             : 1 / units::mmPerInch;
    const double here = reported.work.z * reportScale;
    const bool laser = laserOn && facts.laserMode && frame.lowestPower > 0;
    QStringList lines;
    lines << QLatin1String(grbl::modalAbsolute);
    if (frame.topKnown && frame.top * fromMm > here)
        lines << QLatin1String(grbl::rapidPrefix) + QStringLiteral("Z") +
                     gcodeNumber(frame.top * fromMm);
    const double corners[5][2] = {{frame.min[0], frame.min[1]},
                                  {frame.max[0], frame.min[1]},
                                  {frame.max[0], frame.max[1]},
                                  {frame.min[0], frame.max[1]},
                                  {frame.min[0], frame.min[1]}};
    for (int n = 0; n < 5; ++n) {
        QString move = QStringLiteral("X%1 Y%2").arg(gcodeNumber(corners[n][0] * fromMm),
                                                     gcodeNumber(corners[n][1] * fromMm));
        // Across to the first corner with the laser off, round at its lowest power.
        if (laser && n > 0)
            move = QLatin1String(grbl::feedPrefix) + move + QLatin1String(grbl::feedWord) +
                   gcodeNumber(controlParams.jogRate);
        else
            move = QLatin1String(grbl::rapidPrefix) + move;
        lines << move;
        if (laser && n == 0)
            lines << QLatin1String(grbl::spindleCounterClockwise) +
                         QLatin1String(grbl::spindleSpeedWord) + gcodeNumber(frame.lowestPower);
    }
    if (laser)
        lines << QLatin1String(grbl::spindleOff);
    emit trafficLine(
        tr("Framing the job: X %1 to %2, Y %3 to %4.")
            .arg(gcodeNumber(frame.min[0] * fromMm), gcodeNumber(frame.max[0] * fromMm),
                 gcodeNumber(frame.min[1] * fromMm), gcodeNumber(frame.max[1] * fromMm)));
    for (const QString &line : std::as_const(lines))
        if (manualCommand(line) != Manual::Done) {
            // Whatever ended it, the laser is not left on.
            if (laser && !haltIfAsked())
                manualCommand(QLatin1String(grbl::spindleOff));
            return;
        }
}
