// The main window (offscreen) streams a real job at full speed: 100,000 lines
// from the simulated 1.1h board through the worker, with preload on, the line
// unmodelled and the board's rates and accelerations far beyond any move, so
// that the traffic comes as fast as the program can carry it. Prints the longest
// stall of the window's event loop while the job runs (the longest gap between
// two ticks of a 1 ms timer), the job's time and the peak memory. Diagnostics go
// to the log file, as they do by default.
//
//   QT_QPA_PLATFORM=offscreen ./bench/window_bench [lines]
//
//   RESULT bench=window lines=100000 longest_stall_ms=12 peak_mb=80.1 seconds=9.8 ok=1

#include "benchjobs.h"
#include "common/jobresult.h"
#include "common/platformtime.h"
#include "link/gcode.h"
#include "link/workerrequests.h"
#include "sim/simports.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int defaultLines = 100000;

// The window, and what the bench waits for.
class BenchWindow : public MainWindow
{
public:
    bool idle() const { return controlState() == ControlState::Connected; }
    GCode *worker() const { return requests().worker(); }
};

bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void typeCommand(BenchWindow &window, const QString &command)
{
    QLineEdit *field = window.findChild<QComboBox *>("comboCommand")->lineEdit();
    field->setText(command);
    window.findChild<QPushButton *>("btnSendCommand")->click();
}

// Lines of 25 characters, each move a fraction of a millimetre.
bool writeJob(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("G1 X%1 Y%2 F90000\n")
                    .arg((i % 400) * 0.125, 6, 'f', 3, QLatin1Char('0'))
                    .arg((i / 400 % 400) * 0.125 + (i % 3) * 0.001, 6, 'f', 3, QLatin1Char('0'))
                    .toLatin1();
    return file.write(text) == text.size();
}

} // namespace

int main(int argc, char *argv[])
{
    // A settings store and log file of its own, never the operator's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QApplication app(argc, argv);
    sim::installSimulatedPorts();
    platform::setTimeScale(1);
    const int lines = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : defaultLines;
    const QString job = home.filePath(QStringLiteral("job.nc"));
    if (!writeJob(job, lines)) {
        std::fprintf(stderr, "window_bench: cannot write the job\n");
        return 1;
    }
    {
        QSettings settings(QStringLiteral("Quenby"), QStringLiteral("Vantrel"));
        settings.setValue("aggressivePreload", "true");
        settings.setValue("promptedAggrPreload", true);
        settings.setValue("port", "sim:grbl-1.1h");
    }

    BenchWindow window;
    window.resize(1000, 700);
    window.show();
    window.findChild<QPushButton *>("btnOpenPort")->click();
    if (!runUntil([&] { return window.idle(); }, 20000)) {
        std::fprintf(stderr, "window_bench: the simulated board did not answer\n");
        return 1;
    }
    for (const char *setting : benchjobs::instantMotion) {
        typeCommand(window, QString::fromLatin1(setting));
        runUntil([&] { return window.idle(); }, 10000);
    }

    bool finished = false;
    bool succeeded = false;
    QObject::connect(window.worker(), &GCode::jobFinished, &window, [&](const JobResult &r) {
        finished = true;
        succeeded = r.succeeded();
    });

    // The event loop's heartbeat; a gap between two beats is a stall.
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    qint64 longestStallMs = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestStallMs = std::max(longestStallMs, now - lastBeat);
        lastBeat = now;
    });

    window.findChild<QLineEdit *>("filePath")->setText(job);
    clock.start();
    beat.start(1);
    window.findChild<QPushButton *>("Begin")->click();
    const bool ended = runUntil([&] { return finished && window.idle(); }, 30 * 60 * 1000);
    beat.stop();
    const double seconds = clock.elapsed() / 1000.0;

    std::printf("RESULT bench=window lines=%d longest_stall_ms=%lld peak_mb=%.1f seconds=%.1f "
                "ok=%d\n",
                lines, static_cast<long long>(longestStallMs), benchjobs::peakKiB() / 1024.0,
                seconds, ended && succeeded ? 1 : 0);
    std::fflush(stdout);
    window.close();
    return ended && succeeded ? 0 : 1;
}
