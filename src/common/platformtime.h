#pragma once

#include <cstdint>

// The program's one blocking pause and the clock that goes with it.
//
// The program always runs in real time. Tests, benchmarks and the simulated board
// may change the time scale: a factor N > 1 makes every pause N times shorter and
// the clock N times faster; 0 makes pauses instantaneous and turns the clock into
// a virtual one that advances only by the pauses taken. The simulated board reads
// the same clock, so a scaled run behaves like a real one, only faster.
namespace platform {

// Blocks the calling thread for ms milliseconds (scaled).
void sleepMs(int ms);

// Monotonic milliseconds on the scaled time base.
std::int64_t nowMs();
// The same with the fraction of a millisecond, for models of time finer than the
// program's own waits (a byte on a fast serial line takes under a tenth of one).
// On the virtual clock it is the whole milliseconds of nowMs().
double nowMsExact();

// 1 is real time; N > 1 is N times faster; 0 is instantaneous.
void setTimeScale(double factor);
double timeScale();

} // namespace platform
