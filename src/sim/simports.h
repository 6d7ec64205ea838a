#pragma once

#include <QString>

#include <functional>

namespace sim {

// The text of the simulated boards' surroundings (see parseProbeSetup), asked for
// each time a simulated board opens: the window's "Simulated workpiece" option.
using ProbeSetupSource = std::function<QString()>;

// Makes the "sim:" port names open simulated boards in every serial link of the
// process (the application's own choice, made once at start-up); other names stay
// serial ports of the system. With a source, each board opens with what it names
// to touch (a text it cannot read: nothing).
void installSimulatedPorts(ProbeSetupSource probeSetup = {});

// What a check of the option's text says: empty when parseProbeSetup reads it,
// else what is wrong with it.
QString probeSetupProblem(const QString &text);

} // namespace sim
