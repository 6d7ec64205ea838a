// Streaming throughput through the program's real serial path: the simulated
// board on a pseudo-terminal, in real time, with the line modelled at 115200 baud
// (each byte takes its ten bit times both ways, as on a UART) and without a model,
// and instant motion (rates and accelerations far beyond any move), so the figures
// show what the program carries, against what the line could.
//
//   RESULT mode=preload baud=115200 lines=20000 bytes=520000 seconds=45.2
//          bytes_per_s=11504 line_pct=99.9
//
// Arguments: [lines] (default 20000), then optionally the runs to make, as
// "preload", "wait" and baud rates ("0", "115200"); default: all four.

#include "benchjobs.h"
#include "common/controlparams.h"
#include "common/jobresult.h"
#include "common/metatypes.h"
#include "common/platformtime.h"
#include "link/gcode.h"
#include "sim/grblboard.h"
#include "sim/ptyserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int lineBaud = 115200;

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

struct Run
{
    bool success = false;
    double seconds = 0;
};

Run stream(int baud, bool preload, const QString &path)
{
    sim::GrblBoard::Options options;
    options.version = QStringLiteral("1.1h");
    options.baud = baud;
    options.bootDelayMs = 0;
    auto board = sim::GrblBoard::create(options);
    sim::PtyServer server(board);
    if (!server.open()) {
        std::fprintf(stderr, "stream_bench: no pseudo-terminal: %s\n",
                     qPrintable(server.errorString()));
        return {};
    }
    server.start();

    GCode gcode;
    ControlParams params;
    params.aggressivePreload = preload;
    if (!benchjobs::connectInstant(gcode, server.devicePath(), params)) {
        std::fprintf(stderr, "stream_bench: the simulated board did not answer\n");
        return {};
    }

    Run run;
    QObject::connect(&gcode, &GCode::jobFinished, &gcode,
                     [&run](const JobResult &r) { run.success = r.succeeded(); });
    QElapsedTimer clock;
    clock.start();
    gcode.sendFile(path);
    run.seconds = clock.nsecsElapsed() / 1e9;
    gcode.closePort(false);
    return run;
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
    const auto wanted = [&only](const QByteArray &what) {
        return only.isEmpty() || only.contains(what);
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.gcode"));
    const QByteArray job = makeJob(lines);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(job) != job.size())
        return 1;
    file.close();
    const qint64 bytes = qint64(lines) * 26; // each line with its carriage return

    int failures = 0;
    for (const int baud : {lineBaud, 0}) {
        if (!wanted(QByteArray::number(baud)) && (only.contains("0") || only.contains("115200")))
            continue;
        for (const bool preload : {true, false}) {
            if (!wanted(preload ? "preload" : "wait") &&
                (only.contains("preload") || only.contains("wait")))
                continue;
            const Run r = stream(baud, preload, path);
            const double perSecond = r.seconds > 0 ? bytes / r.seconds : 0;
            // Ten bit times a byte: the most the line can carry.
            const double pct = baud > 0 ? 100.0 * perSecond / (baud / 10.0) : 0;
            std::printf("RESULT mode=%s baud=%d lines=%d bytes=%lld seconds=%.1f bytes_per_s=%.0f "
                        "line_pct=%.1f%s\n",
                        preload ? "preload" : "wait", baud, lines, static_cast<long long>(bytes),
                        r.seconds, perSecond, pct, r.success ? "" : " (job did not end well)");
            std::fflush(stdout);
            failures += r.success ? 0 : 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
