#include "common/log.h"
#include "link/boardreplies.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "link/motionsettings.h"
#include "link/settingslisting.h"

namespace {

// The settings dialog's exchanges wait about four seconds of silence.
constexpr int dialogWait = 2;

} // namespace

void GCode::setOptions(ControlParams params)
{
    const bool wasMm = controlParams.useMMForManualCommands;
    controlParams = params;

    // The parser takes the new units of manual commands at once. The board's report
    // units are its own setting: the operator is asked again whether to match them.
    if (controlParams.useMMForManualCommands != wasMm && port.isOpen() && facts.newerProtocol()) {
        sendUnitsModal();
        unitsMismatch.asked = false;
        takeReportUnits();
    }

    facts.axes = controlParams.fourAxis ? 4 : 3;
    announceUnits(!facts.reportsInches);
}

void GCode::sendUnitsModal()
{
    const char *modal = controlParams.useMMForManualCommands ? grbl::modalMm : grbl::modalInches;
    sendQuietly(QLatin1String(modal));
}

// The parser's units are the program's to set (manual commands are written in the
// options' units, and a reset sets millimetres again); the report units are a
// setting in the board's memory, read here and written only by the operator's
// choice.
void GCode::checkAndFixUnits()
{
    // The parser-state scan sets the mismatch while the reply is read.
    sendQuietly(QLatin1String(grbl::parserStateQuery));
    if (unitsMismatch.parser) {
        emit trafficLine(controlParams.useMMForManualCommands
                             ? tr("Options specify use mm but Grbl parser set for inches. Fixing.")
                             : tr("Options specify use inches but Grbl parser set for mm. "
                                  "Fixing."));
        sendUnitsModal();
        unitsMismatch.parser = false;
    }

    // Written as "$$" to a newer board and scanned for setting 13 by the exchange.
    sendQuietly(QLatin1String(grbl::settingsQueryOlder));
    takeReportUnits();
}

void GCode::takeReportUnits()
{
    const bool boardMm = !facts.reportsInches;
    announceUnits(boardMm);
    if (!facts.newerProtocol() || boardMm == controlParams.useMMForManualCommands ||
        unitsMismatch.asked)
        return;
    unitsMismatch.asked = true;
    emit reportUnitsDiffer(!boardMm);
}

void GCode::noteSettingWritten(const QString &command)
{
    const std::optional<BoardSetting> setting = readSettingLine(command);
    if (!setting || !facts.newerProtocol())
        return;
    // Laser mode switched: the window's laser controls follow.
    if (setting->number == grbl::laserModeSetting && facts.generation == grbl::Generation::V11) {
        facts.laserMode = settingIsOn(setting->value);
        announceFeatures();
        return;
    }
    if (setting->number != grbl::reportUnitsSetting)
        return;
    // The kept work offset is in the old units; the board sends it again.
    reported.memory.workOffset.reset();
    facts.reportsInches = settingIsOn(setting->value);
    announceUnits(!facts.reportsInches);
}

void GCode::scanParserState(const QString &line)
{
    const std::optional<QStringList> words = readParserState(line);
    if (!words)
        return;

    const bool mm = controlParams.useMMForManualCommands;
    if (words->contains(QLatin1String(grbl::modalInches)))
        unitsMismatch.parser = mm;
    else if (words->contains(QLatin1String(grbl::modalMm)))
        unitsMismatch.parser = !mm;
    else
        unitsMismatch.parser = true;
    noteWorkSystem(*words);
    noteSpindleState(*words);
}

void GCode::noteSpindleState(const QStringList &parserState)
{
    SpindleState state;
    for (const QString &word : parserState) {
        bool number = false;
        const double value = word.mid(1).toDouble(&number);
        if (!number)
            continue;
        if (word.startsWith(QLatin1Char('S')))
            state.speed = value;
        else if (word.startsWith(QLatin1Char('M')) && value == 3)
            state.direction = 1;
        else if (word.startsWith(QLatin1Char('M')) && value == 4)
            state.direction = -1;
        else if (word.startsWith(QLatin1Char('M')) && value == 7)
            state.mist = true;
        else if (word.startsWith(QLatin1Char('M')) && value == 8)
            state.flood = true;
    }
    spindleState = state;
    emit spindleStateRead(state);
}

void GCode::scanSettingsReply(const QString &result)
{
    const QList<BoardSetting> listing = readSettingsListing(result);
    if (!listing.isEmpty())
        emit motionSettingsKnown(motion::settingsFrom(listing, facts.generation));
    facts.takeListing(listing);
    announceFeatures();
}

void GCode::listSettings()
{
    emit sendMsg(QString());
    takeResetRequest();

    QString reply;
    QList<BoardSetting> settings;
    // Written as "$$" to a newer board; the units scan reads the reply too.
    if (query(QLatin1String(grbl::settingsQueryOlder), reply, dialogWait, true))
        settings = readSettingsListing(reply);
    // Sent with an empty list when the board gave no answer.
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
    if (!query(command, reply, dialogWait, false)) {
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
    noteSettingWritten(command);
    // Homing, soft limits or the travel changed in the settings dialog: the
    // window follows.
    BoardSetting written;
    written.number = number;
    written.value = value;
    facts.takeSetting(written);
    announceFeatures();
    emit settingWritten(number, value, true, QString());
}

void GCode::sendGrblUnlock()
{
    sendCommand(QLatin1String(grbl::unlock));
}
