/*
 * Turns each received line into a queue of steps and works through that queue as simulated time
 * passes. runLine() parses a new line and continueLine() performs its steps, stopping at one that
 * must wait for the planner, a probe, a resume or a reset. advance() carries out the events due by
 * a given time, after which the caller offers the waiting line again. Reset, machine state and
 * status reports read the same flags, planner and offsets, so their order of evaluation matters.
 * Positions are held in millimetres and scaled only when a status is built.
 */
#include "sim/grblmachine.h"

#include "common/units.h"

#include <algorithm>

namespace sim {

GrblMachine::GrblMachine(std::unique_ptr<GrblGeneration> generation, int axes)
    : generation_(std::move(generation))
    , axes_(std::clamp(axes, 3, maxAxes))
{
    // The settings map must be filled first: applySettings() and powerOn() both read it.
    settingOrder_ = generation_->defaultSettings();
    for (const SettingDefault &s : settingOrder_)
        settings_[s.number] = s.value;
    applySettings();
    powerOn();
}

void GrblMachine::applySettings()
{
    planner_.setLimits(generation_->limits(settings_));
}

// Start-up values for the parser. workOffset() comes last because it reads the modal state, G92
// and tool length set above it, so reports show the bare coordinate system afterwards.
void GrblMachine::startParser()
{
    modal_ = ModalState();
    modal_.feedMmPerMin = generation_->startupFeed(settings_);
    std::fill(g92_, g92_ + maxAxes, 0.0);
    toolLength_ = 0;
    workOffset(shownOffset_);
}

double GrblMachine::toolAxisOffset(int axis) const
{
    return axis == 2 ? toolLength_ : 0;
}

void GrblMachine::workOffset(double *out) const
{
    // G54 to G59 select rows 0 to 5. On Z, a system offset of 10, a G92 of 2 and a tool length of
    // 5 add up to 17.
    const double *system = coordSystems_[modal_.coordSystem - 54];
    for (int n = 0; n < maxAxes; ++n)
        out[n] = system[n] + g92_[n] + toolAxisOffset(n);
}

// Sets the parser's position to where the tool is at nowMs, not where queued motion would end, so
// it belongs after the queue has been dropped.
void GrblMachine::syncParserToTool(TimeMs nowMs)
{
    planner_.position(nowMs, position_);
}

void GrblMachine::clearLine()
{
    lineActive_ = false;
    lineIsJog_ = false;
    steps_.clear();
    lineReply_.clear();
    afterOk_.clear();
}

void GrblMachine::addStep(Step::Kind kind)
{
    Step step;
    step.kind = kind;
    steps_.push_back(step);
}

void GrblMachine::addMove(const double *target, double rateMmPerMin, MotionPlanner::Rate rate,
                          MoveSource::Kind recordAs)
{
    Step step;
    step.kind = Step::Kind::Move;
    std::copy(target, target + maxAxes, step.target);
    step.rateMmPerMin = rateMmPerMin;
    step.rate = rate;
    step.recordAs = recordAs;
    steps_.push_back(step);
}

MoveSource GrblMachine::source(MoveSource::Kind kind) const
{
    // The tool length is read when the step runs, not when its line was parsed.
    MoveSource s = lineSource_;
    s.kind = kind;
    s.toolLengthMm = probeSetup_.tool.lengthMm;
    return s;
}

void GrblMachine::setLineSource(std::int64_t number, const QByteArray &text)
{
    // Held apart from lineSource_ until runLine() starts a new line, so a line still waiting keeps
    // its own number and text.
    nextLineNumber_ = number;
    nextLineText_ = text;
}

void GrblMachine::setRecording(bool on)
{
    planner_.setRecord(on ? &record_ : nullptr);
    if (!on)
        record_.clear();
}

// Makes nextCompletion() give nowMs, so the next advance() returns true and a waiting line is
// tried again even with no motion event due.
void GrblMachine::wake(TimeMs nowMs)
{
    wake_ = true;
    wakeAtMs_ = nowMs;
}

bool GrblMachine::runLine(const QByteArray &line, TimeMs nowMs, QList<QByteArray> &reply)
{
    // A line in progress goes on from its stored steps; the text passed in is not parsed again.
    if (lineActive_)
        return continueLine(nowMs, reply);
    if (sleeping_)
        return false; // asleep: nothing is read until a reset
    clearLine();
    lineSource_.lineNumber = nextLineNumber_;
    lineSource_.line = nextLineText_;
    const QByteArray trimmed = line.trimmed();
    const std::optional<BoardError> error =
        trimmed.startsWith('$') ? runSystemCommand(trimmed, nowMs) : runBlock(line, false);
    if (error) {
        // Steps queued before the error was found are dropped, so a rejected line performs none of
        // them.
        clearLine();
        reply << generation_->errorText(*error);
        return true;
    }
    lineActive_ = true;
    return continueLine(nowMs, reply);
}

// A step leaves the queue only once it is done. Returning false keeps it in front, and the next
// call tries the same step again.
bool GrblMachine::continueLine(TimeMs nowMs, QList<QByteArray> &reply)
{
    while (!steps_.empty()) {
        const Step step = steps_.front();
        bool failed = false;
        switch (step.kind) {
        case Step::Kind::WaitForMotion:
            if (planner_.busy())
                return false;
            break;
        case Step::Kind::Move:
            if (planner_.blockCount() >= generation_->plannerBlocks())
                return false;
            planner_.addMove(step.target, step.rateMmPerMin, step.rate, nowMs,
                             source(step.recordAs));
            break;
        case Step::Kind::Dwell:
            planner_.addDwell(step.dwellMs, nowMs, source(MoveSource::Kind::Dwell));
            break;
        case Step::Kind::SetOutputs:
            outputs_ = step.outputs;
            overrideCountdown_ = 0; // the accessories changed: report them next
            break;
        case Step::Kind::ShowOffsets:
            std::copy(step.target, step.target + maxAxes, shownOffset_);
            break;
        case Step::Kind::ProbeStart:
            failed = !startProbe(step.probe, step.target, nowMs);
            break;
        case Step::Kind::ProbeEnd:
            if (!finishProbe(step.probe, nowMs))
                return false;
            break;
        case Step::Kind::SoftLimit:
            if (!stopForSoftLimit(nowMs, reply))
                return false;
            break;
        case Step::Kind::WaitForReset:
            // This step never completes by itself; reset() removes it through clearLine().
            return false;
        case Step::Kind::HomingDone:
            finishHoming();
            break;
        case Step::Kind::Pause:
            held_ = true;
            planner_.hold(nowMs);
            break;
        case Step::Kind::WaitForResume:
            if (held_)
                return false;
            break;
        case Step::Kind::ProgramEnd:
            if (generation_->programEndResetsOverrides()) {
                feedOverride_ = rapidOverride_ = spindleOverride_ = 100;
                planner_.setOverrides(100, 100, nowMs);
            }
            if (generation_->reportsProgramEnd())
                lineReply_ << generation_->message("Pgm End");
            break;
        }
        // A probe that fails to start takes the rest of its line with it, the probing move
        // included, yet the line still ends in "ok".
        if (failed)
            steps_.clear();
        else
            steps_.pop_front();
    }
    if (lineIsJog_ && !planner_.busy())
        jogging_ = false; // a jog too short to take a step
    reply << lineReply_ << "ok" << afterOk_;
    clearLine();
    return true;
}

GrblMachine::ResetOutput GrblMachine::reset(TimeMs nowMs)
{
    ResetOutput out;
    // The cause is chosen before the planner and flags are cleared, since both are evidence. A
    // requested alarm wins over homing, and homing over plain motion.
    std::optional<BoardAlarm> alarm = resetAlarm_;
    if (!alarm && homing_)
        alarm = generation_->homingResetAlarm();
    else if (!alarm && planner_.moving())
        alarm = BoardAlarm::AbortCycle; // steps may have been lost: the position is unsure
    // alarm_ is set here but not cleared without a cause, so an existing lock outlasts a soft
    // reset.
    if (alarm) {
        alarm_ = true;
        out.beforeBanner << generation_->alarmText(*alarm);
        out.bannerDelayMs = generation_->alarmRebootMs();
    }
    // Must be read before clearLine() below forgets the line.
    out.answersLine = lineActive_;
    if (sleeping_)
        alarm_ = true; // waking up needs an unlock or homing
    // Motion is cut first, so that the parser then takes over the position where the tool stopped.
    planner_.clear(nowMs);
    syncParserToTool(nowMs);
    // Stored offsets changed during check mode are put back before startParser() computes the
    // shown offset from them. The modal state, G92 and tool length need no copy back, as
    // startParser() resets them.
    if (checkMode_) {
        std::copy(&beforeCheck_.coordSystems[0][0], &beforeCheck_.coordSystems[0][0] + 6 * maxAxes,
                  &coordSystems_[0][0]);
        std::copy(beforeCheck_.g28, beforeCheck_.g28 + maxAxes, g28_);
        std::copy(beforeCheck_.g30, beforeCheck_.g30 + maxAxes, g30_);
        checkMode_ = false;
    }
    clearLine();
    probeCycle_ = ProbeCycle();
    haltedUntilReset_ = false;
    held_ = door_ = jogging_ = jogCancel_ = homing_ = sleeping_ = spindleStopped_ = false;
    restoreUntil_ = -1;
    wake_ = false;
    outputs_ = Outputs();
    feedOverride_ = rapidOverride_ = spindleOverride_ = 100;
    planner_.setOverrides(100, 100, nowMs);
    std::fill(probe_, probe_ + maxAxes, 0.0);
    probeSucceeded_ = false;
    startParser();
    // The first report after a reset carries the work offset and the second the overrides.
    offsetCountdown_ = overrideCountdown_ = 0;
    resetRequested_ = false;
    resetAlarm_.reset();
    return out;
}

QList<QByteArray> GrblMachine::afterBanner() const
{
    if (alarm_)
        return {generation_->unlockHint()};
    return {};
}

void GrblMachine::powerOn()
{
    const double zero[maxAxes] = {0, 0, 0, 0};
    // The planner is zeroed before reset() because reset() copies the parser's position from it.
    planner_.setPosition(zero);
    alarm_ = false;
    reset(0);
    // With homing enabled the board starts locked: where the tool is, is unknown.
    alarm_ = generation_->locksUntilHomed() && generation_->homing(settings_).enabled;
    homed_ = false;
    std::fill(std::begin(travelMiddle_), std::end(travelMiddle_), 0.0);
}

TimeMs GrblMachine::nextCompletion() const
{
    // A restore time of -1 means no resume is pending, so it must not enter the minimum.
    TimeMs next = std::min(planner_.nextEvent(), probeTripAt());
    if (restoreUntil_ >= 0)
        next = std::min(next, restoreUntil_);
    if (wake_)
        next = std::min(next, wakeAtMs_);
    return next;
}

// Handles one event per pass and looks up the next time afresh, because handling one can add, move
// or cancel others.
bool GrblMachine::advance(TimeMs nowMs)
{
    bool any = false;
    for (;;) {
        const TimeMs next = nextCompletion();
        if (next > nowMs)
            break;
        any = true;
        // On a tie the probe contact goes before the planner's event, so a touch at the very end
        // of a block still counts.
        if (probeTripAt() <= next) {
            tripProbe(next);
            continue;
        }
        if (wake_ && wakeAtMs_ <= next) {
            wake_ = false;
            continue;
        }
        if (restoreUntil_ >= 0 && restoreUntil_ <= next) {
            finishRestore(restoreUntil_);
            continue;
        }
        planner_.processEvent();
        if (jogCancel_ && planner_.stopped())
            finishJogCancel(next);
        // While the jog's own line is still queueing blocks, an empty planner does not mean the
        // jog is over; continueLine() makes the final check.
        if (!planner_.busy() && !(lineActive_ && lineIsJog_))
            jogging_ = false;
    }
    return any;
}

MachineState GrblMachine::state() const
{
    int sub;
    return state(sub);
}

// Several flags can be set at once, and the first match is reported: a hold during check mode
// shows as Hold, and a door during a jog as Door.
MachineState GrblMachine::state(int &sub) const
{
    sub = 0;
    if (sleeping_)
        return MachineState::Sleep;
    if (homing_)
        return MachineState::Home; // from an alarm too: the lock ends when homing does
    if (alarm_)
        return MachineState::Alarm;
    if (door_) {
        // 3 while spindle and coolant come back, 2 while still slowing down, 0 at rest.
        sub = restoreUntil_ >= 0 ? 3 : planner_.stopped() ? 0 : 2;
        return MachineState::Door;
    }
    if (jogCancel_)
        return MachineState::Jog;
    if (held_) {
        sub = planner_.stopped() ? 0 : 1;
        return MachineState::Hold;
    }
    if (checkMode_)
        return MachineState::Check;
    if (jogging_)
        return MachineState::Jog;
    if (planner_.moving())
        return MachineState::Run;
    return MachineState::Idle; // a dwell included: the board has nothing to move
}

StatusSnapshot GrblMachine::status(TimeMs nowMs) const
{
    StatusSnapshot s;
    int sub = 0;
    const MachineState now = state(sub);
    s.state = generation_->stateText(now, sub);
    s.axes = axes_;
    s.inches = generation_->reportsInches(settings_);
    s.reportMask = generation_->reportMask(settings_);
    s.workPosition = generation_->reportsWorkPosition(settings_);
    double here[maxAxes];
    // Kept in millimetres: the probe test below needs it unscaled. With inch reports, 25.4 is sent
    // as 1.
    planner_.position(nowMs, here);
    const double scale = s.inches ? 1 / units::mmPerInch : 1;
    for (int n = 0; n < maxAxes; ++n) {
        s.machine[n] = here[n] * scale;
        s.work[n] = (here[n] - shownOffset_[n]) * scale;
        s.offset[n] = shownOffset_[n] * scale;
    }
    s.feed = planner_.speedMmPerMin(nowMs) * scale;
    s.probeClosed = probeSetup_.touches(here);

    // The spindle as it runs, its override applied; stopped by a door or the
    // spindle stop override.
    const bool spindleOn = outputs_.spindle != 5 && !spindleStopped_ && !door_;
    // A programmed speed of 1000 at 120 percent is passed on as 1200, and the generation decides
    // what really runs.
    if (spindleOn && outputs_.speed > 0)
        s.spindleSpeed =
            generation_->runningSpindleSpeed(outputs_.speed * spindleOverride_ / 100.0, settings_);
    s.feedOverride = feedOverride_;
    s.rapidOverride = rapidOverride_;
    s.spindleOverride = spindleOverride_;
    if (!door_) {
        if (spindleOn)
            s.accessories += outputs_.spindle == 3 ? "S" : "C";
        if (outputs_.flood)
            s.accessories += "F";
        if (outputs_.mist)
            s.accessories += "M";
    }
    s.plannerBlocksUsed = planner_.blockCount();
    s.plannerBlocksFree = std::max(0, generation_->plannerBlocks() - planner_.blockCount());
    s.homed = homed_;
    return s;
}

// Not const: each call moves the report countdowns on, so a caller that only wants the values
// should use status().
QByteArray GrblMachine::statusReport(TimeMs nowMs, int receiveBytesUsed)
{
    StatusSnapshot s = status(nowMs);
    if (receiveBytesUsed >= 0) {
        s.receiveBytesUsed = receiveBytesUsed;
        s.receiveBytesFree = std::max(0, generation_->receiveBufferBytes() - receiveBytesUsed);
    }
    // 1.1 sends the work offset and the overrides only now and then: more often
    // while idle than while busy, the offset at once when it changes, and never
    // both in one report.
    const MachineState now = state();
    const bool busy = now == MachineState::Run || now == MachineState::Hold ||
                      now == MachineState::Jog || now == MachineState::Door ||
                      now == MachineState::Home;
    const bool changed = !std::equal(shownOffset_, shownOffset_ + maxAxes, reportedOffset_);
    // A changed offset is sent at once and restarts the count. Idle, 9 reports without it follow,
    // so it comes in every tenth; busy, in every thirtieth.
    if (offsetCountdown_ > 0 && !changed) {
        --offsetCountdown_;
    } else {
        s.withOffset = true;
        offsetCountdown_ = busy ? 29 : 9;
        // Overrides due in this same report slip to the next one: the 1 set here is counted down
        // to 0 below.
        if (overrideCountdown_ == 0)
            overrideCountdown_ = 1;
        std::copy(shownOffset_, shownOffset_ + maxAxes, reportedOffset_);
    }
    if (overrideCountdown_ > 0) {
        --overrideCountdown_;
    } else {
        s.withOverrides = true;
        overrideCountdown_ = busy ? 19 : 9;
    }
    return generation_->statusReport(s);
}

} // namespace sim
