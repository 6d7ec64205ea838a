#include "common/platformtime.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct TimeBase
{
    std::mutex mutex;
    double factor = 1.0;
    Clock::time_point realOrigin = Clock::now(); // real time at the last scale change
    double scaledOrigin = 0;                     // scaled ms at the last scale change
};

TimeBase &base()
{
    static TimeBase b;
    return b;
}

// Virtual milliseconds, advanced by pauses while the scale is 0.
std::atomic<std::int64_t> virtualMs{0};
std::atomic<bool> instantaneous{false};

double realElapsedMs(const TimeBase &b)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - b.realOrigin).count();
}

} // namespace

void sleepMs(int ms)
{
    if (ms <= 0)
        return;
    if (instantaneous.load()) {
        // Nothing is given up: a yield here handed the processor to any other
        // runnable thread for a whole time slice at every pause, and on a loaded
        // machine a job's thousands of pauses took minutes instead of milliseconds.
        virtualMs.fetch_add(ms);
        return;
    }
    double factor;
    {
        std::lock_guard<std::mutex> lock(base().mutex);
        factor = base().factor;
    }
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms / factor));
}

double nowMsExact()
{
    if (instantaneous.load())
        return static_cast<double>(virtualMs.load());
    TimeBase &b = base();
    std::lock_guard<std::mutex> lock(b.mutex);
    return b.scaledOrigin + realElapsedMs(b) * b.factor;
}

std::int64_t nowMs()
{
    return static_cast<std::int64_t>(nowMsExact());
}

void setTimeScale(double factor)
{
    // The clock carries on from where it stands, so time never runs backwards.
    const double now = nowMsExact();
    TimeBase &b = base();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.realOrigin = Clock::now();
    b.scaledOrigin = now;
    b.factor = factor > 0 ? factor : 1.0;
    virtualMs.store(static_cast<std::int64_t>(std::ceil(now)));
    instantaneous.store(factor <= 0);
}

double timeScale()
{
    if (instantaneous.load())
        return 0;
    std::lock_guard<std::mutex> lock(base().mutex);
    return base().factor;
}

} // namespace platform
