#include "view/jobestimate.h"

#include "common/gcodelines.h"

#include <QIODevice>

#include <cmath>

using namespace gcode;

static_assert(gcode::axisCount == motion::axisCount, "moves and the planner share their axes");

namespace {

// Reads the whole of lines into the estimate with the board's settings.
void readEstimate(GCodeLines &lines, JobEstimate &estimate, const motion::Settings &settings)
{
    JobEstimate::Builder builder(estimate, settings);
    Interpreter interpreter(JobEstimate::setupFor(settings));
    readLines(lines, interpreter, {&builder});
}

double length(const Point &from, const Point &to)
{
    double sum = 0;
    for (std::size_t a = 0; a < axisCount; ++a)
        sum += (to[a] - from[a]) * (to[a] - from[a]);
    return std::sqrt(sum);
}

} // namespace

Setup JobEstimate::setupFor(const motion::Settings &settings)
{
    Setup setup;
    setup.feed = settings.defaultFeedMmPerMin;
    return setup;
}

JobEstimate::Builder::Builder(JobEstimate &estimate, const motion::Settings &settings)
    : estimate_(estimate)
    , settings_(settings)
    , timeline_(settings)
{
    estimate_.clear(QString());
}

void JobEstimate::Builder::take(int lineNumber, const LineOutcome &line, const State &)
{
    if (line.dwell)
        timeline_.addDwell(line.dwellSeconds, lineNumber);
    for (int k = 0; k < line.moveCount; ++k) {
        const Move &m = line.moves[k];
        if (m.kind == MoveKind::Rapid) {
            timeline_.addMove(m.to.data(), 0, true, lineNumber);
        } else if (m.kind == MoveKind::Arc) {
            const PlaneAxes plane = axesOf(m.plane);
            const double offset[2] = {m.arc.centreU - m.from[std::size_t(plane.u)],
                                      m.arc.centreV - m.from[std::size_t(plane.v)]};
            motion::ArcCut cut(settings_, m.from.data(), m.to.data(), plane.u, plane.v, offset,
                               m.clockwise);
            const double rate = m.inverseTime > 0 ? m.inverseTime * cut.lengthMm() : m.feed;
            if (!(rate > 0))
                continue;
            double point[axisCount];
            while (cut.next(point))
                timeline_.addMove(point, rate, false, lineNumber);
        } else {
            const double rate = m.inverseTime > 0 ? m.inverseTime * length(m.from, m.to) : m.feed;
            if (rate > 0)
                timeline_.addMove(m.to.data(), rate, false, lineNumber);
        }
    }
    record();
}

void JobEstimate::Builder::record()
{
    // The blocks come out in file order: a line without any is done when the
    // block before it is, a line with several when its last one is.
    std::vector<float> &doneAt = estimate_.doneAt_;
    motion::Timeline::Done done;
    while (timeline_.take(done)) {
        const std::size_t line = static_cast<std::size_t>(done.tag);
        if (doneAt.size() < line - 1)
            doneAt.resize(line - 1, float(lastEnd_));
        if (doneAt.size() < line)
            doneAt.push_back(float(done.endSeconds));
        else
            doneAt[line - 1] = float(done.endSeconds);
        lastEnd_ = done.endSeconds;
    }
}

void JobEstimate::Builder::finish(int lines)
{
    timeline_.finish();
    record();
    estimate_.doneAt_.resize(static_cast<std::size_t>(lines), float(lastEnd_));
    estimate_.total_ = lastEnd_;
}

void JobEstimate::clear(const QString &error)
{
    doneAt_.clear();
    total_ = 0;
    error_ = error;
}

bool JobEstimate::estimate(const QString &fileName, const motion::Settings &settings)
{
    GCodeLines lines;
    if (!lines.open(fileName)) {
        clear(lines.errorString());
        return false;
    }
    readEstimate(lines, *this, settings);
    return true;
}

bool JobEstimate::estimate(QIODevice *device, const motion::Settings &settings)
{
    if (!device || !device->isReadable()) {
        clear(device ? device->errorString() : QStringLiteral("no device"));
        return false;
    }
    GCodeLines lines(device);
    readEstimate(lines, *this, settings);
    return true;
}

double JobEstimate::secondsThrough(int line) const
{
    if (line <= 0 || doneAt_.empty())
        return 0;
    if (line >= lineCount())
        return total_;
    return doneAt_[static_cast<std::size_t>(line) - 1];
}
