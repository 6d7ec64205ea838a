#pragma once

#include "motion/motiontime.h"

#include <QString>

#include <vector>

class GCodeLines;
class QIODevice;

// The time a job takes on the board, worked out from its file's own moves before
// it runs: the total, and when each line's motion is done, so that the time left
// can follow the job's progress. The file is read the way the board reads it
// (modal motion, planes, units, distance modes, work offsets, dwells, arcs cut into
// segments) and timed by the planner's model, as if the planner were kept full. A
// line the board would refuse moves nothing here either.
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

private:
    void clear(const QString &error);
    void run(GCodeLines &lines, const motion::Settings &settings);

    // Per line, a float each: still within 10 ms for a job of a whole day, at half
    // the memory of doubles.
    std::vector<float> doneAt_;
    double total_ = 0;
    QString error_;
};
