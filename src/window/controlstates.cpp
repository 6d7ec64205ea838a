// The main window's control states: the state that follows from the connection,
// the running job and the requests the worker has not finished, and the one table
// that says which controls each state offers. Each panel takes its part of the
// row; the window enables its own controls from the rest.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "link/workerrequests.h"

#include <QStatusBar>
#include <QTimer>

#include <initializer_list>
#include <iterator>

namespace {

// What one control state offers; each field is a group of controls.
struct ControlRow
{
    bool portChoice; // the port and baud lists and the refresh button
    bool portButton; // open, or close and reset
    bool fileChoice; // the file field and the file chooser
    bool start;      // Start, with a file chosen
    bool stop;       // Stop and the progress bar
    bool boardSetup; // the board settings dialog and unlock
    bool reset;      // soft reset
    bool zero;       // set the work zero, the zero buttons, go to the work zero
    bool home;       // the homing cycle, on a board with homing enabled
    bool check;      // the check of the chosen file in the board's check mode
    CommandField::Controls command;
    JogPanel::Controls jog;
    MachineControlBar::Controls machine;
    JobTimeDisplay::Controls time;
    bool frame; // the frame of the chosen file
    SpindlePanel::Controls spindle;
    ProbingPanel::Controls probing;
    WorkOffsetsTable::Controls offsets;
    MacroRow::Controls macros;
};

// Indexed by MainWindow::ControlState. Jogs queue behind a running command, in
// order, as the Z slider's count of moves expects; anything else that would wait
// behind the worker is refused until it is idle. Stop and soft reset act at once
// on whatever runs. Hold, resume and the overrides
// reach the board at once, so they work while anything runs; resume is not offered
// while the worker holds and resets a stopping job. The alarm banner shows while
// the board is connected and in alarm. The spindle, the coolant, probing, the
// offsets' edits, the macros and the frame go out with the worker idle only.
// clang-format off
constexpr ControlRow controlTable[] = {
    // portChoice, portButton, fileChoice, start, stop, boardSetup, reset, zero, home, check,
    // command {field, send}, jog {page}, machine {hold, overrides, home, unlock, banner},
    // time {runTime}, frame, spindle {spindle}, probing {probe}, offsets {edit},
    // macros {run}
    {true,  true,  true,  false, false, false, false, false, false, false,
     {false, false}, {false}, {false, false, false, false, false}, {false},
     false, {false}, {false}, {false}, {false}}, // Disconnected
    {false, false, true,  false, false, false, false, false, false, false,
     {false, false}, {false}, {false, false, false, false, false}, {false},
     false, {false}, {false}, {false}, {false}}, // Connecting
    {false, true,  true,  true,  false, true,  true,  true,  true,  true,
     {true,  true},  {true},  {true,  true,  true,  true,  true},  {false},
     true,  {true},  {true},  {true},  {true}},  // Connected
    {false, true,  true,  false, true,  false, true,  false, false, false,
     {true,  false}, {true},  {true,  true,  false, false, true},  {false},
     false, {false}, {false}, {false}, {false}}, // CommandRunning
    {false, true,  false, false, true,  false, true,  false, false, false,
     {false, false}, {false}, {true,  true,  false, false, true},  {true},
     false, {false}, {false}, {false}, {false}}, // JobRunning
    {false, true,  false, false, true,  false, true,  false, false, false,
     {false, false}, {false}, {false, true,  false, false, true},  {true},
     false, {false}, {false}, {false}, {false}}, // JobStopping
    {false, true,  true,  false, false, true,  true,  false, true,  false,
     {true,  true},  {false}, {true,  true,  true,  true,  true},  {false},
     false, {false}, {false}, {false}, {false}}, // Alarm
    {false, false, true,  false, false, false, false, false, false, false,
     {false, false}, {false}, {false, false, false, false, true},  {false},
     false, {false}, {false}, {false}, {false}}, // Closing
};
// clang-format on
static_assert(std::size(controlTable) == std::size_t(MainWindow::ControlState::Closing) + 1,
              "one row per control state");

void setEnabledAll(std::initializer_list<QWidget *> widgets, bool enable)
{
    for (QWidget *w : widgets)
        w->setEnabled(enable);
}

} // namespace

MainWindow::ControlState MainWindow::controlState() const
{
    if (!portConnected_)
        return portOpening_ ? ControlState::Connecting : ControlState::Disconnected;
    if (requests_->jobActive())
        return requests_->stopRequested() || portClosing_ ? ControlState::JobStopping
                                                          : ControlState::JobRunning;
    if (portClosing_)
        return ControlState::Closing;
    if (!requests_->idle())
        return ControlState::CommandRunning;
    return ui->machineControl->inAlarm() ? ControlState::Alarm : ControlState::Connected;
}

void MainWindow::applyControlState()
{
    const ControlState state = controlState();
    const ControlRow &row = controlTable[int(state)];
    const bool fileChosen = !ui->filePath->text().isEmpty();

    setEnabledAll({ui->cmbPort, ui->comboBoxBaudRate, ui->btnRefreshPorts}, row.portChoice);
    ui->btnOpenPort->setEnabled(row.portButton);
    setEnabledAll({ui->filePath, ui->openFile}, row.fileChoice);
    ui->Begin->setEnabled(row.start && fileChosen);
    // Stop whenever the machine may move: a job, a command under way, or a machine
    // the board reports at work.
    ui->Stop->setEnabled(row.stop || (portConnected_ && ui->machineControl->atWork()));
    ui->progressFileSend->setEnabled(row.time.runTime); // a job's, as its run time
    setEnabledAll({ui->btnGRBL, ui->btnUnlockGrbl}, row.boardSetup);
    ui->btnResetGrbl->setEnabled(row.reset);
    setEnabledAll({ui->btnSetHome, ui->btnZeroX, ui->btnZeroY, ui->btnZeroZ, ui->btnGoHomeSafe},
                  row.zero);
    // The positions are greyed out while they are not the board's report on this
    // connection; the C axis is there only with the four-axis option.
    const bool four = controlParams_.fourAxis;
    setEnabledAll({ui->lcdWorkNumberX, ui->lcdWorkNumberY, ui->lcdWorkNumberZ, ui->lcdMachNumberX,
                   ui->lcdMachNumberY, ui->lcdMachNumberZ},
                  positionLive_);
    setEnabledAll({ui->lcdWorkNumberC, ui->lcdMachNumberC}, four && positionLive_);
    ui->btnZeroC->setEnabled(row.zero && four);
    // Homing is offered only where the board has it enabled.
    ui->btnHome->setEnabled(row.home && boardFeatures_.homing);
    ui->btnHome->setVisible(boardFeatures_.homing);
    ui->btnCheckJob->setEnabled(row.check && fileChosen);
    ui->restartPanel->applyControls({row.start && fileChosen});
    ui->tabVisualizer->setStartFromLineEnabled(row.start && fileChosen);
    ui->commandField->applyControls(row.command);
    ui->tabAxis->applyControls(row.jog);
    ui->machineControl->applyControls(row.machine, boardFeatures_);
    ui->workSystem->applyControls({row.zero});
    ui->jobTime->applyControls(row.time);
    ui->btnFrame->setEnabled(row.frame && fileChosen);
    ui->spindlePanel->applyControls(row.spindle);
    ui->tabProbing->applyControls(row.probing);
    ui->tabOffsets->applyControls(row.offsets);
    ui->macroRow->applyControls(row.macros);

    // The port list looks for boards only while it can be used.
    if (row.portChoice && !portRefreshTimer_->isActive())
        portRefreshTimer_->start();
    else if (!row.portChoice)
        portRefreshTimer_->stop();

    // A status message describes the last outcome; it goes when the operator starts
    // something new or the connection it was about has been made.
    const ControlState was = appliedState_;
    const bool wasIdle = was == ControlState::Connected || was == ControlState::Alarm;
    if (state != was && (state == ControlState::Connecting || state == ControlState::JobRunning ||
                         (state == ControlState::CommandRunning && wasIdle) ||
                         (was == ControlState::Connecting && state != ControlState::Disconnected)))
        statusBar()->clearMessage();
    appliedState_ = state;
}
