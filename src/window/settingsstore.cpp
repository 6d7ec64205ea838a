// What the main window keeps in the settings store between runs: the options that
// steer the worker, the jog preferences, the port, the file dialog's memory and the
// window placement. Every access uses a short-lived default QSettings, so all of
// them land in the store named by the organisation and application.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "common/log.h"

#include <QSettings>

namespace {

// Option flags count as set only when stored as the exact text "true".
bool readFlag(const QSettings &settings, const QString &key, const char *defaultText)
{
    return settings.value(key, QString::fromLatin1(defaultText)).toString() ==
           QLatin1String("true");
}

} // namespace

void MainWindow::readSettings()
{
    QSettings settings;
    fileOpenDialogState = settings.value("fileopendialogstate", QByteArray()).toByteArray();
    directory = settings.value("directory", QString()).toString();
    nameFilter = settings.value("namefilter", QString()).toString();
    lastOpenPort = settings.value("port", QString()).toString();
    lastBaudRate = settings.value("baud", "9600").toString();
    promptedAggrPreload = settings.value("promptedAggrPreload", false).toBool();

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
    invX = readFlag(settings, "inverse.x", "false");
    invY = readFlag(settings, "inverse.y", "false");
    invZ = readFlag(settings, "inverse.z", "false");
    invC = readFlag(settings, "inverse.c", "false");

    // The switch follows every application; the log file is attached only the
    // first time in a run.
    applyDiagnosticsSetting(settings.value("debugLog", "true").toString(), !diagnosticsApplied);
    diagnosticsApplied = true;

    controlParams.responseWaitTime = settings.value("responseWaitTime", 100).toInt();
    controlParams.zJogRate = settings.value("zJogRate", 260.0).toDouble();
    controlParams.useMMForManualCommands = readFlag(settings, "useMMForManualCommands", "true");
    controlParams.aggressivePreload = readFlag(settings, "aggressivePreload", "false");

    controlParams.fourAxis = readFlag(settings, "fourAxis", "false");
    showCAxisControls(controlParams.fourAxis);

    absoluteAfterAxisAdj = readFlag(settings, "absCoordForManualAfterAxisAdj", "false");
    ui->chkRestoreAbsolute->setChecked(absoluteAfterAxisAdj);

    controlParams.zRateLimit = readFlag(settings, "zRateLimit", "false");
    controlParams.filterFileCommands = readFlag(settings, "filterFileCommands", "false");
    controlParams.reducePrecisionForLongLines =
        readFlag(settings, "reducePrecisionForLongLines", "false");
    controlParams.grblLineBufferLen = settings.value("grblLineBufferLen", 50).toInt();
    controlParams.zRateLimitAmount = settings.value("zRateLimitAmount", 100.0).toDouble();
    controlParams.xyRateAmount = settings.value("xyRateAmount", 2000.0).toDouble();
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
    settings.setValue("absCoordForManualAfterAxisAdj", ui->chkRestoreAbsolute->isChecked());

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
    // While a board is connected the C-axis controls are usable with the option,
    // at once rather than from the next position report.
    if (portConnected)
        enableCAxisControls(controlParams.fourAxis);
    emit setResponseWait(controlParams);
}
