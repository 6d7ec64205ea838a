// Puts a simulated Grbl board on a pseudo-terminal, so that this program's real
// serial path, or any other program, can talk to it like a board on a USB port.
//
//   vantrel-sim [--grbl 0.9j] [--axes 3|4] [--baud N] [--time-scale N] [--link PATH]
//               [--drop-answer TEXT] [--swallow TEXT]
//               [--workpiece X,Y,W,D,TOP] [--hole X,Y,DIAMETER]
//               [--tool-sensor X,Y,TOP[,DIAMETER]] [--tool-diameter D]
//
// Prints the terminal's path and serves until interrupted (SIGINT, SIGTERM),
// then removes the link.

#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "sim/grblgeneration.h"
#include "sim/ptyserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

sim::PtyServer *servedBoard = nullptr;

void stopServing(int)
{
    if (servedBoard)
        servedBoard->stop();
}

int fail(const QString &message)
{
    std::fprintf(stderr, "vantrel-sim: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A simulated Grbl board on a pseudo-terminal. It moves, stops and fails as the "
        "firmware does: a feed hold slows down at the accelerations set ($120-$122, $8 on "
        "0.8c); a reset while anything moves raises the abort alarm and locks the board until "
        "$H or $X; soft limits ($20=1 with homing) stop a job with their alarm; probing "
        "finds the workpiece and the tool-length sensor placed below, or raises the probe "
        "alarm.");
    parser.addHelpOption();
    const QCommandLineOption grbl(
        "grbl", "Grbl release: " + sim::knownGenerations().join(", ") + ".", "version", "0.9j");
    const QCommandLineOption axes("axes", "Number of axes, 3 or 4 (a C axis).", "n", "3");
    const QCommandLineOption baud("baud",
                                  "Carry the bytes at the speed of a serial line of N baud "
                                  "(10 bits a byte); 0, the default, carries them at once.",
                                  "N", "0");
    const QCommandLineOption scale("time-scale", "Run N times faster than real time (N > 0).", "N",
                                   "1");
    const QCommandLineOption link("link", "Also make a symbolic link to the terminal here.",
                                  "path");
    // Faults to try a sender against, as real boards show them now and then.
    const QCommandLineOption dropAnswer(
        "drop-answer", "Run the first line equal to TEXT but never answer it (a lost \"ok\").",
        "TEXT");
    const QCommandLineOption swallow(
        "swallow", "Take the first line equal to TEXT without running or answering it.", "TEXT");
    // What the probe input can touch, in machine coordinates and millimetres.
    const QCommandLineOption workpiece(
        "workpiece",
        "Put a block of material on the table for probing (G38.2 to G38.5): its corner at "
        "machine X,Y, W long along X, D deep along Y, its top at machine Z TOP.",
        "X,Y,W,D,TOP");
    const QCommandLineOption hole("hole",
                                  "Bore a hole of DIAMETER through the workpiece, centred on "
                                  "machine X,Y.",
                                  "X,Y,DIAMETER");
    const QCommandLineOption toolSensor(
        "tool-sensor",
        "Fix a tool-length sensor on the table: a button centred on machine X,Y, its top at "
        "machine Z TOP, " +
            QString::number(sim::ToolSensor::defaultDiameter) + " mm across unless DIAMETER says.",
        "X,Y,TOP[,DIAMETER]");
    const QCommandLineOption toolDiameter(
        "tool-diameter",
        "The tool's diameter in mm: a side touches at its radius. 0, the default, is a point.", "D",
        "0");
    parser.addOptions({grbl, axes, baud, scale, link, dropAnswer, swallow, workpiece, hole,
                       toolSensor, toolDiameter});
    parser.process(app);

    sim::GrblBoard::Options options;
    options.version = parser.value(grbl);
    bool ok = false;
    options.axes = parser.value(axes).toInt(&ok);
    if (!ok || (options.axes != 3 && options.axes != 4))
        return fail("--axes must be 3 or 4");
    options.baud = parser.value(baud).toInt(&ok);
    if (!ok || options.baud < 0)
        return fail("--baud must be a whole number, 0 or above");
    const double factor = parser.value(scale).toDouble(&ok);
    // A virtual clock needs someone in this process to advance it; nobody here does.
    if (!ok || factor <= 0)
        return fail("--time-scale must be a number above 0");
    platform::setTimeScale(factor);

    QString error;
    if (parser.isSet(workpiece) &&
        !(options.probeSetup.workpiece = sim::parseWorkpiece(parser.value(workpiece), error)))
        return fail(error);
    if (parser.isSet(hole)) {
        if (!options.probeSetup.workpiece)
            return fail("--hole needs a --workpiece to be bored in");
        if (!(options.probeSetup.workpiece->hole = sim::parseHole(parser.value(hole), error)))
            return fail(error);
    }
    if (parser.isSet(toolSensor) &&
        !(options.probeSetup.sensor = sim::parseToolSensor(parser.value(toolSensor), error)))
        return fail(error);
    options.probeSetup.tool.diameter = parser.value(toolDiameter).toDouble(&ok);
    if (!ok || !std::isfinite(options.probeSetup.tool.diameter) ||
        options.probeSetup.tool.diameter < 0)
        return fail("--tool-diameter must be a number, 0 or above");

    std::shared_ptr<sim::GrblBoard> board = sim::GrblBoard::create(options);
    if (!board)
        return fail("unknown Grbl release " + options.version);
    // Each fault strikes once, at the first line with that text.
    const auto once = [](const QString &text) {
        auto done = std::make_shared<bool>(false);
        return [done, line = text.toLatin1()](int, const QByteArray &received) {
            if (*done || received != line)
                return false;
            *done = true;
            return true;
        };
    };
    if (parser.isSet(dropAnswer))
        board->setDropAnswerRule(once(parser.value(dropAnswer)));
    if (parser.isSet(swallow))
        board->setSwallowRule(once(parser.value(swallow)));

    sim::PtyServer server(board);
    if (!server.open(parser.value(link)))
        return fail(server.errorString());
    std::printf("%s\n", qPrintable(server.devicePath()));
    std::fflush(stdout);

    servedBoard = &server;
    struct sigaction action = {};
    action.sa_handler = stopServing;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    server.serve();
    servedBoard = nullptr;
    return 0;
}
