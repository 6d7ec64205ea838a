#include "link/gcode.h"

#include "common/log.h"
#include "common/platformtime.h"
#include "link/grblprotocol.h"

#include <QRegularExpression>

void GCode::openPort(QString commPortStr, QString baudRate)
{
    numAxis = controlParams.fourAxis ? 4 : 3;
    maxZ = 0;
    sentSinceHome = false;
    portGone = false;

    if (port.open(commPortStr, baudRate)) {
        emit portIsOpen(true);
        return;
    }

    emit portIsClosed(false);
    const QString msg = tr("Can't open COM port ") + commPortStr;
    emit sendMsg(msg);
    emit addList(msg);
    logWarn("%s", qPrintable(msg));
    if (port.openDenied()) {
        // The device is there but this user may not use it: say how to get the right.
        const QString hint =
            tr("Permission denied for %1. On Linux, add your user to the dialout group "
               "(sudo usermod -aG dialout $USER), then log out and in again.")
                .arg(commPortStr);
        emit sendMsg(hint);
        emit addList(hint);
        return;
    }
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
    return ok;
}

bool GCode::checkGrblVersion(const QString &text)
{
    if (!text.contains(QLatin1String(grbl::bannerMarker)))
        return false;

    static const QRegularExpression banner(QString::fromLatin1(grbl::bannerPattern));
    const QRegularExpressionMatch m = banner.match(text);
    if (m.hasMatch()) {
        newerGrbl = false;
        const int major = m.captured(1).toInt(nullptr, 10);
        const int minor = m.captured(2).toInt(nullptr, 10);
        const QString suffix = m.captured(3);
        const char suffixChar = suffix.isEmpty() ? ' ' : suffix.at(0).toLatin1();
        if (major > 0 || (minor >= 9 && minor <= 50) || static_cast<signed char>(suffixChar) > 'a')
            newerGrbl = true;
        if (!newerGrbl)
            generation = grbl::Generation::Early;
        else if (major >= 1)
            generation = grbl::Generation::V11;
        else
            generation = minor >= 9 ? grbl::Generation::V09 : grbl::Generation::V08;
        logDiag("Got Grbl Version (Parsed:) %d.%d%c ($$=%d)\n", major, minor, suffixChar,
                newerGrbl ? 1 : 0);
        if (!newerGrbl)
            announceUnits(true);
    }
    return true;
}

void GCode::announceUnits(bool mm)
{
    const QString label = mm ? tr("(mm)") : tr("(in)");
    emit setUnitsWork(label);
    emit setUnitsMachine(label);
}
