// Times the worker's own share of talking to the board: decoding status reports
// of both formats, and whole exchanges with the simulated board on an
// instantaneous clock (no pause costs anything there, so what is left is the
// program's processing per line).

#include "common/metatypes.h"
#include "common/platformtime.h"
#include "link/gcode.h"
#include "sim/simports.h"
#include "support/gcodeprobe.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

void benchDecode(bool newer, const char *label, const QString &line)
{
    GCodeProbe w;
    w.facts().generation = newer ? grbl::Generation::V09 : grbl::Generation::Early;
    const int rounds = 200000;
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < rounds; ++n)
        w.decodeStatusReport(line);
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("decode %-22s %9.0f reports/s (%.2f us each)\n", label, rounds / s,
                s * 1e6 / rounds);
}

void benchExchange(bool preload)
{
    GCodeProbe w;
    ControlParams params;
    params.aggressivePreload = preload;
    params.responseWaitTime = 2;
    w.setOptions(params);
    w.openPort(QStringLiteral("sim:grbl-0.9j"), QStringLiteral("115200"));
    w.sendGcode(QString()); // banner, idle poll and units check
    if (!w.port().isOpen() || !w.facts().newerProtocol()) {
        std::printf("simulated board not reached\n");
        return;
    }
    const int lines = 20000;
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < lines; ++n) {
        // Modal-only lines: answered at once, no motion to wait for.
        const QString line = (n % 2) ? QStringLiteral("G90 G94") : QStringLiteral("G91 G94");
        if (!w.sendJobLine(line, n + 1)) {
            std::printf("line %d failed\n", n + 1);
            return;
        }
    }
    w.drainQueue(2);
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("exchange %-20s %9.0f lines/s of processing (%.1f us each)\n",
                preload ? "preload" : "wait-for-ok", lines / s, s * 1e6 / lines);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    sim::installSimulatedPorts();
    registerSharedMetaTypes();
    platform::setTimeScale(0);

    benchDecode(true, "newer, 3 axes",
                QStringLiteral("<Run,MPos:12.345,-6.789,1.000,WPos:2.345,-6.789,-4.000>"));
    benchDecode(true, "newer, 4 axes",
                QStringLiteral("<Run,MPos:12.345,-6.789,1.000,90.000,WPos:2.345,-6.789,-4.000,"
                               "90.000>"));
    benchDecode(false, "older, 3 axes",
                QStringLiteral("MPos:[12.345,-6.789,1.000],WPos:[2.345,-6.789,-4.000]"));
    benchDecode(true, "not a report", QStringLiteral("$13=0 (report inches, bool)"));
    benchExchange(false);
    benchExchange(true);
    return 0;
}
