#include "sim/simcatalog.h"

#include "sim/grblgeneration.h"

namespace {
// Constant-initialised: the names are asked for while the start-up of other files
// runs (installing the simulated ports).
constexpr QLatin1String simPrefix("sim:");
constexpr QLatin1String boardPrefix("grbl-");
constexpr QLatin1String fourAxisSuffix("-4axis");
} // namespace

QStringList simulatedPortNames()
{
    return {simPrefix + "grbl-0.8a", simPrefix + "grbl-0.8c", simPrefix + "grbl-0.9j",
            simPrefix + "grbl-0.9j-4axis", simPrefix + "grbl-1.1h",
            // The firmwares that speak 1.1's protocol go by their own names.
            simPrefix + "grblhal", simPrefix + "fluidnc"};
}

bool isSimulatedPortName(const QString &portName)
{
    return portName.startsWith(simPrefix);
}

namespace sim {

bool boardOptionsFor(const QString &portName, GrblBoard::Options &options)
{
    if (!isSimulatedPortName(portName))
        return false;
    QString rest = portName.mid(simPrefix.size()).trimmed();
    if (rest.startsWith(boardPrefix))
        rest = rest.mid(boardPrefix.size());
    int axes = 3;
    if (rest.endsWith(fourAxisSuffix)) {
        axes = 4;
        // The suffix goes before the version is looked up: "sim:grbl-0.9j-4axis" is cut to
        // "0.9j-4axis", then to "0.9j" with 4 axes.
        rest.chop(fourAxisSuffix.size());
    }
    if (!knownGenerations().contains(rest))
        return false;
    // Written only after the last check, so a refused name leaves the caller's options untouched.
    options.version = rest;
    options.axes = axes;
    return true;
}

} // namespace sim
