#pragma once

#include "sim/grblboard.h"

#include <QStringList>

// Port names under which the simulated Grbl boards are offered, after the real
// ports, in the window's port list. Opening such a name connects to a simulated
// board instead of a serial device.
QStringList simulatedPortNames();

// True for a port name that opens a simulated board.
bool isSimulatedPortName(const QString &portName);

namespace sim {

// The board a name describes: "sim:grbl-" (or "sim:"), a known version such as
// "0.9j" or a firmware such as "grblhal", and optionally "-4axis". False for any
// other name.
bool boardOptionsFor(const QString &portName, GrblBoard::Options &options);

} // namespace sim
