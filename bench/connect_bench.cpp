// How long connecting takes, in real time, from opening the port until the
// worker has found the board, identified it and checked its units (the presence
// check the window runs), for a board that prints its banner when the port opens
// and for one that prints none (FluidNC, a native USB port, a board whose reset
// line is cut), each on a pseudo-terminal and on a TCP connection.
//
//   RESULT bench=connect board=fluidnc link=serial banner=no ms=312
//
// The figure is the median of a few connections.

#include "common/controlparams.h"
#include "common/metatypes.h"
#include "common/platformtime.h"
#include "link/gcode.h"
#include "sim/grblboard.h"
#include "sim/networkserver.h"
#include "sim/ptyserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int rounds = 5;

// One connection to the board on the port: milliseconds until the presence check
// is over, or -1 when the board was not recognised.
double connectOnce(const QString &port)
{
    GCode gcode;
    gcode.setOptions(ControlParams());
    bool recognised = false;
    QObject::connect(&gcode, &GCode::boardRecognised, &gcode, [&recognised] { recognised = true; });
    QElapsedTimer clock;
    clock.start();
    gcode.openPort(port, QStringLiteral("115200"));
    gcode.sendGcode(QString());
    const double ms = clock.nsecsElapsed() / 1e6;
    gcode.closePort(false);
    return recognised ? ms : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

void report(const char *version, const char *link, bool banner, const std::vector<double> &ms)
{
    const bool failed = std::any_of(ms.begin(), ms.end(), [](double v) { return v < 0; });
    std::printf("RESULT bench=connect board=%s link=%s banner=%s ms=%.0f%s\n", version, link,
                banner ? "yes" : "no", median(ms), failed ? " (not recognised)" : "");
    std::fflush(stdout);
}

sim::GrblBoard::Options boardOptions(const char *version)
{
    sim::GrblBoard::Options options;
    options.version = QString::fromLatin1(version);
    options.bootDelayMs = 0;
    return options;
}

// A board on a pseudo-terminal: the terminal is opened anew each round; a board
// that resets on opening is reset by the server beforehand, so its banner waits.
void onTerminal(const char *version, bool banner)
{
    std::vector<double> ms;
    for (int n = 0; n < rounds; ++n) {
        auto board = sim::GrblBoard::create(boardOptions(version));
        sim::PtyServer server(board);
        if (!server.open()) {
            std::fprintf(stderr, "connect_bench: no pseudo-terminal\n");
            return;
        }
        server.start();
        ms.push_back(connectOnce(server.devicePath()));
    }
    report(version, "serial", banner, ms);
}

// A board served on loopback: each connection is the port opening.
void onNetwork(const char *version, bool banner)
{
    std::vector<double> ms;
    auto board = sim::GrblBoard::create(boardOptions(version));
    sim::NetworkServer server(board);
    if (!server.start(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "connect_bench: cannot listen: %s\n",
                     qPrintable(server.errorString()));
        return;
    }
    const QString port = QStringLiteral("tcp://127.0.0.1:%1").arg(server.port());
    for (int n = 0; n < rounds; ++n)
        ms.push_back(connectOnce(port));
    report(version, "tcp", banner, ms);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    registerSharedMetaTypes();
    platform::setTimeScale(1);
    onTerminal("1.1h", true);
    onTerminal("fluidnc", false);
    onNetwork("1.1h", true);
    onNetwork("fluidnc", false);
    return 0;
}
