#include "link/gcode.h"

#include "common/gcodelexer.h"
#include "common/log.h"
#include "common/units.h"
#include "link/grblprotocol.h"
#include "link/settingslisting.h"

#include <QByteArrayView>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

// The offsets' exchanges wait about four seconds of silence.
constexpr int offsetsWait = 2;

QString systemName(int system)
{
    return QLatin1String(grbl::workSystemPrefix) + QString::number(grbl::firstWorkSystem + system);
}

} // namespace

void GCode::readWorkOffsets()
{
    refreshWorkOffsets();
}

void GCode::selectWorkSystem(int system)
{
    if (system < 0 || system >= grbl::workSystemCount)
        return;
    // Read again by the typed-command path, as for any change of the offsets.
    sendManualCommand(systemName(system));
}

void GCode::clearG92Offset()
{
    sendManualCommand(QLatin1String(grbl::clearG92));
}

void GCode::writeWorkOffset(int system, char axis, double value, bool here)
{
    if (system < 0 || system >= grbl::workSystemCount || !QByteArrayView("XYZC").contains(axis))
        return;
    // The table shows the board's report units; the line goes in the parser's, an
    // inch to five decimals so that a millimetre value comes back as it was typed.
    const bool reportInches = facts.reportsInches;
    const bool manualInches = !controlParams.useMMForManualCommands;
    const double scale = reportInches == manualInches ? 1.0
                         : reportInches               ? units::mmPerInch
                                                      : 1.0 / units::mmPerInch;
    const QString number = here ? QString::fromLatin1(grbl::zeroAxisValue)
                                : QString::number(value * scale, 'f', manualInches ? 5 : 3);
    sendManualCommand(QLatin1String(here ? grbl::zeroInSystemPrefix : grbl::setOffsetPrefix) +
                      QString::number(system + 1) + QLatin1Char(' ') + QLatin1Char(axis) + number);
}

void GCode::refreshWorkOffsets(bool readParserState)
{
    // The earliest boards answer neither question; in check mode nothing changes.
    if (!facts.newerProtocol() || !port.isOpen() ||
        reported.state.startsWith(QLatin1String(grbl::stateCheck)))
        return;
    // Asking moves nothing: the work origin question is not raised by it.
    const bool sent = workZero.sentSince;
    // The parser state's scan names the active system.
    if (readParserState)
        sendQuietly(QLatin1String(grbl::parserStateQuery));
    QString reply;
    const bool answered = query(QLatin1String(grbl::offsetsQuery), reply, offsetsWait, true);
    workZero.sentSince = sent;
    if (!answered)
        return;
    const std::optional<WorkOffsets> offsets = readOffsetsListing(reply);
    if (!offsets)
        return;
    workSystems.offsets = offsets;
    emit workOffsetsRead(*offsets);
}

void GCode::noteWorkSystem(const QStringList &parserState)
{
    const std::optional<int> system = activeWorkSystem(parserState);
    if (!system || system == workSystems.active)
        return;
    workSystems.active = system;
    emit workSystemKnown(*system);
}

void GCode::noteOffsetsReset()
{
    if (workSystems.offsets && workSystems.offsets->g92InForce()) {
        const WorkOffsets::Axes &g92 = workSystems.offsets->g92;
        const char *const letters = "XYZC";
        QStringList axes;
        for (int n = 0; n < facts.axes; ++n)
            axes << QLatin1Char(letters[n]) + QString::number(g92[std::size_t(n)], 'f', 3);
        emit trafficLine(tr("The board's reset cleared the G92 offset (%1): the work position "
                            "has moved by it.")
                             .arg(axes.join(QLatin1Char(' '))));
        workSystems.offsets->g92 = WorkOffsets::Axes{};
        emit workOffsetsRead(*workSystems.offsets);
    }
    // A reset takes the tool length offset too (G43.1): a measured tool's length is
    // to be applied again.
    if (workSystems.offsets && std::abs(workSystems.offsets->toolLength) >= 0.0005) {
        emit trafficLine(tr("The board's reset cleared the tool length offset (G43.1 Z%1): "
                            "measure the tool again before cutting with it.")
                             .arg(workSystems.offsets->toolLength, 0, 'f', 3));
        workSystems.offsets->toolLength = 0;
        emit workOffsetsRead(*workSystems.offsets);
    }
    if (workSystems.active && *workSystems.active != 0) {
        emit trafficLine(tr("The board's reset made G54 the work coordinate system again (it "
                            "was %1).")
                             .arg(systemName(*workSystems.active)));
        workSystems.active = 0;
        emit workSystemKnown(0);
    }
}

bool GCode::blockHasWord(const QString &command, bool (*wanted)(char letter, double value))
{
    const std::string text = command.toStdString();
    gcode::LexedLine line;
    gcode::lex(text, line);
    if (line.kind != gcode::LineKind::Block)
        return false;
    for (int n = 0; n < line.wordCount; ++n)
        if (wanted(line.words[n].letter, line.words[n].value))
            return true;
    return false;
}

bool GCode::changesOffsets(const QString &command)
{
    return blockHasWord(command, [](char letter, double value) {
        const int tenths = int(std::lround(value * 10));
        return letter == 'G' &&
               std::find(std::begin(grbl::offsetCommandTenths), std::end(grbl::offsetCommandTenths),
                         tenths) != std::end(grbl::offsetCommandTenths);
    });
}
