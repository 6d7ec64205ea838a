#include "link/gcode.h"
#include "link/grblprotocol.h"

#include <QRegularExpression>

namespace {

// Every command of this file waits for its answer with the default wait.
constexpr int defaultWait = -1;

} // namespace

void GCode::setResponseWait(ControlParams params)
{
    const bool wasMm = controlParams.useMMForManualCommands;
    controlParams = params;

    if (controlParams.useMMForManualCommands != wasMm && port.isOpen() && newerGrbl) {
        if (controlParams.useMMForManualCommands)
            setReportMm(true);
        else
            setReportInches(true);
    }

    numAxis = controlParams.fourAxis ? 4 : 3;
    announceUnits(controlParams.useMMForManualCommands);
}

void GCode::setReportInches(bool withModal)
{
    transmitCommand(QLatin1String(grbl::reportInInches), false, defaultWait, false, 0);
    if (withModal)
        transmitCommand(QLatin1String(grbl::modalInches), false, defaultWait, false, 0);
    transmitCommand(QLatin1String(grbl::statusRequest), false, defaultWait, false, 0);
}

void GCode::setReportMm(bool withModal)
{
    transmitCommand(QLatin1String(grbl::reportInMm), false, defaultWait, false, 0);
    if (withModal)
        transmitCommand(QLatin1String(grbl::modalMm), false, defaultWait, false, 0);
    transmitCommand(QLatin1String(grbl::statusRequest), false, defaultWait, false, 0);
}

void GCode::sendUnitsModal()
{
    const char *modal = controlParams.useMMForManualCommands ? grbl::modalMm : grbl::modalInches;
    transmitCommand(QLatin1String(modal), false, defaultWait, false, 0);
}

void GCode::checkAndFixUnits()
{
    const bool mm = controlParams.useMMForManualCommands;

    // The parser-state scan sets the mismatch while the reply is read.
    transmitCommand(QLatin1String(grbl::parserStateQuery), false, defaultWait, false, 0);

    if (parserUnitsMismatch) {
        // Fixing the parser sets the report units along with it.
        if (mm) {
            emit addList(tr("Options specify use mm but Grbl parser set for inches. Fixing."));
            setReportMm(true);
        } else {
            emit addList(tr("Options specify use inches but Grbl parser set for mm. Fixing."));
            setReportInches(true);
        }
        parserUnitsMismatch = false;
        transmitCommand(QLatin1String(grbl::statusRequest), false, defaultWait, false, 0);
        return;
    }

    // Written as "$$" to a newer board and scanned for setting 13 by the exchange.
    transmitCommand(QLatin1String(grbl::settingsQueryOlder), false, defaultWait, false, 0);
    if (reportUnitsMismatch) {
        if (mm) {
            emit addList(tr("Options specify use mm but Grbl reporting set for inches. Fixing."));
            setReportMm(false);
        } else {
            emit addList(tr("Options specify use inches but Grbl reporting set for mm. Fixing."));
            setReportInches(false);
        }
    }
    reportUnitsMismatch = false;
}

void GCode::scanParserState(const QString &line)
{
    static const QRegularExpression pattern{QLatin1String(grbl::parserStatePattern)};
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return;

    const QStringList words = m.captured(1).split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const bool mm = controlParams.useMMForManualCommands;
    if (words.contains(QLatin1String(grbl::modalInches)))
        parserUnitsMismatch = mm;
    else if (words.contains(QLatin1String(grbl::modalMm)))
        parserUnitsMismatch = !mm;
    else
        parserUnitsMismatch = true;
}

void GCode::scanSettingsReply(const QString &result)
{
    static const QRegularExpression pattern{QLatin1String(grbl::settingsLinePattern)};
    for (const QString &part : result.split(QLatin1Char('$'), Qt::KeepEmptyParts)) {
        const QRegularExpressionMatch m = pattern.match(part);
        if (!m.hasMatch() || m.captured(1) != QLatin1String(grbl::reportUnitsSetting))
            continue;
        const bool inches = m.captured(2) != QLatin1String("0");
        if (inches == controlParams.useMMForManualCommands)
            reportUnitsMismatch = true;
        return;
    }
}

void GCode::sendGcodeAndGetResult(int id, QString line)
{
    emit sendMsg(QString());
    resetFlag.set(0);

    QString result;
    if (!exchangeCommand(line, result, false, 2, false, 0))
        result.clear();
    emit gcodeResult(id, result);
}

void GCode::sendGrblUnlock()
{
    transmitCommand(QLatin1String(grbl::unlock), false, defaultWait, false, 0);
}

void GCode::sendGrblReset()
{
    maxZ = 0;
    sentSinceHome = false;
    // The board answers a reset with its banner, not "ok": the wait runs out
    // quietly and the reply is searched for the banner.
    transmitCommand(QString(QChar(grbl::resetByte)), true, 2, false, 0);
}
