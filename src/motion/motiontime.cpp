#include "motion/motiontime.h"

#include "common/units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace motion {
namespace {

constexpr double unlimited = std::numeric_limits<double>::infinity();
// The board's slowest rate, 1 mm/min: no block runs slower.
constexpr double slowestMmPerSec = 1.0 / 60;
// Moves shorter than this are dropped: no motor would take a step for them.
constexpr double shortestMoveMm = 1e-6;
// A corner this close to a straight line or a full reversal is taken as one.
constexpr double straightCosine = 0.999999;
// An arc whose end lies this close (radians) to its start, in its direction of
// travel, is a full circle.
constexpr double fullCircleRadians = 5e-7;
// The board counts an arc's segments in 16 bits.
constexpr int mostArcSegments = 65535;
// The board turns the segment ends of an arc by a step of its angle and sets them
// exactly on the circle again after every this many.
constexpr int arcCorrectionSegments = 12;

// The least of the per-axis limits divided by each axis's share of the direction
// (compared as products, leaving one division).
double limitAlong(const double limits[axisCount], const double direction[axisCount])
{
    double limit = 1;
    double share = 0;
    for (int n = 0; n < axisCount; ++n) {
        const double s = std::fabs(direction[n]);
        if (s > 1e-12 && limits[n] * share < limit * s) {
            limit = limits[n];
            share = s;
        }
    }
    return share > 0 ? limit / share : unlimited;
}

} // namespace

bool makeBlock(const Settings &settings, const double from[axisCount], const double to[axisCount],
               double rateMmPerMin, bool rapid, Block &out)
{
    double sum = 0;
    for (int n = 0; n < axisCount; ++n)
        sum += (to[n] - from[n]) * (to[n] - from[n]);
    const double length = std::sqrt(sum);
    if (!(length >= shortestMoveMm))
        return false;
    out = Block();
    out.lengthMm = length;
    const double inverse = 1 / length;
    for (int n = 0; n < axisCount; ++n)
        out.unit[n] = (to[n] - from[n]) * inverse;
    double maxRate = settings.maxRateMmPerMin[0];
    double accel = settings.accelMmPerSec2[0];
    if (settings.perAxisLimits) {
        maxRate = limitAlong(settings.maxRateMmPerMin, out.unit);
        accel = limitAlong(settings.accelMmPerSec2, out.unit);
    }
    out.maxRateMmPerSec = std::max(maxRate / 60, slowestMmPerSec);
    out.accelMmPerSec2 = std::max(accel, 1e-3);
    const double rate = std::isfinite(rateMmPerMin) ? rateMmPerMin / 60 : 0;
    out.nominalMmPerSec =
        rapid ? out.maxRateMmPerSec : std::clamp(rate, slowestMmPerSec, out.maxRateMmPerSec);
    return true;
}

double junctionSpeedSq(const Settings &settings, const Block &before, const Block &after)
{
    double cosine = 0; // of the angle between the path in and the path out, reversed
    for (int n = 0; n < axisCount; ++n)
        cosine -= before.unit[n] * after.unit[n];
    if (cosine > straightCosine)
        return 0;
    if (cosine < -straightCosine)
        return unlimited;
    double accel = after.accelMmPerSec2;
    if (settings.junctionAlongTurn) {
        double turn[axisCount];
        double sum = 0;
        for (int n = 0; n < axisCount; ++n) {
            turn[n] = after.unit[n] - before.unit[n];
            sum += turn[n] * turn[n];
        }
        const double norm = std::sqrt(sum);
        for (double &t : turn)
            t /= norm;
        accel = settings.perAxisLimits ? limitAlong(settings.accelMmPerSec2, turn)
                                       : settings.accelMmPerSec2[0];
    }
    // The fastest speed at which a circle touching both paths, its closest point
    // junction deviation away from the corner, is followed at that acceleration.
    const double sinHalf = std::sqrt(0.5 * (1 - cosine));
    return std::max(0.0, accel * settings.junctionDeviationMm * sinHalf / (1 - sinHalf));
}

double lookaheadExitSq(const Ahead *ahead, int count)
{
    double next = 0; // the stop after the last block
    for (int i = count - 1; i >= 0; --i)
        next = std::min(ahead[i].entryLimitSq, next + ahead[i].rampSq);
    return next;
}

Trapezoid trapezoid(double lengthMm, double accel, double nominal, double entry, double exit)
{
    Trapezoid t;
    if (lengthMm <= 0 || accel <= 0)
        return t;
    const double peakSq = (2 * accel * lengthMm + entry * entry + exit * exit) / 2;
    if (peakSq <= nominal * nominal) {
        t.peak = std::sqrt(std::max({peakSq, entry * entry, exit * exit}));
        t.rampIn = (t.peak - entry) / accel;
        t.rampOut = (t.peak - exit) / accel;
        return t;
    }
    t.peak = nominal;
    t.rampIn = std::fabs(nominal - entry) / accel;
    t.rampOut = (nominal - exit) / accel;
    const double rampIn = std::fabs(nominal * nominal - entry * entry) / (2 * accel);
    const double rampOut = (nominal * nominal - exit * exit) / (2 * accel);
    t.cruise = std::max(0.0, lengthMm - rampIn - rampOut) / nominal;
    return t;
}

ArcCut::ArcCut(const Settings &settings, const double start[axisCount], const double end[axisCount],
               int axis0, int axis1, const double centreOffset[2], bool clockwise)
    : axis0_(axis0)
    , axis1_(axis1)
    , centre0_(start[axis0] + centreOffset[0])
    , centre1_(start[axis1] + centreOffset[1])
    , r0_(-centreOffset[0])
    , r1_(-centreOffset[1])
    , turned0_(r0_)
    , turned1_(r1_)
{
    std::copy(start, start + axisCount, start_);
    std::copy(end, end + axisCount, end_);
    const double t0 = end[axis0] - centre0_;
    const double t1 = end[axis1] - centre1_;
    const double radius = std::hypot(r0_, r1_);
    sweep_ = std::atan2(r0_ * t1 - r1_ * t0, r0_ * t0 + r1_ * t1);
    if (clockwise) {
        if (sweep_ >= -fullCircleRadians)
            sweep_ -= 2 * units::pi;
    } else if (sweep_ <= fullCircleRadians) {
        sweep_ += 2 * units::pi;
    }
    double linearSq = 0;
    for (int n = 0; n < axisCount; ++n)
        if (n != axis0 && n != axis1)
            linearSq += (end[n] - start[n]) * (end[n] - start[n]);
    lengthMm_ = std::hypot(sweep_ * radius, std::sqrt(linearSq));

    double count = 0;
    if (settings.arcByTolerance) {
        // Chords of this many segments stray at most the tolerance from the arc.
        const double tol = settings.arcToleranceMm;
        const double chordRoom = tol * (2 * radius - tol);
        if (chordRoom > 0)
            count = std::floor(std::fabs(0.5 * sweep_ * radius) / std::sqrt(chordRoom));
    } else if (settings.arcSegmentMm > 0) {
        count = std::floor(lengthMm_ / settings.arcSegmentMm);
    }
    segments_ = std::isfinite(count) ? int(std::clamp(count, 1.0, double(mostArcSegments))) : 1;
    stepCos_ = std::cos(sweep_ / segments_);
    stepSin_ = std::sin(sweep_ / segments_);
}

bool ArcCut::next(double point[axisCount])
{
    if (done_ >= segments_)
        return false;
    ++done_;
    if (done_ == segments_) {
        std::copy(end_, end_ + axisCount, point);
        return true;
    }
    if (done_ % arcCorrectionSegments == 0) {
        const double angle = sweep_ * done_ / segments_;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        turned0_ = r0_ * c - r1_ * s;
        turned1_ = r0_ * s + r1_ * c;
    } else {
        const double u = turned0_ * stepCos_ - turned1_ * stepSin_;
        turned1_ = turned0_ * stepSin_ + turned1_ * stepCos_;
        turned0_ = u;
    }
    const double along = double(done_) / segments_;
    for (int n = 0; n < axisCount; ++n)
        point[n] = start_[n] + (end_[n] - start_[n]) * along;
    point[axis0_] = centre0_ + turned0_;
    point[axis1_] = centre1_ + turned1_;
    return true;
}

Timeline::Timeline(const Settings &settings)
    : settings_(settings)
{
    settings_.plannerBlocks = std::max(1, settings_.plannerBlocks);
}

void Timeline::addMove(const double target[axisCount], double rateMmPerMin, bool rapid, int tag)
{
    Block b;
    if (!makeBlock(settings_, position_, target, rateMmPerMin, rapid, b))
        return;
    std::copy(target, target + axisCount, position_);
    Pending p{};
    p.lengthMm = b.lengthMm;
    p.accel = b.accelMmPerSec2;
    p.nominal = b.nominalMmPerSec;
    if (hasLast_) {
        b.junctionSq = junctionSpeedSq(settings_, last_, b);
        p.entryLimitSq = entryLimitSq(last_, b);
    }
    p.rampSq = 2 * b.accelMmPerSec2 * b.lengthMm;
    p.tag = tag;
    last_ = b;
    hasLast_ = true;
    append(p);
}

void Timeline::addDwell(double seconds, int tag)
{
    Pending p{};
    p.dwell = true;
    p.dwellSeconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0;
    p.tag = tag;
    hasLast_ = false;
    append(p);
}

void Timeline::append(const Pending &block)
{
    Pending &p = pending_.emplace_back(block);
    p.before = rampSum_;
    rampSum_ += p.rampSq;
    const long long index = firstIndex_ + static_cast<long long>(pending_.size()) - 1;
    const double value = p.entryLimitSq + p.before;
    while (!candidates_.empty() && candidates_.back().value >= value)
        candidates_.pop_back();
    candidates_.push_back({index, value});
    // The oldest block now sees as far ahead as the planner would let it.
    if (static_cast<int>(pending_.size()) >= settings_.plannerBlocks)
        settleFront();
}

void Timeline::settleFront()
{
    const Pending &p = pending_.front();
    while (!candidates_.empty() && candidates_.front().index <= firstIndex_)
        candidates_.pop_front();
    if (p.dwell) {
        clock_ += p.dwellSeconds;
        entrySq_ = 0;
    } else {
        // Each later block's entry limit, and the stop after the last one, bound
        // this block's exit by what the blocks between can shed at their
        // accelerations: limit + (ramps of the blocks between). Kept as sums from
        // the first block, the least bound is the least candidate value.
        double bound = rampSum_;
        if (!candidates_.empty())
            bound = std::min(bound, candidates_.front().value);
        const double exitLimitSq = bound - (p.before + p.rampSq);
        const double exitSq = std::max(0.0, std::min(exitLimitSq, entrySq_ + p.rampSq));
        clock_ += trapezoid(p.lengthMm, p.accel, p.nominal, std::sqrt(entrySq_), std::sqrt(exitSq))
                      .time();
        entrySq_ = exitSq;
    }
    done_.push_back({p.tag, clock_});
    pending_.pop_front();
    ++firstIndex_;
}

void Timeline::finish()
{
    while (!pending_.empty())
        settleFront();
    hasLast_ = false;
    entrySq_ = 0;
}

bool Timeline::take(Done &done)
{
    if (done_.empty())
        return false;
    done = done_.front();
    done_.pop_front();
    return true;
}

} // namespace motion
