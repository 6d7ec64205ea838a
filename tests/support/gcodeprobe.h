#pragma once

#include "link/gcode.h"

#include <QTimerEvent>

// The worker with its internal operations and state opened up for tests. Tests
// call its slots directly on the test thread and watch its signals with QSignalSpy.
class GCodeProbe : public GCode
{
public:
    using GCode::GCode;

    // One round of the idle timer: what the worker does when its timer fires.
    void tick()
    {
        QTimerEvent event(0);
        timerEvent(&event);
    }

    using GCode::announceUnits;
    using GCode::awaitBanner;
    using GCode::checkAndFixUnits;
    using GCode::checkGrblVersion;
    using GCode::decodeStatusReport;
    using GCode::drainQueue;
    using GCode::emitLines;
    using GCode::jobProgressText;
    using GCode::pollUntilIdle;
    using GCode::scanParserState;
    using GCode::scanSettingsReply;
    using GCode::sendCommand;
    using GCode::sendJobLine;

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

    using GCode::abortFlag;
    using GCode::controlParams;
    using GCode::facts;
    using GCode::job;
    using GCode::lastSliderZCount;
    using GCode::lastState;
    using GCode::machineCoord;
    using GCode::maxZ;
    using GCode::parserUnitsMismatch;
    using GCode::port;
    using GCode::prevWorkCoord;
    using GCode::reportUnitsMismatch;
    using GCode::resetFlag;
    using GCode::sentSinceWorkZero;
    using GCode::shutdownFlag;
    using GCode::workCoord;
};
