// What the main window keeps in the settings store between runs: the options that
// steer the worker, the jog preferences, the port, the typed commands and the
// window placement (the file chooser keeps its own memory). Every access uses a
// short-lived default QSettings, so all of them land in the store named by the
// organisation and application.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "common/log.h"
#include "window/options.h"
#include "window/workerrequests.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

const char *const firstRunPort = "sim:grbl-1.1h";
const char *const firstRunBaud = "115200";

} // namespace

void MainWindow::nameSettingsStore()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quenby"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quenby.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
}

void MainWindow::readSettings()
{
    QSettings settings;
    // A first run offers the simulated board, so the program can be tried at once.
    lastOpenPort_ = settings.value("port", firstRunPort).toString();
    lastBaudRate_ = settings.value("baud", firstRunBaud).toString();
    promptedAggrPreload_ = settings.value("promptedAggrPreload", false).toBool();
    ui->commandField->readHistory(settings);

    settings.beginGroup("mainwindow");
    restoreGeometry(settings.value("geometry", saveGeometry()).toByteArray());
    restoreState(settings.value("savestate", saveState()).toByteArray());
    move(settings.value("pos", pos()).toPoint());
    resize(settings.value("size", size()).toSize());
    if (settings.value("maximized", isMaximized()).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
    settings.endGroup();

    applyOptionSettings(settings);
}

void MainWindow::applyOptionSettings(QSettings &settings)
{
    // The switch follows every application; the log file is attached only the
    // first time in a run.
    applyDiagnosticsSetting(settings.value("debugLog", "true").toString(), !diagnosticsApplied_);
    diagnosticsApplied_ = true;

    const ControlParams defaults;
    controlParams_.responseWaitTime =
        settings.value("responseWaitTime", defaults.responseWaitTime).toInt();
    controlParams_.zJogRate = settings.value("zJogRate", defaults.zJogRate).toDouble();
    controlParams_.useMMForManualCommands = storedFlag(settings, "useMMForManualCommands", "true");
    controlParams_.jogRate =
        settings.value("jogRate", defaultJogRate(controlParams_.useMMForManualCommands)).toDouble();
    controlParams_.spindleSpeed = settings.value("spindleSpeed", defaults.spindleSpeed).toDouble();
    controlParams_.bytePauseMs = settings.value("bytePauseMs", defaults.bytePauseMs).toInt();
    controlParams_.aggressivePreload = storedFlag(settings, "aggressivePreload", "false");

    controlParams_.fourAxis = storedFlag(settings, "fourAxis", "false");
    showCAxisControls(controlParams_.fourAxis);

    controlParams_.zRateLimit = storedFlag(settings, "zRateLimit", "false");
    controlParams_.filterFileCommands = storedFlag(settings, "filterFileCommands", "false");
    controlParams_.reducePrecisionForLongLines =
        storedFlag(settings, "reducePrecisionForLongLines", "false");
    controlParams_.grblLineBufferLen =
        settings.value("grblLineBufferLen", defaults.grblLineBufferLen).toInt();
    controlParams_.zRateLimitAmount =
        settings.value("zRateLimitAmount", defaults.zRateLimitAmount).toDouble();
    controlParams_.xyRateAmount = settings.value("xyRateAmount", defaults.xyRateAmount).toDouble();

    ui->tabAxis->takeOptions(controlParams_, {storedFlag(settings, "inverse.x", "false"),
                                              storedFlag(settings, "inverse.y", "false"),
                                              storedFlag(settings, "inverse.z", "false"),
                                              storedFlag(settings, "inverse.c", "false")});
}

void MainWindow::writeSettings()
{
    QSettings settings;
    settings.setValue("port", ui->cmbPort->currentText());
    settings.setValue("baud", ui->comboBoxBaudRate->currentText());
    settings.setValue("promptedAggrPreload", promptedAggrPreload_);
    ui->commandField->writeHistory(settings);

    settings.beginGroup("mainwindow");
    settings.setValue("geometry", saveGeometry());
    settings.setValue("savestate", saveState());
    settings.setValue("maximized", isMaximized());
    if (!isMaximized()) {
        settings.setValue("pos", pos());
        settings.setValue("size", size());
    }
    settings.endGroup();
}

void MainWindow::setSettings()
{
    QSettings settings;
    applyOptionSettings(settings);
    // The C-axis controls and the displays' decimals follow the options at once.
    applyControlState();
    coordinatesPending_ = true;
    scheduleRefresh();
    requests_->send(&WorkerRequests::setOptions, controlParams_);
}
