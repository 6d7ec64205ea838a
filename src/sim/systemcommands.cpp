/*
 * Carries out the board's system commands: listings, unlock, check mode, homing, sleep, startup
 * lines, restoring defaults and writing settings. runSystemCommand() tries them in a fixed order,
 * and a line that matches none ends in writeSetting(). An empty result means the line was
 * accepted, a BoardError that it was refused. Homing is split in two: startHoming() only queues
 * steps, and finishHoming(), which needs the planner at rest, gives the place reached its
 * coordinates.
 */
#include "sim/grblmachine.h"

#include "common/units.h"
#include "link/grblprotocol.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

bool allDigits(const QByteArray &text)
{
    // The test for empty text is needed because all_of() is true for an empty range.
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<BoardError> GrblMachine::runSystemCommand(const QByteArray &line, TimeMs nowMs)
{
    const bool older = generation_->listsSettingsOnDollar();
    const bool needIdle = generation_->systemCommandsNeedIdle();
    const MachineState now = state();

    const QByteArrayView jogPrefix(grbl::jogCommandPrefix);
    // A jog is also taken while another one runs, so jogs can follow each other without a stop.
    if (line.startsWith(jogPrefix) && generation_->acceptsJog()) {
        if (now != MachineState::Idle && now != MachineState::Jog)
            return BoardError::NotIdle;
        return runBlock(line.mid(jogPrefix.size()), true);
    }
    // This test stands before the one for a bare "$", so a generation whose listing query is that
    // same text gets its settings and not the help.
    if ((line == grbl::settingsQueryOlder && older) ||
        (line == grbl::settingsQueryNewer && !older)) {
        // The listing takes too long to print while the motion needs the board.
        if (needIdle && (now == MachineState::Run || now == MachineState::Hold))
            return BoardError::NotIdle;
        // Works on a copy: settingOrder_ must keep the default values, which restoreDefaults()
        // reads back.
        for (SettingDefault s : settingOrder_) {
            s.value = settings_[s.number];
            lineReply_ << generation_->settingLine(s);
        }
        return std::nullopt;
    }
    if (line == "$") {
        lineReply_ << generation_->helpLines();
        return std::nullopt;
    }
    if (line == grbl::parserStateQuery) {
        lineReply_ << generation_->parserState(modal_);
        return std::nullopt;
    }
    if (line == grbl::unlock) {
        // Without an alarm the command is still accepted, just without the notice.
        if (alarm_)
            lineReply_ << generation_->unlockedNotice();
        alarm_ = false;
        return std::nullopt;
    }
    if (line == grbl::checkModeToggle)
        return toggleCheckMode();

    // What follows changes or reports stored data, or starts a cycle: only while
    // idle or in an alarm ($H on every release).
    const bool idleOrAlarm = now == MachineState::Idle || now == MachineState::Alarm;
    if (line == grbl::homingCycle) {
        // Tested before the state, so a board with homing switched off answers SettingDisabled
        // even while it is moving.
        if (!generation_->homing(settings_).enabled)
            return BoardError::SettingDisabled;
        if (!idleOrAlarm)
            return BoardError::NotIdle;
        return startHoming(nowMs);
    }
    // Generations that do not need idle let all the commands below through in any state.
    if (needIdle && !idleOrAlarm)
        return BoardError::NotIdle;
    if (line == "$#") {
        lineReply_ << offsetLines();
        return std::nullopt;
    }
    if (line == grbl::sleepCommand && generation_->sleeps()) {
        sleeping_ = true;
        outputs_ = Outputs();
        afterOk_ << generation_->message("Sleeping");
        return std::nullopt;
    }
    if (line == grbl::buildInfoQuery && !generation_->buildInfo(axes_).isEmpty()) {
        lineReply_ << generation_->buildInfo(axes_);
        return std::nullopt;
    }
    if (line == "$N") {
        for (int n = 0; n < 2; ++n)
            lineReply_ << "$N" + QByteArray::number(n) + "=" + startupLines_[n];
        return std::nullopt;
    }
    // Startup lines are stored and listed; this board does not run them.
    if (line.size() >= 4 && line.startsWith("$N") && (line[2] == '0' || line[2] == '1') &&
        line[3] == '=') {
        startupLines_[line[2] - '0'] = line.mid(4);
        return std::nullopt;
    }
    if (line.startsWith("$RST=") && generation_->restoresDefaults()) {
        const QByteArray what = line.mid(5);
        if (what != "$" && what != "#" && what != "*")
            return BoardError::InvalidStatement;
        // "$" restores the settings alone, "#" the offsets alone, and "*" both of them and the
        // startup lines.
        restoreDefaults(what != "#", what != "$", what == "*");
        lineReply_ << generation_->message("Restoring defaults");
        return std::nullopt;
    }
    return writeSetting(line);
}

void GrblMachine::restoreDefaults(bool settings, bool offsets, bool startupLines)
{
    if (settings) {
        for (const SettingDefault &s : settingOrder_)
            settings_[s.number] = s.value;
        applySettings();
    }
    if (offsets) {
        // The six coordinate systems lie one after the other in memory, so one flat range covers
        // every axis of each.
        std::fill(&coordSystems_[0][0], &coordSystems_[0][0] + 6 * maxAxes, 0.0);
        std::fill(g28_, g28_ + maxAxes, 0.0);
        std::fill(g30_, g30_ + maxAxes, 0.0);
        workOffset(shownOffset_);
    }
    if (startupLines)
        startupLines_[0] = startupLines_[1] = QByteArray();
}

std::optional<BoardError> GrblMachine::writeSetting(const QByteArray &line)
{
    const int eq = line.indexOf('=');
    // In "$10=3" the sign is at index 3 and the number is "10"; "$=3" has it at index 1 and is
    // refused, as is a line without "=", where the index is -1.
    if (eq < 2 || !allDigits(line.mid(1, eq - 1)))
        return BoardError::InvalidStatement;
    bool numberOk = false;
    const int number = line.mid(1, eq - 1).toInt(&numberOk);
    // A run of digits too long for an int clears numberOk; a number that is not in settings_
    // already is refused, so no new settings can be created.
    if (!numberOk || settings_.count(number) == 0)
        return BoardError::InvalidStatement;
    bool valueOk = false;
    const double value = line.mid(eq + 1).toDouble(&valueOk);
    if (!valueOk || !std::isfinite(value))
        return BoardError::BadNumberFormat;
    if (value < 0)
        return BoardError::NegativeValue;
    if (number == generation_->stepPulseSetting() && value < 3)
        return BoardError::StepPulseTooShort;
    if (generation_->softLimitsNeedHoming() && number == 20 && value != 0 &&
        !generation_->homing(settings_).enabled)
        return BoardError::HomingNotEnabled;
    // 1.1 keeps every axis's step rate at full speed within what its stepping can
    // do: steps per mm times the maximum rate.
    const double mostSteps = generation_->maxStepRateHz() * 60; // steps per minute
    if (mostSteps > 0 && ((number >= 100 && number <= 102) || (number >= 110 && number <= 112))) {
        const int axis = number % 10;
        // The new value stands for one factor and the stored setting for the other, whichever of
        // the two is written. With a limit of 30000 Hz mostSteps is 1800000: 250 steps per mm at a
        // stored 8000 mm/min makes 2000000 and is refused.
        const double perMm = number < 110 ? value : generation_->stepsPerMm(settings_, axis);
        const double rate =
            number < 110 ? generation_->limits(settings_).maxRateMmPerMin[axis] : value;
        if (perMm * rate > mostSteps)
            return BoardError::StepRateTooHigh;
    }
    const bool decimal =
        std::any_of(settingOrder_.begin(), settingOrder_.end(), [&](const SettingDefault &s) {
            return s.number == number && s.value.contains('.');
        });
    // A setting keeps the form of its default: where that has a point, 250 is stored as "250.000",
    // otherwise 10.7 becomes "10". The cap keeps the value within long long, as converting a
    // larger double would be undefined.
    settings_[number] = decimal ? QByteArray::number(value, 'f', 3)
                                : QByteArray::number(static_cast<long long>(std::min(value, 1e15)));
    applySettings();
    return std::nullopt;
}

std::optional<BoardError> GrblMachine::toggleCheckMode()
{
    // Leaving puts back the copy taken on entering. The two halves must cover the same fields:
    // state saved in one and not restored in the other would outlive check mode.
    if (checkMode_) {
        // What check mode changed never happened.
        std::copy(&beforeCheck_.coordSystems[0][0], &beforeCheck_.coordSystems[0][0] + 6 * maxAxes,
                  &coordSystems_[0][0]);
        std::copy(beforeCheck_.g28, beforeCheck_.g28 + maxAxes, g28_);
        std::copy(beforeCheck_.g30, beforeCheck_.g30 + maxAxes, g30_);
        std::copy(beforeCheck_.g92, beforeCheck_.g92 + maxAxes, g92_);
        std::copy(beforeCheck_.position, beforeCheck_.position + maxAxes, position_);
        modal_ = beforeCheck_.modal;
        toolLength_ = beforeCheck_.toolLength;
        workOffset(shownOffset_);
        checkMode_ = false;
        lineReply_ << generation_->message("Disabled");
        if (generation_->checkModeExitResets())
            resetRequested_ = true;
        return std::nullopt;
    }
    if (state() != MachineState::Idle)
        return BoardError::NotIdle;
    beforeCheck_.modal = modal_;
    std::copy(position_, position_ + maxAxes, beforeCheck_.position);
    std::copy(&coordSystems_[0][0], &coordSystems_[0][0] + 6 * maxAxes,
              &beforeCheck_.coordSystems[0][0]);
    std::copy(g28_, g28_ + maxAxes, beforeCheck_.g28);
    std::copy(g30_, g30_ + maxAxes, beforeCheck_.g30);
    std::copy(g92_, g92_ + maxAxes, beforeCheck_.g92);
    beforeCheck_.toolLength = toolLength_;
    checkMode_ = true;
    lineReply_ << generation_->message("Enabled");
    return std::nullopt;
}

QList<QByteArray> GrblMachine::offsetLines() const
{
    const bool inches = generation_->reportsInches(settings_);
    const StoredOffsets stored{coordSystems_, g28_,   g30_,           g92_,
                               toolLength_,   probe_, probeSucceeded_};
    // Offsets are held in millimetres and scaled only for the report: 12.7 mm becomes 0.5 inch.
    return generation_->offsetLines(stored, axes_, inches ? 1 / units::mmPerInch : 1,
                                    inches ? 4 : 3);
}

// The homing cycle: Z first, then X and Y together. Each cycle seeks the switches
// at the seek rate, backs off by the pull-off, finds them again slowly at the feed
// rate, and pulls off; the switches are debounced after each touch. The "ok" comes
// when it is over.
std::optional<BoardError> GrblMachine::startHoming(TimeMs nowMs)
{
    const HomingSetup h = generation_->homing(settings_);
    homing_ = true;
    syncParserToTool(nowMs);
    // Where the queued moves will have brought the tool, as none has run yet; each cycle plans
    // from here.
    double at[maxAxes];
    std::copy(position_, position_ + maxAxes, at);
    // The rate that moves the furthest-going axis at perAxisRate.
    const auto rate = [](double perAxisRate, const double *from, const double *to) {
        double length = 0, longest = 0;
        for (int n = 0; n < maxAxes; ++n) {
            length += (to[n] - from[n]) * (to[n] - from[n]);
            longest = std::max(longest, std::abs(to[n] - from[n]));
        }
        // For X 30 and Y 40 at 500 the path is 50 long and the rate 625, which moves Y at 500 and
        // X at 375. A move of no length would divide by zero, so it takes the plain rate.
        return longest > 0 ? perAxisRate * std::sqrt(length) / longest : perAxisRate;
    };
    // The first wait lets the move reach the switch before the dwell starts; the second holds back
    // what follows until the dwell is over.
    const auto debounce = [&] {
        addStep(Step::Kind::WaitForMotion);
        addStep(Step::Kind::Dwell);
        steps_.back().dwellMs = h.debounceMs;
        addStep(Step::Kind::WaitForMotion);
    };
    // The -1 fills the place of a second axis where Z goes alone.
    const int cycles[2][2] = {{2, -1}, {0, 1}};
    for (const auto &cycle : cycles) {
        double onSwitch[maxAxes], pulledOff[maxAxes];
        std::copy(at, at + maxAxes, onSwitch);
        std::copy(at, at + maxAxes, pulledOff);
        for (int axis : cycle) {
            if (axis < 0)
                continue;
            // With 200 mm of travel around a middle of -100 and a pull-off of 1, a clear direction
            // bit puts the switch at 0 and the pull-off point at -1; a set bit gives -200 and
            // -199. Axes outside this cycle keep their place from the copies above.
            const double towards = (h.directionMask >> axis) & 1 ? -1 : 1;
            onSwitch[axis] = travelMiddle_[axis] + towards * h.maxTravelMm[axis] / 2;
            pulledOff[axis] = onSwitch[axis] - towards * h.pullOffMm;
        }
        const auto fixed = MotionPlanner::Rate::Fixed;
        const auto homing = MoveSource::Kind::Homing;
        addMove(onSwitch, rate(h.seekMmPerMin, at, onSwitch), fixed, homing);
        debounce();
        addMove(pulledOff, rate(h.feedMmPerMin, onSwitch, pulledOff), fixed, homing);
        addMove(onSwitch, rate(h.feedMmPerMin, pulledOff, onSwitch), fixed, homing);
        debounce();
        addMove(pulledOff, rate(h.seekMmPerMin, onSwitch, pulledOff), fixed, homing);
        addStep(Step::Kind::WaitForMotion);
        std::copy(pulledOff, pulledOff + maxAxes, at);
    }
    addStep(Step::Kind::HomingDone);
    return std::nullopt;
}

void GrblMachine::finishHoming()
{
    const HomingSetup h = generation_->homing(settings_);
    double at[maxAxes];
    planner_.position(0, at); // at rest: the planner is empty
    for (int axis = 0; axis < 3; ++axis) {
        const bool negative = (h.directionMask >> axis) & 1;
        double home = 0;
        // With 200 mm of travel and a pull-off of 1, home is -199 at the negative end and -1 at
        // the positive end.
        if (!h.zeroAtPullOff)
            home = negative ? -h.maxTravelMm[axis] + h.pullOffMm : -h.pullOffMm;
        // The middle of the travel shifts by as much as the position does, so the switches stay
        // where they are relative to the tool and a later homing finds them again. If the tool
        // rests at 5 and home is -1, both move by -6.
        travelMiddle_[axis] += home - at[axis];
        at[axis] = home;
    }
    // The planner and position_ must agree, or the next move would start from the old coordinates.
    planner_.setPosition(at);
    std::copy(at, at + maxAxes, position_);
    homing_ = false;
    alarm_ = false;
    homed_ = true;
}

} // namespace sim
