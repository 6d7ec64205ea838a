/*
 * Turns a pass over a G-code file into the time at which each line's motion ends. The pass calls
 * take(), which flattens moves and dwells into steps and hands them over in batches. A second
 * thread feeds those steps to the planner's timeline and records the settled end times in the
 * estimate. The two threads share the queue, and finish() touches the timeline and the times only
 * after joining the timing thread, so that order must stay.
 */
#include "view/jobestimate.h"

#include "common/gcodelines.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <new>

using namespace gcode;

// Step::to and position_ are sized by the interpreter's count and passed to the planner as bare
// arrays, so the two counts have to agree.
static_assert(gcode::axisCount == motion::axisCount, "moves and the planner share their axes");

namespace {

// Reads the whole of lines into the estimate with the board's settings.
void readEstimate(GCodeLines &lines, JobEstimate &estimate, const motion::Settings &settings)
{
    JobEstimate::Builder builder(estimate, settings);
    Interpreter interpreter(JobEstimate::setupFor(settings));
    readLines(lines, interpreter, {&builder});
}

} // namespace

Setup JobEstimate::setupFor(const motion::Settings &settings)
{
    Setup setup;
    setup.feed = settings.defaultFeedMmPerMin;
    return setup;
}

namespace {
// Steps handed to the timing thread at a time, and batches queued at most: the
// memory held stays a few megabytes however long the file.
constexpr std::size_t batchSteps = 8192;
constexpr std::size_t queuedBatches = 4;
} // namespace

JobEstimate::Builder::Builder(JobEstimate &estimate, const motion::Settings &settings)
    : estimate_(estimate)
    , settings_(settings)
    , timeline_(settings)
    , queue_(queuedBatches)
{
    // Emptied before the thread starts, because from then on record() appends to the same vector.
    estimate_.clear(QString());
    filling_.reserve(batchSteps);
    // Started in the body rather than the initialiser list: outOfMemory_ is declared after timing_
    // and would not be initialised yet.
    timing_ = std::thread([this] { timeBatches(); });
}

JobEstimate::Builder::~Builder()
{
    // Still joinable only when the pass ended without finish(), for instance through an exception.
    // Destroying a running std::thread would terminate the program, so the queue is closed to end
    // the loop and the thread joined.
    if (timing_.joinable()) {
        queue_.close();
        timing_.join();
    }
}

void JobEstimate::Builder::take(int lineNumber, const LineOutcome &line, const State &)
{
    // A line's dwell is queued ahead of its moves, so it is timed first.
    if (line.dwell) {
        Step &step = filling_.emplace_back();
        step.line = lineNumber;
        step.kind = Step::Dwell;
        step.value = line.dwellSeconds;
    }
    for (int k = 0; k < line.moveCount; ++k) {
        const Move &m = line.moves[k];
        Step &step = filling_.emplace_back();
        step.line = lineNumber;
        step.kind = m.kind == MoveKind::Rapid ? Step::Rapid
                    : m.kind == MoveKind::Arc ? Step::Arc
                                              : Step::Feed;
        step.inverseTime = m.inverseTime > 0;
        step.value = step.inverseTime ? m.inverseTime : m.feed;
        if (step.kind == Step::Arc) {
            const PlaneAxes plane = axesOf(m.plane);
            step.clockwise = m.clockwise;
            step.axisU = std::uint8_t(plane.u);
            step.axisV = std::uint8_t(plane.v);
            // The centre is kept relative to the arc's start, since a step doesn't carry the start
            // itself: from U 10 with the centre at U 15, 5 is stored.
            step.centre[0] = m.arc.centreU - m.from[std::size_t(plane.u)];
            step.centre[1] = m.arc.centreV - m.from[std::size_t(plane.v)];
        }
        std::copy(m.to.begin(), m.to.end(), step.to);
    }
    // Checked once per line, after all its steps are in, so a batch can run slightly over
    // batchSteps.
    if (filling_.size() >= batchSteps) {
        filling_ = queue_.handOver(std::move(filling_));
        filling_.reserve(batchSteps);
    }
}

void JobEstimate::Builder::timeBatches()
{
    BatchQueue<Step>::Batch batch;
    while (queue_.take(batch)) {
        // Once the memory has run out, what comes is taken and dropped: the pass
        // is never held up, and finish() tells.
        if (outOfMemory_)
            continue;
        // An exception leaving the thread's function would end the program, so the failure is kept
        // in a flag and thrown again by finish() on the caller's thread.
        try {
            for (const Step &step : batch)
                time(step);
            record();
            queue_.giveBack(std::move(batch));
        } catch (const std::bad_alloc &) {
            outOfMemory_ = true;
        }
    }
}

void JobEstimate::Builder::time(const Step &s)
{
    switch (s.kind) {
    case Step::Dwell:
        // Returns instead of breaking: a dwell's step has no end point filled in, and the copy
        // below would reset position_ to zero.
        timeline_.addDwell(s.value, s.line);
        return;
    case Step::Rapid:
        timeline_.addMove(s.to, 0, true, s.line);
        break;
    case Step::Arc: {
        motion::ArcCut cut(settings_, position_, s.to, s.axisU, s.axisV, s.centre, s.clockwise);
        // G93's F is moves per minute, so F times the length gives mm/min: F2 on a 30 mm arc is
        // 60.
        const double rate = s.inverseTime ? s.value * cut.lengthMm() : s.value;
        double point[axisCount];
        while (rate > 0 && cut.next(point))
            timeline_.addMove(point, rate, false, s.line);
        break;
    }
    case Step::Feed: {
        double length = 0;
        for (std::size_t a = 0; a < axisCount; ++a)
            length += (s.to[a] - position_[a]) * (s.to[a] - position_[a]);
        // length holds the sum of squares until here: 3 mm in X and 4 mm in Y give 25, so 5 mm.
        const double rate = s.inverseTime ? s.value * std::sqrt(length) : s.value;
        if (rate > 0)
            timeline_.addMove(s.to, rate, false, s.line);
        break;
    }
    }
    // Done even when a rate of zero added no block, so that the next move is measured from the
    // right start.
    std::copy(s.to, s.to + axisCount, position_);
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
    if (!filling_.empty())
        filling_ = queue_.handOver(std::move(filling_));
    queue_.close();
    timing_.join();
    // Read only after the join, which makes the timing thread's write visible here.
    if (outOfMemory_)
        throw std::bad_alloc();
    timeline_.finish();
    record();
    // Lines after the last block get its end time, so the vector has one entry for each line of
    // the file.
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
    // Answers from the double total rather than the rounded float, so the time left after the last
    // line is exactly 0.
    if (line >= lineCount())
        return total_;
    return doneAt_[static_cast<std::size_t>(line) - 1];
}
