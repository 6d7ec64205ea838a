#include "link/gcode.h"

#include "common/log.h"
#include "common/platformtime.h"
#include "link/boardreplies.h"
#include "link/grblprotocol.h"
#include "link/statusdecoder.h"

void GCode::openPort(QString commPortStr, QString baudRate)
{
    facts.axes = controlParams.fourAxis ? 4 : 3;
    workZero.maxZ = 0;
    workZero.sentSince = false;
    link = LinkState::Closed;
    unansweredPollSinceMs = -1;
    cutLineReported = false;
    // A stop asked for before this connection has nothing left to stop.
    abortFlag.set(0);
    port.setBytePause(controlParams.bytePauseMs);
    // Whatever answers on this port is identified afresh.
    facts.forgetIdentity();
    reported.memory = StatusMemory();
    unitsMismatch = UnitsMismatch();
    workSystems = WorkSystems();
    toolLengths = ToolLengths();

    if (port.open(commPortStr, baudRate)) {
        link = LinkState::Open;
        emit portIsOpen(true);
        return;
    }

    emit portIsClosed(false);
    // The reason first, then what to check.
    const QStringList lines = port.openFailure().describe(commPortStr);
    reportFailure(lines.value(0), Severity::Warning);
    for (qsizetype n = 1; n < lines.size(); ++n)
        emit trafficLine(lines.at(n));
}

void GCode::closePort(bool reopen)
{
    takeResetRequest();
    // A machine still moving is held and reset first, so that nothing runs on
    // after the port is gone.
    if (port.isOpen() && link == LinkState::Recognised && machineAtWork())
        emit trafficLine(haltText(haltMachine()));
    port.close();
    link = LinkState::Closed;
    abortFlag.set(0);
    emit portIsClosed(reopen);
}

bool GCode::noticeLostPort()
{
    if (link == LinkState::Lost)
        return true;
    const bool silent = networkLinkSilent();
    if (!port.lost() && !silent)
        return false;
    link = LinkState::Lost;
    if (silent)
        reportFailure(tr("The network link to %1 stopped answering: nothing came for %2 seconds. "
                         "The port is closed.")
                          .arg(port.portName())
                          .arg(grbl::networkSilenceMs / 1000));
    else if (port.onNetwork())
        reportFailure(tr("Lost the network connection to %1: the board closed it, or the "
                         "network broke. The port is closed.")
                          .arg(port.portName()));
    else
        reportFailure(
            tr("Lost the connection to COM port %1 (device unplugged?). The port is closed.")
                .arg(port.portName()));
    port.close();
    emit portIsClosed(false);
    return true;
}

bool GCode::networkLinkSilent() const
{
    return port.onNetwork() && port.isOpen() && unansweredPollSinceMs >= 0 &&
           platform::nowMs() - unansweredPollSinceMs >= grbl::networkSilenceMs;
}

GCode::PortRead GCode::readFromPort(QString &received, bool heldOnly)
{
    char buffer[grbl::maxReplyLength];
    for (;;) {
        bool cut = false;
        const int n = heldOnly ? port.readHeldLine(buffer, grbl::maxReplyLength, &cut)
                               : port.readLine(buffer, grbl::maxReplyLength, &cut);
        if (n < 0)
            logError("Error reading data from COM port\n");
        if (n <= 0 && noticeLostPort())
            return PortRead::Lost;
        if (n < 0)
            return PortRead::Failed;
        if (n == 0)
            return PortRead::Nothing;
        heardAnythingAtMs = platform::nowMs();
        unansweredPollSinceMs = -1;
        if (!cut) {
            received = QString::fromLatin1(buffer, n);
            return PortRead::Received;
        }
        // No board prints a line this long: it is noise, dropped, and the line
        // after it is read. The traffic list says so once per connection.
        noteNoise(QString::fromLatin1(buffer, 60) + QStringLiteral("..."));
        if (!cutLineReported) {
            cutLineReported = true;
            emit trafficLine(tr("The board sent a line longer than %1 bytes (noise on the line?): "
                                "it was cut and dropped.")
                                 .arg(grbl::maxReplyLength));
        }
    }
}

QString GCode::withoutLineEnd(const QString &received) const
{
    QString line = received;
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

// The board prints its banner after every reset; an Arduino also resets when the
// port opens. A board that prints none on opening (FluidNC, a native USB port, a
// board on the network, one whose reset line is cut) is asked for its status once
// the banner is late, and is known by its answer; a board that says nothing at all
// is reset, and listened to again.
void GCode::checkPresence()
{
    resetFlag.set(0);

    QString result;
    QString report;
    facts.restartedOnOpen = false;
    if (awaitBanner(result, 2, false, &report)) {
        facts.restartedOnOpen = true;
        pollUntilIdle(true);
        return;
    }
    if (shutdownFlag.isSet() || resetFlag.isSet() || link == LinkState::Lost)
        return;
    if (!report.isEmpty() && takeBoardWithoutBanner(report))
        return;

    const char reset = grbl::resetByte;
    if (!port.write(&reset, 1)) {
        logDiag("NOT SENT: 0x%02X (CTRL-X) to check presence of Grbl\n", grbl::resetByte);
        if (!noticeLostPort())
            reportFailure(tr("Sending to port failed"));
        return;
    }
    bannerDue = true;
    logDiag("SENDING: 0x%02X (CTRL-X) to check presence of Grbl\n", grbl::resetByte);
    emit trafficSent(realtimeEcho(grbl::resetByte));

    if (awaitBanner(result, 2, true))
        pollUntilIdle(true);
}

bool GCode::takeBoardWithoutBanner(const QString &report)
{
    const grbl::Generation form = reportGeneration(report);
    // Only the 1.1 protocol names its firmware and version when asked ("$I"). An
    // older board at rest is reset for its banner, which loses nothing there.
    if (form != grbl::Generation::V11 && form != grbl::Generation::V09)
        return false;
    facts.takeReportForm(form);
    takeStatusReport(report);
    const bool atWork = machineAtWork();
    if (form != grbl::Generation::V11 && !atWork)
        return false;

    link = LinkState::Recognised;
    pollClock.restart();
    emit boardRecognised();
    identifyBoard();
    emit trafficLine(
        tr("%1 answered without a banner; it was not reset.").arg(facts.identification()));
    if (atWork) {
        // A board that ran on while no program was connected (a network link that
        // dropped, a sender that quit): what it holds still runs.
        reportFailure(tr("The board is still running (%1): it carries on with the lines it holds. "
                         "Hold it or reset it here if it should not.")
                          .arg(reported.state),
                      Severity::Warning);
        return true;
    }
    pollUntilIdle(true);
    return true;
}

bool GCode::awaitBanner(QString &result, int waitCount, bool closeOnFailure, QString *report,
                        bool *alarmed)
{
    result.clear();
    QStringList shown;
    bool ok = false;
    // A board reset while it moved reports the alarm before its banner.
    bool alarm = false;
    // A board on its first boot reports that it restored its default settings, and
    // lists them, before its banner.
    bool settingsRestored = false;
    noteLife();
    // A board that prints no banner is asked for its status once the banner is late,
    // then again at the poll interval until it answers or the wait ends.
    std::int64_t askAtMs = report ? platform::nowMs() + grbl::bannerGraceMs : -1;

    for (;;) {
        if (resetFlag.isSet()) {
            ok = true;
            break;
        }
        if (shutdownFlag.isSet())
            break;

        if (askAtMs >= 0 && platform::nowMs() >= askAtMs) {
            const char request = grbl::statusRequest[0];
            if (port.write(&request, 1))
                logDiag("SENDING: ? (no banner yet)\n");
            askAtMs = platform::nowMs() + grbl::statusPollIntervalMs;
        }
        std::int64_t waitMs = std::min<std::int64_t>(
            std::max<std::int64_t>(0, silenceLeftMs(waitCount)), grbl::statusPollIntervalMs);
        if (askAtMs >= 0)
            waitMs = std::min<std::int64_t>(waitMs,
                                            std::max<std::int64_t>(1, askAtMs - platform::nowMs()));
        QString received;
        const PortRead got = nextLine(received, int(waitMs), false);
        if (got == PortRead::Lost)
            break;
        if (got != PortRead::Received) {
            if (!silentFor(waitCount))
                continue;
            if (closeOnFailure) {
                reportFailure(
                    tr("No data from COM port after connect. Expecting Grbl version string."));
                closePort(false);
            }
            break;
        }
        if (result.size() + received.size() <= grbl::maxReplyText)
            result.append(received);
        const QString line = withoutLineEnd(received);
        logDiag("GOT:%s\n", qPrintable(line));
        if (line.isEmpty())
            continue;
        const BoardReply reply = classifyReply(line);
        const ReplyKind kind = reply.kind;
        if (isSettingsReadFailure(reply)) {
            settingsRestored = true;
            shown << shownReply(line);
            continue;
        }
        if (settingsRestored && kind == ReplyKind::Setting) {
            shown << line;
            continue;
        }
        if (report && kind == ReplyKind::Status) {
            *report = line;
            break;
        }
        if (kind != ReplyKind::Ok && kind != ReplyKind::Status)
            shown << shownReply(line);
        if (kind == ReplyKind::Alarm) {
            alarm = true;
            noteAlarm(line);
            noteLife();
            continue;
        }
        // What comes before the banner does not end the wait: a message, the
        // answer a reset gives the line it aborted, an answer to a line sent before.
        if (kind == ReplyKind::Message || kind == ReplyKind::Feedback || kind == ReplyKind::Ok ||
            kind == ReplyKind::Error || kind == ReplyKind::Status)
            continue;
        if (checkGrblVersion(line)) {
            emit boardRecognised();
            ok = true;
        } else if (closeOnFailure) {
            reportFailure(tr("Expecting Grbl version string. Unable to parse response."));
            closePort(false);
        }
        break;
    }

    if (shutdownFlag.isSet())
        return false;

    if (ok && resetFlag.isSet()) {
        const QString msg = tr("Wait interrupted by user (startup)");
        logError("%s", qPrintable(msg));
        emit trafficLine(msg);
    }
    emitLines(shown);
    if (ok && settingsRestored)
        reportFailure(tr("The board could not read its settings memory (its first start, or a "
                         "firmware update) and has just restored its default settings: check "
                         "them (steps per millimetre, rates, homing, soft limits) before any "
                         "motion."),
                      Severity::Warning);
    if (alarmed)
        *alarmed = alarm;
    else if (ok && alarm && !resetFlag.isSet())
        reportFailure(tr("The board was moving when it was reset and is now in alarm: unlock it "
                         "($X) or home it ($H) before moving it."),
                      Severity::Warning);

    if (resetFlag.isSet())
        ok = false;
    if (ok)
        identifyBoard();
    return ok;
}

bool GCode::checkGrblVersion(const QString &text)
{
    const std::optional<BannerInfo> banner = recognizeBanner(text);
    if (!banner)
        return false;
    if (link != LinkState::Lost)
        link = LinkState::Recognised;
    bannerDue = false;
    pollClock.restart();
    if (!banner->parsed)
        return true;

    facts.takeBanner(*banner);
    // A board that has just reset sends its work offset again in its first report.
    reported.memory = StatusMemory();
    noteOffsetsReset();
    logDiag("Got Grbl Version (Parsed:) %s, generation %d ($$=%d)\n",
            qPrintable(banner->description), static_cast<int>(facts.generation),
            facts.newerProtocol() ? 1 : 0);
    if (!facts.newerProtocol())
        announceUnits(true);
    return true;
}

void GCode::identifyBoard()
{
    // Once per board: a reset (a stop) of the same board changes neither.
    if (facts.buildInfoDue()) {
        // Asking moves nothing: the work origin question is not raised by it.
        const bool sent = workZero.sentSince;
        // An automatic question: nothing of it is shown, and a board that does not
        // answer it is not a failure.
        Exchange how;
        how.waitCount = 2;
        how.quiet = true;
        how.expectBanner = true;
        QString reply;
        if (exchange(QLatin1String(grbl::buildInfoQuery), reply, how)) {
            facts.takeBuildInfo(readBuildInfo(reply));
            logDiag("Build info: version %s, preload room %d\n", qPrintable(facts.version),
                    facts.preloadRoom);
        }
        workZero.sentSince = sent;
    }
    emit boardIdentified(facts.identification());
    announceFeatures();
}

void GCode::announceUnits(bool mm)
{
    const QString label = mm ? tr("(mm)") : tr("(in)");
    emit setUnitsWork(label);
    emit setUnitsMachine(label);
    emit reportUnitsKnown(mm);
}
