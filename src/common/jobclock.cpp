#include "common/jobclock.h"

#include "common/platformtime.h"

#include <algorithm>

namespace {

// The estimate is corrected by the progress only once this much of the job is
// behind, by the estimate: before that, starting and the first moves weigh too much.
constexpr double correctAfterSeconds = 10;
// A correction beyond these factors is taken for a job gone wrong, not a faster or
// slower machine.
constexpr double leastCorrection = 0.05;
constexpr double mostCorrection = 20;

} // namespace

void JobClock::start()
{
    startMs_ = platform::nowMs();
    stopMs_ = -1;
    heldMs_ = 0;
    heldSinceMs_ = -1;
}

void JobClock::stop()
{
    if (!running())
        return;
    hold(false);
    stopMs_ = platform::nowMs();
}

void JobClock::hold(bool held)
{
    if (!running())
        return;
    if (held && heldSinceMs_ < 0) {
        heldSinceMs_ = platform::nowMs();
    } else if (!held && heldSinceMs_ >= 0) {
        heldMs_ += platform::nowMs() - heldSinceMs_;
        heldSinceMs_ = -1;
    }
}

std::int64_t JobClock::nowOrStop() const
{
    return stopMs_ >= 0 ? stopMs_ : platform::nowMs();
}

std::int64_t JobClock::heldMs() const
{
    return heldMs_ + (heldSinceMs_ >= 0 ? nowOrStop() - heldSinceMs_ : 0);
}

std::int64_t JobClock::runMs() const
{
    if (startMs_ < 0)
        return 0;
    return std::max<std::int64_t>(0, nowOrStop() - startMs_ - heldMs());
}

double JobClock::secondsLeft(double plannedThrough, double plannedLeft) const
{
    if (plannedThrough < correctAfterSeconds || startMs_ < 0)
        return plannedLeft;
    const double taken = double(runMs()) / 1000;
    return plannedLeft * std::clamp(taken / plannedThrough, leastCorrection, mostCorrection);
}

QString JobClock::formatElapsed(std::int64_t ms)
{
    const std::int64_t s = ms / 1000;
    const auto field = [](std::int64_t v) {
        return QString::number(v).rightJustified(2, '0');
    };
    return QStringLiteral("%1:%2:%3").arg(field(s / 3600), field((s / 60) % 60), field(s % 60));
}
