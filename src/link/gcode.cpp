#include "link/gcode.h"

namespace {
// The worker's idle timer: collects what the board sends between commands.
constexpr int idleTimerIntervalMs = 1000;
} // namespace

GCode::GCode(QObject *parent)
    : QObject(parent)
{
    abortFlag.init(0);
    resetFlag.init(0);
    shutdownFlag.init(0);
    startTimer(idleTimerIntervalMs);
}

// Releases the worker's own members only: nothing is sent to the board, and the
// port goes with the serial link.
GCode::~GCode() = default;
