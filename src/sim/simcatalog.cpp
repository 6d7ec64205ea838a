#include "sim/simcatalog.h"

namespace {
const QString simPrefix = QStringLiteral("sim:");
} // namespace

QStringList simulatedPortNames()
{
    return {simPrefix + "grbl-0.8a", simPrefix + "grbl-0.8c", simPrefix + "grbl-0.9j",
            simPrefix + "grbl-0.9j-4axis"};
}

bool isSimulatedPortName(const QString &portName)
{
    return portName.startsWith(simPrefix);
}
