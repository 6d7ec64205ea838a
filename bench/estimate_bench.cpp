// Times the job time estimate on large files: a CAM-style job of short feed moves
// along a spiral with arcs and Z moves between, and a job of arcs only (each cut
// into tens of segments). Prints one RESULT line per job with the time taken and
// the estimate, and the peak memory.

#include "benchjobs.h"
#include "view/jobestimate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Half circles of radius 10 to 20 back and forth: 50 to 70 segments each.
void writeArcJob(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    out << "G21 G90 G17 F1500\n";
    bool right = true;
    for (int n = 1; n < lines; ++n) {
        const double r = 10 + n % 11;
        out << (right ? "G2 X" : "G3 X") << QString::number(right ? 2 * r : 0, 'f', 3) << " Y0 I"
            << QString::number(right ? r : -r, 'f', 3) << " J0\n";
        right = !right;
    }
}

void measure(const char *name, const QString &path, int lines)
{
    QElapsedTimer timer;
    timer.start();
    JobEstimate estimate;
    if (!estimate.estimate(path))
        qFatal("cannot read %s", qPrintable(path));
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("RESULT bench=estimate job=%s lines=%d ms=%.0f estimate_s=%.0f peak_kib=%ld\n",
                name, lines, ms, estimate.totalSeconds(), benchjobs::peakKiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString mixed = dir.filePath("mixed.nc");
    const QString arcs = dir.filePath("arcs.nc");
    benchjobs::writeSpiralJob(mixed, lines, false);
    writeArcJob(arcs, lines);
    measure("mixed", mixed, lines);
    measure("arcs", arcs, lines);
    return 0;
}
