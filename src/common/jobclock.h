#pragma once

#include <QString>

#include <cstdint>

// The time of one file job on the program's clock: how long it has run, how long
// it has stood held, and what is left of its estimate, corrected by how long the
// part already done actually took. The window reads it on its display tick; the
// worker keeps one for the job's result. It does not tick by itself.
class JobClock
{
public:
    // Starts timing a job (again from zero).
    void start();
    // Ends the timing: the run time stands at its last value.
    void stop();
    // A held job's clock stands still until it runs again.
    void hold(bool held);

    bool running() const { return startMs_ >= 0 && stopMs_ < 0; }
    bool held() const { return heldSinceMs_ >= 0; }
    // Time since start, less the time held; 0 before the first start.
    std::int64_t runMs() const;
    std::int64_t heldMs() const;

    // The estimate's seconds left after the line the machine has finished, given
    // its seconds through that line: scaled by how the job's own pace compares
    // with the estimate's, once enough of it is behind to say.
    double secondsLeft(double plannedThrough, double plannedLeft) const;

    // "hh:mm:ss" with each field at least two digits; hours may have more.
    static QString formatElapsed(std::int64_t ms);

private:
    std::int64_t nowOrStop() const;

    std::int64_t startMs_ = -1;
    std::int64_t stopMs_ = -1;
    std::int64_t heldMs_ = 0;
    std::int64_t heldSinceMs_ = -1;
};
