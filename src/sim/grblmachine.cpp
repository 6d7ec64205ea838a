#include "sim/grblmachine.h"

#include <algorithm>

namespace sim {

GrblMachine::GrblMachine(std::unique_ptr<GrblGeneration> generation, int axes)
    : generation_(std::move(generation))
    , axes_(std::clamp(axes, 3, maxAxes))
{
    settingOrder_ = generation_->defaultSettings();
    for (const SettingDefault &s : settingOrder_)
        settings_[s.number] = s.value;
    applyLimits();
    startParser();
}

void GrblMachine::applyLimits()
{
    limits_ = generation_->limits(settings_);
    planner_.setAcceleration(limits_.accelMmPerSec2);
}

void GrblMachine::startParser()
{
    modal_ = ModalState();
    modal_.feedMmPerMin = generation_->startupFeed(settings_);
    feedDefined_ = !generation_->feedStartsUndefined();
    std::fill(g92_, g92_ + maxAxes, 0.0);
}

void GrblMachine::answer(QList<QByteArray> &reply, BoardError error) const
{
    reply << generation_->errorText(error);
}

bool GrblMachine::runLine(const QByteArray &line, std::int64_t nowMs, QList<QByteArray> &reply)
{
    if (line.startsWith('$'))
        return runSystemCommand(line.trimmed(), nowMs, reply);
    if (!planner_.busy())
        jogging_ = false;
    if (jogging_ && !line.trimmed().isEmpty()) {
        answer(reply, BoardError::AlarmLock); // G-code is locked out while jogging
        return true;
    }
    return runBlock(line, nowMs, reply);
}

// A jog moves like a G-code block of its own but leaves the parser's modal state
// (units, distance mode, feed rate) as it was.
bool GrblMachine::runJog(const QByteArray &block, std::int64_t nowMs, QList<QByteArray> &reply)
{
    if (!planner_.busy())
        jogging_ = false;
    if (planner_.busy() && !jogging_) {
        answer(reply, BoardError::NotIdle);
        return true;
    }
    const ModalState modal = modal_;
    const bool feedDefined = feedDefined_;
    feedDefined_ = false;
    const int before = planner_.blockCount();
    const bool done = runBlock("G1" + block, nowMs, reply);
    if (planner_.blockCount() > before)
        jogging_ = true;
    modal_ = modal;
    feedDefined_ = feedDefined;
    return done;
}

bool GrblMachine::runSystemCommand(const QByteArray &line, std::int64_t nowMs,
                                   QList<QByteArray> &reply)
{
    const bool older = generation_->listsSettingsOnDollar();
    if (line.startsWith("$J=") && generation_->acceptsJog())
        return runJog(line.mid(3), nowMs, reply);
    if ((line == "$" && older) || (line == "$$" && !older)) {
        for (SettingDefault s : settingOrder_) {
            s.value = settings_[s.number];
            reply << generation_->settingLine(s);
        }
    } else if (line == "$") {
        reply << generation_->helpLines();
    } else if (line == "$I" && !generation_->buildInfo().isEmpty()) {
        reply << generation_->buildInfo();
    } else if (line == "$G") {
        reply << generation_->parserState(modal_);
    } else if (line == "$X") {
        if (alarm_)
            reply << generation_->unlockedNotice();
        alarm_ = false;
    } else if (line == "$H") {
        answer(reply, BoardError::SettingDisabled);
        return true;
    } else {
        const int eq = line.indexOf('=');
        bool numberOk = false;
        const int number = eq > 1 ? line.mid(1, eq - 1).toInt(&numberOk) : -1;
        if (!numberOk || settings_.count(number) == 0) {
            answer(reply, BoardError::InvalidStatement);
            return true;
        }
        bool valueOk = false;
        const double value = line.mid(eq + 1).toDouble(&valueOk);
        if (!valueOk) {
            answer(reply, BoardError::BadNumberFormat);
            return true;
        }
        const bool decimal =
            std::any_of(settingOrder_.begin(), settingOrder_.end(), [&](const SettingDefault &s) {
                return s.number == number && s.value.contains('.');
            });
        settings_[number] = decimal ? QByteArray::number(value, 'f', 3)
                                    : QByteArray::number(static_cast<long long>(value));
        applyLimits();
    }
    reply << "ok";
    return true;
}

QList<QByteArray> GrblMachine::reset(std::int64_t nowMs, QList<QByteArray> &afterBanner)
{
    QList<QByteArray> before;
    if (planner_.busy()) {
        alarm_ = true;
        before << generation_->abortAlarm();
    }
    planner_.abort(nowMs);
    planner_.position(nowMs, position_);
    startParser();
    jogging_ = false;
    reportsSinceOffset_ = -1;
    afterBanner.clear();
    if (alarm_ && !generation_->unlockHint().isEmpty())
        afterBanner << generation_->unlockHint();
    return before;
}

void GrblMachine::powerOn()
{
    const double zero[maxAxes] = {0, 0, 0, 0};
    planner_.abort(0);
    planner_.setPosition(zero);
    std::copy(zero, zero + maxAxes, position_);
    alarm_ = false;
    jogging_ = false;
    reportsSinceOffset_ = -1;
    startParser();
}

bool GrblMachine::advance(std::int64_t nowMs)
{
    bool any = false;
    while (planner_.nextCompletion() <= nowMs) {
        planner_.completeFirst();
        any = true;
    }
    return any;
}

StatusSnapshot GrblMachine::status(std::int64_t nowMs) const
{
    StatusSnapshot s;
    const bool busy = planner_.busy();
    s.state = alarm_ ? "Alarm" : !busy ? "Idle" : jogging_ ? "Jog" : "Run";
    s.axes = axes_;
    s.inches = generation_->reportsInches(settings_);
    s.workPosition = generation_->reportsWorkPosition(settings_);
    double here[maxAxes];
    planner_.position(nowMs, here);
    const double scale = s.inches ? 1 / 25.4 : 1;
    for (int n = 0; n < maxAxes; ++n) {
        s.machine[n] = here[n] * scale;
        s.work[n] = (here[n] - g92_[n]) * scale;
        s.offset[n] = g92_[n] * scale;
    }
    s.feed = busy ? modal_.feedMmPerMin * scale : 0;
    s.spindleSpeed = modal_.spindle == 5 ? 0 : modal_.spindleSpeed;
    return s;
}

QByteArray GrblMachine::statusReport(std::int64_t nowMs)
{
    StatusSnapshot s = status(nowMs);
    const bool changed = !std::equal(g92_, g92_ + maxAxes, reportedOffset_);
    if (reportsSinceOffset_ < 0 || changed || reportsSinceOffset_ >= 9) {
        s.withOffset = true;
        reportsSinceOffset_ = 0;
        std::copy(g92_, g92_ + maxAxes, reportedOffset_);
    } else {
        ++reportsSinceOffset_;
    }
    return generation_->statusReport(s);
}

} // namespace sim
