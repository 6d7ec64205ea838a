#include "link/gcode.h"

#include "common/log.h"
#include "common/platformtime.h"
#include "link/grblprotocol.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace {

// At the end of a preload job, passes spent waiting for the outstanding answers
// (each at least drainPauseMs) before giving up on them.
constexpr int drainPassBudget = 5000;
constexpr int drainPauseMs = 100;
// In preload mode the board is asked for its status at most once per second, so
// the line carries mostly program lines.
constexpr int preloadStatusIntervalMs = 999;

} // namespace

// Streams a job file, line by line, on the worker thread; the whole job runs in
// this one slot. The window stops it only through the request flags.
void GCode::sendFile(QString path)
{
    emit addList(tr("Sending file '%1'").arg(path));
    emit setProgress(0);
    errorList.clear();
    filteredCommands.clear();
    errorCount = 0;
    abortFlag.set(0);
    resetRequested = false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = tr("Can't open file '%1'").arg(path);
        logError("%s", qPrintable(message));
        emit addList(message);
        emit sendMsg(message);
        pollUntilIdle(true);
        if (!resetFlag.isSet())
            emit stopSending();
        return;
    }

    QTextStream in(&file);
    int counted = 0;
    while (!in.atEnd()) {
        in.readLine();
        ++counted;
    }
    const float lineCount = counted > 0 ? float(counted) : 1.0f;
    in.seek(0);

    const bool preload = controlParams.aggressivePreload;
    if (preload)
        preloadQueue.clear();

    emit resetTimer(true);
    statusThrottleClock.restart();
    Stopwatch pollClock;
    pollClock.start();
    ZRateMemory zRateMemory;
    const QString status = QLatin1String(grbl::statusRequest);

    // The first line is read without an end test, so an empty file makes one pass.
    for (int lineIndex = 0;; ++lineIndex) {
        const QString fileLine = in.readLine();
        const int lineNumber = lineIndex + 1;
        emit setVisCurrLine(lineNumber);

        const PreparedLine prepared = prepareFileLine(fileLine, zRateMemory);
        // A line that preparation refuses is not sent: it is an error of the job,
        // reported with its number, and the job goes on with the next line.
        if (!prepared.rejection.isEmpty()) {
            const QString entry =
                tr("Line %1 not sent: %2").arg(lineNumber).arg(prepared.rejection);
            logError("%s", qPrintable(entry));
            ++errorCount;
            errorList.append(entry);
            emit addList(entry);
        }
        bool sent = true;
        for (const QString &l : prepared.lines) {
            if (!transmitCommand(l, false, -1, preload, lineNumber)) {
                sent = false;
                break;
            }
        }
        if (!prepared.zRateMessage.isEmpty())
            emit addList(prepared.zRateMessage);
        if (!sent) {
            abortFlag.set(1);
            break;
        }

        // The line just handled is not counted yet: the last line shows less than 100.
        emit setProgress(int(100.0f * float(lineIndex) / lineCount));

        if (!preload) {
            transmitCommand(status, false, -1, false, 0);
        } else if (pollClock.elapsed() > preloadStatusIntervalMs) {
            transmitCommand(status, false, -1, true, 0);
            pollClock.restart();
        }

        if (in.atEnd() || abortFlag.isSet())
            break;
    }
    file.close();

    int unanswered = 0;
    if (preload) {
        for (int pass = 0; !preloadQueue.isEmpty(); ++pass) {
            if (pass == drainPassBudget) {
                logError("Gave up waiting for OK\n");
                // Status requests in the queue are not job lines; answers come in
                // order, so only the file lines still queued may not have run.
                unanswered =
                    int(std::count_if(preloadQueue.cbegin(), preloadQueue.cend(),
                                      [](const QueuedCommand &c) { return c.lineNumber > 0; }));
                break;
            }
            QString response;
            const bool answered =
                awaitReply(response, controlParams.responseWaitTime, false, false, true);
            platform::sleepMs(drainPauseMs);
            if (shutdownFlag.isSet())
                return;
            // After a stop the lines already in the board still run and answer;
            // their answers are collected here, or the queries that follow would
            // take them for their own. A reset or a silent board ends the wait.
            if (abortFlag.isSet() && (resetFlag.isSet() || resetRequested || !answered || portGone))
                break;
        }
    }

    transmitCommand(status, false, -1, false, 0);
    emit resetTimer(false);
    if (shutdownFlag.isSet())
        return;

    const auto announce = [this](const QString &message) {
        emit sendMsg(message);
        emit addList(message);
    };
    const auto announceList = [this](const QStringList &entries) {
        for (const QString &entry : entries)
            emit sendMsg(entry);
        emit addListFull(entries);
    };

    if (abortFlag.isSet()) {
        announce(tr("Process interrupted."));
    } else {
        if (unanswered > 0) {
            // Lines the board never answered may never have run: not a success.
            announce(tr("Job incomplete: %1 line(s) were never acknowledged by the board.")
                         .arg(unanswered));
            if (errorCount > 0) {
                announce(tr("%1 error(s):").arg(errorCount));
                announceList(errorList);
            }
        } else {
            emit setProgress(100);
            if (errorCount > 0) {
                announce(tr("Code sent successfully with %1 error(s):").arg(errorCount));
                announceList(errorList);
            } else {
                announce(tr("Code sent successfully with no errors."));
            }
        }
        if (!filteredCommands.isEmpty()) {
            announce(tr("Filtered %1 commands:").arg(filteredCommands.total()));
            announceList(filterSummary());
        }
    }

    // After a reset or close request the board is not waited for: the reset (or
    // the close) is next in the queue and must not wait until the machine has run
    // out the lines it holds.
    if (!resetRequested && !resetFlag.isSet())
        pollUntilIdle(true);
    // A lost port has put the window into its closed state already.
    if (!resetFlag.isSet() && !portGone)
        emit stopSending();
}
