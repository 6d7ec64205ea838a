#pragma once

#include "common/batchqueue.h"
#include "common/gcodereading.h"
#include "motion/motiontime.h"

#include <QString>

#include <cstdint>
#include <thread>
#include <vector>

class QIODevice;

// The time a job takes on the board, worked out from its file's own moves before
// it runs: the total, and when each line's motion is done, so that the time left
// can follow the job's progress. The file is read by the interpreter, the way the
// board reads it, and its moves are timed by the planner's model (arcs cut into
// segments), as if the planner were kept full. A line the board would refuse
// moves nothing here either.
class JobEstimate
{
public:
    // Reads the file and times its moves with the board's settings. False when it
    // cannot be read (errorString() says why), leaving the estimate empty.
    bool estimate(const QString &fileName, const motion::Settings &settings = motion::Settings());
    // The same from a device already open for reading, from where it stands.
    bool estimate(QIODevice *device, const motion::Settings &settings = motion::Settings());
    QString errorString() const { return error_; }

    double totalSeconds() const { return total_; }
    int lineCount() const { return static_cast<int>(doneAt_.size()); }
    // Seconds from the start of the job until the motion of every line up to and
    // including line (counted from 1) is done: 0 for line 0, the total from the
    // last line on.
    double secondsThrough(int line) const;
    // The time left once line is done.
    double secondsLeftAfter(int line) const { return total_ - secondsThrough(line); }

    // Where the interpreter of a pass that builds an estimate starts: a board
    // after its reset, moving at its default feed until the file gives one.
    static gcode::Setup setupFor(const motion::Settings &settings);

    // Builds an estimate from the lines a pass over a file hands on, so that one
    // pass can build it beside other things (the toolpath). The estimate is
    // emptied first and complete once the pass has finished. The moves are timed
    // on a thread of the builder's own while the pass reads on, handed over in
    // batches of bounded size.
    class Builder : public gcode::LineSink
    {
    public:
        Builder(JobEstimate &estimate, const motion::Settings &settings);
        ~Builder() override;
        Builder(const Builder &) = delete;
        Builder &operator=(const Builder &) = delete;

        void take(int lineNumber, const gcode::LineOutcome &line,
                  const gcode::State &after) override;
        // Throws std::bad_alloc where the timing ran out of memory.
        void finish(int lines) override;

    private:
        // One move or dwell to time, as much of it as the timing needs: a move
        // starts where the one before it ended, as the interpreter's moves do.
        struct Step
        {
            int line;
            enum Kind : std::uint8_t { Dwell, Rapid, Feed, Arc } kind;
            bool inverseTime; // value is G93's F, not a feed
            bool clockwise;
            std::uint8_t axisU;
            std::uint8_t axisV;
            double value;     // feed in mm/min, G93's F, or a dwell's seconds
            double centre[2]; // an arc's centre less its start, in its plane
            double to[gcode::axisCount];
        };

        // The timing thread: times batch after batch until the last.
        void timeBatches();
        void time(const Step &step);
        // Takes the blocks whose end time is settled.
        void record();

        JobEstimate &estimate_;
        const motion::Settings settings_;
        motion::Timeline timeline_;
        double lastEnd_ = 0;
        // Where the last step timed ended.
        double position_[gcode::axisCount] = {};

        BatchQueue<Step> queue_;
        BatchQueue<Step>::Batch filling_;
        std::thread timing_;
        // The timing thread ran out of memory; written by it, read after it ends.
        bool outOfMemory_ = false;
    };

private:
    void clear(const QString &error);

    // Per line, a float each: still within 10 ms for a job of a whole day, at half
    // the memory of doubles.
    std::vector<float> doneAt_;
    double total_ = 0;
    QString error_;
};
