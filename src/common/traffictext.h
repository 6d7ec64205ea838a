#pragma once

#include "common/coord3d.h"
#include "common/machinestatus.h"

#include <QString>

// How the operator sees the worker's output: shared by the window and the
// command-line sender so both show the same text.

// A traffic-list line as shown: white space trimmed at both ends and every
// carriage return and line feed inside removed. Empty when nothing is left, in
// which case the line is not shown.
QString cleanTrafficLine(const QString &line);

// A coordinate as the position displays show it: exactly three decimals.
QString coordinateText(double value);

// One line with the machine state and both positions, three decimals each; the
// C coordinates only on a four-axis machine. For example
// "State: Idle  Work: X 1.000 Y 2.000 Z -0.125  Machine: X 11.000 Y 2.000 Z -0.125".
QString machineStateLine(const QString &state, const Coord3D &machine, const Coord3D &work,
                         bool fourAxis);

// What the last report told beyond the positions, as it follows that line: the
// live feed and spindle speed and the overrides, each only when the board reported
// it, for example "  Feed: 600  Speed: 1000  Overrides: 100% 50% 100%"; empty when
// none is known.
QString machineDetailsText(const MachineStatus &status);
