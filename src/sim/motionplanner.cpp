#include "sim/motionplanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sim {

void MotionPlanner::addMove(const double *target, double rateMmPerMin, std::int64_t nowMs)
{
    Block block;
    std::copy(target, target + maxAxes, block.target);
    const double *from = blocks_.empty() ? origin_ : blocks_.back().target;
    double sum = 0;
    for (int n = 0; n < maxAxes; ++n)
        sum += (target[n] - from[n]) * (target[n] - from[n]);
    block.distance = std::sqrt(sum);
    const double v = std::max(rateMmPerMin, 1.0) / 60000.0; // mm per ms
    const double a = accel_ / 1.0e6;                        // mm per ms^2
    block.accelMmPerMs2 = a;
    if (block.distance >= v * v / a) {
        block.cruiseMmPerMs = v;
        block.rampMs = v / a;
        block.durationMs = block.distance / v + v / a;
    } else {
        block.rampMs = std::sqrt(block.distance / a);
        block.cruiseMmPerMs = a * block.rampMs;
        block.durationMs = 2 * block.rampMs;
    }
    blocks_.push_back(block);
    if (blocks_.size() == 1)
        begin(blocks_.front(), nowMs);
}

void MotionPlanner::addDwell(double durationMs, std::int64_t nowMs)
{
    Block block;
    const double *at = blocks_.empty() ? origin_ : blocks_.back().target;
    std::copy(at, at + maxAxes, block.target);
    block.durationMs = std::max(durationMs, 0.0);
    blocks_.push_back(block);
    if (blocks_.size() == 1)
        begin(blocks_.front(), nowMs);
}

void MotionPlanner::begin(Block &block, std::int64_t startMs)
{
    block.startMs = startMs;
}

std::int64_t MotionPlanner::nextCompletion() const
{
    if (blocks_.empty())
        return INT64_MAX;
    const Block &b = blocks_.front();
    return b.startMs + static_cast<std::int64_t>(std::ceil(b.durationMs));
}

void MotionPlanner::completeFirst()
{
    if (blocks_.empty())
        return;
    const std::int64_t end = nextCompletion();
    std::copy(blocks_.front().target, blocks_.front().target + maxAxes, origin_);
    blocks_.pop_front();
    if (!blocks_.empty())
        begin(blocks_.front(), end);
}

double MotionPlanner::travelled(const Block &b, double t) const
{
    if (b.distance <= 0)
        return 0;
    t = std::clamp(t, 0.0, b.durationMs);
    const double a = b.accelMmPerMs2;
    const double ramp = b.rampMs;
    if (t <= ramp)
        return 0.5 * a * t * t;
    const double rampDistance = 0.5 * a * ramp * ramp;
    const double decelStart = b.durationMs - ramp;
    if (t <= decelStart)
        return rampDistance + b.cruiseMmPerMs * (t - ramp);
    const double left = b.durationMs - t;
    return b.distance - 0.5 * a * left * left;
}

void MotionPlanner::position(std::int64_t atMs, double *out) const
{
    std::copy(origin_, origin_ + maxAxes, out);
    if (blocks_.empty())
        return;
    const Block &b = blocks_.front();
    if (b.distance <= 0)
        return;
    const double fraction =
        std::min(1.0, travelled(b, static_cast<double>(atMs - b.startMs)) / b.distance);
    for (int n = 0; n < maxAxes; ++n)
        out[n] = origin_[n] + (b.target[n] - origin_[n]) * fraction;
}

void MotionPlanner::abort(std::int64_t atMs)
{
    double here[maxAxes];
    position(atMs, here);
    blocks_.clear();
    std::copy(here, here + maxAxes, origin_);
}

void MotionPlanner::setPosition(const double *position)
{
    std::copy(position, position + maxAxes, origin_);
}

} // namespace sim
