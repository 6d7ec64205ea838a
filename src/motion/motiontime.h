#pragma once

#include <QMetaType>

#include <algorithm>
#include <deque>

// How long the board's motion takes: the planner's physics as Grbl runs it. Moves
// become blocks limited by the axes' maximum rates and accelerations; each block
// speeds up and slows down at its acceleration, passes into the next as fast as
// the corner between them allows (the junction deviation rule), and never so fast
// that the blocks after it, up to a stop at the end of the planner's buffer, could
// not slow down in time. Arcs are cut into straight segments the way the board cuts
// them. Distances are millimetres, speeds mm/s, accelerations mm/s², times seconds.
namespace motion {

inline constexpr int axisCount = 4; // X, Y, Z and a fourth axis

// What the board's settings allow the motion. The defaults are the factory
// settings of 0.9 (1.1 differs only in its planner's depth).
struct Settings
{
    double maxRateMmPerMin[axisCount] = {500, 500, 500, 500};
    double accelMmPerSec2[axisCount] = {10, 10, 10, 10};
    double junctionDeviationMm = 0.010;
    // 0.9 on: an arc is cut into chords that stray at most arcToleranceMm from it;
    // 0.8 cuts it into segments of arcSegmentMm.
    bool arcByTolerance = true;
    double arcToleranceMm = 0.002;
    double arcSegmentMm = 0.1;
    // 0.9 on: each axis limits its share of a move's rate and acceleration; 0.8
    // applies the first axis's values to every move as a whole.
    bool perAxisLimits = true;
    // 1.1: a corner is taken at the acceleration the axes allow along the change of
    // direction; 0.9 and 0.8 use the acceleration of the block after the corner.
    bool junctionAlongTurn = false;
    // Blocks the planner holds, the executing one included: how far it looks ahead.
    int plannerBlocks = 17;
    // Feed rate (mm/min) of feed moves before the file gives one; 0 where the board
    // refuses such a move (0.9 on).
    double defaultFeedMmPerMin = 0;
};

// One straight move as the planner holds it.
struct Block
{
    double lengthMm = 0;
    double unit[axisCount] = {}; // direction of travel
    // Programmed rate within what the axes allow, and the most they allow.
    double nominalMmPerSec = 0;
    double maxRateMmPerSec = 0;
    double accelMmPerSec2 = 0;
    // Square of the fastest the tool may pass into this block from the one before,
    // from the corner's angle alone (0 when it starts from rest).
    double junctionSq = 0;
};

// The block of a move from `from` to `to` at rateMmPerMin (a rapid runs at the most
// the axes allow, whatever is given). False for a move too short for any motor to
// step, which the board drops.
bool makeBlock(const Settings &settings, const double from[axisCount], const double to[axisCount],
               double rateMmPerMin, bool rapid, Block &out);

// Square of the fastest the tool may take the corner from `before` into `after`
// while staying within the junction deviation: 0 for a reversal, unlimited
// (infinity) for a straight continuation.
double junctionSpeedSq(const Settings &settings, const Block &before, const Block &after);

// A block queued behind the executing one, as the planner's backward pass sees it.
struct Ahead
{
    // Square of the fastest it may be entered: its corner's limit and both blocks'
    // nominal rates (0 after a dwell or for a dwell itself).
    double entryLimitSq;
    // 2 a L: the speed² it can shed over its length (0 for a dwell).
    double rampSq;
};

// Square of the fastest the executing block may leave at, so that every block
// queued after it (ahead[0] next) is entered within its limit and the last one
// stops at its end. 0 when nothing is queued.
double lookaheadExitSq(const Ahead *ahead, int count);

// Square of the entry limit of after, following before: the corner's and both
// blocks' nominal rates.
inline double entryLimitSq(const Block &before, const Block &after)
{
    const double a = before.nominalMmPerSec * before.nominalMmPerSec;
    const double b = after.nominalMmPerSec * after.nominalMmPerSec;
    return std::min({after.junctionSq, a, b});
}

// How a block runs from its entry speed to its exit speed: from the entry to the
// peak at its acceleration (speeding up, or slowing down to nominal when it
// enters faster, as after an override falls), cruising at the peak, and from the
// peak to the exit. Speeds and times are in the units of the arguments: mm/s and
// seconds for the estimate, the board's milliseconds in the simulator.
struct Trapezoid
{
    double peak = 0;
    double rampIn = 0;  // time from the entry speed to the peak
    double cruise = 0;  // time at the peak
    double rampOut = 0; // time from the peak to the exit speed
    double time() const { return rampIn + cruise + rampOut; }
};

// The trapezoid (or triangle, when the block is too short to reach nominal) of a
// block of lengthMm. The exit must be reachable from the entry within the block
// (entry² - 2 a L <= exit² <= entry² + 2 a L) and no faster than nominal.
Trapezoid trapezoid(double lengthMm, double accel, double nominal, double entry, double exit);

// An arc cut into the straight segments the board moves along, in the plane of
// axes axis0 and axis1 (X,Y for G17; Z,X for G18; Y,Z for G19, so that
// counter-clockwise turns from axis0 towards axis1). The other axes move evenly
// along it (a helix). The segment ends are given one at a time; the last is the
// end point itself.
class ArcCut
{
public:
    // centreOffset: the centre minus the start, on axis0 and axis1. An end on the
    // start makes a full circle.
    ArcCut(const Settings &settings, const double start[axisCount], const double end[axisCount],
           int axis0, int axis1, const double centreOffset[2], bool clockwise);

    int segments() const { return segments_; }
    // Length of the arc's path, helix included.
    double lengthMm() const { return lengthMm_; }
    // The end of the next segment into point; false when none is left.
    bool next(double point[axisCount]);

private:
    double start_[axisCount];
    double end_[axisCount];
    int axis0_;
    int axis1_;
    double centre0_;
    double centre1_;
    double sweep_ = 0; // signed radians, negative clockwise
    double lengthMm_ = 0;
    int segments_ = 1;
    int done_ = 0;
    // The start's offset from the centre, and that offset turned on to the last
    // segment's end one segment's angle at a time.
    double r0_;
    double r1_;
    double turned0_;
    double turned1_;
    double stepCos_ = 1;
    double stepSin_ = 0;
};

// Times a stream of moves and dwells as the board runs them when its planner is
// kept full: each block looks ahead over as many blocks as the buffer holds, ending
// in a stop. A dwell brings the machine to rest. Each move or dwell carries a tag
// (the file's line number); the time a block ends is settled once enough blocks
// behind it are known, and handed out oldest first.
class Timeline
{
public:
    explicit Timeline(const Settings &settings);

    // A straight move from where the last one ended (the origin at first) to
    // target. A move too short to step is dropped, and the next one starts where
    // this one began.
    void addMove(const double target[axisCount], double rateMmPerMin, bool rapid, int tag);
    void addDwell(double seconds, int tag);
    // No more blocks come: the last ones run to a stop.
    void finish();

    // A block whose end time is settled.
    struct Done
    {
        int tag;
        double endSeconds;
    };
    // The oldest settled block not yet taken; false when there is none.
    bool take(Done &done);

private:
    struct Pending
    {
        double lengthMm;
        double accel;
        double nominal;
        double entryLimitSq; // the corner's limit with both blocks' nominal rates
        double rampSq;       // 2 a L: speed² gained or lost over the whole block
        double before;       // sum of rampSq of every block before this one
        double dwellSeconds;
        bool dwell;
        int tag;
    };
    struct Candidate
    {
        long long index;
        double value; // entryLimitSq + before: the block's limit on an earlier exit
    };

    void append(const Pending &p);
    void settleFront();

    Settings settings_;
    // Where the next move starts.
    double position_[axisCount] = {0, 0, 0, 0};
    std::deque<Pending> pending_; // blocks not yet settled, the oldest first
    long long firstIndex_ = 0;    // index of pending_.front()
    double rampSum_ = 0;          // sum of rampSq of every block appended
    // Increasing values of the blocks after the oldest pending one: the least of
    // them in a window is its front (a sliding minimum).
    std::deque<Candidate> candidates_;
    bool hasLast_ = false; // a move was appended since the last rest
    Block last_;
    double entrySq_ = 0; // speed² at which the oldest pending block starts
    double clock_ = 0;
    std::deque<Done> done_;
};

} // namespace motion

Q_DECLARE_METATYPE(motion::Settings)
