// What the main window keeps in the settings store between runs: the options that
// steer the worker, the jog preferences, the port, the typed commands, the file
// dialog's memory and the window placement. Every access uses a short-lived default QSettings, so
// all of them land in the store named by the organisation and application.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "common/log.h"
#include "window/options.h"

#include <QSettings>

namespace {

const char *const firstRunPort = "sim:grbl-1.1h";
const char *const firstRunBaud = "115200";

} // namespace

void MainWindow::readSettings()
{
    QSettings settings;
    fileOpenDialogState = settings.value("fileopendialogstate", QByteArray()).toByteArray();
    directory = settings.value("directory", QString()).toString();
    nameFilter = settings.value("namefilter", QString()).toString();
    // A first run offers the simulated board, so the program can be tried at once.
    lastOpenPort = settings.value("port", firstRunPort).toString();
    lastBaudRate = settings.value("baud", firstRunBaud).toString();
    promptedAggrPreload = settings.value("promptedAggrPreload", false).toBool();
    commandHistory = settings.value("commandHistory", QStringList()).toStringList();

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
    invX = storedFlag(settings, "inverse.x", "false");
    invY = storedFlag(settings, "inverse.y", "false");
    invZ = storedFlag(settings, "inverse.z", "false");
    invC = storedFlag(settings, "inverse.c", "false");

    // The switch follows every application; the log file is attached only the
    // first time in a run.
    applyDiagnosticsSetting(settings.value("debugLog", "true").toString(), !diagnosticsApplied);
    diagnosticsApplied = true;

    const ControlParams defaults;
    controlParams.responseWaitTime =
        settings.value("responseWaitTime", defaults.responseWaitTime).toInt();
    controlParams.zJogRate = settings.value("zJogRate", defaults.zJogRate).toDouble();
    controlParams.useMMForManualCommands = storedFlag(settings, "useMMForManualCommands", "true");
    controlParams.jogRate =
        settings.value("jogRate", defaultJogRate(controlParams.useMMForManualCommands)).toDouble();
    controlParams.spindleSpeed = settings.value("spindleSpeed", defaults.spindleSpeed).toDouble();
    controlParams.bytePauseMs = settings.value("bytePauseMs", defaults.bytePauseMs).toInt();
    controlParams.aggressivePreload = storedFlag(settings, "aggressivePreload", "false");

    controlParams.fourAxis = storedFlag(settings, "fourAxis", "false");
    showCAxisControls(controlParams.fourAxis);

    controlParams.zRateLimit = storedFlag(settings, "zRateLimit", "false");
    controlParams.filterFileCommands = storedFlag(settings, "filterFileCommands", "false");
    controlParams.reducePrecisionForLongLines =
        storedFlag(settings, "reducePrecisionForLongLines", "false");
    controlParams.grblLineBufferLen =
        settings.value("grblLineBufferLen", defaults.grblLineBufferLen).toInt();
    controlParams.zRateLimitAmount =
        settings.value("zRateLimitAmount", defaults.zRateLimitAmount).toDouble();
    controlParams.xyRateAmount = settings.value("xyRateAmount", defaults.xyRateAmount).toDouble();
}

void MainWindow::writeSettings()
{
    QSettings settings;
    settings.setValue("fileopendialogstate", fileOpenDialogState);
    settings.setValue("namefilter", nameFilter);
    settings.setValue("directory", directory);
    settings.setValue("port", ui->cmbPort->currentText());
    settings.setValue("baud", ui->comboBoxBaudRate->currentText());
    settings.setValue("promptedAggrPreload", promptedAggrPreload);
    settings.setValue("commandHistory", commandHistory);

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
    coordinatesPending = true;
    scheduleRefresh();
    requestWorker([this] { emit setOptions(controlParams); });
}
