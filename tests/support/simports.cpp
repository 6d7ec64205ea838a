// Compiled into every test program: the "sim:" port names open simulated boards,
// with the surroundings the settings store names, as they do in the program itself.

#include "sim/simports.h"

#include <QSettings>

namespace {
const bool simulatedPortsInstalled =
    (sim::installSimulatedPorts(
         [] { return QSettings().value(QStringLiteral("simulatedWorkpiece")).toString(); }),
     true);
} // namespace
