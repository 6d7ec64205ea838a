/*
 * Hooks the simulated boards into the serial link's device factory and checks the text that
 * describes their surroundings. The source is called inside the factory, so a changed text takes
 * effect at the next opening.
 */
#include "sim/simports.h"

#include "link/serialdevice.h"
#include "link/seriallink.h"
#include "sim/probesetup.h"
#include "sim/simcatalog.h"
#include "sim/simdevice.h"

#include <utility>

namespace sim {

void installSimulatedPorts(ProbeSetupSource probeSetup)
{
    SerialLink::setDeviceFactory(
        [probeSetup = std::move(probeSetup)](const QString &portName,
                                             qint32 baudRate) -> std::unique_ptr<SerialDevice> {
            if (!isSimulatedPortName(portName))
                return nullptr;
            QString error;
            // The error text is dropped here; probeSetupProblem() is the way to obtain it.
            const std::optional<ProbeSetup> setup =
                probeSetup ? parseProbeSetup(probeSetup(), error) : std::nullopt;
            return openSimulatedDevice(portName, baudRate, setup.value_or(ProbeSetup()));
        },
        simulatedPortNames());
}

QString probeSetupProblem(const QString &text)
{
    QString error;
    return parseProbeSetup(text, error) ? QString() : error;
}

} // namespace sim
