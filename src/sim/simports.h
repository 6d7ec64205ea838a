#pragma once

namespace sim {

// Makes the "sim:" port names open simulated boards in every serial link of the
// process (the application's own choice, made once at start-up); other names stay
// serial ports of the system.
void installSimulatedPorts();

} // namespace sim
