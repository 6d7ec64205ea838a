#pragma once

#include "sim/grblgeneration.h"
#include "sim/motionplanner.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>

namespace sim {

// The machine behind the simulated board's serial port: settings, G-code parser,
// work offsets, alarm lock and the motion planner. It runs one received line at a
// time and says what the board prints for it; the serial side (buffers, timing,
// faults) is GrblBoard's.
class GrblMachine
{
public:
    GrblMachine(std::unique_ptr<GrblGeneration> generation, int axes);

    const GrblGeneration &generation() const { return *generation_; }
    int axes() const { return axes_; }

    // Runs one line (its line end removed) at nowMs and appends what the board
    // prints, ending in "ok" or an error. Returns false, changing nothing, when the
    // line needs a planner block and the planner is full: the board then stops
    // reading until a block finishes.
    bool runLine(const QByteArray &line, std::int64_t nowMs, QList<QByteArray> &reply);

    // Soft reset at nowMs: motion stops dead (an alarm when it was moving), the
    // parser returns to its start-up state. Returns the lines printed before the
    // banner (the alarm), and sets afterBanner to what follows it.
    QList<QByteArray> reset(std::int64_t nowMs, QList<QByteArray> &afterBanner);

    // Power-on (the reset that opening the port causes on an Arduino): motion and
    // position are gone, settings stay.
    void powerOn();

    // Completes every block that ends by nowMs; returns true if any did.
    bool advance(std::int64_t nowMs);
    std::int64_t nextCompletion() const { return planner_.nextCompletion(); }

    // The status report line for nowMs, as the board answers "?" (1.1 adds the
    // work offset to the first report after a reset, when it changed, and to
    // every tenth).
    QByteArray statusReport(std::int64_t nowMs);
    StatusSnapshot status(std::int64_t nowMs) const;

    bool moving() const { return planner_.busy(); }

private:
    static constexpr int maxAxes = MotionPlanner::maxAxes;

    void startParser();
    void applyLimits();
    bool runSystemCommand(const QByteArray &line, std::int64_t nowMs, QList<QByteArray> &reply);
    bool runJog(const QByteArray &block, std::int64_t nowMs, QList<QByteArray> &reply);
    // G-code blocks (gcodeexecution.cpp).
    bool runBlock(const QByteArray &line, std::int64_t nowMs, QList<QByteArray> &reply);
    void answer(QList<QByteArray> &reply, BoardError error) const;

    std::unique_ptr<GrblGeneration> generation_;
    int axes_;
    SettingsMap settings_;
    QList<SettingDefault> settingOrder_;
    MotionLimits limits_;
    ModalState modal_;
    bool feedDefined_ = false;
    bool alarm_ = false;
    double position_[maxAxes] = {0, 0, 0, 0}; // parser position, machine mm
    double g92_[maxAxes] = {0, 0, 0, 0};      // work offset: work = machine - g92
    MotionPlanner planner_;
    bool jogging_ = false;        // the queued motion is a jog ("$J=")
    int reportsSinceOffset_ = -1; // -1: the next report carries the offset
    double reportedOffset_[maxAxes] = {0, 0, 0, 0};
};

} // namespace sim
