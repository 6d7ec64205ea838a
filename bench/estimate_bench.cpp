// Times the job time estimate on large files: a CAM-style job of short feed moves
// along a spiral with arcs and Z moves between, and a job of arcs only (each cut
// into tens of segments). Prints one RESULT line per job with the time taken and
// the estimate, and the peak memory.

#include "view/jobestimate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Mostly feed moves along a spiral; every tenth line a comment, a Z move or an arc.
void writeMixedJob(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    out << "(generated job)\nG21 G90\nG0 Z5\n";
    double angle = 0;
    double lastX = 10;
    double lastY = 0;
    for (int n = 3; n < lines; ++n) {
        const double r = 10 + 80.0 * n / lines;
        angle += 0.05;
        const double x = r * std::cos(angle);
        const double y = r * std::sin(angle);
        switch (n % 10) {
        case 0:
            out << "(pass " << n << ")\n";
            continue;
        case 1:
            out << "G0 Z1\n";
            continue;
        case 4:
            out << "G3 X" << QString::number(x, 'f', 3) << " Y" << QString::number(y, 'f', 3)
                << " I" << QString::number(-lastX, 'f', 3) << " J"
                << QString::number(-lastY, 'f', 3) << "\n";
            break;
        default:
            out << "G1 X" << QString::number(x, 'f', 3) << " Y" << QString::number(y, 'f', 3)
                << " F1200\n";
        }
        lastX = x;
        lastY = y;
    }
}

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

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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
                name, lines, ms, estimate.totalSeconds(), peakKiB());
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
    writeMixedJob(mixed, lines);
    writeArcJob(arcs, lines);
    measure("mixed", mixed, lines);
    measure("arcs", arcs, lines);
    return 0;
}
