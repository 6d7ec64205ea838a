// The machine at a glance: the state word in its colour, the feed and spindle
// speed the board reports beside it, the overrides in force, and a red banner with
// the reason while the board is in alarm, offering the way out (unlock, and
// homing where the board has it). The window's title names the board connected.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "link/grblprotocol.h"

#include <cmath>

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
    return QString::number(std::round(value * 10) / 10, 'g', 9);
}

QString percentText(int percent)
{
    return QStringLiteral("%1%").arg(percent);
}

} // namespace

void MainWindow::showMachineState(QString state)
{
    machineState = state;
    ui->outputLastState->setText(state);
    // 1.1 adds a sub-state ("Hold:0", "Door:1"); the word before it picks the colour.
    const QString word = state.section(QLatin1Char(grbl::subStateSeparator), 0, 0);
    QString style = stateLabelStyle;
    for (const StateColour &c : stateColours)
        if (word == QLatin1String(c.state))
            style = QStringLiteral("QLabel { color: white; background-color: %1; padding: 0 6px; }")
                        .arg(QLatin1String(c.colour));
    ui->outputLastState->setStyleSheet(style);

    // Boards that report no state word (0.7, 0.8a) leave the alarm as it stands.
    if (word.isEmpty())
        return;
    const bool alarm = word == QLatin1String(grbl::stateAlarm);
    if (alarm == boardAlarm)
        return;
    boardAlarm = alarm;
    if (alarm && alarmReason.isEmpty())
        ui->labelAlarm->setText(tr("The board is in alarm: it refuses motion until it is "
                                   "unlocked or homed."));
    if (!alarm)
        alarmReason.clear();
    ui->outputLastState->setToolTip(alarmReason);
    applyControlState();
}

void MainWindow::showAlarm(QString reason)
{
    alarmReason = reason;
    ui->labelAlarm->setText(reason);
    ui->outputLastState->setToolTip(reason);
    // In alarm from now on; the next report with a state word says until when.
    boardAlarm = true;
    applyControlState();
}

void MainWindow::showStatusDetails(MachineStatus status)
{
    ui->outputFeed->setVisible(status.feed.has_value());
    if (status.feed)
        ui->outputFeed->setText(tr("F %1").arg(rateText(*status.feed)));
    ui->outputSpindle->setVisible(status.spindleSpeed.has_value());
    if (status.spindleSpeed)
        ui->outputSpindle->setText(tr("S %1").arg(rateText(*status.spindleSpeed)));
    if (status.overrides) {
        ui->outputFeedOverride->setText(percentText(status.overrides->feed));
        ui->outputSpindleOverride->setText(percentText(status.overrides->spindle));
        ui->outputRapidOverride->setText(percentText(status.overrides->rapid));
    }
}

void MainWindow::takeBoardFeatures(BoardFeatures features)
{
    boardFeatures = features;
    applyControlState();
}

void MainWindow::showBoardIdentity(QString description)
{
    boardDescription = description;
    setWindowTitle(QStringLiteral("%1 - %2").arg(baseWindowTitle, description));
}

// What belonged to the board that has gone.
void MainWindow::restoreBoardDisplays()
{
    machineState.clear();
    ui->outputLastState->clear();
    ui->outputLastState->setStyleSheet(stateLabelStyle);
    ui->outputLastState->setToolTip(QString());
    boardAlarm = false;
    alarmReason.clear();
    for (QLabel *label : {ui->outputFeed, ui->outputSpindle})
        label->hide();
    for (QLabel *label :
         {ui->outputFeedOverride, ui->outputSpindleOverride, ui->outputRapidOverride})
        label->clear();
    boardFeatures = BoardFeatures();
    boardDescription.clear();
    setWindowTitle(baseWindowTitle);
}
