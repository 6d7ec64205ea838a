// Streaming throughput through the program's real links: the simulated board on a
// pseudo-terminal or served on a TCP port of loopback, in real time, with the line
// modelled at a baud rate (each byte takes its ten bit times both ways, as on a
// UART) and without a model, and instant motion (rates and accelerations far
// beyond any move), so the figures show what the program carries, against what
// the line could. The unmodelled runs are measured against the plainest senders
// we can write (plain_sender.py: one line at a time, and character counting) on
// the same terminal or port, the yardstick of the program's own cost.
//
//   RESULT sender=vantrel mode=preload link=serial board=1.1h baud=115200 lines=20000
//          bytes=520000 seconds=45.2 lines_per_s=442 bytes_per_s=11504 line_pct=99.9
//
// Arguments: [lines] (default 20000), then optionally words that pick the runs:
// "preload", "wait", "serial", "tcp", "plain" (the references only, on modelled
// lines too), "vantrel" (the program only) and baud rates ("0", "115200",
// "2000000"); each kind of word given narrows the runs to those it names.

#include "benchjobs.h"
#include "common/controlparams.h"
#include "common/jobresult.h"
#include "common/metatypes.h"
#include "common/platformtime.h"
#include "link/gcode.h"
#include "sim/grblboard.h"
#include "sim/networkserver.h"
#include "sim/ptyserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// A job of lines of exactly 25 characters ("G1 X00.345 Y00.890 F90000"), so
// that a line with its carriage return is 26 bytes. Each move is a micrometre or
// a few hundred, so at the feed and the board's rates it lasts under a
// microsecond, and even the return to the start of a row well under a
// millisecond: the board's motion never sets the pace.
QByteArray makeJob(int lines)
{
    QByteArray job;
    for (int i = 0; i < lines; ++i) {
        QByteArray line = QStringLiteral("G1 X%1 Y%2 F90000")
                              .arg((i % 400) * 0.001, 6, 'f', 3, QLatin1Char('0'))
                              .arg((i / 400) * 0.001, 6, 'f', 3, QLatin1Char('0'))
                              .toLatin1();
        line = line.leftJustified(25, ' ', true);
        job += line + '\n';
    }
    return job;
}

// One link to a board: what it is served on, which board, at which line speed.
struct Setup
{
    QByteArray link; // "serial" (a pseudo-terminal) or "tcp"
    QByteArray board;
    int baud = 0;
};

// The board served for one run, and the port name the sender opens.
class Served
{
public:
    explicit Served(const Setup &setup)
    {
        sim::GrblBoard::Options options;
        options.version = QString::fromLatin1(setup.board);
        options.baud = setup.baud;
        options.bootDelayMs = 0;
        auto board = sim::GrblBoard::create(options);
        if (setup.link == "tcp") {
            network_ = std::make_unique<sim::NetworkServer>(board);
            if (network_->start(QHostAddress::LocalHost, 0))
                port_ = QStringLiteral("tcp://127.0.0.1:%1").arg(network_->port());
        } else {
            terminal_ = std::make_unique<sim::PtyServer>(board);
            if (terminal_->open()) {
                terminal_->start();
                port_ = terminal_->devicePath();
            }
        }
        if (port_.isEmpty())
            std::fprintf(stderr, "stream_bench: cannot serve the board on %s\n",
                         setup.link.constData());
    }

    QString port() const { return port_; }

private:
    std::unique_ptr<sim::PtyServer> terminal_;
    std::unique_ptr<sim::NetworkServer> network_;
    QString port_;
};

struct Run
{
    bool success = false;
    double seconds = 0;
};

// Connects the worker as the window does, with the board's motion made instant.
bool prepare(GCode &gcode, const QString &port, bool preload)
{
    ControlParams params;
    params.aggressivePreload = preload;
    if (benchjobs::connectInstant(gcode, port, params))
        return true;
    std::fprintf(stderr, "stream_bench: the simulated board did not answer\n");
    return false;
}

Run streamWithProgram(const Setup &setup, bool preload, const QString &path)
{
    Served served(setup);
    GCode gcode;
    if (served.port().isEmpty() || !prepare(gcode, served.port(), preload))
        return {};
    Run run;
    QObject::connect(&gcode, &GCode::jobFinished, &gcode,
                     [&run](const JobResult &r) { run.success = r.succeeded(); });
    // As the plain sender counts: from the first line on the line (after the job
    // has read through its file once) to the job's end, the machine at rest.
    QElapsedTimer clock;
    const QMetaObject::Connection firstLine =
        QObject::connect(&gcode, &GCode::trafficSent, &gcode, [&clock] {
            if (!clock.isValid())
                clock.start();
        });
    gcode.sendFile(path);
    run.seconds = clock.isValid() ? clock.nsecsElapsed() / 1e9 : 0;
    QObject::disconnect(firstLine);
    gcode.closePort(false);
    return run;
}

// The plain sender on the same kind of link, after the program has made the
// board's motion instant and gone; its own figure counts from its first line.
Run streamWithPlainSender(const Setup &setup, bool preload, const QString &path)
{
    Served served(setup);
    {
        GCode gcode;
        if (served.port().isEmpty() || !prepare(gcode, served.port(), preload))
            return {};
        gcode.closePort(false);
    }
    // The room the program keeps: the board's receive buffer less two.
    const int room = setup.board == "grblhal" ? 1022 : 126;
    QProcess sender;
    sender.start(QStringLiteral("python3"),
                 {QStringLiteral(PLAIN_SENDER), QLatin1String(preload ? "count" : "wait"),
                  served.port(), path, QString::number(room)});
    if (!sender.waitForFinished(600000) || sender.exitCode() != 0) {
        std::fprintf(stderr, "stream_bench: plain sender failed: %s\n",
                     sender.readAllStandardError().constData());
        return {};
    }
    static const QRegularExpression seconds{QStringLiteral("seconds=([0-9.]+)")};
    const QRegularExpressionMatch m =
        seconds.match(QString::fromLatin1(sender.readAllStandardOutput()));
    return {m.hasMatch(), m.captured(1).toDouble()};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    registerSharedMetaTypes();
    platform::setTimeScale(1);

    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    QList<QByteArray> only;
    for (int n = 2; n < argc; ++n)
        only << QByteArray(argv[n]);
    // A run is made when, for each kind of word, none was given or its own was.
    const auto wanted = [&only](const QByteArray &mine, const QList<QByteArray> &kind) {
        const bool kindGiven = std::any_of(kind.begin(), kind.end(),
                                           [&](const QByteArray &w) { return only.contains(w); });
        return !kindGiven || only.contains(mine);
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.gcode"));
    const QByteArray job = makeJob(lines);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(job) != job.size())
        return 1;
    file.close();
    const qint64 bytes = qint64(lines) * 26; // each line with its carriage return

    const Setup setups[] = {
        {"serial", "1.1h", 115200}, {"serial", "1.1h", 0}, {"serial", "grblhal", 2000000},
        {"tcp", "1.1h", 115200},    {"tcp", "1.1h", 0},
    };
    int failures = 0;
    for (const Setup &setup : setups) {
        const QByteArray baud = QByteArray::number(setup.baud);
        if (!wanted(setup.link, {"serial", "tcp"}) || !wanted(baud, {"0", "115200", "2000000"}))
            continue;
        for (const bool preload : {true, false}) {
            if (!wanted(preload ? "preload" : "wait", {"preload", "wait"}))
                continue;
            for (const QByteArray sender : {"vantrel", "plain"}) {
                // The yardstick is for the program's own cost: on unmodelled lines, and
                // on modelled ones when asked for by name.
                if (!wanted(sender, {"vantrel", "plain"}) ||
                    (sender == "plain" && setup.baud && !only.contains("plain")))
                    continue;
                const Run r = sender == "plain" ? streamWithPlainSender(setup, preload, path)
                                                : streamWithProgram(setup, preload, path);
                const double perSecond = r.seconds > 0 ? bytes / r.seconds : 0;
                // Ten bit times a byte: the most the line can carry.
                const double pct = setup.baud > 0 ? 100.0 * perSecond / (setup.baud / 10.0) : 0;
                std::printf("RESULT sender=%s mode=%s link=%s board=%s baud=%d lines=%d bytes=%lld "
                            "seconds=%.2f lines_per_s=%.0f bytes_per_s=%.0f line_pct=%.1f%s\n",
                            sender.constData(), preload ? "preload" : "wait",
                            setup.link.constData(), setup.board.constData(), setup.baud, lines,
                            static_cast<long long>(bytes), r.seconds,
                            r.seconds > 0 ? lines / r.seconds : 0, perSecond, pct,
                            r.success ? "" : " (job did not end well)");
                std::fflush(stdout);
                failures += r.success ? 0 : 1;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
