/*
 * Builds the display strings for traffic and machine state. Positions go through one shared
 * coordinate formatter, and the functions keep no state between calls.
 */
#include "common/traffictext.h"

QString cleanTrafficLine(const QString &line)
{
    // Inner line ends are deleted, not replaced by a space: "a\r\nb" becomes "ab".
    QString cleaned = line.trimmed();
    cleaned.remove(QLatin1Char('\r'));
    cleaned.remove(QLatin1Char('\n'));
    return cleaned;
}

QString coordinateText(double value)
{
    return QString::number(value, 'f', 3);
}

namespace {

QString positionText(const Coord3D &p, bool fourAxis)
{
    QString text = QStringLiteral("X %1 Y %2 Z %3")
                       .arg(coordinateText(p.x), coordinateText(p.y), coordinateText(p.z));
    if (fourAxis)
        text += QStringLiteral(" C ") + coordinateText(p.c);
    return text;
}

} // namespace

QString machineStateLine(const QString &state, const Coord3D &machine, const Coord3D &work,
                         bool fourAxis)
{
    // One arg call with all three strings fills the markers in a single pass, so a "%2" inside the
    // state text would stay as it is.
    return QStringLiteral("State: %1  Work: %2  Machine: %3")
        .arg(state.isEmpty() ? QStringLiteral("-") : state, positionText(work, fourAxis),
             positionText(machine, fourAxis));
}

QString machineDetailsText(const MachineStatus &status)
{
    QString out;
    // Rounded to whole units: 600.4 shows as 600.
    if (status.feed)
        out += QStringLiteral("  Feed: %1").arg(*status.feed, 0, 'f', 0);
    if (status.spindleSpeed)
        out += QStringLiteral("  Speed: %1").arg(*status.spindleSpeed, 0, 'f', 0);
    if (status.overrides)
        out += QStringLiteral("  Overrides: %1% %2% %3%")
                   .arg(status.overrides->feed)
                   .arg(status.overrides->rapid)
                   .arg(status.overrides->spindle);
    return out;
}
