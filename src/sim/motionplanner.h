#pragma once

#include "motion/motiontime.h"
#include "sim/executedmove.h"
#include "sim/simtime.h"

#include <QList>

#include <algorithm>

#include <deque>

namespace sim {

// The simulated board's planner buffer and stepper. Blocks queue up to a fixed
// depth and execute one after another in simulated time: each speeds up and slows
// down at the acceleration its direction allows, and passes into the next without
// stopping as fast as the junction between them allows (the board's junction
// deviation rule), looking ahead over every queued block, so a string of short arc
// segments runs at the feed rate. The physics (block limits, corners, the backward
// pass, the trapezoid) is the program's motion model, the one its time estimate
// uses; this class adds the queue, holds, overrides and the lazy clock. A feed
// hold slows the tool down at the same acceleration, across blocks if need be, and
// a resume starts it again from where it stopped; override changes re-plan the
// motion at once. Everything is in closed form, so the position at any instant is
// exact however lazily it is asked for. Positions are machine coordinates in
// millimetres; times are the board's milliseconds.
class MotionPlanner
{
public:
    static constexpr int maxAxes = 4;

    // Which override scales a block's programmed rate.
    enum class Rate {
        Feed,  // G1, G2, G3: the feed override
        Rapid, // G0, G28, G30: the rapid override
        Fixed, // jogs, probing and homing: no override
    };

    // What the settings allow the motion, used by the blocks queued from now on.
    void setLimits(const motion::Settings &limits) { limits_ = limits; }
    const motion::Settings &limits() const { return limits_; }

    // Blocks queued or executing, dwells included.
    int blockCount() const { return static_cast<int>(blocks_.size()); }
    bool busy() const { return !blocks_.empty(); }
    // The tool is in motion, or would be but for a hold that has not yet stopped it.
    bool moving() const
    {
        return !blocks_.empty() && !blocks_.front().dwell && !stopped_ && !awaitingStart_;
    }
    // A block queued while nothing is queued starts this much later: until then the
    // machine stands and counts as idle with the block planned, as a board that
    // starts its cycle only once the bytes arriving have been taken in. 0 by default.
    void setStartDelayMs(double ms) { startDelayMs_ = std::max(0.0, ms); }

    // Queues a straight move to target at rateMmPerMin (a rapid takes the fastest
    // rate the axes allow whatever is given). A move shorter than a micrometre is
    // dropped, as the board drops a block without a step. The source goes into the
    // motion record.
    void addMove(const double *target, double rateMmPerMin, Rate rate, TimeMs nowMs,
                 const MoveSource &source = {});
    // Queues a pause of durationMs in place (G4).
    void addDwell(double durationMs, TimeMs nowMs, const MoveSource &source = {});

    // While record is set, every block that ends, or is cut short after it began,
    // is appended to it.
    void setRecord(QList<ExecutedMove> *record) { record_ = record; }

    // Feed and rapid overrides in percent; the motion follows at once.
    void setOverrides(int feedPercent, int rapidPercent, TimeMs nowMs);

    // Feed hold: the motion slows to a stop, the queue stays. A hold with nothing
    // queued holds whatever is queued next.
    void hold(TimeMs nowMs);
    // Continues from where the hold stopped.
    void resume(TimeMs nowMs);
    // Held and at rest.
    bool stopped() const { return holding_ && stopped_; }

    // When the next thing happens: the executing block ends or a hold comes to
    // rest. neverMs when nothing will happen.
    TimeMs nextEvent() const;
    // Carries out that event.
    void processEvent();

    // Where the tool is at atMs (not before the last event or change).
    void position(TimeMs atMs, double *out) const;
    // How fast the tool moves at atMs, in mm/min.
    double speedMmPerMin(TimeMs atMs) const;
    // When the executing move, as now planned, gets mm into its length; neverMs when
    // it does not (a hold stops it short, or a dwell executes).
    TimeMs timeAtDistance(double mm) const;
    // Empties the queue and ends any hold; the tool stays where it is at atMs
    // (a reset, or the end of a jog cancel).
    void clear(TimeMs atMs);
    // Puts the tool at position with nothing queued (power-on, homing).
    void setPosition(const double *position);

private:
    struct Block
    {
        double target[maxAxes] = {0, 0, 0, 0};
        motion::Block shape; // length, direction and limits, in mm and seconds
        bool dwell = false;
        double dwellMs = 0;
        double rateMmPerMs = 0;    // programmed rate, before overrides
        double maxRateMmPerMs = 0; // the most the axes allow along this direction
        Rate rate = Rate::Feed;
        double accelMmPerMs2 = 0; // the most the axes allow along this direction
        double junctionSq = 0;    // (mm/ms)²: the corner with the block before, alone
        MoveSource source;
    };

    // One stretch of constant acceleration of the executing block.
    struct Phase
    {
        double startMs;
        double durationMs;
        double startMm; // distance into the block
        double startMmPerMs;
        double accel; // signed, mm/ms^2
    };

    double nominal(const Block &b) const;
    // The speed the executing block may leave at, looking ahead over the queue,
    // when it is at speed v with remainingMm to go.
    double plannedExit(double v, double remainingMm) const;
    // Plans the executing block's motion from atMs, at distance mm and speed v.
    void profile(double atMs, double mm, double v);
    void addPhase(double &t, double &mm, double v0, double v1, double accel);
    void addCruise(double &t, double &mm, double v, double distance);
    // Distance into the executing block and speed at atMs.
    void stateAt(double atMs, double &mm, double &v) const;
    void replan(TimeMs nowMs);
    void startFront(double atMs, double entry);
    // The first block queued: now, or after the start delay.
    void startQueued(TimeMs nowMs);
    // The executing block into the record, ending at `at`.
    void recordFront(const double *at, bool finished, double dwellMs);

    std::deque<Block> blocks_;
    motion::Settings limits_;
    int feedPercent_ = 100;
    int rapidPercent_ = 100;
    double origin_[maxAxes] = {0, 0, 0, 0}; // where the executing block began

    // The executing block's plan.
    Phase phases_[3] = {};
    int phaseCount_ = 0;
    double planStartMs_ = 0;
    double planStartMm_ = 0;
    double planStartMmPerMs_ = 0;
    double endMs_ = 0;        // when the plan ends
    bool endsAtRest_ = false; // it ends with the tool at rest inside the block (hold)
    double exitMmPerMs_ = 0;
    double dwellLeftMs_ = 0; // of an executing dwell, from planStartMs_

    bool holding_ = false;
    bool stopped_ = false; // held at rest (or, holding, nothing to move)
    double startDelayMs_ = 0;
    bool awaitingStart_ = false; // the front block is planned from planStartMs_ on
    QList<ExecutedMove> *record_ = nullptr;
};

} // namespace sim
