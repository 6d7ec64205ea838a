#pragma once

#include <cstdint>
#include <deque>

namespace sim {

// The simulated board's planner buffer and stepper: blocks queue up to a fixed
// depth and execute one after another in simulated time. Each block speeds up and
// slows down at the configured acceleration (no blending between blocks), so a
// move of 10 mm at 500 mm/min and 10 mm/s^2 takes about two seconds, as on the
// board. Positions are machine coordinates in millimetres.
class MotionPlanner
{
public:
    static constexpr int maxAxes = 4;

    void setAcceleration(double mmPerSec2) { accel_ = mmPerSec2 > 0 ? mmPerSec2 : 1; }

    // Blocks queued or executing.
    int blockCount() const { return static_cast<int>(blocks_.size()); }
    bool busy() const { return !blocks_.empty(); }

    // Queues a straight move to target at rateMmPerMin, starting at nowMs when idle.
    void addMove(const double *target, double rateMmPerMin, std::int64_t nowMs);
    // Queues a pause of durationMs in place (G4).
    void addDwell(double durationMs, std::int64_t nowMs);

    // When the executing block ends; INT64_MAX when idle.
    std::int64_t nextCompletion() const;
    // Retires the executing block at its end time and starts the next one.
    void completeFirst();

    // Where the tool is at atMs (not before the executing block's start).
    void position(std::int64_t atMs, double *out) const;
    // Stops dead (reset): the tool stays where it is at atMs, the queue empties.
    void abort(std::int64_t atMs);
    void setPosition(const double *position);

private:
    struct Block
    {
        double target[maxAxes];
        double distance = 0;
        double durationMs = 0;
        double cruiseMmPerMs = 0;
        double accelMmPerMs2 = 0;
        double rampMs = 0; // time spent speeding up (and slowing down)
        std::int64_t startMs = 0;
    };

    void begin(Block &block, std::int64_t startMs);
    double travelled(const Block &block, double elapsedMs) const;

    std::deque<Block> blocks_;
    double origin_[maxAxes] = {0, 0, 0, 0}; // where the executing block began
    double accel_ = 10;
};

} // namespace sim
