#include "link/gcode.h"

#include "common/log.h"
#include "common/platformtime.h"
#include "link/boardreplies.h"
#include "link/grblprotocol.h"

void GCode::openPort(QString commPortStr, QString baudRate)
{
    numAxis = controlParams.fourAxis ? 4 : 3;
    maxZ = 0;
    sentSinceHome = false;
    portGone = false;
    // Whatever answers on this port is identified afresh.
    preloadRoom = grbl::preloadRoom;
    boardDescription.clear();
    boardVersion.clear();
    statusMemory = StatusMemory();

    if (port.open(commPortStr, baudRate)) {
        emit portIsOpen(true);
        return;
    }

    emit portIsClosed(false);
    const QString msg = tr("Can't open COM port ") + commPortStr;
    emit sendMsg(msg);
    emit addList(msg);
    logWarn("%s", qPrintable(msg));
    emit addList(tr("-Is hardware connected to USB?"));
    emit addList(tr("-Is correct port chosen?"));
    emit addList(tr("-Does current user have sufficient permissions?"));
}

void GCode::closePort(bool reopen)
{
    port.close();
    portGone = false;
    emit portIsClosed(reopen);
}

bool GCode::noticeLostPort()
{
    if (portGone)
        return true;
    if (!port.lost())
        return false;
    portGone = true;
    // Nothing more can reach the board: a running job ends as if stopped.
    abortFlag.set(1);
    const QString msg =
        tr("Lost the connection to COM port %1 (device unplugged?). The port is closed.")
            .arg(port.portName());
    logError("%s", qPrintable(msg));
    emit addList(msg);
    emit sendMsg(msg);
    port.close();
    emit portIsClosed(false);
    return true;
}

GCode::PortRead GCode::readFromPort(QString &received)
{
    char buffer[grbl::readChunk];
    const int n = port.readLine(buffer, grbl::readChunk);
    if (n < 0)
        logError("Error reading data from COM port\n");
    if (n <= 0 && noticeLostPort())
        return PortRead::Lost;
    if (n < 0)
        return PortRead::Failed;
    if (n == 0)
        return PortRead::Nothing;
    received = QString::fromLatin1(buffer, n);
    return PortRead::Received;
}

QString GCode::withoutLineEnd(const QString &received) const
{
    QString line = received;
    const QString ending = port.lineEnding();
    const int at = ending.isEmpty() ? -1 : line.indexOf(ending);
    if (at >= 0)
        line.remove(at, ending.size());
    return line;
}

// The board prints its banner after every reset; an Arduino also resets when the
// port opens. A board that stays silent is already running: reset it and listen again.
void GCode::checkPresence()
{
    resetFlag.set(0);

    QString result;
    if (awaitBanner(result, 2, false)) {
        pollUntilIdle(true);
        return;
    }
    if (shutdownFlag.isSet() || resetFlag.isSet() || portGone)
        return;

    emit addListOut("(CTRL-X)");
    logDiag("SENDING: 0x%02X (CTRL-X) to check presence of Grbl\n", grbl::resetByte);
    const char reset = grbl::resetByte;
    if (!port.write(&reset, 1)) {
        if (noticeLostPort())
            return;
        const QString msg = tr("Sending to port failed");
        logError("%s", qPrintable(msg));
        emit addList(msg);
        emit sendMsg(msg);
        return;
    }

    if (awaitBanner(result, 2, true))
        pollUntilIdle(true);
}

bool GCode::awaitBanner(QString &result, int waitCount, bool closeOnFailure)
{
    result.clear();
    const int idleLimit = waitCount * grbl::pollsPerWaitCount;
    int idleCount = 0;
    bool ok = false;

    for (;;) {
        if (resetFlag.isSet()) {
            ok = true;
            break;
        }

        QString received;
        const PortRead got = readFromPort(received);
        if (got == PortRead::Lost)
            break;
        if (got == PortRead::Nothing) {
            ++idleCount;
            platform::sleepMs(grbl::pollPauseMs);
        } else if (got == PortRead::Received) {
            result.append(received);
            const QString line = withoutLineEnd(received);
            logDiag("GOT:%s\n", qPrintable(line));
            if (!line.isEmpty()) {
                if (checkGrblVersion(line)) {
                    emit enableGrblDialogButton();
                    ok = true;
                } else if (closeOnFailure) {
                    const QString msg =
                        tr("Expecting Grbl version string. Unable to parse response.");
                    emit addList(msg);
                    emit sendMsg(msg);
                    closePort(false);
                }
                break;
            }
        }

        platform::sleepMs(grbl::pollPauseMs);
        if (idleCount > idleLimit) {
            if (closeOnFailure) {
                const QString msg =
                    tr("No data from COM port after connect. Expecting Grbl version string.");
                emit addList(msg);
                emit sendMsg(msg);
                closePort(false);
            }
            break;
        }
    }

    if (shutdownFlag.isSet())
        return false;

    if (ok && resetFlag.isSet()) {
        const QString msg = tr("Wait interrupted by user (startup)");
        logError("%s", qPrintable(msg));
        emit addList(msg);
    }

    if (result.contains(QLatin1String(grbl::replyError)))
        ++errorCount;

    QStringList shown;
    const QStringList parts = port.lineEnding().isEmpty()
                                  ? QStringList(result)
                                  : result.split(port.lineEnding(), Qt::KeepEmptyParts);
    for (const QString &part : parts)
        if (!part.isEmpty() && part != QLatin1String(grbl::replyOk))
            shown << part;
    emitLines(shown);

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
    if (!banner->parsed)
        return true;

    newerGrbl = banner->newerGrbl;
    generation = banner->generation;
    firmware = banner->firmware;
    // A board that has just reset sends its work offset again in its first report.
    statusMemory = StatusMemory();
    // Another board than before: its receive buffer and version are not known until
    // it says.
    if (boardDescription != banner->description) {
        preloadRoom = grbl::preloadRoom;
        boardVersion.clear();
    }
    boardDescription = banner->description;
    logDiag("Got Grbl Version (Parsed:) %s, generation %d ($$=%d)\n",
            qPrintable(banner->description), static_cast<int>(generation), newerGrbl ? 1 : 0);
    if (!newerGrbl)
        announceUnits(true);
    return true;
}

void GCode::identifyBoard()
{
    if (generation == grbl::Generation::V11) {
        // Asking moves nothing: the work origin question is not raised by it.
        const bool sent = sentSinceHome;
        QString reply;
        if (exchangeCommand(QLatin1String(grbl::buildInfoQuery), reply, true, 2, false, 0)) {
            const BuildInfo info = readBuildInfo(reply);
            preloadRoom = info.preloadRoom();
            boardVersion = info.version;
            logDiag("Build info: version %s, preload room %d\n", qPrintable(boardVersion),
                    preloadRoom);
        }
        sentSinceHome = sent;
    }
    QString description =
        boardDescription.isEmpty() ? QLatin1String(grbl::bannerMarker) : boardDescription;
    if (!boardVersion.isEmpty())
        description += QStringLiteral(" (%1)").arg(boardVersion);
    emit boardIdentified(description);
}

void GCode::announceUnits(bool mm)
{
    const QString label = mm ? tr("(mm)") : tr("(in)");
    emit setUnitsWork(label);
    emit setUnitsMachine(label);
}
