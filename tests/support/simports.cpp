// Compiled into every test program: the "sim:" port names open simulated boards,
// as they do in the program itself.

#include "sim/simports.h"

namespace {
const bool simulatedPortsInstalled = (sim::installSimulatedPorts(), true);
} // namespace
