// Times the toolpath view on large jobs: reading the file, taking the records,
// one full paint at 1000 x 700 (nothing sent yet, and all of it sent), the
// per-line report the job stream makes, and the repaints during a job: the done
// line a few lines further on and the tool moved at every one, as at 400 lines a
// second and 30 repaints a second. Prints peak memory as well.

#include "benchjobs.h"
#include "view/renderarea.h"
#include "view/toolpathreader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double msSince(QElapsedTimer &timer)
{
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}

void run(const QString &dir, int lines)
{
    const QString path = dir + QStringLiteral("/job%1.nc").arg(lines);
    benchjobs::writeSpiralJob(path, lines, true);
    const double sizeMiB = QFile(path).size() / 1048576.0;

    QElapsedTimer timer;
    timer.start();
    QList<PosItem> items;
    if (!readToolpath(path, items))
        qFatal("cannot read %s", qPrintable(path));
    const double readMs = msSince(timer);

    RenderArea area;
    area.resize(1000, 700);
    area.setItems(items);
    const double buildMs = msSince(timer);

    QImage image(1000, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    timer.restart();
    area.render(&image);
    const double paintMs = msSince(timer);

    // Repaints during a job: about 13 lines sent between two frames.
    constexpr int linesPerFrame = 13;
    constexpr int frames = 300;
    double worstMs = 0;
    double totalMs = 0;
    for (int f = 1; f <= frames; ++f) {
        const int line = f * linesPerFrame;
        area.setVisCurrLine(line);
        const PosItem &at = items.at(std::min<qsizetype>(line, items.size() - 1));
        area.setLivePoint(at.x, at.y, true);
        timer.restart();
        area.render(&image);
        const double ms = msSince(timer);
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
    }
    const double repaintMs = totalMs / frames;

    // The stream reports every line in turn.
    timer.restart();
    for (int n = 1; n <= lines; ++n)
        area.setVisCurrLine(n);
    const double perLineUs = msSince(timer) * 1000 / lines;

    area.render(&image);
    const double paintDoneMs = msSince(timer);

    std::printf("%8d lines (%5.1f MiB): %7zu records | read %7.1f ms | build %7.1f ms | paint "
                "%7.1f ms | paint all sent %7.1f ms | line lookup %5.3f us | peak %6.1f MiB\n",
                lines, sizeMiB, size_t(items.size()), readMs, buildMs, paintMs, paintDoneMs,
                perLineUs, benchjobs::peakKiB() / 1024.0);
    std::printf("RESULT bench=toolpath case=repaint-during-job lines=%d ms=%.2f worst=%.2f\n",
                lines, repaintMs, worstMs);
    std::printf("RESULT bench=toolpath case=first-paint lines=%d ms=%.1f\n", lines, paintMs);
    std::fflush(stdout);
    QFile::remove(path);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    std::printf("peak memory before: %.1f MiB\n", benchjobs::peakKiB() / 1024.0);
    run(dir.path(), 100000);
    run(dir.path(), 1000000);
    return 0;
}
