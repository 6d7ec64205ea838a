/*
 * Queues moves and dwells and plans the motion of the front block alone, as up to three stretches
 * of constant acceleration from which position and speed are worked out on demand. Adding a block,
 * changing an override, holding and resuming each read the present distance and speed with
 * stateAt() and hand them to profile(), which writes a new plan over the old. The caller is
 * expected to wait for nextEvent() and then call processEvent(), which retires the finished block
 * and passes its exit speed to the next. Distances are counted from origin_, which moves on only
 * when a block ends or the position is set.
 */
#include "sim/motionplanner.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// For example, 600 mm/min becomes 0.01 mm/ms.
constexpr double perMinToPerMs = 1.0 / 60000.0;
constexpr double perSecToPerMs = 1.0e-3;
// mm/s² to mm/ms², and (mm/s)² to (mm/ms)².
constexpr double perSec2ToPerMs2 = 1.0e-6;
// The board's slowest feed (1 mm/min): a block never crawls slower than this.
constexpr double slowestMmPerMs = 1.0 * perMinToPerMs;

} // namespace

void MotionPlanner::addMove(const double *target, double rateMmPerMin, Rate rate, TimeMs nowMs,
                            const MoveSource &source)
{
    Block block;
    block.source = source;
    // Blocks chain end to end: a move starts where the last queued block ends, or at the resting
    // position when nothing is queued.
    const double *from = blocks_.empty() ? origin_ : blocks_.back().target;
    if (!motion::makeBlock(limits_, from, target, rateMmPerMin, rate == Rate::Rapid, block.shape))
        return; // no motor would take a step
    std::copy(target, target + maxAxes, block.target);
    block.maxRateMmPerMs = block.shape.maxRateMmPerSec * perSecToPerMs;
    block.accelMmPerMs2 = block.shape.accelMmPerSec2 * perSec2ToPerMs2;
    block.rate = rate;
    // The programmed rate is kept as given: an override scales it before the axes'
    // limit applies.
    block.rateMmPerMs = rate == Rate::Rapid
                            ? block.maxRateMmPerMs
                            : std::max(rateMmPerMin * perMinToPerMs, slowestMmPerMs);
    // The first block of a queue and one after a dwell keep junctionSq at 0, so they are planned
    // to be entered from rest.
    if (!blocks_.empty() && !blocks_.back().dwell)
        block.junctionSq =
            motion::junctionSpeedSq(limits_, blocks_.back().shape, block.shape) * perSec2ToPerMs2;

    // The junction above needs the previous block to be still at the back, and the planning below
    // needs the new one in the queue, so the push belongs between them.
    blocks_.push_back(block);
    if (blocks_.size() == 1)
        startQueued(nowMs);
    else
        replan(nowMs);
}

void MotionPlanner::addDwell(double durationMs, TimeMs nowMs, const MoveSource &source)
{
    Block block;
    block.source = source;
    block.source.kind = MoveSource::Kind::Dwell;
    // A dwell takes over the previous end point, so that a move queued after it still finds its
    // start in back().target.
    const double *at = blocks_.empty() ? origin_ : blocks_.back().target;
    std::copy(at, at + maxAxes, block.target);
    block.dwell = true;
    block.dwellMs = std::max(durationMs, 0.0);
    blocks_.push_back(block);
    if (blocks_.size() == 1)
        startQueued(nowMs);
    else
        replan(nowMs); // the motion before must now come to rest
}

void MotionPlanner::startQueued(TimeMs nowMs)
{
    // Under a hold there is no delay to wait for: profile() leaves the block stopped until
    // resume().
    awaitingStart_ = startDelayMs_ > 0 && !holding_;
    startFront(awaitingStart_ ? nowMs + startDelayMs_ : nowMs, 0);
}

void MotionPlanner::setOverrides(int feedPercent, int rapidPercent, TimeMs nowMs)
{
    feedPercent_ = feedPercent;
    rapidPercent_ = rapidPercent;
    // Does nothing during a hold or a dwell; the new percentages are then read by the next
    // profile() of a moving block.
    replan(nowMs);
}

double MotionPlanner::nominal(const Block &b) const
{
    double v = b.rateMmPerMs;
    if (b.rate == Rate::Feed)
        v *= feedPercent_ / 100.0;
    else if (b.rate == Rate::Rapid)
        v *= rapidPercent_ / 100.0;
    // An override may raise a feed only up to what the axes allow: 1000 mm/min at 200 % gives 1500
    // when the limit is 1500. The lower bound keeps the speed above zero even at 0 %, so a block
    // still ends.
    return std::clamp(v, slowestMmPerMs * 0.1, b.maxRateMmPerMs);
}

double MotionPlanner::plannedExit(double v, double remainingMm) const
{
    const int n = static_cast<int>(blocks_.size());
    // With nothing behind it, the block must end at rest.
    if (n < 2)
        return 0;
    // The blocks behind the executing one, with the rates the overrides give them
    // now: the exit that lets each be entered within its limit, the last stopping.
    QVarLengthArray<motion::Ahead, 64> ahead;
    for (int i = 1; i < n; ++i) {
        const Block &b = blocks_[i];
        const Block &before = blocks_[i - 1];
        // A dwell on either side of the boundary forces a stop there.
        if (b.dwell || before.dwell) {
            ahead.append({0, 0});
            continue;
        }
        const double vb = nominal(b);
        const double vBefore = nominal(before);
        // Speeds are compared squared, because over a length L at acceleration a the square
        // changes by 2aL. At 0.0005 mm/ms² over 10 mm that is 0.01, so from rest the block reaches
        // 0.1 mm/ms.
        ahead.append({std::min({b.junctionSq, vb * vb, vBefore * vBefore}),
                      2 * b.accelMmPerMs2 * b.shape.lengthMm});
    }
    const double exitSq = motion::lookaheadExitSq(ahead.data(), static_cast<int>(ahead.size()));
    // And no faster than the executing block can reach by its end.
    const Block &front = blocks_.front();
    return std::sqrt(std::min(exitSq, v * v + 2 * front.accelMmPerMs2 * remainingMm));
}

void MotionPlanner::addPhase(double &t, double &mm, double v0, double v1, double accel)
{
    // The direction comes from the two speeds, not from the sign of accel. Equal speeds add no
    // phase, and t and mm otherwise move on to where the next phase begins.
    const double duration = accel != 0 ? std::abs(v1 - v0) / std::abs(accel) : 0;
    if (duration <= 0)
        return;
    phases_[phaseCount_++] = {t, duration, mm, v0, v1 > v0 ? std::abs(accel) : -std::abs(accel)};
    t += duration;
    mm += (v0 + v1) / 2 * duration;
}

void MotionPlanner::addCruise(double &t, double &mm, double v, double distance)
{
    if (distance <= 0 || v <= 0)
        return;
    const double duration = distance / v;
    phases_[phaseCount_++] = {t, duration, mm, v, 0};
    t += duration;
    mm += distance;
}

void MotionPlanner::profile(double atMs, double mm, double v)
{
    const Block &b = blocks_.front();
    // Everything below overwrites the old plan, so a caller must have read its state first. No
    // branch adds more than three phases, which is all phases_ holds.
    phaseCount_ = 0;
    planStartMs_ = atMs;
    planStartMm_ = mm;
    planStartMmPerMs_ = v;
    endsAtRest_ = false;
    exitMmPerMs_ = 0;
    if (b.dwell) {
        planStartMmPerMs_ = 0;
        stopped_ = holding_;
        // A dwell has no phases, only an end time; dwellLeftMs_ must be up to date before this is
        // reached.
        endMs_ = holding_ ? neverMs : atMs + dwellLeftMs_;
        return;
    }
    const double a = b.accelMmPerMs2;
    const double r = std::max(0.0, b.shape.lengthMm - mm);
    double t = atMs;
    double s = mm;

    if (holding_) {
        // Already at rest: no phase is added, and stateAt() goes on reporting planStartMm_.
        if (v <= 1e-12) {
            planStartMmPerMs_ = 0;
            stopped_ = true;
            endMs_ = neverMs;
            return;
        }
        // The stopping distance is v²/2a: 0.1 mm/ms at 0.0005 mm/ms² needs 10 mm. With only 4 mm
        // left, the block is left at sqrt(0.01 - 0.004), about 0.077 mm/ms, and the next one
        // continues the stop.
        if (v * v / (2 * a) < r) {
            addPhase(t, s, v, 0, a); // comes to rest inside this block
            endsAtRest_ = true;
        } else {
            exitMmPerMs_ = std::sqrt(std::max(0.0, v * v - 2 * a * r));
            addPhase(t, s, v, exitMmPerMs_, a); // and goes on slowing in the next
        }
        endMs_ = t;
        return;
    }

    stopped_ = false;
    const double vn = nominal(b);
    const double ve = std::min(plannedExit(v, r), vn);
    if (v * v - 2 * a * r >= ve * ve) {
        // Too fast to slow to the exit speed (an override just fell): slow throughout.
        exitMmPerMs_ = std::sqrt(std::max(0.0, v * v - 2 * a * r));
        addPhase(t, s, v, exitMmPerMs_, a);
    } else if (v * v + 2 * a * r <= ve * ve) {
        // Even speeding up all the way only just reaches the exit speed, or falls short of it, so
        // one phase fills the block.
        exitMmPerMs_ = std::sqrt(v * v + 2 * a * r);
        addPhase(t, s, v, exitMmPerMs_, a);
    } else {
        exitMmPerMs_ = ve;
        // Multiplying cruise by peak turns its time into a distance. With 30 mm to go, rest at
        // both ends, 0.1 mm/ms nominal and 0.0005 mm/ms², the phases are 10 mm in 200 ms, 10 mm in
        // 100 ms and 10 mm in 200 ms.
        const motion::Trapezoid shape = motion::trapezoid(r, a, vn, v, ve);
        addPhase(t, s, v, shape.peak, a);
        addCruise(t, s, shape.peak, shape.cruise * shape.peak);
        addPhase(t, s, shape.peak, ve, a);
    }
    endMs_ = t;
}

void MotionPlanner::stateAt(double atMs, double &mm, double &v) const
{
    mm = planStartMm_;
    v = planStartMmPerMs_;
    // Without phases, or before the plan begins, the starting state holds; this covers dwells,
    // blocks waiting for their start and blocks held at rest.
    if (phaseCount_ == 0 || atMs <= planStartMs_)
        return;
    // The last phase that has begun applies, so at a boundary the later one is used.
    int i = phaseCount_ - 1;
    while (i > 0 && phases_[i].startMs > atMs)
        --i;
    const Phase &p = phases_[i];
    // Past the end of the plan the time is clamped, so the final state persists until the event is
    // processed.
    const double dt = std::clamp(atMs - p.startMs, 0.0, p.durationMs);
    mm = p.startMm + p.startMmPerMs * dt + 0.5 * p.accel * dt * dt;
    v = std::max(0.0, p.startMmPerMs + p.accel * dt);
    mm = std::min(mm, blocks_.front().shape.lengthMm);
}

void MotionPlanner::replan(TimeMs nowMs)
{
    // New blocks or overrides cannot alter a stop under way or a dwell. The block that follows, or
    // a resume, is planned afresh with them.
    if (blocks_.empty() || holding_ || blocks_.front().dwell)
        return;
    double mm, v;
    stateAt(nowMs, mm, v);
    // A block still waiting for its start keeps that later start time.
    profile(std::max(nowMs, planStartMs_), mm, v);
}

void MotionPlanner::startFront(double atMs, double entry)
{
    // Must precede profile(), which works out the dwell's end from this value.
    if (blocks_.front().dwell)
        dwellLeftMs_ = blocks_.front().dwellMs;
    profile(atMs, 0, entry);
}

TimeMs MotionPlanner::nextEvent() const
{
    if (awaitingStart_)
        return planStartMs_;
    // Further off than the clock will ever get (a dwell of years) counts as never.
    if (blocks_.empty() || stopped_ || !(endMs_ < 1e18))
        return neverMs;
    return endMs_;
}

void MotionPlanner::processEvent()
{
    if (awaitingStart_) {
        // The block was already planned from this instant, so only the flag has to change.
        awaitingStart_ = false;
        return;
    }
    if (blocks_.empty() || stopped_ || endMs_ == neverMs)
        return;
    // The hold has come to rest inside the block. The block and its phases stay, so stateAt()
    // keeps giving the place from which resume() plans.
    if (endsAtRest_) {
        stopped_ = true;
        endMs_ = neverMs;
        return;
    }
    // Kept aside because startFront() overwrites both. The next block begins at the planned end,
    // not at the time of this call, so late processing does not shift the motion.
    const double t = endMs_;
    const double exit = exitMmPerMs_;
    // The record takes its starting point from origin_, so it must be written before origin_ moves
    // and the block is popped.
    recordFront(blocks_.front().target, true, blocks_.front().dwellMs);
    std::copy(blocks_.front().target, blocks_.front().target + maxAxes, origin_);
    blocks_.pop_front();
    if (blocks_.empty()) {
        phaseCount_ = 0;
        planStartMm_ = 0;
        planStartMmPerMs_ = 0;
        // If the queue runs out during a hold, nothing is left to slow down and the hold counts as
        // at rest.
        stopped_ = holding_;
        return;
    }
    startFront(t, exit);
}

void MotionPlanner::hold(TimeMs nowMs)
{
    if (holding_)
        return;
    holding_ = true;
    // A block waiting for its start stays where it is; a resume starts it.
    awaitingStart_ = false;
    if (blocks_.empty()) {
        stopped_ = true;
        return;
    }
    const double now = std::max(nowMs, planStartMs_);
    if (blocks_.front().dwell) {
        // A 500 ms dwell held after 200 ms keeps 300 ms, which resume() then plans from its own
        // time.
        dwellLeftMs_ = std::max(0.0, dwellLeftMs_ - (now - planStartMs_));
        profile(now, 0, 0);
        return;
    }
    double mm, v;
    stateAt(now, mm, v);
    profile(now, mm, v);
}

void MotionPlanner::resume(TimeMs nowMs)
{
    if (!holding_)
        return;
    // Cleared before profile(), which chooses between stopping and running by this flag.
    holding_ = false;
    stopped_ = false;
    if (blocks_.empty())
        return;
    const double now = std::max(nowMs, planStartMs_);
    double mm, v;
    // A resume before the tool has stopped carries on from the speed it still has.
    stateAt(now, mm, v);
    profile(now, mm, v);
}

void MotionPlanner::position(TimeMs atMs, double *out) const
{
    std::copy(origin_, origin_ + maxAxes, out);
    // A dwell happens at origin_, which the previous block's end has already set.
    if (blocks_.empty() || blocks_.front().dwell)
        return;
    const Block &b = blocks_.front();
    double mm, v;
    stateAt(atMs, mm, v);
    for (int n = 0; n < maxAxes; ++n)
        out[n] = origin_[n] + b.shape.unit[n] * mm;
}

double MotionPlanner::speedMmPerMin(TimeMs atMs) const
{
    if (blocks_.empty() || blocks_.front().dwell)
        return 0;
    double mm, v;
    stateAt(atMs, mm, v);
    return v / perMinToPerMs;
}

TimeMs MotionPlanner::timeAtDistance(double mm) const
{
    if (blocks_.empty() || blocks_.front().dwell)
        return neverMs;
    // A distance already passed when the plan was made yields the plan's start, not the moment it
    // was really crossed.
    if (mm <= planStartMm_)
        return planStartMs_;
    constexpr double slackMm = 1e-9;
    for (int i = 0; i < phaseCount_; ++i) {
        const Phase &p = phases_[i];
        const double d = mm - p.startMm;
        const double endMm =
            p.startMm + p.startMmPerMs * p.durationMs + 0.5 * p.accel * p.durationMs * p.durationMs;
        if (d < 0 || mm > endMm + slackMm)
            continue;
        // d = v0 t + a t^2 / 2, its first root in a form that holds for either sign of a.
        const double root =
            std::sqrt(std::max(0.0, p.startMmPerMs * p.startMmPerMs + 2 * p.accel * d));
        // Nothing is divided by the acceleration, so a cruise works too. From rest at 0.0005
        // mm/ms², 10 mm gives a root of 0.1 and a time of 20 / 0.1 = 200 ms.
        const double sum = p.startMmPerMs + root;
        const double t = sum > 0 ? 2 * d / sum : 0;
        return p.startMs + std::min(t, p.durationMs);
    }
    // Rounding can leave the phases a hair short of the block's end; a block that runs through
    // gets there at endMs_.
    if (!endsAtRest_ && !holding_ && mm <= blocks_.front().shape.lengthMm + slackMm)
        return endMs_;
    return neverMs;
}

void MotionPlanner::recordFront(const double *at, bool finished, double dwellMs)
{
    if (!record_ || blocks_.empty())
        return;
    const Block &b = blocks_.front();
    ExecutedMove move;
    move.source = b.source;
    std::copy(origin_, origin_ + maxAxes, move.from);
    std::copy(at, at + maxAxes, move.to);
    move.finished = finished;
    // The rate before overrides, not the speed actually reached.
    move.rateMmPerMin = b.dwell ? 0 : b.rateMmPerMs / perMinToPerMs;
    move.dwellMs = dwellMs;
    record_->append(move);
}

void MotionPlanner::clear(TimeMs atMs)
{
    double here[maxAxes];
    // Read before setPosition() discards the plan it is worked out from.
    position(atMs, here);
    if (!blocks_.empty()) {
        // The executing block is cut short, if it had begun.
        const Block &b = blocks_.front();
        if (b.dwell) {
            const double left =
                holding_ ? dwellLeftMs_ : std::max(0.0, dwellLeftMs_ - (atMs - planStartMs_));
            // A dwell with its full time left has not begun and leaves no record; otherwise the
            // time already spent is recorded.
            if (left < b.dwellMs)
                recordFront(here, false, b.dwellMs - left);
        } else if (!std::equal(here, here + maxAxes, origin_)) {
            recordFront(here, false, 0);
        }
    }
    setPosition(here);
}

void MotionPlanner::setPosition(const double *position)
{
    // endMs_ may keep an old value, since nextEvent() looks at the empty queue before reading it.
    std::copy(position, position + maxAxes, origin_);
    blocks_.clear();
    phaseCount_ = 0;
    planStartMm_ = 0;
    planStartMmPerMs_ = 0;
    holding_ = false;
    stopped_ = false;
    awaitingStart_ = false;
}

} // namespace sim
