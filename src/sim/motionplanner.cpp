#include "sim/motionplanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sim {
namespace {

constexpr double never = std::numeric_limits<double>::infinity();
constexpr double perMinToPerMs = 1.0 / 60000.0;
constexpr double perSec2ToPerMs2 = 1.0e-6;
// The board's slowest feed (1 mm/min): a block never crawls slower than this.
constexpr double slowestMmPerMs = 1.0 * perMinToPerMs;
// Shorter moves than this are dropped: no motor would take a step for them.
constexpr double shortestMoveMm = 1e-6;
// A straight continuation or a full reversal, within rounding.
constexpr double straightCosine = 0.999999;

} // namespace

void MotionPlanner::addMove(const double *target, double rateMmPerMin, Rate rate,
                            std::int64_t nowMs)
{
    Block block;
    std::copy(target, target + maxAxes, block.target);
    const double *from = blocks_.empty() ? origin_ : blocks_.back().target;
    double sum = 0;
    for (int n = 0; n < maxAxes; ++n)
        sum += (target[n] - from[n]) * (target[n] - from[n]);
    block.length = std::sqrt(sum);
    if (block.length < shortestMoveMm)
        return;
    for (int n = 0; n < maxAxes; ++n)
        block.unit[n] = (target[n] - from[n]) / block.length;

    // The fastest and the hardest the axes allow along this direction.
    double maxRate = limits_.maxRateMmPerMin[0];
    double accel = limits_.accelMmPerSec2[0];
    if (limits_.perAxis) {
        maxRate = never;
        accel = never;
        for (int n = 0; n < maxAxes; ++n) {
            const double share = std::abs(block.unit[n]);
            if (share < 1e-12)
                continue;
            maxRate = std::min(maxRate, limits_.maxRateMmPerMin[n] / share);
            accel = std::min(accel, limits_.accelMmPerSec2[n] / share);
        }
    }
    block.maxRateMmPerMs = std::max(maxRate * perMinToPerMs, slowestMmPerMs);
    block.accelMmPerMs2 = std::max(accel, 1e-3) * perSec2ToPerMs2;
    block.rate = rate;
    block.rateMmPerMs = rate == Rate::Rapid
                            ? block.maxRateMmPerMs
                            : std::max(rateMmPerMin * perMinToPerMs, slowestMmPerMs);

    // The corner with the block before: the sharper it is, the slower the tool must
    // take it to stay within the junction deviation at this acceleration.
    if (!blocks_.empty() && !blocks_.back().dwell) {
        const Block &before = blocks_.back();
        double cosine = 0;
        for (int n = 0; n < maxAxes; ++n)
            cosine -= before.unit[n] * block.unit[n];
        if (cosine > straightCosine) {
            block.junctionMmPerMs = 0;
        } else if (cosine < -straightCosine) {
            block.junctionMmPerMs = never;
        } else {
            const double sinHalf = std::sqrt(0.5 * (1 - cosine));
            const double a = std::min(before.accelMmPerMs2, block.accelMmPerMs2);
            block.junctionMmPerMs =
                std::sqrt(a * limits_.junctionDeviationMm * sinHalf / (1 - sinHalf));
        }
    }

    blocks_.push_back(block);
    if (blocks_.size() == 1)
        startFront(static_cast<double>(nowMs), 0);
    else
        replan(nowMs);
}

void MotionPlanner::addDwell(double durationMs, std::int64_t nowMs)
{
    Block block;
    const double *at = blocks_.empty() ? origin_ : blocks_.back().target;
    std::copy(at, at + maxAxes, block.target);
    block.dwell = true;
    block.dwellMs = std::max(durationMs, 0.0);
    blocks_.push_back(block);
    if (blocks_.size() == 1)
        startFront(static_cast<double>(nowMs), 0);
    else
        replan(nowMs); // the motion before must now come to rest
}

void MotionPlanner::setOverrides(int feedPercent, int rapidPercent, std::int64_t nowMs)
{
    feedPercent_ = feedPercent;
    rapidPercent_ = rapidPercent;
    replan(nowMs);
}

double MotionPlanner::nominal(const Block &b) const
{
    double v = b.rateMmPerMs;
    if (b.rate == Rate::Feed)
        v *= feedPercent_ / 100.0;
    else if (b.rate == Rate::Rapid)
        v *= rapidPercent_ / 100.0;
    return std::clamp(v, slowestMmPerMs * 0.1, b.maxRateMmPerMs);
}

double MotionPlanner::plannedExit(double v, double remainingMm) const
{
    const int n = static_cast<int>(blocks_.size());
    if (n < 2)
        return 0;
    // Backwards from a stop at the end of the queue: the fastest each block may be
    // entered and still slow down in time for everything after it.
    double next = 0;
    for (int i = n - 1; i >= 1; --i) {
        const Block &b = blocks_[i];
        const Block &before = blocks_[i - 1];
        if (b.dwell || before.dwell) {
            next = 0;
            continue;
        }
        const double limit = std::min({b.junctionMmPerMs, nominal(b), nominal(before)});
        next = std::min(limit, std::sqrt(next * next + 2 * b.accelMmPerMs2 * b.length));
    }
    // And no faster than the executing block can reach by its end.
    const Block &front = blocks_.front();
    const double reach = std::sqrt(v * v + 2 * front.accelMmPerMs2 * remainingMm);
    return std::min(next, reach);
}

void MotionPlanner::addPhase(double &t, double &mm, double v0, double v1, double accel)
{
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
    phaseCount_ = 0;
    planStartMs_ = atMs;
    planStartMm_ = mm;
    planStartMmPerMs_ = v;
    endsAtRest_ = false;
    exitMmPerMs_ = 0;
    if (b.dwell) {
        planStartMmPerMs_ = 0;
        stopped_ = holding_;
        endMs_ = holding_ ? never : atMs + dwellLeftMs_;
        return;
    }
    const double a = b.accelMmPerMs2;
    const double r = std::max(0.0, b.length - mm);
    double t = atMs;
    double s = mm;

    if (holding_) {
        if (v <= 1e-12) {
            planStartMmPerMs_ = 0;
            stopped_ = true;
            endMs_ = never;
            return;
        }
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
        exitMmPerMs_ = std::sqrt(v * v + 2 * a * r);
        addPhase(t, s, v, exitMmPerMs_, a);
    } else {
        exitMmPerMs_ = ve;
        const double peakSquared = (2 * a * r + v * v + ve * ve) / 2;
        if (peakSquared <= vn * vn) {
            const double peak = std::sqrt(peakSquared);
            addPhase(t, s, v, peak, a);
            addPhase(t, s, peak, ve, a);
        } else {
            const double toCruise = std::abs(vn * vn - v * v) / (2 * a);
            const double toExit = (vn * vn - ve * ve) / (2 * a);
            addPhase(t, s, v, vn, a);
            addCruise(t, s, vn, r - toCruise - toExit);
            addPhase(t, s, vn, ve, a);
        }
    }
    endMs_ = t;
}

void MotionPlanner::stateAt(double atMs, double &mm, double &v) const
{
    mm = planStartMm_;
    v = planStartMmPerMs_;
    if (phaseCount_ == 0 || atMs <= planStartMs_)
        return;
    int i = phaseCount_ - 1;
    while (i > 0 && phases_[i].startMs > atMs)
        --i;
    const Phase &p = phases_[i];
    const double dt = std::clamp(atMs - p.startMs, 0.0, p.durationMs);
    mm = p.startMm + p.startMmPerMs * dt + 0.5 * p.accel * dt * dt;
    v = std::max(0.0, p.startMmPerMs + p.accel * dt);
    mm = std::min(mm, blocks_.front().length);
}

void MotionPlanner::replan(std::int64_t nowMs)
{
    if (blocks_.empty() || holding_ || blocks_.front().dwell)
        return;
    double mm, v;
    stateAt(static_cast<double>(nowMs), mm, v);
    profile(std::max(static_cast<double>(nowMs), planStartMs_), mm, v);
}

void MotionPlanner::startFront(double atMs, double entry)
{
    if (blocks_.front().dwell)
        dwellLeftMs_ = blocks_.front().dwellMs;
    profile(atMs, 0, entry);
}

std::int64_t MotionPlanner::nextEvent() const
{
    // Further off than the clock will ever get (a dwell of years) counts as never.
    if (blocks_.empty() || stopped_ || !(endMs_ < 1e18))
        return INT64_MAX;
    // Rounding must not push an event a whole millisecond late.
    return static_cast<std::int64_t>(std::ceil(endMs_ - 1e-6));
}

void MotionPlanner::processEvent()
{
    if (blocks_.empty() || stopped_ || endMs_ == never)
        return;
    if (endsAtRest_) {
        stopped_ = true;
        endMs_ = never;
        return;
    }
    const double t = endMs_;
    const double exit = exitMmPerMs_;
    std::copy(blocks_.front().target, blocks_.front().target + maxAxes, origin_);
    blocks_.pop_front();
    if (blocks_.empty()) {
        phaseCount_ = 0;
        planStartMm_ = 0;
        planStartMmPerMs_ = 0;
        stopped_ = holding_;
        return;
    }
    startFront(t, exit);
}

void MotionPlanner::hold(std::int64_t nowMs)
{
    if (holding_)
        return;
    holding_ = true;
    if (blocks_.empty()) {
        stopped_ = true;
        return;
    }
    const double now = std::max(static_cast<double>(nowMs), planStartMs_);
    if (blocks_.front().dwell) {
        dwellLeftMs_ = std::max(0.0, dwellLeftMs_ - (now - planStartMs_));
        profile(now, 0, 0);
        return;
    }
    double mm, v;
    stateAt(now, mm, v);
    profile(now, mm, v);
}

void MotionPlanner::resume(std::int64_t nowMs)
{
    if (!holding_)
        return;
    holding_ = false;
    stopped_ = false;
    if (blocks_.empty())
        return;
    const double now = std::max(static_cast<double>(nowMs), planStartMs_);
    double mm, v;
    stateAt(now, mm, v);
    profile(now, mm, v);
}

void MotionPlanner::position(std::int64_t atMs, double *out) const
{
    std::copy(origin_, origin_ + maxAxes, out);
    if (blocks_.empty() || blocks_.front().dwell)
        return;
    const Block &b = blocks_.front();
    double mm, v;
    stateAt(static_cast<double>(atMs), mm, v);
    for (int n = 0; n < maxAxes; ++n)
        out[n] = origin_[n] + b.unit[n] * mm;
}

double MotionPlanner::speedMmPerMin(std::int64_t atMs) const
{
    if (blocks_.empty() || blocks_.front().dwell)
        return 0;
    double mm, v;
    stateAt(static_cast<double>(atMs), mm, v);
    return v / perMinToPerMs;
}

void MotionPlanner::clear(std::int64_t atMs)
{
    double here[maxAxes];
    position(atMs, here);
    setPosition(here);
}

void MotionPlanner::setPosition(const double *position)
{
    std::copy(position, position + maxAxes, origin_);
    blocks_.clear();
    phaseCount_ = 0;
    planStartMm_ = 0;
    planStartMmPerMs_ = 0;
    holding_ = false;
    stopped_ = false;
}

} // namespace sim
