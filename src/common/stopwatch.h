#pragma once

#include "common/platformtime.h"

#include <cstdint>

// Elapsed-time measurement on the program's (possibly scaled) clock. A stopwatch
// that was never started is null: its elapsed time counts as unlimited, so a first
// "has enough time passed?" check passes.
class Stopwatch
{
public:
    void start() { startMs_ = platform::nowMs(); }
    void restart() { start(); }
    bool isNull() const { return startMs_ < 0; }
    std::int64_t elapsed() const { return isNull() ? INT64_MAX : platform::nowMs() - startMs_; }

private:
    std::int64_t startMs_ = -1;
};
