/*
 * Shows the board's state, alarm, rates and overrides, and sends hold, resume and override bytes
 * through the requests given to connectTo(). showMachineState() and showAlarm() both write the
 * alarm flag and its reason, so an alarm message and the status reports that follow act on one
 * state. Their changes go out as alarmChanged(), and applyControls() combines the flag with the
 * window's control row to show or hide the alarm banner. clearBoard() returns the display to its
 * look without a board, which is also how it starts.
 */
#include "window/machinecontrolbar.h"

#include "ui_machinecontrolbar.h"

#include "link/grblprotocol.h"
#include "link/statusdecoder.h"
#include "link/workerrequests.h"

#include <cmath>
#include <utility>

namespace {

// The state label's colour for each state word the boards report.
struct StateColour
{
    const char *state;
    const char *colour;
};
constexpr StateColour stateColours[] = {
    {grbl::stateIdle, "#2e7d32"},  {grbl::stateRun, "#1565c0"},   {grbl::stateHold, "#ef6c00"},
    {grbl::stateJog, "#00838f"},   {grbl::stateAlarm, "#c62828"}, {grbl::stateDoor, "#ad1457"},
    {grbl::stateCheck, "#6a1b9a"}, {grbl::stateHome, "#283593"},  {grbl::stateSleep, "#616161"},
};

// A reported rate or speed to a tenth, without the decimal when it is whole.
QString rateText(double value)
{
    // Rounding comes first, then 'g' drops a trailing zero: 799.96 becomes 800 and shows as "800",
    // 12.34 shows as "12.3". Nine digits keep large values out of exponent form, which the default
    // six would give for 1234567.
    return QString::number(std::round(value * 10) / 10, 'g', 9);
}

QString percentText(int percent)
{
    return QStringLiteral("%1%").arg(percent);
}

} // namespace

MachineControlBar::MachineControlBar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MachineControlBar)
{
    ui->setupUi(this);
    // Kept before any state colour is set: showMachineState() and clearBoard() go back to this
    // style.
    stateLabelStyle_ = ui->outputLastState->styleSheet();

    connect(ui->btnHold, &QPushButton::clicked, this, &MachineControlBar::hold);
    connect(ui->btnResume, &QPushButton::clicked, this, &MachineControlBar::resume);
    connect(ui->btnAlarmUnlock, &QPushButton::clicked, this, &MachineControlBar::unlockAsked);
    connect(ui->btnAlarmHome, &QPushButton::clicked, this, &MachineControlBar::homingAsked);

    // Each override control and the byte it sends.
    const std::pair<QPushButton *, char> overrides[] = {
        {ui->btnFeedMinus10, grbl::feedOverrideMinus10},
        {ui->btnFeedMinus1, grbl::feedOverrideMinus1},
        {ui->btnFeed100, grbl::feedOverride100},
        {ui->btnFeedPlus1, grbl::feedOverridePlus1},
        {ui->btnFeedPlus10, grbl::feedOverridePlus10},
        {ui->btnSpindleMinus10, grbl::spindleOverrideMinus10},
        {ui->btnSpindleMinus1, grbl::spindleOverrideMinus1},
        {ui->btnSpindle100, grbl::spindleOverride100},
        {ui->btnSpindlePlus1, grbl::spindleOverridePlus1},
        {ui->btnSpindlePlus10, grbl::spindleOverridePlus10},
        {ui->btnRapid25, grbl::rapidOverride25},
        {ui->btnRapid50, grbl::rapidOverride50},
        {ui->btnRapid100, grbl::rapidOverride100},
    };
    for (const auto &[button, byte] : overrides) {
        // The connection outlives the local table, so the lambda captures its own copy of the
        // byte.
        const char b = byte;
        connect(button, &QPushButton::clicked, this, [this, b] { sendRealtime(b); });
    }
    clearBoard();
}

MachineControlBar::~MachineControlBar()
{
    delete ui;
}

void MachineControlBar::connectTo(WorkerRequests &requests)
{
    requests_ = &requests;
}

// The alarm flag is read only at the time of the call, so a raised or ended alarm changes the
// banner when this runs again.
void MachineControlBar::applyControls(const Controls &controls, const BoardFeatures &features)
{
    ui->btnHold->setEnabled(controls.hold);
    // Resume shares hold's flag, so the two are enabled and disabled together.
    ui->btnResume->setEnabled(controls.hold);
    ui->groupBoxOverrides->setEnabled(controls.overrides && features.overrides);
    ui->btnAlarmHome->setEnabled(controls.home && features.homing);
    ui->btnAlarmHome->setVisible(features.homing);
    ui->btnAlarmUnlock->setEnabled(controls.unlock);
    ui->frameAlarm->setVisible(controls.banner && alarm_);
}

void MachineControlBar::sendRealtime(char byte)
{
    // Until connectTo() has run, a byte is dropped.
    if (requests_)
        requests_->realtime(byte);
}

void MachineControlBar::hold()
{
    // A disabled button emits no click; the check holds back direct calls as well.
    if (ui->btnHold->isEnabled())
        sendRealtime(grbl::feedHold);
}

void MachineControlBar::resume()
{
    if (ui->btnResume->isEnabled())
        sendRealtime(grbl::cycleStart);
}

void MachineControlBar::showMachineState(const QString &state)
{
    ui->outputLastState->setText(state);
    // 1.1 adds a sub-state ("Hold:0", "Door:1"); the word before it picks the colour.
    const QString word = state.section(QLatin1Char(grbl::subStateSeparator), 0, 0);
    // Starting from the plain style removes the previous colour when the word is empty or not in
    // the table.
    QString style = stateLabelStyle_;
    for (const StateColour &c : stateColours)
        if (word == QLatin1String(c.state))
            style = QStringLiteral("QLabel { color: white; background-color: %1; padding: 0 6px; }")
                        .arg(QLatin1String(c.colour));
    ui->outputLastState->setStyleSheet(style);

    // Boards that report no state word (0.7, 0.8a) leave the alarm as it stands.
    if (word.isEmpty())
        return;
    // If one report changes both this and the alarm, alarmChanged() is emitted twice, the first
    // time with the alarm flag still at its old value.
    const bool atWork = stateIsOneOf(state, grbl::statesAtWork);
    if (atWork != atWork_) {
        atWork_ = atWork;
        emit alarmChanged();
    }
    const bool alarm = word == QLatin1String(grbl::stateAlarm);
    // After showAlarm() the flag is already set, so an alarm report stops here and the specific
    // reason stays on display.
    if (alarm == alarm_)
        return;
    alarm_ = alarm;
    if (alarm && alarmReason_.isEmpty())
        ui->labelAlarm->setText(tr("The board is in alarm: it refuses motion until it is "
                                   "unlocked or homed."));
    // Cleared so that the next alarm does not show this one's reason; the tooltip below empties
    // with it.
    if (!alarm)
        alarmReason_.clear();
    ui->outputLastState->setToolTip(alarmReason_);
    emit alarmChanged();
}

// Emits even when an alarm already stands, since the reason may be new.
void MachineControlBar::showAlarm(const QString &reason)
{
    alarmReason_ = reason;
    ui->labelAlarm->setText(reason);
    ui->outputLastState->setToolTip(reason);
    // In alarm from now on; the next report with a state word says until when.
    alarm_ = true;
    emit alarmChanged();
}

void MachineControlBar::showStatusDetails(const MachineStatus &status)
{
    ui->outputFeed->setVisible(status.feed.has_value());
    if (status.feed)
        ui->outputFeed->setText(tr("F %1").arg(rateText(*status.feed)));
    ui->outputSpindle->setVisible(status.spindleSpeed.has_value());
    if (status.spindleSpeed)
        ui->outputSpindle->setText(tr("S %1").arg(rateText(*status.spindleSpeed)));
    // Grbl 1.1 includes the overrides in only some of its reports, so the last percentages stay
    // when they are absent, while a missing feed or speed hides its label.
    if (status.overrides) {
        ui->outputFeedOverride->setText(percentText(status.overrides->feed));
        ui->outputSpindleOverride->setText(percentText(status.overrides->spindle));
        ui->outputRapidOverride->setText(percentText(status.overrides->rapid));
    }
}

// Emits no alarmChanged(): the banner follows at the next applyControls().
void MachineControlBar::clearBoard()
{
    ui->outputLastState->clear();
    ui->outputLastState->setStyleSheet(stateLabelStyle_);
    ui->outputLastState->setToolTip(QString());
    alarm_ = false;
    atWork_ = false;
    alarmReason_.clear();
    for (QLabel *label : {ui->outputFeed, ui->outputSpindle})
        label->hide();
    for (QLabel *label :
         {ui->outputFeedOverride, ui->outputSpindleOverride, ui->outputRapidOverride})
        label->clear();
}
