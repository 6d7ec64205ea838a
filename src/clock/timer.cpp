/*
 * Turns readings of the monotonic clock into elapsed-time text at each half-second timer event
 * while a run is timed, taking pauses out by moving the start forward.
 */
#include "clock/timer.h"

#include "common/platformtime.h"

namespace {
constexpr int tickIntervalMs = 500;
} // namespace

Timer::Timer(QObject *parent)
    : QObject(parent)
{
    startTimer(tickIntervalMs);
}

QString Timer::formatElapsed(std::int64_t ms)
{
    const std::int64_t s = ms / 1000;
    const auto field = [](std::int64_t v) {
        return QString::number(v).rightJustified(2, '0');
    };
    return QStringLiteral("%1:%2:%3").arg(field(s / 3600), field((s / 60) % 60), field(s % 60));
}

void Timer::resetTimer(bool timeIt)
{
    timing = timeIt;
    paused = false;
    if (timeIt)
        startMs = platform::nowMs();
}

void Timer::pauseTimer(bool pause)
{
    if (!timing || pause == paused)
        return;
    // Started at 1000, paused at 5000, resumed at 8000: startMs becomes 4000, so a tick at 9000
    // shows 5 seconds.
    paused = pause;
    if (pause)
        pausedAtMs = platform::nowMs();
    else
        startMs += platform::nowMs() - pausedAtMs;
}

void Timer::timerEvent(QTimerEvent *)
{
    if (!timing)
        return;
    const std::int64_t now = paused ? pausedAtMs : platform::nowMs();
    emit setRuntime(formatElapsed(now - startMs));
}
