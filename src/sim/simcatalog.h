#pragma once

#include <QStringList>

// Port names under which the simulated Grbl boards are offered, after the real
// ports, in the window's port list. Opening such a name connects to a simulated
// board instead of a serial device.
QStringList simulatedPortNames();

// True for a port name that opens a simulated board.
bool isSimulatedPortName(const QString &portName);
