// Feeds the main window (offscreen) what a fast job makes the worker report:
// 100,000 traffic lines with a position and a progress report every ten, far
// faster than 400 lines a second, in bursts the way queued signals arrive. Prints
// the longest stall of the window's event loop, the time of the longest display
// tick, and the peak memory. The traffic goes to the log file as well, as with
// diagnostics on.
//
//   QT_QPA_PLATFORM=offscreen ./bench/window_bench

#include "common/coord3d.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int totalLines = 100000;
constexpr int linesPerBurst = 50; // one burst per millisecond timer: up to 50,000 lines/s

// The window with its display tick timed.
class TimedWindow : public MainWindow
{
public:
    qint64 longestTickNs = 0;
    int ticks = 0;

    void timedRefresh()
    {
        QElapsedTimer t;
        t.start();
        refreshDisplays();
        longestTickNs = std::max(longestTickNs, t.nsecsElapsed());
        ++ticks;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // A settings store and log file of its own, never the operator's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QApplication app(argc, argv);
    TimedWindow window;
    window.resize(1000, 700);
    window.show();

    int sent = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 lastBeat = 0;
    qint64 longestStallMs = 0;

    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        for (int n = 0; n < linesPerBurst && sent < totalLines; ++n, ++sent) {
            window.receiveListOut(QStringLiteral("G1 X%1 Y%2 F1200").arg(sent % 97).arg(sent % 89));
            window.receiveList(QStringLiteral("ok"));
            if (sent % 10 == 0) {
                Coord3D p;
                p.x = float(sent % 97);
                p.y = float(sent % 89);
                window.updateCoordinates(p, p);
                window.showProgress(sent * 100 / totalLines);
                window.showLivePoint(p.x, p.y, true);
            }
        }
        if (sent >= totalLines) {
            feed.stop();
            QTimer::singleShot(200, &app, &QCoreApplication::quit);
        }
    });
    feed.start(1);

    // The event loop's heartbeat; a gap is a stall.
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestStallMs = std::max(longestStallMs, now - lastBeat);
        lastBeat = now;
    });
    beat.start(1);

    // Time every tick of the displays (the window's own tick runs too; both count).
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { window.timedRefresh(); });
    tick.start(33);

    app.exec();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("RESULT bench=window lines=%d seconds=%.2f longest_stall_ms=%lld "
                "longest_tick_ms=%.2f ticks=%d peak_rss_mb=%.1f\n",
                2 * totalLines, clock.elapsed() / 1000.0, static_cast<long long>(longestStallMs),
                window.longestTickNs / 1e6, window.ticks, usage.ru_maxrss / 1024.0);
    return 0;
}
