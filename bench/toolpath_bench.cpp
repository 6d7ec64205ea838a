// Times the toolpath view on large jobs as the window shows them: loading the
// file on its own thread (the toolpath, the estimate and the listing's index in
// one pass) while the window's event loop keeps turning, the first frame of the
// loaded path, the median frame while the view is orbited, a frame after a
// resize and a click's pick among every segment. The longest stall
// is the longest the event loop went without turning from the start of the load
// until the loaded job has been handed to the view (its first frame is timed
// apart). Runs the 3-D view where an OpenGL context can be had (under Xvfb with
// Mesa's software renderer: xvfb-run with LIBGL_ALWAYS_SOFTWARE=1), the view from
// above otherwise, and says which.
//
//   toolpath_bench [lines...]      (1000000 and 10000000 by default)

#include "benchjobs.h"
#include "view/listingview.h"
#include "view/pathpicking.h"
#include "view/programlisting.h"
#include "view/toolpathdisplay.h"
#include "view/toolpathglview.h"
#include "view/toolpathloader.h"
#include "view/toolpathviewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

void run(const QString &dir, int lines)
{
    const QString path = dir + QStringLiteral("/job%1.nc").arg(lines);
    benchjobs::writeSpiralJob(path, lines, true);

    QWidget window;
    window.resize(1000, 700);
    ToolpathViewer viewer(&window);
    viewer.resize(1000, 700);
    window.show();
    QCoreApplication::processEvents();

    // The event loop's heartbeat: the longest gap between two turns.
    QElapsedTimer beat;
    double longestStall = 0;
    QTimer heart;
    heart.setInterval(1);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, msSince(beat));
        beat.restart();
    });

    ToolpathLoader loader;
    ProgramListing listing;
    ListingView listingView(&window);
    listingView.setModel(&listing);
    LoadedJob job;
    QEventLoop wait;
    QObject::connect(&loader, &ToolpathLoader::loaded, [&](const LoadedJob &loaded) {
        job = loaded;
        listing.setListing(job.fileName, job.lineIndex);
        wait.quit();
    });
    QObject::connect(&loader, &ToolpathLoader::failed,
                     [&] { qFatal("cannot read %s", qPrintable(path)); });

    QElapsedTimer timer;
    timer.start();
    beat.start();
    heart.start();
    loader.load(path, motion::Settings());
    wait.exec();
    const double loadMs = msSince(timer);
    longestStall = std::max(longestStall, msSince(beat));
    heart.stop();

    timer.restart();
    viewer.setPath(job.toolpath, job.overview);
    ToolpathDisplay &display = viewer.display();
    display.grabImage();
    const double firstFrameMs = msSince(timer);

    std::vector<double> frames;
    auto *gl = dynamic_cast<ToolpathGLView *>(&display);
    for (int f = 0; f < 30; ++f) {
        if (gl)
            gl->orbitBy(QPointF(6, 2));
        timer.restart();
        display.grabImage();
        frames.push_back(msSince(timer));
    }
    std::sort(frames.begin(), frames.end());
    const double frameMs = frames[frames.size() / 2];

    // A resize draws from what the view holds, not from the whole path.
    viewer.resize(900, 640);
    timer.restart();
    display.grabImage();
    const double resizeMs = msSince(timer);

    // A click on a point of the path picks among every segment of it.
    const PathPoint &middle = job.toolpath->points[job.toolpath->points.size() / 2];
    const QPointF click = display.camera().project(QVector3D(middle.x, middle.y, middle.z));
    timer.restart();
    const int picked = pickSegment(*job.toolpath, display.camera().toScreen(), click, 6);
    const double pickMs = msSince(timer);

    std::printf("%d lines: %s, %d points, %zu segments drawn of the whole job, estimate %.0f s\n",
                lines, viewer.usesOpenGL() ? "3-D view (OpenGL)" : "view from above (painter)",
                job.toolpath->pointCount(), job.overview->size(), job.estimate->totalSeconds());
    std::printf("RESULT bench=view3d lines=%d load_ms=%.0f first_frame_ms=%.1f frame_ms=%.1f "
                "peak_mb=%.0f longest_stall_ms=%.1f\n",
                lines, loadMs, firstFrameMs, frameMs, benchjobs::peakKiB() / 1024.0, longestStall);
    std::printf("%d lines: a frame after a resize %.1f ms, a click's pick %.1f ms (segment %d)\n",
                lines, resizeMs, pickMs, picked);
    std::fflush(stdout);
    QFile::remove(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    QList<int> sizes;
    for (int k = 1; k < argc; ++k)
        sizes << QByteArray(argv[k]).toInt();
    if (sizes.isEmpty())
        sizes = {1000000, 10000000};
    for (int lines : sizes)
        run(dir.path(), lines);
    return 0;
}
