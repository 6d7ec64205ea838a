#pragma once

#include "link/gcode.h"

#include <QSignalSpy>

// What the window learns from the worker about the port and the board: each
// signal watched by a spy of its own, from construction on.
struct WorkerSpies
{
    explicit WorkerSpies(GCode &worker)
        : list(&worker, &GCode::trafficLine)
        , full(&worker, &GCode::trafficLines)
        , out(&worker, &GCode::trafficSent)
        , msg(&worker, &GCode::sendMsg)
        , closed(&worker, &GCode::portIsClosed)
        , opened(&worker, &GCode::portIsOpen)
        , recognised(&worker, &GCode::boardRecognised)
        , unitsWork(&worker, &GCode::setUnitsWork)
        , unitsMachine(&worker, &GCode::setUnitsMachine)
    {}

    // The port was reported closed exactly once, as a closed port and not a reopen.
    bool closedOnce() const { return closed.count() == 1 && !closed.at(0).at(0).toBool(); }

    QSignalSpy list, full, out, msg, closed, opened, recognised, unitsWork, unitsMachine;
};
