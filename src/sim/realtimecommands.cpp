/*
 * Carries out the single-byte commands: holds, resume, door, jog cancel, overrides, spindle stop
 * and coolant toggles. Hold, door and jog cancel all slow the motion through planner_.hold(); the
 * flags decide what follows. held_ and door_ wait for cycleStart(), while jogCancel_ leads to
 * finishJogCancel(), which empties the planner. A resume that must wait sets restoreUntil_, which
 * is negative when no restore is running.
 */
#include "sim/grblmachine.h"

#include "link/grblprotocol.h"

#include <algorithm>

namespace sim {
namespace {

// Feed and spindle overrides stay within 10 % and 200 %.
constexpr int overrideLeast = 10, overrideMost = 200;
// Resuming from a door: the spindle gets this long to come up to speed, the
// coolant this long to flow, before the motion goes on.
constexpr int spindleRestoreMs = 4000;
constexpr int coolantRestoreMs = 1000;

} // namespace

// Returns true when the byte was a command or was thrown away, and false when it is left to the
// caller.
bool GrblMachine::realtime(char byte, TimeMs nowMs)
{
    if (byte == grbl::feedHold) {
        feedHold(nowMs);
        return true;
    }
    if (byte == grbl::cycleStart) {
        cycleStart(nowMs);
        return true;
    }
    // The cast matters where char is signed: 0x85 would be -123 there and pass for a low byte.
    // Boards that do not discard high bytes get them back as ordinary input.
    if (static_cast<unsigned char>(byte) < 0x80 || !generation_->discardsHighBytes())
        return false;
    switch (byte) {
    case grbl::safetyDoor:
        safetyDoor(nowMs);
        break;
    case grbl::jogCancel:
        cancelJog(nowMs);
        break;
    case grbl::feedOverride100:
        changeOverride(feedOverride_, 100, overrideLeast, overrideMost, nowMs);
        break;
    case grbl::feedOverridePlus10:
    case grbl::feedOverrideMinus10:
    case grbl::feedOverridePlus1:
    case grbl::feedOverrideMinus1: {
        const int step = byte == grbl::feedOverridePlus10    ? 10
                         : byte == grbl::feedOverrideMinus10 ? -10
                         : byte == grbl::feedOverridePlus1   ? 1
                                                             : -1;
        // The step may overshoot, as changeOverride() clamps it: 195 + 10 becomes 200.
        changeOverride(feedOverride_, feedOverride_ + step, overrideLeast, overrideMost, nowMs);
        break;
    }
    case grbl::rapidOverride100:
    case grbl::rapidOverride50:
    case grbl::rapidOverride25:
        changeOverride(rapidOverride_,
                       byte == grbl::rapidOverride100  ? 100
                       : byte == grbl::rapidOverride50 ? 50
                                                       : 25,
                       25, 100, nowMs);
        break;
    case grbl::spindleOverride100:
        changeOverride(spindleOverride_, 100, overrideLeast, overrideMost, nowMs);
        break;
    case grbl::spindleOverridePlus10:
    case grbl::spindleOverrideMinus10:
    case grbl::spindleOverridePlus1:
    case grbl::spindleOverrideMinus1: {
        const int step = byte == grbl::spindleOverridePlus10    ? 10
                         : byte == grbl::spindleOverrideMinus10 ? -10
                         : byte == grbl::spindleOverridePlus1   ? 1
                                                                : -1;
        changeOverride(spindleOverride_, spindleOverride_ + step, overrideLeast, overrideMost,
                       nowMs);
        break;
    }
    case grbl::spindleStop:
        // Only in a hold that has stopped the motion; never while cutting.
        if (held_ && !door_ && planner_.stopped() && restoreUntil_ < 0) {
            // A second press clears the flag again. While it is set, cycleStart() adds the
            // spindle's delay before the motion goes on.
            spindleStopped_ = !spindleStopped_;
            overrideCountdown_ = 0;
        }
        break;
    case grbl::floodToggle:
    case grbl::mistToggle: {
        // The toggles change the parser's coolant state as M7/M8/M9 would, in the
        // states where a coolant command makes sense.
        const MachineState now = state();
        // In other states the byte has no effect but is still consumed.
        if (now != MachineState::Idle && now != MachineState::Run && now != MachineState::Hold)
            break;
        if (byte == grbl::mistToggle && !generation_->executesM(7))
            break;
        // The reference changes the parser's own state, and the outputs are then copied from it,
        // so the two agree.
        bool &mode = byte == grbl::floodToggle ? modal_.flood : modal_.mist;
        mode = !mode;
        outputs_.flood = modal_.flood;
        outputs_.mist = modal_.mist;
        overrideCountdown_ = 0;
        break;
    }
    default:
        break; // any other byte above 0x7F is thrown away
    }
    return true;
}

// Works on the override passed by reference. A target that clamps to the present value returns
// early, with no new plan and no early report.
void GrblMachine::changeOverride(int &value, int target, int low, int high, TimeMs nowMs)
{
    target = std::clamp(target, low, high);
    if (target == value)
        return;
    // Stored first, because value is usually one of the members read on the next line. A spindle
    // change passes the planner unchanged percentages.
    value = target;
    planner_.setOverrides(feedOverride_, rapidOverride_, nowMs);
    overrideCountdown_ = 0; // the next report shows the new values
}

void GrblMachine::feedHold(TimeMs nowMs)
{
    if (sleeping_ || alarm_ || homing_ || checkMode_ || door_ || held_ || jogCancel_)
        return;
    if (jogging_) {
        cancelJog(nowMs); // a hold ends a jog
        return;
    }
    // A dwell or an empty queue does not count as moving, so there the board's generation decides
    // whether the hold is taken.
    if (!planner_.moving() && !generation_->holdsWhenIdle())
        return;
    held_ = true;
    planner_.hold(nowMs);
}

void GrblMachine::cycleStart(TimeMs nowMs)
{
    if (alarm_ || sleeping_ || jogCancel_ || restoreUntil_ >= 0 || !(held_ || door_))
        return;
    if (!planner_.stopped())
        return; // a hold still slowing down cannot be resumed yet
    int delayMs = 0;
    // A door's delays add up: spindle and coolant together take 4000 + 1000 = 5000 ms. A plain
    // hold waits only for a spindle stopped during it.
    if (door_) {
        if (outputs_.spindle != 5)
            delayMs += spindleRestoreMs;
        if (outputs_.flood || outputs_.mist)
            delayMs += coolantRestoreMs;
    } else if (spindleStopped_) {
        delayMs += spindleRestoreMs;
    }
    // held_ and door_ stay set during the wait, and a further cycle start is ignored because
    // restoreUntil_ is no longer negative.
    if (delayMs > 0)
        restoreUntil_ = nowMs + delayMs;
    else
        finishRestore(nowMs);
}

void GrblMachine::finishRestore(TimeMs nowMs)
{
    restoreUntil_ = -1;
    held_ = door_ = spindleStopped_ = false;
    planner_.resume(nowMs);
    wake(nowMs);
}

void GrblMachine::safetyDoor(TimeMs nowMs)
{
    if (alarm_ || sleeping_ || checkMode_ || door_)
        return;
    if (homing_) {
        // The cycle is abandoned: an alarm, and a reset.
        resetAlarm_ = BoardAlarm::HomingDoor;
        resetRequested_ = true;
        return;
    }
    // A plain hold's restore may be under way; the door cancels it, and the next cycle start works
    // out its delay afresh.
    restoreUntil_ = -1;
    // Set before cancelJog(), which may finish at once and then needs door_ to hold the planner
    // again.
    door_ = true;
    if (jogging_)
        cancelJog(nowMs);
    else
        planner_.hold(nowMs);
}

void GrblMachine::cancelJog(TimeMs nowMs)
{
    if (!jogging_ || jogCancel_)
        return;
    jogCancel_ = true;
    planner_.hold(nowMs);
    // With nothing moving the hold stops at once and the cancel ends here. Otherwise jogCancel_
    // stays set while the tool slows, which blocks feedHold() and cycleStart().
    if (planner_.stopped())
        finishJogCancel(nowMs);
}

void GrblMachine::finishJogCancel(TimeMs nowMs)
{
    // Takes the tool's position, drops the queued blocks and ends the planner's hold. The parser
    // is synced afterwards, once the tool's resting place is fixed.
    planner_.clear(nowMs);
    jogCancel_ = false;
    jogging_ = false;
    syncParserToTool(nowMs);
    // Moves of the jog line not yet handed to the planner must go too, or they would be queued
    // after the cancel.
    if (lineActive_ && lineIsJog_)
        steps_.erase(std::remove_if(steps_.begin(), steps_.end(),
                                    [](const Step &s) { return s.kind == Step::Kind::Move; }),
                     steps_.end());
    if (door_)
        planner_.hold(nowMs); // the door keeps what comes next waiting
    wake(nowMs);
}

} // namespace sim
