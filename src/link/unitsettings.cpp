#include "common/log.h"
#include "link/boardreplies.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "link/settingslisting.h"

namespace {

// Every command of this file waits for its answer with the default wait, but for
// the settings dialog's exchanges, which wait about four seconds.
constexpr int defaultWait = -1;
constexpr int dialogWait = 2;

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
    // The kept work offset is in the old units; the board sends it again.
    statusMemory.workOffset.reset();
    transmitCommand(QLatin1String(grbl::reportInInches), false, defaultWait, false, 0);
    if (withModal)
        transmitCommand(QLatin1String(grbl::modalInches), false, defaultWait, false, 0);
    transmitCommand(QLatin1String(grbl::statusRequest), false, defaultWait, false, 0);
}

void GCode::setReportMm(bool withModal)
{
    statusMemory.workOffset.reset();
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
    const std::optional<QStringList> words = readParserState(line);
    if (!words)
        return;

    const bool mm = controlParams.useMMForManualCommands;
    if (words->contains(QLatin1String(grbl::modalInches)))
        parserUnitsMismatch = mm;
    else if (words->contains(QLatin1String(grbl::modalMm)))
        parserUnitsMismatch = !mm;
    else
        parserUnitsMismatch = true;
}

void GCode::scanSettingsReply(const QString &result)
{
    const int homingSetting = grbl::homingEnableSetting(generation);
    for (const BoardSetting &setting : readSettingsListing(result)) {
        bool numeric = false;
        const double value = setting.value.toDouble(&numeric);
        const bool set = numeric ? value != 0 : setting.value != QLatin1String("0");
        if (setting.number == homingSetting)
            homingEnabled = set;
        if (setting.number == grbl::reportUnitsSetting &&
            set == controlParams.useMMForManualCommands)
            reportUnitsMismatch = true;
    }
    announceFeatures();
}

void GCode::listSettings()
{
    emit sendMsg(QString());
    takeResetRequest();

    QString reply;
    QList<BoardSetting> settings;
    // Written as "$$" to a newer board; the units scan reads the reply too.
    if (exchangeCommand(QLatin1String(grbl::settingsQueryOlder), reply, false, dialogWait, false,
                        0))
        settings = readSettingsListing(reply);
    emit settingsListed(settings);
}

void GCode::writeSetting(int number, QString value)
{
    emit sendMsg(QString());
    value = value.trimmed();
    if (number < 0 || !settingValueIsSafe(value)) {
        const QString message = tr("Not written: the value is empty or holds characters the "
                                   "board would take as commands");
        logWarn("Setting $%d not written: unsafe value", number);
        emit settingWritten(number, value, false, message);
        return;
    }
    takeResetRequest();

    QString reply;
    const QString command =
        QChar(grbl::settingPrefix) + QString::number(number) + QChar(grbl::settingAssign) + value;
    if (!exchangeCommand(command, reply, false, dialogWait, false, 0)) {
        emit settingWritten(number, value, false, tr("No answer from the board"));
        return;
    }
    for (const QString &line : splitReceived(reply)) {
        const ReplyKind kind = classifyReply(line).kind;
        if (kind == ReplyKind::Error || kind == ReplyKind::Alarm) {
            emit settingWritten(number, value, false, shownReply(line));
            return;
        }
    }
    if (number == grbl::reportUnitsSetting)
        statusMemory.workOffset.reset();
    emit settingWritten(number, value, true, QString());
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
