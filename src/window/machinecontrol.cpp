// The main window's live control of the machine. Hold, resume and the overrides
// are real-time bytes: they go to the worker directly, not through its queue, so
// they reach the board at once while a job or a long wait keeps the worker busy.
// Homing and the check of a job are requests like the others; the check runs as a
// job, so Stop ends it.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "link/gcode.h"
#include "link/grblprotocol.h"

#include <utility>

void MainWindow::connectMachineControls()
{
    connect(ui->btnHold, &QPushButton::clicked, this, &MainWindow::hold);
    connect(ui->btnResume, &QPushButton::clicked, this, &MainWindow::resume);
    connect(ui->btnHome, &QPushButton::clicked, this, &MainWindow::homeMachine);
    connect(ui->btnAlarmHome, &QPushButton::clicked, this, &MainWindow::homeMachine);
    connect(ui->btnAlarmUnlock, &QPushButton::clicked, this, &MainWindow::grblUnlock);
    connect(ui->btnCheckJob, &QPushButton::clicked, this, &MainWindow::checkJob);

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
        const char b = byte;
        connect(button, &QPushButton::clicked, this, [this, b] { sendRealtime(b); });
    }
}

void MainWindow::sendRealtime(char byte)
{
    gcode->requestRealtime(byte);
}

void MainWindow::hold()
{
    if (ui->btnHold->isEnabled())
        sendRealtime(grbl::feedHold);
}

void MainWindow::resume()
{
    if (ui->btnResume->isEnabled())
        sendRealtime(grbl::cycleStart);
}

// The worker waits for the cycle to end: the machine reports "Home" meanwhile,
// which is work under way, not a silent board.
void MainWindow::homeMachine()
{
    if (!ui->btnHome->isEnabled())
        return;
    resetProgress();
    requestWorker([this] { emit runHoming(); });
}

void MainWindow::checkJob()
{
    if (!ui->btnCheckJob->isEnabled())
        return;
    resetProgress();
    const QString path = ui->filePath->text();
    checkingJob = true;
    requestWorker([&] { emit checkFile(path); }, true);
}
