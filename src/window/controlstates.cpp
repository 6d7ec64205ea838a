// The main window's control states: what the worker has been asked and not yet
// finished, the state that follows from it and from the connection, and the one
// table that says which controls each state offers.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "link/gcode.h"

#include <QStatusBar>
#include <QTimer>

#include <iterator>

namespace {

// What one control state offers; each field is a group of controls.
struct ControlRow
{
    bool portChoice;   // the port and baud lists and the refresh button
    bool portButton;   // open, or close and reset
    bool fileChoice;   // the file field and the file chooser
    bool start;        // Start, with a file chosen
    bool stop;         // Stop, the progress bar and the run time
    bool commandField; // the typed-command field (it keeps its text when off)
    bool commandSend;  // sending the typed command
    bool jog;          // the jog page: step buttons, Z slider, step size, spindle
    bool boardSetup;   // the board settings dialog and unlock
    bool reset;        // soft reset
    bool zero;         // set zero, the zero buttons, go to zero
};

// Indexed by MainWindow::ControlState. Jogs queue behind a running command, in
// order, as the Z slider's count of moves expects; anything else that would wait
// behind the worker is refused until it is idle.
constexpr ControlRow controlTable[] = {
    // portChoice, portButton, fileChoice, start, stop, commandField, commandSend, jog,
    // boardSetup, reset, zero
    {true, true, true, false, false, false, false, false, false, false, false},   // Disconnected
    {false, false, true, false, false, false, false, false, false, false, false}, // Connecting
    {false, true, true, true, false, true, true, true, true, true, true},         // Connected
    {false, true, true, false, false, true, false, true, false, true, false},     // CommandRunning
    {false, true, false, false, true, false, false, false, false, true, false},   // JobRunning
    {false, true, false, false, true, false, false, false, false, true, false},   // JobStopping
    {false, true, true, false, false, true, true, false, true, true, false},      // Alarm
    {false, false, true, false, false, false, false, false, false, false, false}, // Closing
};
static_assert(std::size(controlTable) == std::size_t(MainWindow::ControlState::Closing) + 1,
              "one row per control state");

} // namespace

void MainWindow::requestWorker(const std::function<void()> &request, bool job)
{
    request();
    ++outstandingRequests;
    if (job) {
        jobActive = true;
        stopRequested = false;
    }
    afterWorker([this, job] {
        --outstandingRequests;
        if (job) {
            jobActive = false;
            stopRequested = false;
        }
        applyControlState();
    });
    applyControlState();
}

void MainWindow::afterWorker(std::function<void()> then)
{
    QMetaObject::invokeMethod(
        gcode,
        [this, then = std::move(then)] {
            QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

MainWindow::ControlState MainWindow::controlState() const
{
    if (!portConnected)
        return portOpening ? ControlState::Connecting : ControlState::Disconnected;
    if (jobActive)
        return stopRequested || portClosing ? ControlState::JobStopping : ControlState::JobRunning;
    if (portClosing)
        return ControlState::Closing;
    if (!workerIdle())
        return ControlState::CommandRunning;
    return boardAlarm ? ControlState::Alarm : ControlState::Connected;
}

bool MainWindow::commandSendAllowed() const
{
    return controlTable[int(controlState())].commandSend;
}

void MainWindow::applyControlState()
{
    const ControlState state = controlState();
    const ControlRow &row = controlTable[int(state)];

    setEnabledAll({ui->cmbPort, ui->comboBoxBaudRate, ui->btnRefreshPorts}, row.portChoice);
    ui->btnOpenPort->setEnabled(row.portButton);
    setEnabledAll({ui->filePath, ui->openFile}, row.fileChoice);
    ui->Begin->setEnabled(row.start && !ui->filePath->text().isEmpty());
    setEnabledAll({ui->Stop, ui->progressFileSend, ui->outputRuntime, ui->labelRuntime}, row.stop);
    setEnabledAll({ui->comboCommand, ui->labelCommand}, row.commandField);
    ui->btnSendCommand->setEnabled(row.commandSend);
    ui->tabAxis->setEnabled(row.jog);
    setEnabledAll({ui->btnGRBL, ui->btnUnlockGrbl}, row.boardSetup);
    ui->btnResetGrbl->setEnabled(row.reset);
    setEnabledAll({ui->btnSetHome, ui->btnZeroX, ui->btnZeroY, ui->btnZeroZ, ui->btnGoHomeSafe},
                  row.zero);
    // The C axis is there only with the four-axis option.
    const bool four = controlParams.fourAxis;
    setEnabledAll({ui->IncCBtn, ui->DecCBtn, ui->lblCJog, ui->lcdWorkNumberC, ui->lcdMachNumberC},
                  four);
    ui->btnZeroC->setEnabled(row.zero && four);

    // The port list looks for boards only while it can be used.
    if (row.portChoice && !portRefreshTimer->isActive())
        portRefreshTimer->start();
    else if (!row.portChoice)
        portRefreshTimer->stop();

    // A status message describes the last outcome; it goes when the operator starts
    // something new or the connection it was about has been made.
    const ControlState was = appliedState;
    const bool wasIdle = was == ControlState::Connected || was == ControlState::Alarm;
    if (state != was && (state == ControlState::Connecting || state == ControlState::JobRunning ||
                         (state == ControlState::CommandRunning && wasIdle) ||
                         (was == ControlState::Connecting && state != ControlState::Disconnected)))
        statusBar()->clearMessage();
    if (row.commandSend && statusBar()->currentMessage() == busyNotice())
        statusBar()->clearMessage();
    appliedState = state;
}
