#include "link/tooltracker.h"

#include "common/units.h"

#include <algorithm>
#include <cmath>

using namespace gcode;

namespace {

// How far a reported position may lie from the path and still be on it: the
// report's three decimals, and arcs that the board cuts into short chords.
constexpr double toleranceMm = 0.02;

double distance(const double *a, const double *b)
{
    double sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(sum);
}

} // namespace

void ToolTracker::start(double x, double y, double z, bool reportsInches)
{
    // The job joins the board as it stands: the tool where it reports it, in the
    // units the board was left in, and a feed the tracker cannot know.
    const double scale = reportsInches ? units::mmPerInch : 1;
    Setup setup;
    setup.workPosition = {x * scale, y * scale, z * scale, 0};
    setup.workPositionKnown = allAxes;
    setup.modes.inches = reportsInches;
    setup.feedKnown = false;
    startAt(setup, reportsInches, 0);
}

void ToolTracker::startAt(const gcode::Setup &setup, bool reportsInches, int afterLine)
{
    pending_.clear();
    reportScale_ = reportsInches ? units::mmPerInch : 1;
    interpreter_ = Interpreter(setup);
    finished_ = afterLine;
    lastAnswered_ = afterLine;
}

ToolTracker::Segment ToolTracker::segmentOf(const Move &m, int lineNumber) const
{
    Segment s;
    s.line = lineNumber;
    s.known = (m.fromWorkKnown & m.toWorkKnown & xyzAxes) == xyzAxes;
    for (std::size_t k = 0; k < 3; ++k) {
        s.from[k] = m.from[k] - m.workOffset[k];
        s.to[k] = m.to[k] - m.workOffset[k];
    }
    if (m.kind == MoveKind::Arc) {
        // The farthest the arc strays from its chord: its sagitta.
        s.slack = m.arc.radius * (1 - std::cos(m.arc.sweep / 2));
    }
    return s;
}

void ToolTracker::commandSent(const QString &command, int lineNumber)
{
    command_ = command.toUtf8();
    const LineOutcome &line =
        interpreter_.take(std::string_view(command_.constData(), std::size_t(command_.size())));
    if (line.moveCount == 0) {
        // Where the tool waits while the line runs.
        const State &state = interpreter_.state();
        const Point work = state.work();
        Segment s;
        s.line = lineNumber;
        s.known = (state.workKnown & xyzAxes) == xyzAxes;
        std::copy(work.begin(), work.begin() + 3, s.from);
        std::copy(work.begin(), work.begin() + 3, s.to);
        pending_.push_back(s);
        return;
    }
    for (int k = 0; k < line.moveCount; ++k) {
        Segment s = segmentOf(line.moves[k], lineNumber);
        // A probe ends where it touches, somewhere on its way.
        if (line.moves[k].kind == MoveKind::Probe)
            s.known = false;
        pending_.push_back(s);
    }
}

void ToolTracker::lineAnswered(int lineNumber)
{
    lastAnswered_ = std::max(lastAnswered_, lineNumber);
}

// Projects p onto the segment and returns how far along it lies, from 0 to 1, or -1 when it is too
// far off. From (0,0,0) to (10,0,0), the point (4,0.01,0) gives 0.4. A segment with hardly any
// length skips the division and gives 0.
double ToolTracker::along(const Segment &s, const double *p, double tolerance)
{
    double d[3];
    double length2 = 0;
    for (int k = 0; k < 3; ++k) {
        d[k] = s.to[k] - s.from[k];
        length2 += d[k] * d[k];
    }
    double t = 0;
    if (length2 > 1e-12) {
        double dot = 0;
        for (int k = 0; k < 3; ++k)
            dot += (p[k] - s.from[k]) * d[k];
        t = std::clamp(dot / length2, 0.0, 1.0);
    }
    double closest[3];
    for (int k = 0; k < 3; ++k)
        closest[k] = s.from[k] + t * d[k];
    return distance(p, closest) <= tolerance + s.slack ? t : -1;
}

int ToolTracker::restingAt(double x, double y, double z)
{
    positionReported(x, y, z, false);
    const double p[3] = {x * reportScale_, y * reportScale_, z * reportScale_};
    // The segment it lies on is the front one now: at the end of a move, its line
    // is done. A line that moves nothing (a dwell) may have been cut short where
    // it waited: it is not taken as done.
    if (!pending_.empty()) {
        const Segment &s = pending_.front();
        if (s.known && distance(s.from, s.to) > toleranceMm && distance(p, s.to) <= toleranceMm) {
            finished_ = std::max(finished_, s.line);
            pending_.pop_front();
        }
    }
    return finished_;
}

int ToolTracker::positionReported(double x, double y, double z, bool machineIdle)
{
    const double p[3] = {x * reportScale_, y * reportScale_, z * reportScale_};
    if (machineIdle) {
        // At rest: every line the board has taken is done. So is the one line
        // written after them whose answer never came (wait-for-ok has no more) when
        // the tool rests at the end of its move; with more than one, which of them
        // ran the position cannot tell.
        finished_ = std::max(finished_, lastAnswered_);
        const auto unanswered =
            std::find_if(pending_.cbegin(), pending_.cend(),
                         [this](const Segment &s) { return s.line > finished_; });
        if (unanswered != pending_.cend() && unanswered->line == pending_.back().line &&
            unanswered->known && distance(unanswered->from, unanswered->to) > toleranceMm &&
            distance(pending_.back().to, p) <= toleranceMm)
            finished_ = unanswered->line;
        while (!pending_.empty() && pending_.front().line <= finished_)
            pending_.pop_front();
        return finished_;
    }
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Segment &s = pending_[i];
        if (!s.known)
            continue;
        const double t = along(s, p, toleranceMm);
        if (t < 0 || (s.seenAt >= 0 && t + 1e-9 < s.seenAt))
            continue;
        s.seenAt = t;
        finished_ = std::max(finished_, s.line - 1);
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(i));
        break;
    }
    return finished_;
}
