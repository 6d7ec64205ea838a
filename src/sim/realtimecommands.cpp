#include "sim/grblmachine.h"

#include <algorithm>

namespace sim {
namespace {

// Bytes of 1.1's real-time commands above the printable range.
constexpr unsigned char safetyDoorByte = 0x84;
constexpr unsigned char jogCancelByte = 0x85;
constexpr unsigned char feed100 = 0x90, feedPlus10 = 0x91, feedMinus10 = 0x92, feedPlus1 = 0x93,
                        feedMinus1 = 0x94;
constexpr unsigned char rapid100 = 0x95, rapid50 = 0x96, rapid25 = 0x97;
constexpr unsigned char spindle100 = 0x99, spindlePlus10 = 0x9A, spindleMinus10 = 0x9B,
                        spindlePlus1 = 0x9C, spindleMinus1 = 0x9D;
constexpr unsigned char spindleStopByte = 0x9E;
constexpr unsigned char floodToggle = 0xA0, mistToggle = 0xA1;

// Feed and spindle overrides stay within 10 % and 200 %.
constexpr int overrideLeast = 10, overrideMost = 200;
// Resuming from a door: the spindle gets this long to come up to speed, the
// coolant this long to flow, before the motion goes on.
constexpr int spindleRestoreMs = 4000;
constexpr int coolantRestoreMs = 1000;

} // namespace

bool GrblMachine::realtime(unsigned char byte, TimeMs nowMs)
{
    if (byte == '!') {
        feedHold(nowMs);
        return true;
    }
    if (byte == '~') {
        cycleStart(nowMs);
        return true;
    }
    if (byte < 0x80 || !generation_->discardsHighBytes())
        return false;
    switch (byte) {
    case safetyDoorByte:
        safetyDoor(nowMs);
        break;
    case jogCancelByte:
        cancelJog(nowMs);
        break;
    case feed100:
        changeOverride(feedOverride_, 100, overrideLeast, overrideMost, nowMs);
        break;
    case feedPlus10:
    case feedMinus10:
    case feedPlus1:
    case feedMinus1: {
        const int step = byte == feedPlus10    ? 10
                         : byte == feedMinus10 ? -10
                         : byte == feedPlus1   ? 1
                                               : -1;
        changeOverride(feedOverride_, feedOverride_ + step, overrideLeast, overrideMost, nowMs);
        break;
    }
    case rapid100:
    case rapid50:
    case rapid25:
        changeOverride(rapidOverride_,
                       byte == rapid100  ? 100
                       : byte == rapid50 ? 50
                                         : 25,
                       25, 100, nowMs);
        break;
    case spindle100:
        changeOverride(spindleOverride_, 100, overrideLeast, overrideMost, nowMs);
        break;
    case spindlePlus10:
    case spindleMinus10:
    case spindlePlus1:
    case spindleMinus1: {
        const int step = byte == spindlePlus10    ? 10
                         : byte == spindleMinus10 ? -10
                         : byte == spindlePlus1   ? 1
                                                  : -1;
        changeOverride(spindleOverride_, spindleOverride_ + step, overrideLeast, overrideMost,
                       nowMs);
        break;
    }
    case spindleStopByte:
        // Only in a hold that has stopped the motion; never while cutting.
        if (held_ && !door_ && planner_.stopped() && restoreUntil_ < 0) {
            spindleStopped_ = !spindleStopped_;
            overrideCountdown_ = 0;
        }
        break;
    case floodToggle:
    case mistToggle: {
        // The toggles change the parser's coolant state as M7/M8/M9 would, in the
        // states where a coolant command makes sense.
        const MachineState now = state();
        if (now != MachineState::Idle && now != MachineState::Run && now != MachineState::Hold)
            break;
        if (byte == mistToggle && !generation_->executesM(7))
            break;
        bool &mode = byte == floodToggle ? modal_.flood : modal_.mist;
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

void GrblMachine::changeOverride(int &value, int target, int low, int high, TimeMs nowMs)
{
    target = std::clamp(target, low, high);
    if (target == value)
        return;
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
    if (door_) {
        if (outputs_.spindle != 5)
            delayMs += spindleRestoreMs;
        if (outputs_.flood || outputs_.mist)
            delayMs += coolantRestoreMs;
    } else if (spindleStopped_) {
        delayMs += spindleRestoreMs;
    }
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
    restoreUntil_ = -1;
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
    if (planner_.stopped())
        finishJogCancel(nowMs);
}

void GrblMachine::finishJogCancel(TimeMs nowMs)
{
    planner_.clear(nowMs);
    jogCancel_ = false;
    jogging_ = false;
    syncParserToTool(nowMs);
    if (lineActive_ && lineIsJog_)
        steps_.erase(std::remove_if(steps_.begin(), steps_.end(),
                                    [](const Step &s) { return s.kind == Step::Kind::Move; }),
                     steps_.end());
    if (door_)
        planner_.hold(nowMs); // the door keeps what comes next waiting
    wake(nowMs);
}

} // namespace sim
