// What the main window keeps in the settings store between runs: the options that
// steer the worker, the jog preferences, the port, the typed commands and the
// window placement (the file chooser keeps its own memory). Every access uses a
// short-lived default QSettings, so all of them land in the store named by the
// organisation and application.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "common/log.h"
#include "link/seriallink.h"
#include "link/workerrequests.h"
#include "window/options.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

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
    networkPorts_ = settings.value("networkPorts").toStringList();
    // A rate the port does not offer would open at another without a word.
    if (!SerialLink::baudRates().contains(lastBaudRate_.toInt())) {
        ui->statusList->addLine(
            tr("The stored baud rate '%1' is not one the port offers: %2 is chosen instead.")
                .arg(lastBaudRate_, QLatin1String(firstRunBaud)));
        lastBaudRate_ = QLatin1String(firstRunBaud);
    }
    promptedAggrPreload_ = settings.value("promptedAggrPreload", false).toBool();
    ui->commandField->readHistory(settings);
    ui->tabProbing->readSettings(settings);
    ui->macroRow->showMacros(readMacros(settings));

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
    applyDiagnosticsSetting(storedFlag(settings, storedflags::debugLog) ? "true" : "false",
                            !diagnosticsApplied_);
    diagnosticsApplied_ = true;

    // A stored number outside its option's range (edited by hand, written by an
    // older release, or damaged) gives way to the default, and the traffic list says so.
    const ControlParams defaults;
    QStringList notes;
    const auto number = [&](const StoredNumber &option, double fallback) {
        QString refused;
        const double value = storedNumber(settings, option, fallback, &refused);
        if (!refused.isNull())
            notes << tr("The stored option %1 is '%2', not a number from %3 to %4: the "
                        "default %5 is used.")
                         .arg(QLatin1String(option.key), refused,
                              QString::number(option.range.minimum),
                              QString::number(option.range.maximum), QString::number(fallback));
        return value;
    };
    // A stored choice that is none of its words gives way to the first, and is said so.
    const auto choice = [&](const StoredChoice &option) {
        QString refused;
        const int index = storedChoice(settings, option, &refused);
        if (!refused.isNull()) {
            QStringList words;
            for (int n = 0; n < option.count; ++n)
                words << QLatin1String(option.words[n]);
            notes << tr("The stored option %1 is '%2', not one of %3: the default %4 is used.")
                         .arg(QLatin1String(option.key), refused, words.join(QLatin1String(", ")),
                              words.first());
        }
        return index;
    };
    controlParams_.responseWaitTime =
        int(number(storednumbers::responseWait, defaults.responseWaitTime));
    controlParams_.zJogRate = number(storednumbers::zJogRate, defaults.zJogRate);
    controlParams_.useMMForManualCommands = storedFlag(settings, storedflags::useMm);
    controlParams_.jogRate =
        number(storednumbers::jogRate, defaultJogRate(controlParams_.useMMForManualCommands));
    controlParams_.spindleSpeed = number(storednumbers::spindleSpeed, defaults.spindleSpeed);
    controlParams_.bytePauseMs = int(number(storednumbers::bytePauseMs, defaults.bytePauseMs));
    controlParams_.aggressivePreload = storedFlag(settings, storedflags::aggressivePreload);

    controlParams_.fourAxis = storedFlag(settings, storedflags::fourAxis);
    showCAxisControls(controlParams_.fourAxis);

    controlParams_.zRateLimit = storedFlag(settings, storedflags::zRateLimit);
    controlParams_.filterFileCommands = storedFlag(settings, storedflags::filterFileCommands);
    controlParams_.allowSettingsLines = storedFlag(settings, storedflags::allowSettingsLines);
    controlParams_.onError = static_cast<ControlParams::OnError>(choice(storedchoices::onError));
    controlParams_.toolChangeAt =
        static_cast<ControlParams::ToolChangeAt>(choice(storedchoices::toolChangeAt));
    controlParams_.toolChangePoint[0] = number(storednumbers::toolChangeX, 0);
    controlParams_.toolChangePoint[1] = number(storednumbers::toolChangeY, 0);
    controlParams_.toolChangePoint[2] = number(storednumbers::toolChangeZ, 0);
    controlParams_.spinUpSeconds = number(storednumbers::spinUpSeconds, defaults.spinUpSeconds);
    controlParams_.ownSafeHeight = storedFlag(settings, storedflags::ownSafeHeight);
    controlParams_.safeHeight = number(storednumbers::safeHeight, defaults.safeHeight);
    controlParams_.toolSensor = storedFlag(settings, storedflags::toolSensor);
    controlParams_.measureToolAtStart = storedFlag(settings, storedflags::measureToolAtStart);
    controlParams_.toolSensorPoint[0] = number(storednumbers::toolSensorX, 0);
    controlParams_.toolSensorPoint[1] = number(storednumbers::toolSensorY, 0);
    controlParams_.toolSensorPoint[2] = number(storednumbers::toolSensorZ, 0);
    controlParams_.toolSensorFeed = number(storednumbers::toolSensorFeed, defaults.toolSensorFeed);
    controlParams_.toolSensorTravel =
        number(storednumbers::toolSensorTravel, defaults.toolSensorTravel);
    controlParams_.reducePrecisionForLongLines = storedFlag(settings, storedflags::reducePrecision);
    controlParams_.grblLineBufferLen =
        int(number(storednumbers::lineBuffer, defaults.grblLineBufferLen));
    controlParams_.zRateLimitAmount = number(storednumbers::zRateLimit, defaults.zRateLimitAmount);
    controlParams_.xyRateAmount = number(storednumbers::xyRate, defaults.xyRateAmount);

    ui->tabAxis->takeOptions(controlParams_, {storedFlag(settings, storedflags::inverseX),
                                              storedFlag(settings, storedflags::inverseY),
                                              storedFlag(settings, storedflags::inverseZ),
                                              storedFlag(settings, storedflags::inverseC)});
    ui->spindlePanel->readSpeed(settings);
    ui->tabProbing->takeOptions(controlParams_);
    ui->tabOffsets->showFourthAxis(controlParams_.fourAxis);
    showSetupControls();
    for (const QString &note : std::as_const(notes))
        ui->statusList->addLine(note);
}

void MainWindow::writeSettings()
{
    QSettings settings;
    settings.setValue("port", ui->cmbPort->currentText());
    settings.setValue("baud", ui->comboBoxBaudRate->currentText());
    settings.setValue("networkPorts", networkPorts_);
    settings.setValue("promptedAggrPreload", promptedAggrPreload_);
    ui->commandField->writeHistory(settings);
    ui->tabProbing->writeSettings(settings);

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
