// Puts a simulated Grbl board on a pseudo-terminal, so that this program's real
// serial path, or any other program, can talk to it like a board on a USB port;
// or on a TCP port, like a board on WiFi or Ethernet.
//
//   vantrel-sim [--grbl 0.9j] [--axes 3|4] [--baud N] [--time-scale N] [--link PATH]
//               [--listen [ADDRESS:]PORT] [faults...]
//               [--workpiece X,Y,W,D,TOP] [--hole X,Y,DIAMETER]
//               [--tool-sensor X,Y,TOP[,DIAMETER]] [--tool-diameter D]
//
// Prints the terminal's path (or tcp://ADDRESS:PORT) and serves until interrupted
// (SIGINT, SIGTERM), then removes the link.

#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "sim/grblgeneration.h"
#include "sim/networkserver.h"
#include "sim/ptyserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

using sim::GrblBoard;

// The server that stopServing stops. A signal handler gets no context of its own, so main leaves
// the address here just before it serves. At most one of the two pointers is set in a run, as main
// returns from its --listen branch before it reaches the terminal.
sim::PtyServer *servedTerminal = nullptr;
sim::NetworkServer *servedNetwork = nullptr;

// Runs as the handler of SIGINT and SIGTERM, so whatever both stop() methods do must be allowed
// inside a signal handler. It does not end the process: the serve call in serveUntilStopped
// returns, and main then leaves normally and destroys the server.
void stopServing(int)
{
    if (servedTerminal)
        servedTerminal->stop();
    if (servedNetwork)
        servedNetwork->stop();
}

// Prints where the board is served and serves until SIGINT or SIGTERM stops the
// server named in servedTerminal or servedNetwork.
template <typename Serve>
int serveUntilStopped(const QString &where, Serve &&serve)
{
    std::printf("%s\n", qPrintable(where));
    // Standard output into a pipe or file is buffered in full. Without the flush, a script that
    // waits for the path or address would see nothing while the board is being served.
    std::fflush(stdout);
    // Zeroed, so sa_flags carries no SA_RESTART: a blocking system call that a signal interrupts
    // may return with EINTR instead of carrying on by itself.
    struct sigaction action = {};
    action.sa_handler = stopServing;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    serve();
    // The server is a local variable of main and goes away soon after this returns. Cleared
    // pointers keep a late second signal from reaching a destroyed object, since the handlers stay
    // installed.
    servedTerminal = nullptr;
    servedNetwork = nullptr;
    return 0;
}

// Returns the exit status 2 so that main can report and leave in one statement, both for a bad
// option and for a server that does not start.
int fail(const QString &message)
{
    std::fprintf(stderr, "vantrel-sim: %s\n", qPrintable(message));
    return 2;
}

// "PORT" listens on the loopback address only; another address must be named:
// "ADDRESS:PORT", "[IPv6]:PORT".
bool parseListen(const QString &text, QHostAddress &address, quint16 &port)
{
    QString host = QStringLiteral("127.0.0.1");
    QString number = text;
    // The last colon separates the port, because an IPv6 address has colons of its own:
    // "[::1]:8080" gives the host "[::1]" and the number "8080", and the brackets are then taken
    // off. Without any colon the whole text is the port and the loopback address stays.
    const qsizetype colon = text.lastIndexOf(':');
    if (colon >= 0) {
        host = text.left(colon);
        number = text.mid(colon + 1);
        if (host.startsWith('[') && host.endsWith(']'))
            host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    // Read as a wider type first, so that 65536 is refused and does not wrap to 0 in the quint16.
    // 0 itself passes and asks for a free port. The port is written only once the number and the
    // address are both good.
    const uint value = number.toUInt(&ok);
    if (!ok || value > 65535 || !address.setAddress(host))
        return false;
    port = static_cast<quint16>(value);
    return true;
}

// The rule of a fault that strikes once, at the first line equal to the text.
GrblBoard::LineRule firstLineEqualTo(const QString &text)
{
    // The flag lives on the heap so that copies of the rule share it; a flag held by value would
    // let each copy strike once. Every call makes a new flag, so two faults given the same text
    // each strike on their own.
    auto done = std::make_shared<bool>(false);
    // The comparison is byte for byte: case and spaces count, so "G0 X1" does not strike on
    // "G0X1".
    return [done, line = text.toLatin1()](int, const QByteArray &received) {
        if (*done || received != line)
            return false;
        *done = true;
        return true;
    };
}

// With n = 3 the rule holds for the line numbers 3, 6 and 9. n must not be 0, as it is the
// divisor.
GrblBoard::LineRule everyNthLine(int n)
{
    return [n](int number, const QByteArray &) {
        return number % n == 0;
    };
}

} // namespace

// Works in a fixed order: read the options, check them, create the board, give it its faults, then
// serve it. Nothing is opened or printed as served until every check has passed, so a wrong
// command line leaves no terminal or port behind.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A simulated Grbl board on a pseudo-terminal or a TCP port. It moves, stops and fails as "
        "the "
        "firmware does: a feed hold slows down at the accelerations set ($120-$122, $8 on "
        "0.8c); a reset while anything moves raises the abort alarm and locks the board until "
        "$H or $X; soft limits ($20=1 with homing) stop a job with their alarm; probing "
        "finds the workpiece and the tool-length sensor placed below, or raises the probe "
        "alarm.\n"
        "A fault given TEXT strikes the first line equal to it as the board receives it "
        "(no line end); N counts lines or status reports since the port opened.");
    parser.addHelpOption();
    // The default belongs to the option itself, so value() answers "0.9j" when it is not given and
    // needs no isSet() test. The same holds for the other options declared with a default.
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
    const QCommandLineOption listen(
        "listen",
        "Serve on a TCP port instead of a terminal, one client at a time; PORT alone listens "
        "on 127.0.0.1, 0 takes a free port. Prints tcp://ADDRESS:PORT.",
        "[address:]port");
    const QCommandLineOption noReset("no-reset-on-open",
                                     "Opening the port (a client connecting) does not reset "
                                     "the board: no banner until asked, as native USB.");
    const QCommandLineOption firstBoot(
        "first-boot", "Blank settings memory: the settings read error and the default "
                      "settings before the first banner.");
    // Faults to try a sender against, as real boards and lines show them now and then.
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
    const QCommandLineOption okByteLost(
        "drop-ok-byte", "Lose the \"o\" of the first line equal to TEXT's \"ok\": \"k\".", "TEXT");
    const QCommandLineOption duplicateOk(
        "duplicate-ok", "Answer the first line equal to TEXT with two \"ok\".", "TEXT");
    const QCommandLineOption messages("messages",
                                      "A message line before the answer of every Nth line.", "N");
    const QCommandLineOption garbledReports("garble-reports",
                                            "Every Nth status report loses its \"<\".", "N");
    const QCommandLineOption cutReports("cut-reports",
                                        "Every Nth status report loses its second half.", "N");
    const QCommandLineOption longReports(
        "long-reports", "Status reports padded with fields to at least N bytes, sent in two parts.",
        "N");
    const QCommandLineOption garbage("garbage", "Send noise at N bytes a second.", "N");
    const QCommandLineOption garbageKind(
        "garbage-kind",
        "The noise: printable (the default), printable-lines, binary or "
        "binary-lines (with line ends).",
        "kind", "printable");
    const QCommandLineOption mute("mute", "The board itself sends nothing.");
    const QCommandLineOption dropLinkAfter(
        "drop-link-after",
        "Close the connection (or the terminal) MS into it, once; the board runs on.", "MS");
    const QCommandLineOption stallLinkAfter(
        "stall-link-after", "MS into the connection (once), carry nothing more but keep it open.",
        "MS");
    const QCommandLineOption dropLinkAt(
        "drop-link-at", "Close the connection as the first line equal to TEXT runs.", "TEXT");
    const QCommandLineOption stallLinkAt(
        "stall-link-at", "Stall the connection as the first line equal to TEXT runs.", "TEXT");
    // An option must be in this list to be recognised: process() ends the program with a message
    // at an unknown one, and also after --help, so the code below sees only known options.
    parser.addOptions({grbl,           axes,        baud,        scale,          link,
                       listen,         noReset,     firstBoot,   dropAnswer,     swallow,
                       okByteLost,     duplicateOk, messages,    garbledReports, cutReports,
                       longReports,    garbage,     garbageKind, mute,           dropLinkAfter,
                       stallLinkAfter, dropLinkAt,  stallLinkAt, workpiece,      hole,
                       toolSensor,     toolDiameter});
    parser.process(app);

    GrblBoard::Options options;
    options.version = parser.value(grbl);
    bool ok = false;
    // toInt() takes the whole text or nothing: "3x" clears ok and gives 0.
    options.axes = parser.value(axes).toInt(&ok);
    if (!ok || (options.axes != 3 && options.axes != 4))
        return fail("--axes must be 3 or 4");
    options.baud = parser.value(baud).toInt(&ok);
    if (!ok || options.baud < 0)
        return fail("--baud must be a whole number, 0 or above");
    // The text "nan" converts successfully, and a comparison with NaN is false, so the check is
    // written as !(factor > 0) to refuse it. Infinity passes that comparison and needs the
    // separate test.
    const double factor = parser.value(scale).toDouble(&ok);
    // A virtual clock needs someone in this process to advance it; nobody here does.
    if (!ok || !(factor > 0) || !std::isfinite(factor))
        return fail("--time-scale must be a number above 0");
    // Set for the whole process, and before the board is created, so that the board does not start
    // at one speed and go on at another.
    platform::setTimeScale(factor);
    options.noResetOnOpen = parser.isSet(noReset);

    QString error;
    // The parsed block is stored and tested in one expression: an empty result means that the text
    // was wrong and error says why. Without the option the assignment is skipped and the board has
    // no workpiece.
    if (parser.isSet(workpiece) &&
        !(options.probeSetup.workpiece = sim::parseWorkpiece(parser.value(workpiece), error)))
        return fail(error);
    // The hole is kept inside the workpiece, so the workpiece has to be parsed first. The order of
    // the two options on the command line does not matter.
    if (parser.isSet(hole)) {
        if (!options.probeSetup.workpiece)
            return fail("--hole needs a --workpiece to be bored in");
        if (!(options.probeSetup.workpiece->hole = sim::parseHole(parser.value(hole), error)))
            return fail(error);
    }
    if (parser.isSet(toolSensor) &&
        !(options.probeSetup.sensor = sim::parseToolSensor(parser.value(toolSensor), error)))
        return fail(error);
    // 0 is allowed here, unlike for the time scale. NaN would slip past the test for a negative
    // number, hence the test for a finite one.
    options.probeSetup.tool.diameter = parser.value(toolDiameter).toDouble(&ok);
    if (!ok || !std::isfinite(options.probeSetup.tool.diameter) ||
        options.probeSetup.tool.diameter < 0)
        return fail("--tool-diameter must be a number, 0 or above");

    // Every count and time given must be a whole number above 0.
    QString badCount;
    // A bad value is noted in badCount and 0 is returned, so the setters below can be written
    // without a check each; the run then ends at the single test after them. If several are bad,
    // the last one read is reported.
    const auto count = [&](const QCommandLineOption &option) {
        bool valid = false;
        const int n = parser.value(option).toInt(&valid);
        if (!valid || n <= 0)
            badCount = "--" + option.names().first() + " must be a whole number above 0";
        return valid && n > 0 ? n : 0;
    };
    QHostAddress address;
    quint16 port = 0;
    if (parser.isSet(listen) && !parseListen(parser.value(listen), address, port))
        return fail("--listen takes PORT or ADDRESS:PORT");
    if (parser.isSet(listen) && parser.isSet(link))
        return fail("--link names a terminal, --listen serves none");
    static const QStringList kinds = {"printable", "printable-lines", "binary", "binary-lines"};
    // The position in the list is later cast to GrblBoard::Garbage, so the order of the names must
    // stay that of the enumeration. An unknown name gives -1. The default is in the list, so this
    // passes when the option is absent.
    const qsizetype kind = kinds.indexOf(parser.value(garbageKind));
    if (kind < 0)
        return fail("--garbage-kind must be one of " + kinds.join(", "));

    // The release name is checked only here: create() gives no board for one it does not know.
    std::shared_ptr<GrblBoard> board = GrblBoard::create(options);
    if (!board)
        return fail("unknown Grbl release " + options.version);
    if (parser.isSet(firstBoot))
        board->setFirstBoot(true);
    if (parser.isSet(dropAnswer))
        board->setDropAnswerRule(firstLineEqualTo(parser.value(dropAnswer)));
    if (parser.isSet(swallow))
        board->setSwallowRule(firstLineEqualTo(parser.value(swallow)));
    if (parser.isSet(okByteLost))
        board->setOkByteLostRule(firstLineEqualTo(parser.value(okByteLost)));
    if (parser.isSet(duplicateOk))
        board->setDuplicateOkRule(firstLineEqualTo(parser.value(duplicateOk)));
    // count() gives 0 for a bad number, which would become the divisor in everyNthLine. With
    // "--messages 0" the rule is built with 1, badCount is filled, and the run ends below before
    // the rule is used.
    if (parser.isSet(messages))
        board->setMessageRule(everyNthLine(std::max(1, count(messages))), "Note");
    if (parser.isSet(garbledReports))
        board->setReportFault(GrblBoard::ReportFault::MissingStart, count(garbledReports));
    if (parser.isSet(cutReports))
        board->setReportFault(GrblBoard::ReportFault::Cut, count(cutReports));
    if (parser.isSet(longReports))
        board->setLongReports(count(longReports));
    if (parser.isSet(garbage))
        board->setGarbage(count(garbage), static_cast<GrblBoard::Garbage>(kind));
    if (parser.isSet(mute))
        board->setMute(true);
    if (parser.isSet(dropLinkAfter))
        board->dropLinkAfterMs(count(dropLinkAfter), GrblBoard::LinkDrop::Close);
    if (parser.isSet(stallLinkAfter))
        board->dropLinkAfterMs(count(stallLinkAfter), GrblBoard::LinkDrop::Stall);
    if (parser.isSet(dropLinkAt))
        board->setDropLinkRule(firstLineEqualTo(parser.value(dropLinkAt)),
                               GrblBoard::LinkDrop::Close);
    if (parser.isSet(stallLinkAt))
        board->setDropLinkRule(firstLineEqualTo(parser.value(stallLinkAt)),
                               GrblBoard::LinkDrop::Stall);
    // Must stay after the last use of count() and before a server is started, or a bad number
    // would reach a served board as 0.
    if (!badCount.isEmpty())
        return fail(badCount);

    if (parser.isSet(listen)) {
        sim::NetworkServer server(board);
        if (!server.start(address, port))
            return fail(server.errorString());
        const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? "[" + address.toString() + "]"
                                 : address.toString();
        // Set before serveUntilStopped installs the handlers, so the first signal they catch
        // already finds the server.
        servedNetwork = &server;
        // The port is asked of the started server, not taken from the option: for port 0 only the
        // server knows which one it got.
        return serveUntilStopped("tcp://" + host + ":" + QString::number(server.port()),
                                 [&server] { server.wait(); });
    }
    sim::PtyServer server(board);
    if (!server.open(parser.value(link)))
        return fail(server.errorString());
    servedTerminal = &server;
    // The lambda holds the server by reference, which is sound because the call returns only after
    // serving has ended, while the server still exists.
    return serveUntilStopped(server.devicePath(), [&server] { server.serve(); });
}
