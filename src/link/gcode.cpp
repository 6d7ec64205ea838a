#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "motion/motiontime.h"

GCode::GCode(QObject *parent)
    : QObject(parent)
{
    abortFlag.init(0);
    resetFlag.init(0);
    shutdownFlag.init(0);
    qRegisterMetaType<motion::Settings>("motion::Settings");
    qRegisterMetaType<RestartRequest>("RestartRequest");
    qRegisterMetaType<RestartPlan>("RestartPlan");
    // The idle timer polls the board's status and collects what it sends between commands.
    startTimer(grbl::statusPollIntervalMs);
}

// Releases the worker's own members only: nothing is sent to the board, and the
// port goes with the serial link.
GCode::~GCode() = default;
