#include "sim/simports.h"

#include "link/serialdevice.h"
#include "link/seriallink.h"
#include "sim/simcatalog.h"
#include "sim/simdevice.h"

namespace sim {

void installSimulatedPorts()
{
    SerialLink::setDeviceFactory(
        [](const QString &portName, qint32 baudRate) -> std::unique_ptr<SerialDevice> {
            if (!isSimulatedPortName(portName))
                return nullptr;
            return openSimulatedDevice(portName, baudRate);
        },
        simulatedPortNames());
}

} // namespace sim
