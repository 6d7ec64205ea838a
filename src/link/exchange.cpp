#include "common/log.h"
#include "common/platformtime.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

const QString ctrlXEcho = QStringLiteral("(CTRL-X)");

// Characters written but not yet answered.
int outstandingChars(const QList<QueuedCommand> &queue)
{
    return std::accumulate(queue.cbegin(), queue.cend(), 0,
                           [](int sum, const QueuedCommand &c) { return sum + c.length; });
}

// "M" followed by a number that reads as 9: coolant off.
bool isM9Command(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.at(0) != 'M')
        return false;
    bool ok = false;
    const int code = QString::fromLatin1(bytes.mid(1)).trimmed().toInt(&ok, 10);
    return ok && code == 9;
}

// The board takes bytes, not characters: anything beyond Latin-1 goes out as a zero byte.
QByteArray toLineBytes(const QString &command)
{
    QByteArray bytes(command.size(), '\0');
    for (int n = 0; n < command.size(); ++n) {
        const ushort code = command.at(n).unicode();
        bytes[n] = code < 256 ? static_cast<char>(code) : '\0';
    }
    return bytes;
}

} // namespace

void GCode::sendGcode(QString line)
{
    if (line.isEmpty()) {
        checkPresence();
        return;
    }
    pollUntilIdle(false);
    transmitCommand(line, false, -1, false, 0);
    pollUntilIdle(false);
}

bool GCode::transmitCommand(const QString &command, bool recordResponseOnFail, int waitCount,
                            bool preload, int lineNumber)
{
    emit sendMsg(QString());
    takeResetRequest();

    QString result;
    const bool ok =
        exchangeCommand(command, result, recordResponseOnFail, waitCount, preload, lineNumber);

    if (shutdownFlag.isSet())
        return false;

    if (ok || (recordResponseOnFail && !resetFlag.isSet())) {
        if (checkGrblVersion(result))
            emit enableGrblDialogButton();
    } else if (!resetFlag.isSet() && !portGone) {
        // A lost port has told the window already; the closed state stands.
        emit stopSending();
    } else {
        takeResetRequest();
    }

    takeResetRequest();
    return ok;
}

// One exchange both reads and clears the flag, so a request raised in between
// cannot be lost.
void GCode::takeResetRequest()
{
    if (resetFlag.set(0) != 0)
        resetRequested = true;
}

void GCode::reportFailure(const QString &message)
{
    logError("%s", message.toUtf8().constData());
    emit addList(message);
    emit sendMsg(message);
}

bool GCode::exchangeCommand(const QString &command, QString &result, bool recordResponseOnFail,
                            int waitCount, bool preload, int lineNumber)
{
    if (!port.isOpen()) {
        if (!noticeLostPort())
            reportFailure(tr("Port not available yet"));
        return false;
    }

    const bool isReset = !command.isEmpty() && command.at(0) == QChar(grbl::resetByte);

    QString cmd = command;
    const bool statusRequest = cmd == QLatin1String(grbl::statusRequest);
    const bool unitsQuery = cmd == QLatin1String(grbl::parserStateQuery);
    const bool settingsQuery = cmd == QLatin1String(grbl::settingsQueryOlder);
    if (settingsQuery) {
        if (newerGrbl)
            cmd = QLatin1String(grbl::settingsQueryNewer);
    } else if (!statusRequest && !unitsQuery) {
        sentSinceHome = true;
    }

    if (isReset)
        emit addListOut(ctrlXEcho);
    else if (!statusRequest)
        emit addListOut(cmd);

    if (cmd.isEmpty() || (!isReset && !cmd.endsWith(QChar(grbl::lineTerminator))))
        cmd += QChar(grbl::lineTerminator);

    if (cmd.size() > grbl::maxCommandLength) {
        reportFailure(tr("Buffer size too small"));
        return false;
    }

    const QByteArray bytes = toLineBytes(cmd);

    if (isReset)
        logDiag("SENDING[%d]: 0x%02X (CTRL-X)\n", lineNumber,
                static_cast<unsigned char>(bytes.at(0)));
    else
        logDiag("SENDING[%d]: %s\n", lineNumber, bytes.constData());

    if (waitCount == -1)
        waitCount = controlParams.responseWaitTime;

    if (preload) {
        QueuedCommand queued;
        queued.text = isReset ? ctrlXEcho : QString::fromLatin1(bytes);
        queued.length = cmd.size();
        queued.lineNumber = lineNumber;
        preloadQueue.append(queued);

        // Hold the command back until the board has room for it. If room never
        // came (time-out, reset, shutdown) it is not written at all: writing it
        // would overrun the board's receive buffer and corrupt the lines there.
        // Answers retire the oldest entries first, so the new one is still queued
        // unless stray answers emptied the queue.
        const bool room = awaitReply(result, waitCount, false, false, true);
        if (!room || shutdownFlag.isSet()) {
            if (!preloadQueue.isEmpty())
                preloadQueue.removeLast();
            if (shutdownFlag.isSet())
                return false;
            return failedWait(recordResponseOnFail);
        }
        // Only an M9 on its way to the board holds the next command back; while it
        // still waits here, nothing can answer it.
        if (!preloadQueue.isEmpty())
            preloadQueue.last().isM9 = isM9Command(bytes);
    }

    if (!port.write(bytes.constData(), bytes.size())) {
        if (!noticeLostPort())
            reportFailure(tr("Sending to port failed"));
        return false;
    }

    if (!awaitReply(result, waitCount, statusRequest, unitsQuery, preload))
        return failedWait(recordResponseOnFail);

    if (settingsQuery)
        scanSettingsReply(result);
    return true;
}

bool GCode::failedWait(bool recordResponseOnFail)
{
    logDiag("WAITFOROK FAILED\n");
    if (shutdownFlag.isSet() || recordResponseOnFail || resetFlag.isSet() || abortFlag.isSet() ||
        portGone)
        return false;
    const QString message = tr("Wait for ok failed");
    emit addList(message);
    emit sendMsg(message);
    return false;
}

bool GCode::awaitReply(QString &result, int waitCount, bool statusRequest, bool unitsQuery,
                       bool preload)
{
    const auto bytesWaiting = [this] {
        return port.isOpen() && port.bytesAvailable() > 0;
    };
    const auto roomInBoard = [this] {
        return outstandingChars(preloadQueue) <= grbl::preloadRoom;
    };

    // Asking for waiting bytes also finds a device that has vanished meanwhile.
    const bool waiting = bytesWaiting();
    if (noticeLostPort())
        return false;
    if (preload && !waiting) {
        if (preloadQueue.isEmpty())
            return true;
        const bool m9Outstanding = std::any_of(preloadQueue.cbegin(), preloadQueue.cend(),
                                               [](const QueuedCommand &c) { return c.isM9; });
        if (!m9Outstanding && roomInBoard())
            return true;
    }

    result.clear();
    const int limit = waitCount * grbl::pollsPerWaitCount;
    int idle = 0;
    bool success = false;

    for (;;) {
        if (result.contains(QLatin1String(grbl::replyOk)) ||
            result.contains(QLatin1String(grbl::replyError)) || resetFlag.isSet()) {
            success = true;
            break;
        }

        QString line;
        const PortRead got = readFromPort(line);
        if (got == PortRead::Lost)
            break;
        if (got == PortRead::Nothing) {
            if (preload && preloadQueue.isEmpty())
                return false;
            ++idle;
            platform::sleepMs(grbl::pollPauseMs);
        } else if (got == PortRead::Failed) {
            if (preload && preloadQueue.isEmpty())
                return false;
        } else {
            result += line;
            const QString copy = withoutLineEnd(line);

            if (preload) {
                if (line.contains(QLatin1String(grbl::replyOk))) {
                    if (preloadQueue.isEmpty()) {
                        logError("Unexpected: list is empty (o)!");
                    } else {
                        const QueuedCommand done = preloadQueue.takeFirst();
                        logDiag("GOT[%d]:%s for %s\n", done.lineNumber, copy.toUtf8().constData(),
                                done.text.toUtf8().constData());
                    }
                } else if (line.contains(QLatin1String(grbl::replyError))) {
                    QString answered = QStringLiteral("Error?");
                    if (preloadQueue.isEmpty()) {
                        logError("Unexpected: list is empty (e)!");
                    } else {
                        const QueuedCommand done = preloadQueue.takeFirst();
                        answered = done.text;
                        logDiag("GOT[%d]:%s for %s\n", done.lineNumber, copy.toUtf8().constData(),
                                done.text.toUtf8().constData());
                    }
                    ++errorCount;
                    const QString entry = line + QStringLiteral(" [for ") + answered + ']';
                    emit addList(entry);
                    errorList.append(entry);
                } else {
                    logDiag("GOT:%s\n", copy.toUtf8().constData());
                    decodeStatusReport(copy, true);
                }

                if (!bytesWaiting() && roomInBoard())
                    return true;
                result.clear();
                continue;
            }

            logDiag("GOT:%s\n", copy.toUtf8().constData());
            if (!line.contains(QLatin1String(grbl::replyOk)) &&
                !line.contains(QLatin1String(grbl::replyError))) {
                if (unitsQuery)
                    scanParserState(copy);
                else
                    decodeStatusReport(copy, false);
            }
            idle = 0;
        }

        platform::sleepMs(grbl::pollPauseMs);
        if (idle > limit)
            break;
    }

    if (shutdownFlag.isSet())
        return false;

    if (success) {
        if (!preload)
            platform::sleepMs(grbl::pollPauseMs);
        if (resetFlag.isSet()) {
            const QString message = tr("Wait interrupted by user");
            logError("%s", message.toUtf8().constData());
            emit addList(message);
        }
    }

    if (result.contains(QLatin1String(grbl::replyError)))
        ++errorCount;

    QStringList shown;
    if (!statusRequest) {
        for (const QString &part : splitReceived(result)) {
            if (!part.isEmpty() && part != QLatin1String(grbl::replyOk) &&
                !part.startsWith(QLatin1String(grbl::statusOlderLineStart)))
                shown.append(part);
        }
    }
    emitLines(shown);

    if (resetFlag.isSet())
        return false;
    return success;
}

QStringList GCode::splitReceived(const QString &text) const
{
    const QString ending = port.lineEnding();
    if (!ending.isEmpty())
        return text.split(ending, Qt::KeepEmptyParts);
    // No line has been read yet, so the board's ending is unknown: any carriage
    // return or line feed ends a line.
    static const QRegularExpression anyLineEnd(QStringLiteral("[\r\n]"));
    return text.split(anyLineEnd, Qt::KeepEmptyParts);
}

void GCode::emitLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    if (lines.size() == 1)
        emit addList(lines.first());
    else
        emit addListFull(lines);
}
