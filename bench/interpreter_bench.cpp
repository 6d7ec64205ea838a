// Times the G-code interpreter that every reader of job files shares: lines per
// second for the lexer and interpreter alone, and reading a file through it; the
// state at line 900,000 of a 1,000,000-line file, as a start from that line
// needs it; one pass over a file for both the toolpath and the time estimate; and
// a line of 1 GB without a line end, read with bounded memory.

#include "benchjobs.h"
#include "common/gcodelines.h"
#include "common/gcodereading.h"
#include "view/jobestimate.h"
#include "view/toolpathreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double secondsSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

double peakMb()
{
    return benchjobs::peakKiB() / 1024.0;
}

// A device that gives one line of the given length, with no line end.
class EndlessLine : public QIODevice
{
public:
    explicit EndlessLine(qint64 bytes)
        : left_(bytes)
    {
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, left_);
        std::memset(data, 'X', std::size_t(n));
        left_ -= n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    bool isSequential() const override { return true; }

private:
    qint64 left_;
};

void longLine()
{
    constexpr qint64 bytes = 1024LL * 1024 * 1024;
    EndlessLine device(bytes);
    GCodeLines lines(&device);
    QElapsedTimer timer;
    timer.start();
    std::string_view line;
    int count = 0;
    bool overLong = false;
    while (lines.next(line)) {
        ++count;
        overLong = lines.overLong();
    }
    std::printf("RESULT bench=interpreter case=long-line bytes=%lld lines=%d over_long=%d "
                "seconds=%.2f peak_mb=%.1f\n",
                bytes, count, int(overLong), secondsSince(timer), peakMb());
    std::fflush(stdout);
}

void interpret(const QString &path, int lines)
{
    // The lexer and interpreter alone, over lines already in memory.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const QByteArray content = file.readAll();
    std::vector<std::string_view> views;
    views.reserve(std::size_t(lines) + 1);
    const char *p = content.constData();
    const char *const end = p + content.size();
    while (p < end) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!eol)
            eol = end;
        views.emplace_back(p, std::size_t(eol - p));
        p = eol + 1;
    }
    gcode::Interpreter interpreter;
    QElapsedTimer timer;
    timer.start();
    long long moves = 0;
    for (const std::string_view &line : views)
        moves += interpreter.take(line).moveCount;
    const double seconds = secondsSince(timer);
    std::printf("RESULT bench=interpreter case=interpret lines=%zu moves=%lld seconds=%.3f "
                "lines_per_s=%.0f\n",
                views.size(), moves, seconds, double(views.size()) / seconds);

    // Reading the file through it, as a reader does.
    timer.restart();
    GCodeLines reader;
    if (!reader.open(path))
        qFatal("cannot read %s", qPrintable(path));
    gcode::Interpreter again;
    std::string_view line;
    while (reader.next(line))
        again.take(line);
    const double readSeconds = secondsSince(timer);
    std::printf("RESULT bench=interpreter case=read lines=%d seconds=%.3f lines_per_s=%.0f\n",
                reader.lineNumber(), readSeconds, reader.lineNumber() / readSeconds);

    // The state at line 900,000: every line before it taken, none sent.
    const int start = lines * 9 / 10;
    timer.restart();
    GCodeLines toStart;
    if (!toStart.open(path))
        qFatal("cannot read %s", qPrintable(path));
    gcode::Interpreter upTo;
    while (toStart.lineNumber() < start - 1 && toStart.next(line))
        upTo.take(line);
    std::printf("RESULT bench=start-line lines=%d start=%d seconds=%.3f\n", lines, start,
                secondsSince(timer));
    std::fflush(stdout);
}

void load(const QString &path, int lines)
{
    // One pass for the toolpath and the estimate, as the view loads a file.
    QElapsedTimer timer;
    timer.start();
    GCodeLines reader;
    if (!reader.open(path))
        qFatal("cannot read %s", qPrintable(path));
    Toolpath drawn;
    JobEstimate estimate;
    const motion::Settings settings;
    ToolpathBuilder toolpath(drawn);
    JobEstimate::Builder timing(estimate, settings);
    gcode::Interpreter interpreter(JobEstimate::setupFor(settings));
    gcode::readLines(reader, interpreter, {&toolpath, &timing});
    std::printf("RESULT bench=interpreter case=load lines=%d records=%lld load_ms=%.0f "
                "estimate_s=%.0f peak_mb=%.1f\n",
                lines, qlonglong(drawn.pointCount()), secondsSince(timer) * 1000,
                estimate.totalSeconds(), peakMb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Cases named on the command line run alone: long-line, interpret, load.
    const QStringList named = app.arguments().mid(1);
    const auto wanted = [&](const char *name) {
        return named.isEmpty() || named.contains(QLatin1String(name));
    };
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    // Lowest memory first: the peak is the process's.
    if (wanted("long-line"))
        longLine();
    const QString million = dir.filePath("million.nc");
    benchjobs::writeSpiralJob(million, 1000000, true);
    if (wanted("interpret"))
        interpret(million, 1000000);
    if (wanted("load"))
        load(million, 1000000);
    QFile::remove(million);
    if (wanted("load")) {
        const QString tenMillion = dir.filePath("ten-million.nc");
        benchjobs::writeSpiralJob(tenMillion, 10000000, true);
        load(tenMillion, 10000000);
    }
    return 0;
}
