#pragma once

#include "link/gcode.h"

#include <QTimerEvent>

// The worker with the tests' seam: its state as the rooms it keeps it in, and the
// steps its slots are made of, run one at a time on the test's thread. Tests call
// its slots directly and watch its signals with QSignalSpy; they reach through
// here only for what the public interface does not show.
class GCodeProbe : public GCode
{
public:
    using GCode::GCode;

    // ---- What the worker holds ----
    // The options as setOptions left them, to set up a case without the units
    // announcement setOptions makes.
    ControlParams &options() { return controlParams; }
    BoardFacts &facts() { return GCode::facts; }
    const JobLedger &job() const { return GCode::job; }
    SerialLink &port() { return GCode::port; }
    ReportedMachine &reported() { return GCode::reported; }
    WorkZeroMemory &workZero() { return GCode::workZero; }
    UnitsMismatch &unitsMismatch() { return GCode::unitsMismatch; }
    // A worker's request flags as they stand (the window's worker too).
    enum class Flag { Abort, Reset, Shutdown, Halt };
    static const AtomicFlag &flagOf(const GCode &worker, Flag flag)
    {
        switch (flag) {
        case Flag::Abort:
            return worker.abortFlag;
        case Flag::Reset:
            return worker.resetFlag;
        case Flag::Halt:
            return worker.haltFlag;
        case Flag::Shutdown:
            break;
        }
        return worker.shutdownFlag;
    }
    // A stop or a reset asked for and not yet taken by the worker.
    bool stopPending() const { return abortFlag.isSet(); }
    bool resetPending() const { return resetFlag.isSet(); }

    // ---- The worker's steps ----
    // One round of the idle timer: what the worker does when its timer fires.
    void tick()
    {
        QTimerEvent event(0);
        timerEvent(&event);
    }

    // The exchange's options spelled out by position, as many tests write them: a
    // reply that may be a banner, the wait, preload, and the file line number. A
    // preload line goes out at once here, not with the next batch, so that a test
    // sees each line on the line when it sends it.
    bool transmitCommand(const QString &command, bool expectBanner, int waitCount, bool preload,
                         int lineNumber)
    {
        Exchange how;
        how.expectBanner = expectBanner;
        how.waitCount = waitCount;
        how.preload = preload;
        how.lineNumber = lineNumber;
        const bool ok = transmit(command, how);
        return flushWrites() && ok;
    }
    // A command with the options' wait, its replies shown.
    bool sendCommand(const QString &command) { return GCode::sendCommand(command); }
    // One line of a job, in the options' streaming mode.
    bool sendJobLine(const QString &line, int lineNumber)
    {
        return GCode::sendJobLine(line, lineNumber);
    }
    // Preload: waits for the answers to everything queued.
    Drain drainQueue(int waitCount) { return GCode::drainQueue(waitCount); }
    // Polls until the machine is at rest; checkUnits: the units check after it.
    void pollUntilIdle(bool checkUnits) { GCode::pollUntilIdle(checkUnits); }
    void checkAndFixUnits() { GCode::checkAndFixUnits(); }
    // The wait for the banner after a reset or an open.
    bool awaitBanner(QString &result, int waitCount, bool closeOnFailure)
    {
        return GCode::awaitBanner(result, waitCount, closeOnFailure);
    }

    // ---- What the worker makes of a line from the board ----
    bool checkGrblVersion(const QString &text) { return GCode::checkGrblVersion(text); }
    void decodeStatusReport(const QString &line) { GCode::decodeStatusReport(line); }
    void scanParserState(const QString &line) { GCode::scanParserState(line); }
    void scanSettingsReply(const QString &reply) { GCode::scanSettingsReply(reply); }

    // How far a job got, as its summary says it.
    static QString jobProgressText(const JobResult &r) { return GCode::jobProgressText(r); }
};
