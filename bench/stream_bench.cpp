// Streaming throughput: a generated job of short lines sent to the simulated 0.9j
// board in both streaming modes, in real time (the program's own pauses between
// bytes and polls stay real). The board is given very high rates and
// accelerations through its own settings, so its motion never holds a reply back
// and the figures show what the program's side of the line can carry.

#include "common/controlparams.h"
#include "common/metatypes.h"
#include "common/platformtime.h"
#include "link/gcode.h"
#include "sim/simports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int baudRate = 115200;
// Characters per second a serial line carries: 10 bits per character (start, 8
// data, stop).
constexpr double lineCapacity = baudRate / 10.0;

struct Figures
{
    int lines = 0;
    qint64 chars = 0;
    double seconds = 0;
    bool success = false;
};

QStringList shortLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 40) * 0.125;
        const double y = (i / 40) * 0.125 + (i % 3) * 0.01;
        lines << QStringLiteral("G1 X%1 Y%2 F3000").arg(x, 0, 'f', 3).arg(y, 0, 'f', 3);
    }
    return lines;
}

Figures stream(GCode &gcode, const QString &path, const QStringList &lines, bool preload)
{
    ControlParams params;
    params.aggressivePreload = preload;
    gcode.setResponseWait(params);

    Figures f;
    f.lines = int(lines.size());
    for (const QString &line : lines)
        f.chars += line.size() + 1; // with its carriage return

    // The job's run time as the run clock sees it: from the start of sending to the
    // last answer (the end-of-job idle wait and units check are left out).
    QElapsedTimer clock;
    const auto timing = QObject::connect(&gcode, &GCode::resetTimer, &gcode, [&](bool on) {
        if (on)
            clock.start();
        else
            f.seconds = clock.nsecsElapsed() / 1e9;
    });
    const auto summary = QObject::connect(&gcode, &GCode::addList, &gcode, [&](const QString &l) {
        if (l == GCode::tr("Code sent successfully with no errors."))
            f.success = true;
    });
    gcode.sendFile(path);
    QObject::disconnect(timing);
    QObject::disconnect(summary);
    return f;
}

void print(const char *mode, const Figures &f)
{
    const double cps = f.chars / f.seconds;
    std::printf("%-12s %5d lines %7lld chars %7.2f s %8.1f chars/s %7.2f lines/s %7.2f%% of "
                "%d baud%s\n",
                mode, f.lines, static_cast<long long>(f.chars), f.seconds, cps, f.lines / f.seconds,
                100.0 * cps / lineCapacity, baudRate,
                f.success ? "" : "  (job did not complete cleanly)");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    sim::installSimulatedPorts();
    registerSharedMetaTypes();
    platform::setTimeScale(1);

    QTemporaryDir dir;
    GCode gcode;
    bool recognised = false;
    QObject::connect(&gcode, &GCode::enableGrblDialogButton, &gcode,
                     [&recognised] { recognised = true; });
    gcode.setResponseWait(ControlParams());
    gcode.openPort(QStringLiteral("sim:grbl-0.9j"), QString::number(baudRate));
    gcode.sendGcode(QString()); // the presence check, as the window asks for it
    if (!recognised) {
        std::fprintf(stderr, "stream_bench: the simulated board did not answer\n");
        return 1;
    }
    // Rates and accelerations far beyond any short move: motion never delays a reply.
    for (const char *setting : {"$110=1000000", "$111=1000000", "$120=1000000", "$121=1000000"})
        gcode.sendGcode(QString::fromLatin1(setting));

    struct Mode
    {
        const char *name;
        bool preload;
        int lines;
    };
    // Sized for about half a minute of streaming in all.
    const Mode modes[] = {{"wait-for-ok", false, 16}, {"preload", true, 40}};

    std::printf("stream_bench: short lines to the simulated 0.9j board, real-time pauses\n");
    int failures = 0;
    for (const Mode &mode : modes) {
        const QStringList lines = shortLines(mode.lines);
        const QString path = dir.filePath(QStringLiteral("%1.gcode").arg(mode.name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (const QString &line : lines)
            file.write(line.toLatin1() + '\n');
        file.close();

        const Figures f = stream(gcode, path, lines, mode.preload);
        print(mode.name, f);
        failures += f.success ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
