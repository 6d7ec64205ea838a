#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "common/jobrecord.h"
#include "common/log.h"
#include "common/metatypes.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "link/networkport.h"
#include "link/seriallink.h"
#include "link/statusdecoder.h"
#include "link/workerrequests.h"
#include "view/toolpathviewer.h"
#include "window/about.h"
#include "window/filechooser.h"
#include "window/grbldialog.h"
#include "window/machinekeys.h"
#include "window/macrodialog.h"
#include "window/options.h"
#include "window/positionreadout.h"
#include "window/questionasker.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <new>

namespace {

const char *const productName = "Vantrel 3.5";

// Bound on waiting for the worker's thread to finish when the window goes.
constexpr int threadFinishWaitMs = 5000;
// Quitting while the machine may move waits this long at most for the worker to
// hold, reset and close (a hold may take up to its cap); then the window goes all
// the same.
constexpr int quitCloseWaitMs = grbl::holdCapMs + 10000;

// While no port is open the port list looks for boards plugged in or removed.
constexpr int portRefreshIntervalMs = 2000;
constexpr int refreshTickMs = 33;
constexpr int toolpathTab = 1;
// The slowest rate offered: the link's slower ones are for modems, not boards.
constexpr qint32 slowestOfferedBaud = 9600;
// Network ports remembered for the list.
constexpr int rememberedNetworkPorts = 5;

// Decimals of a position as the board reports it: millimetres, inches.
constexpr int mmDecimals = 3;
constexpr int inchDecimals = 4;

// The operator's answer to switching the board's report units: "always", or none.
const char *const reportUnitsAnswerKey = "reportUnitsAnswer";

const char *const connectedButtonStyle = "* { background-color: rgb(255,125,100) }";

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(std::make_unique<DialogFileChooser>(), std::make_unique<MessageBoxAsker>(), parent)
{}

MainWindow::MainWindow(std::unique_ptr<FileChooser> files, std::unique_ptr<QuestionAsker> questions,
                       QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , files_(std::move(files))
    , questions_(std::move(questions))
    , worker_(new GCode)
    , workerThread_(new QThread)
{
    // Identity of the settings store: every QSettings() below lands in it.
    nameSettingsStore();

    // Records that travel through queued connections.
    registerSharedMetaTypes();

    // The form and its panels, then the stored settings (which show or hide the
    // C-axis controls).
    ui->setupUi(this);
    requests_ = new WorkerRequests(worker_, this);
    ui->tabAxis->connectTo(*requests_);
    ui->machineControl->connectTo(*requests_);
    ui->commandField->connectTo(*requests_, *statusBar());
    ui->workSystem->connectTo(*requests_);
    ui->spindlePanel->connectTo(*requests_);
    ui->tabProbing->connectTo(*requests_);
    ui->tabOffsets->connectTo(*requests_);
    readSettings();

    logInfo("%s has started", productName);

    // The displays' tick, the port list's refresh, the machine keys and the wiring,
    // then the worker's thread.
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("refreshTimer"));
    portRefreshTimer_ = new QTimer(this);
    portRefreshTimer_->setObjectName(QStringLiteral("portRefreshTimer"));
    portRefreshTimer_->setInterval(portRefreshIntervalMs);
    machineKeys_ = new MachineKeys(*this, *ui->tabAxis, *ui->machineControl);
    makeConnections();
    startWorker();

    fillPortLists();

    // The displays and controls of a closed port.
    openButtonStyle_ = ui->btnOpenPort->styleSheet();
    restoreBoardDisplays();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    applyControlState();

    // The one-time notice, then the stored options go to the worker, and where it
    // keeps the record of the running job.
    showFastSendingNotice();
    // Once the window is up: a job the last run left running.
    QTimer::singleShot(0, this, &MainWindow::offerInterruptedJob);
    requests_->send(&WorkerRequests::setOptions, controlParams_);
    requests_->send(&WorkerRequests::keepJobRecord, JobRecord::defaultPath());
}

MainWindow::~MainWindow()
{
    delete machineKeys_;
    // Normally closeEvent has told the thread to quit; asking again covers a window
    // destroyed without being closed.
    worker_->raiseAbort();
    worker_->raiseReset();
    worker_->raiseShutdown();
    workerThread_->quit();
    const bool workerDone = workerThread_->wait(threadFinishWaitMs);
    if (!workerDone)
        logError("Worker thread did not finish within %d ms", threadFinishWaitMs);

    delete ui;
    ui = nullptr;
    // An object whose thread still runs cannot be destroyed safely; it is left to
    // the end of the process.
    if (workerDone) {
        delete workerThread_;
        delete worker_;
    }
}

void MainWindow::startWorker()
{
    worker_->moveToThread(workerThread_);
    // When the thread ends, the worker comes back to the window thread (pushed from
    // its own thread), so the destructor can delete it here. Its timers stop with
    // the thread: handed over, they would wait in a queued call that the window
    // thread may never run before the object is deleted, and leak.
    QThread *windowThread = thread();
    connect(
        workerThread_, &QThread::finished, worker_,
        [this, windowThread] {
            QAbstractEventDispatcher::instance()->unregisterTimers(worker_);
            worker_->moveToThread(windowThread);
        },
        Qt::DirectConnection);
    workerThread_->start(QThread::InheritPriority);
}

void MainWindow::makeConnections()
{
    // Operator controls to the window.
    connect(ui->btnOpenPort, &QPushButton::clicked, this, &MainWindow::openPort);
    connect(ui->btnRefreshPorts, &QPushButton::clicked, this, &MainWindow::refreshPorts);
    connect(ui->btnGRBL, &QPushButton::clicked, this, &MainWindow::setGRBL);
    connect(ui->btnSetHome, &QPushButton::clicked, this, &MainWindow::setWorkZero);
    connect(ui->btnZeroX, &QPushButton::clicked, this, [this] { zeroAxis('X'); });
    connect(ui->btnZeroY, &QPushButton::clicked, this, [this] { zeroAxis('Y'); });
    connect(ui->btnZeroZ, &QPushButton::clicked, this, [this] { zeroAxis('Z'); });
    connect(ui->btnZeroC, &QPushButton::clicked, this, [this] { zeroAxis('C'); });
    connect(ui->btnGoHomeSafe, &QPushButton::clicked, this, &MainWindow::goToWorkZeroSafely);
    connect(ui->btnHome, &QPushButton::clicked, this, &MainWindow::homeMachine);
    connect(ui->Begin, &QPushButton::clicked, this, &MainWindow::begin);
    connect(ui->btnCheckJob, &QPushButton::clicked, this, &MainWindow::checkJob);
    connect(ui->openFile, &QPushButton::clicked, this, &MainWindow::openFile);
    // Start and the check follow a path typed into the field as well as one chosen.
    connect(ui->filePath, &QLineEdit::textChanged, this, &MainWindow::applyControlState);
    connect(ui->Stop, &QPushButton::clicked, this, &MainWindow::stop);
    connect(ui->btnResetGrbl, &QPushButton::clicked, this, &MainWindow::grblReset);
    connect(ui->btnUnlockGrbl, &QPushButton::clicked, this, &MainWindow::grblUnlock);
    connect(ui->actionOptions, &QAction::triggered, this, &MainWindow::getOptions);
    connect(ui->actionExit, &QAction::triggered, this, &MainWindow::close);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::showAbout);

    // The panels to the window and to each other.
    connect(ui->machineControl, &MachineControlBar::unlockAsked, this, &MainWindow::grblUnlock);
    connect(ui->machineControl, &MachineControlBar::homingAsked, this, &MainWindow::homeMachine);
    connect(ui->machineControl, &MachineControlBar::alarmChanged, this,
            &MainWindow::applyControlState);
    connect(ui->tabAxis, &JogPanel::notice, ui->statusList, &TrafficView::addLine);
    connect(ui->jobPause, &JobPausePanel::resumeAsked, requests_, &WorkerRequests::resumeJob);
    connect(ui->jobPause, &JobPausePanel::stopAsked, this, &MainWindow::stop);
    connect(ui->jobPause, &JobPausePanel::measureAsked, requests_,
            &WorkerRequests::measureToolInPause);
    connect(ui->tabAxis, &JogPanel::jogRatesChosen, this, &MainWindow::takeJogRates);
    connect(ui->btnFrame, &QPushButton::clicked, this, &MainWindow::frameJob);
    connect(ui->macroRow, &MacroRow::runAsked, this, &MainWindow::runMacro);
    connect(ui->macroRow, &MacroRow::editAsked, this, &MainWindow::editMacros);
    connect(ui->restartPanel, &RestartPanel::startFromLineAsked, this,
            [this] { startFromLine(1, false); });
    connect(ui->restartPanel, &RestartPanel::resumeAsked, this, [this](const ResumeOffer &offer) {
        if (ui->filePath->text() != offer.path) {
            ui->filePath->setText(offer.path);
            loadToolpath(offer.path);
        }
        startFromLine(offer.line, true);
    });
    connect(ui->statusList, &TrafficView::refreshWanted, this, &MainWindow::scheduleRefresh);
    connect(ui->jobTime, &JobTimeDisplay::refreshWanted, this, &MainWindow::scheduleRefresh);
    ToolpathPanel *toolpath = ui->tabVisualizer;
    connect(toolpath, &ToolpathPanel::loaded, this, &MainWindow::takeLoadedJob);
    connect(toolpath, &ToolpathPanel::loadFailed, this,
            [this](const QString &fileName, const QString &, bool outOfMemory) {
                // The drawing keeps the previous file; say why nothing changed.
                ui->statusList->addLine(
                    outOfMemory
                        ? tr("Not enough memory to draw %1: the drawing keeps the file before.")
                              .arg(fileName)
                        : tr("Can't open file %1").arg(fileName));
                ui->jobTime->dropEstimate();
            });
    connect(toolpath, &ToolpathPanel::loadCancelled, ui->jobTime, &JobTimeDisplay::dropEstimate);
    connect(toolpath, &ToolpathPanel::startFromLineRequested, this,
            [this](int line) { startFromLine(line, false); });
    connect(requests_, &WorkerRequests::changed, this, &MainWindow::applyControlState);

    connectWorkerReports();

    // The displays' tick and the port list's refresh.
    connect(refreshTimer_, &QTimer::timeout, this, &MainWindow::refreshDisplays);
    connect(portRefreshTimer_, &QTimer::timeout, this, &MainWindow::refreshPorts);
}

// Queued from the worker's thread. The end of a job comes with its result, and the
// end of every request with its marker (WorkerRequests).
void MainWindow::connectWorkerReports()
{
    GCode *g = worker_;
    connect(g, &GCode::portIsOpen, this, &MainWindow::portIsOpen);
    connect(g, &GCode::portIsClosed, this, &MainWindow::portIsClosed);
    connect(g, &GCode::boardRecognised, this, &MainWindow::takeBoardRecognised);
    connect(g, &GCode::boardIdentified, this, &MainWindow::showBoardIdentity);
    connect(g, &GCode::boardFeaturesKnown, this, &MainWindow::takeBoardFeatures);
    connect(g, &GCode::sendMsg, this, &MainWindow::showMessage);
    connect(g, &GCode::jobFinished, requests_, &WorkerRequests::jobEnded);
    connect(g, &GCode::jobFinished, this, &MainWindow::takeJobEnd);

    // The traffic list.
    TrafficView *traffic = ui->statusList;
    connect(g, &GCode::trafficLine, traffic, &TrafficView::addLine);
    connect(g, &GCode::trafficLines, traffic, &TrafficView::addLines);
    connect(g, &GCode::trafficSent, traffic, &TrafficView::addSent);

    // The machine.
    MachineControlBar *machine = ui->machineControl;
    connect(g, &GCode::setLastState, machine, &MachineControlBar::showMachineState);
    connect(g, &GCode::statusDetails, machine, &MachineControlBar::showStatusDetails);
    connect(g, &GCode::alarmRaised, machine, &MachineControlBar::showAlarm);
    connect(g, &GCode::updateCoordinates, this, &MainWindow::updateCoordinates);
    connect(g, &GCode::setUnitsWork, ui->outputUnitsWork, &QLabel::setText);
    connect(g, &GCode::setUnitsMachine, ui->outputUnitsMachine, &QLabel::setText);
    connect(g, &GCode::reportUnitsKnown, this, &MainWindow::takeReportUnits);
    connect(g, &GCode::reportUnitsDiffer, this, &MainWindow::askReportUnits);

    // The work coordinate systems.
    WorkSystemBox *systems = ui->workSystem;
    connect(g, &GCode::workSystemKnown, systems, &WorkSystemBox::showWorkSystem);
    connect(g, &GCode::workOffsetsRead, systems, &WorkSystemBox::showOffsets);
    WorkOffsetsTable *offsets = ui->tabOffsets;
    connect(g, &GCode::workSystemKnown, offsets, &WorkOffsetsTable::showActiveSystem);
    connect(g, &GCode::workOffsetsRead, offsets, &WorkOffsetsTable::showOffsets);
    connect(g, &GCode::reportUnitsKnown, offsets, &WorkOffsetsTable::takeReportUnits);

    // Setting up a job: the spindle and coolant as the board has them, probing.
    connect(g, &GCode::statusDetails, ui->spindlePanel, &SpindlePanel::showStatus);
    connect(g, &GCode::spindleStateRead, ui->spindlePanel, &SpindlePanel::showParserState);
    connect(g, &GCode::statusDetails, ui->tabProbing, &ProbingPanel::showStatus);
    connect(g, &GCode::probeFinished, ui->tabProbing, &ProbingPanel::showOutcome);
    // A work zero found by probing, or set at the tool from the offsets table, is a
    // reference again for a resume that waits for one.
    connect(g, &GCode::probeFinished, this, [this](const ProbeOutcome &outcome) {
        ui->restartPanel->referenceTaken(outcome.axesZeroed());
    });
    connect(offsets, &WorkOffsetsTable::zeroedAtTheTool, ui->restartPanel,
            [this](char axis) { ui->restartPanel->referenceTaken(RestartPanel::axisBit(axis)); });

    // The job: its progress, its time, and the done part of the drawing, which
    // follows the lines the machine has finished as the time left does.
    JobTimeDisplay *time = ui->jobTime;
    connect(g, &GCode::setProgress, this, &MainWindow::showProgress);
    connect(g, &GCode::resetTimer, time, &JobTimeDisplay::jobTimed);
    connect(g, &GCode::pauseTimer, time, &JobTimeDisplay::jobHeld);
    connect(g, &GCode::motionSettingsKnown, time, &JobTimeDisplay::takeMotionSettings);
    connect(g, &GCode::setDoneLine, time, &JobTimeDisplay::takeDoneLine);
    connect(g, &GCode::setDoneLine, ui->tabVisualizer, &ToolpathPanel::setDoneLine);
    connect(g, &GCode::jobFinished, ui->tabVisualizer, &ToolpathPanel::jobEnded);

    // A job that waits for the operator: the banner, until the job goes on or ends.
    JobPausePanel *pause = ui->jobPause;
    connect(g, &GCode::jobPaused, pause, &JobPausePanel::showPause);
    connect(g, &GCode::jobResumed, pause, &JobPausePanel::clear);
    connect(g, &GCode::jobFinished, pause, &JobPausePanel::clear);
}

QStringList MainWindow::systemPortNames() const
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.portName();
    return ports;
}

QStringList MainWindow::offeredPortNames() const
{
    QStringList ports = systemPortNames() + SerialLink::factoryPortNames() + networkPorts_;
    ports.removeDuplicates();
    return ports;
}

void MainWindow::rememberNetworkPort(const QString &name)
{
    const std::optional<NetworkPort> port = NetworkPort::parse(name);
    if (!port)
        return;
    networkPorts_.removeAll(port->name());
    networkPorts_.prepend(port->name());
    while (networkPorts_.size() > rememberedNetworkPorts)
        networkPorts_.removeLast();
}

void MainWindow::fillPortLists()
{
    const QStringList ports = offeredPortNames();
    ui->cmbPort->addItems(ports);
    const int stored = ports.indexOf(lastOpenPort_);
    if (stored >= 0 && !lastOpenPort_.isEmpty()) {
        ui->cmbPort->setCurrentIndex(stored);
    } else if (!lastOpenPort_.isEmpty()) {
        ui->cmbPort->addItem(lastOpenPort_);
        ui->cmbPort->setCurrentIndex(ports.size());
    }

    for (const qint32 baud : SerialLink::baudRates())
        if (baud >= slowestOfferedBaud)
            ui->comboBoxBaudRate->addItem(QString::number(baud));
    const int baudIndex = ui->comboBoxBaudRate->findText(lastBaudRate_, Qt::MatchExactly);
    ui->comboBoxBaudRate->setCurrentIndex(
        baudIndex >= 0
            ? baudIndex
            : ui->comboBoxBaudRate->findText(QString::number(SerialLink::usualBaudRate)));
}

// The list follows the ports the system offers; what is chosen or typed in the
// field stays, as an entry of its own when it is not among them.
void MainWindow::refreshPorts()
{
    QComboBox *box = ui->cmbPort;
    if (box->view()->isVisible())
        return;
    QStringList ports = offeredPortNames();
    const QString chosen = box->currentText();
    if (!chosen.isEmpty() && !ports.contains(chosen))
        ports << chosen;
    QStringList shown;
    for (int n = 0; n < box->count(); ++n)
        shown << box->itemText(n);
    if (shown == ports)
        return;
    const int cursor = box->lineEdit()->cursorPosition();
    box->clear();
    box->addItems(ports);
    box->setCurrentIndex(chosen.isEmpty() ? -1 : ports.indexOf(chosen));
    box->lineEdit()->setCursorPosition(cursor);
}

void MainWindow::showFastSendingNotice()
{
    QSettings settings;
    controlParams_.aggressivePreload = storedFlag(settings, storedflags::aggressivePreload);
    if (!controlParams_.aggressivePreload && !promptedAggrPreload_) {
        Question notice;
        notice.text = tr(
            "You appear to have upgraded to the latest version of Vantrel. Please be aware that as "
            "of version 3.4 the default behavior of sending commands to Grbl has been changed to "
            "send them as fast as possible (Aggressive preload mode).\n\nYour settings have been "
            "changed to enable this mode. Why? Because it provides the most optimal use of Grbl "
            "and greatly reduces the time to finish a typical job.\n\nWhat does this mean to you? "
            "Arc commands will now run smoother and faster than before, which may cause your "
            "spindle to work slightly harder, so please run some tests first. Alternately, go to "
            "the Options dialog and manually disable Aggressive Preload");
        questions_->ask(nullptr, notice);
        controlParams_.aggressivePreload = true;
        settings.setValue(storedflags::aggressivePreload.key, true);
    }
    promptedAggrPreload_ = true;
}

// A machine that may be moving is stopped before the window goes: the port is
// closed first, as Close does, which holds and resets a moving machine, and the
// window closes once the worker has done so. A running job is stopped only when
// the operator confirms. Otherwise the flags end whatever wait the worker is in;
// the thread is told to quit once the worker has come back from it (and from
// everything queued before), so no request is cut off half-way. A window
// destroyed before that ends it itself.
void MainWindow::closeEvent(QCloseEvent *event)
{
    const auto stopFirst = [this] {
        return !quitForced_ && portConnected_ && machineMayMove();
    };
    if (stopFirst()) {
        if (quitting_ || (requests_->jobActive() && !confirmQuitDuringJob())) {
            event->ignore();
            return;
        }
    }
    // The answer took time: the job may have ended meanwhile, or the port closed.
    if (stopFirst()) {
        event->ignore();
        quitting_ = true;
        ui->tabAxis->endHeldJog(ui->tabAxis->heldJogSource());
        toggleOpenClose(false);
        requests_->afterWorker([this] { close(); });
        QTimer::singleShot(quitCloseWaitMs, this, [this] {
            if (!isVisible())
                return;
            logError("The port did not close within %d ms; quitting all the same", quitCloseWaitMs);
            quitForced_ = true;
            close();
        });
        return;
    }
    // Shutdown goes last: a worker loop that ends on it must find the stop and
    // the reset already raised, or it could leave without halting the board.
    worker_->raiseAbort();
    worker_->raiseReset();
    worker_->raiseShutdown();
    writeSettings();
    logInfo("%s has stopped", productName);
    requests_->afterWorker([this] { workerThread_->quit(); });
    event->accept();
}

bool MainWindow::confirmQuitDuringJob()
{
    Question question;
    question.icon = QMessageBox::Question;
    question.text = tr("A job is running. Stop the machine and quit?");
    question.detail = tr("The machine is held and reset before the port closes.");
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::No;
    question.escapeButton = QMessageBox::No;
    return questions_->ask(this, question) == QMessageBox::Yes;
}

bool MainWindow::machineMayMove() const
{
    if (requests_->jobActive() || !requests_->idle() || ui->tabAxis->heldJogSource() != 0)
        return true;
    return ui->machineControl->atWork();
}

void MainWindow::showCAxisControls(bool show)
{
    // An explicit hide also keeps them hidden when the window is shown later.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->lcdWorkNumberC, ui->lcdMachNumberC,
                                                       ui->lblC, ui->btnZeroC})
        w->setVisible(show);
}

// ---- Port and board ----

void MainWindow::openPort()
{
    logInfo("%s", qPrintable(tr("User clicked Port Open/Close")));
    toggleOpenClose(false);
}

void MainWindow::toggleOpenClose(bool reopen)
{
    if (!portConnected_) {
        if (portOpening_)
            return;
        portOpening_ = true;
        requests_->send(&WorkerRequests::openPort, ui->cmbPort->currentText(),
                        ui->comboBoxBaudRate->currentText());
        return;
    }
    // At every press: whatever the worker waits for ends, and a machine that may
    // move is held and reset before the port closes.
    requests_->stopJob();
    requests_->stopMotion();
    if (portClosing_)
        return;
    if (!reopen)
        resetProgress();
    portClosing_ = true;
    requests_->send(&WorkerRequests::closePort, reopen);
}

void MainWindow::portIsOpen(bool sendCode)
{
    rememberNetworkPort(ui->cmbPort->currentText());
    if (sendCode)
        requests_->send(&WorkerRequests::sendGcode, QString());
}

void MainWindow::portIsClosed(bool reopen)
{
    portOpening_ = false;
    portConnected_ = false;
    portClosing_ = false;
    ui->tabAxis->forgetHeldJog();
    ui->btnOpenPort->setText(tr("Open"));
    ui->btnOpenPort->setStyleSheet(openButtonStyle_);
    restoreBoardDisplays();
    applyControlState();
    if (reopen) {
        ui->statusList->addLine(tr("Resetting port to restart controller"));
        toggleOpenClose(false);
    }
}

void MainWindow::takeBoardRecognised()
{
    portOpening_ = false;
    portConnected_ = true;
    ui->btnOpenPort->setText(tr("Close / Reset"));
    ui->btnOpenPort->setStyleSheet(QString::fromLatin1(connectedButtonStyle));
    applyControlState();
}

void MainWindow::takeBoardFeatures(const BoardFeatures &features)
{
    boardFeatures_ = features;
    ui->tabVisualizer->takeBoardFeatures(features);
    ui->tabAxis->takeJogCancel(features.jogCommand);
    ui->spindlePanel->takeFeatures(features);
    ui->tabProbing->takeFeatures(features);
    showSetupControls();
    applyControlState();
}

// The window's title names the program and the board connected.
void MainWindow::showBoardIdentity(const QString &description)
{
    boardDescription_ = description;
    setWindowTitle(
        description.isEmpty()
            ? QCoreApplication::applicationName()
            : QStringLiteral("%1 \u2014 %2").arg(QCoreApplication::applicationName(), description));
}

void MainWindow::restoreBoardDisplays()
{
    // The last position shown was the gone board's: no longer live.
    positionLive_ = false;
    coordinatesPending_ = true;
    scheduleRefresh();
    ui->machineControl->clearBoard();
    ui->workSystem->clearBoard();
    ui->tabOffsets->clearBoard();
    ui->spindlePanel->clearBoard();
    ui->tabProbing->clearBoard();
    boardFeatures_ = BoardFeatures();
    ui->tabVisualizer->forgetMachine();
    showSetupControls();
    ui->tabAxis->takeJogCancel(false);
    showBoardIdentity(QString());
}

// Probing is offered where the board probes (or before a board says), the tool
// measurement at a tool change where a sensor is set too, the laser frame in
// laser mode.
void MainWindow::showSetupControls()
{
    const int probing = ui->tabAxisVisualizer->indexOf(ui->tabProbing);
    ui->tabAxisVisualizer->setTabVisible(probing, !boardFeatures_.known || boardFeatures_.probing);
    ui->jobPause->offerToolMeasurement(boardFeatures_.probing && controlParams_.toolSensor);
    ui->chkFrameLaser->setVisible(boardFeatures_.laserMode);
}

// ---- Setting up a job ----

void MainWindow::frameJob()
{
    if (!ui->btnFrame->isEnabled())
        return;
    requests_->send(&WorkerRequests::traceFrame, ui->filePath->text(),
                    boardFeatures_.laserMode && ui->chkFrameLaser->isChecked());
}

// A macro's lines go as typed commands, one after the other; Stop ends them as it
// ends any command, and drops those not sent yet.
void MainWindow::runMacro(const Macro &macro)
{
    if (controlState() != ControlState::Connected)
        return;
    if (macro.confirm) {
        Question question;
        question.icon = QMessageBox::Question;
        question.text = tr("Run the macro '%1'?").arg(macro.name);
        question.detail = macro.lines.join(QLatin1Char('\n'));
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        question.defaultButton = QMessageBox::No;
        question.escapeButton = QMessageBox::No;
        if (questions_->ask(this, question) != QMessageBox::Yes ||
            controlState() != ControlState::Connected)
            return;
    }
    ui->statusList->addLine(tr("Macro '%1'").arg(macro.name));
    for (const QString &line : macro.lines)
        requests_->send(&WorkerRequests::sendManualCommand, line);
}

void MainWindow::editMacros()
{
    MacroDialog dialog(this, ui->macroRow->macros());
    if (questions_->runDialog(dialog) != QDialog::Accepted)
        return;
    QSettings settings;
    writeMacros(settings, dialog.macros());
    ui->macroRow->showMacros(readMacros(settings));
}

// The rates chosen on the jog page are the options' rates: kept, and handed on.
void MainWindow::takeJogRates(double xy, double z)
{
    controlParams_.jogRate = xy;
    controlParams_.zJogRate = z;
    QSettings settings;
    settings.setValue(storednumbers::jogRate.key, xy);
    settings.setValue(storednumbers::zJogRate.key, z);
    requests_->send(&WorkerRequests::setOptions, controlParams_);
}

// ---- File job ----

void MainWindow::openFile()
{
    const QString fileName = files_->chooseFile(
        this, tr("Open File"),
        {tr("G-code files (*.nc *.gcode *.ngc *.tap *.gc *.g *.txt)"), tr("All files (*)")});
    // Cancel keeps the file chosen before.
    if (fileName.isEmpty())
        return;
    resetProgress();
    ui->filePath->setText(fileName);
    applyControlState();
    loadToolpath(fileName);
    ui->tabAxisVisualizer->setCurrentIndex(toolpathTab);
}

// The file is read on its own thread; the window goes on meanwhile.
void MainWindow::loadToolpath(const QString &fileName)
{
    ui->jobTime->expectEstimate(fileName);
    ui->tabVisualizer->load(fileName, ui->jobTime->motionSettings());
}

void MainWindow::takeLoadedJob(const LoadedJob &job)
{
    ui->jobTime->takeEstimate(job.fileName, job.estimate);
    emit toolpathLoaded(job);
}

bool MainWindow::travelAllowsStart(bool zeroFirst)
{
    // The check is of the file loaded; another typed into the field is not known.
    const ToolpathPanel *toolpath = ui->tabVisualizer;
    if (toolpath->job().fileName != ui->filePath->text())
        return true;
    const TravelCheck check = toolpath->travelCheck(zeroFirst);
    if (check.outcome != TravelCheck::Outcome::Outside)
        return true;
    Question question;
    question.icon = QMessageBox::Warning;
    if (boardFeatures_.softLimits) {
        question.text = tr("%1 The board's soft limits would stop it with an alarm in the "
                           "middle of the job, so it does not start.")
                            .arg(toolpath->travelText(check));
        question.buttons = QMessageBox::Ok;
        question.defaultButton = QMessageBox::Ok;
        question.escapeButton = QMessageBox::Ok;
        questions_->ask(this, question);
        return false;
    }
    question.text = tr("%1 Run it all the same?").arg(toolpath->travelText(check));
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::No;
    question.escapeButton = QMessageBox::No;
    return questions_->ask(this, question) == QMessageBox::Yes;
}

void MainWindow::begin()
{
    if (controlState() != ControlState::Connected || ui->filePath->text().isEmpty())
        return;
    ui->tabAxisVisualizer->setCurrentIndex(toolpathTab);
    if (ui->tabVisualizer->loading()) {
        statusBar()->showMessage(tr("The file is still being read: wait for it, or cancel it."));
        return;
    }
    resetProgress();

    // Off the work zero as the displays show it.
    const int decimals = positionDecimals();
    const auto shownNonZero = [decimals](float v) {
        return std::llround(double(v) * std::pow(10.0, decimals)) != 0;
    };
    const bool displaced = shownNonZero(workCoord_.x) || shownNonZero(workCoord_.y) ||
                           shownNonZero(workCoord_.z) ||
                           (controlParams_.fourAxis && shownNonZero(workCoord_.c));
    bool zeroFirst = false;
    if (displaced) {
        Question question;
        question.icon = QMessageBox::Question;
        question.text = tr("Do you want to zero the displayed position before proceeding?");
        question.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        // Zeroing moves the job's origin: only on an explicit Yes.
        question.defaultButton = QMessageBox::No;
        question.escapeButton = QMessageBox::Cancel;
        const QMessageBox::StandardButton answer = questions_->ask(this, question);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        zeroFirst = answer == QMessageBox::Yes;
    }
    if (!travelAllowsStart(zeroFirst))
        return;
    // The board may have gone or become busy while a question was open.
    if (controlState() != ControlState::Connected)
        return;
    if (zeroFirst)
        setWorkZero();

    ui->jobTime->expectCheck(false);
    ui->tabVisualizer->jobStarted(zeroFirst);
    jobPath_ = ui->filePath->text();
    requests_->sendJob(&WorkerRequests::sendFile, jobPath_);
}

// The check runs as a job, so Stop ends it.
void MainWindow::checkJob()
{
    if (!ui->btnCheckJob->isEnabled())
        return;
    resetProgress();
    ui->jobTime->expectCheck(true);
    jobPath_ = ui->filePath->text();
    requests_->sendJob(&WorkerRequests::checkFile, jobPath_);
}

// Stop only asks; the controls come back when the worker has ended the job, or
// has halted whatever else moved the machine.
void MainWindow::stop()
{
    if (requests_->jobActive())
        requests_->stopJob();
    else
        requests_->stopMotion();
    applyControlState();
}

void MainWindow::resetProgress()
{
    pendingProgress_ = -1;
    ui->progressFileSend->setValue(0);
    ui->jobTime->clearRunTime();
}

// ---- Board commands ----

void MainWindow::setWorkZero()
{
    resetProgress();
    requests_->send(&WorkerRequests::setWorkZero);
    ui->restartPanel->referenceTaken();
}

void MainWindow::goToWorkZeroSafely()
{
    requests_->send(&WorkerRequests::goToWorkZero);
}

void MainWindow::zeroAxis(char axis)
{
    requests_->send(&WorkerRequests::zeroAxis, axis);
    ui->restartPanel->referenceTaken(RestartPanel::axisBit(axis));
}

// The worker waits for the cycle to end: the machine reports "Home" meanwhile,
// which is work under way, not a silent board.
void MainWindow::homeMachine()
{
    if (!ui->btnHome->isEnabled())
        return;
    resetProgress();
    requests_->send(&WorkerRequests::runHoming);
    // A machine homed knows where it is again: a resume that waited for it may go.
    requests_->afterWorker([this] {
        if (!ui->machineControl->inAlarm())
            ui->restartPanel->referenceTaken();
    });
}

// The reset goes out at once as a real-time byte, never behind what the worker
// is doing.
void MainWindow::grblReset()
{
    requests_->stopJob();
    requests_->softReset();
}

void MainWindow::grblUnlock()
{
    requests_->send(&WorkerRequests::sendGrblUnlock);
}

// ---- Dialogs ----

void MainWindow::setGRBL()
{
    GrblDialog dialog(this, *requests_);
    dialog.requestSettings();
    questions_->runDialog(dialog);
}

void MainWindow::getOptions()
{
    Options dialog(this);
    // Accepting stores the options, then has the window re-apply them.
    connect(&dialog, &Options::setSettings, this, &MainWindow::setSettings);
    questions_->runDialog(dialog);
}

void MainWindow::showAbout()
{
    About dialog(this);
    dialog.setBoard(boardDescription_);
    questions_->runDialog(dialog);
}

// ---- Displays ----

void MainWindow::showMessage(const QString &message)
{
    if (message.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(message);
}

void MainWindow::updateCoordinates(const Coord3D &machine, const Coord3D &work)
{
    // Taken at once by the Z slider; shown on the next tick.
    machineCoord_ = machine;
    workCoord_ = work;
    if (!positionLive_) {
        positionLive_ = true;
        applyControlState();
    }
    ui->tabAxis->takeWorkPosition(work);
    ui->tabVisualizer->takePosition(machine, work, reportsMm_);
    coordinatesPending_ = true;
    scheduleRefresh();
}

void MainWindow::showProgress(int percent)
{
    pendingProgress_ = percent;
    scheduleRefresh();
}

void MainWindow::scheduleRefresh()
{
    if (!refreshTimer_->isActive())
        refreshTimer_->start(refreshTickMs);
}

void MainWindow::refreshDisplays()
{
    refreshTimer_->stop();
    ui->statusList->flush();
    if (pendingProgress_ >= 0) {
        ui->progressFileSend->setValue(pendingProgress_);
        pendingProgress_ = -1;
    }
    ui->jobTime->refresh();
    if (coordinatesPending_ && !positionLive_) {
        for (QLCDNumber *lcd :
             {ui->lcdWorkNumberX, ui->lcdWorkNumberY, ui->lcdWorkNumberZ, ui->lcdWorkNumberC,
              ui->lcdMachNumberX, ui->lcdMachNumberY, ui->lcdMachNumberZ, ui->lcdMachNumberC})
            showNoPosition(lcd);
        coordinatesPending_ = false;
    }
    if (coordinatesPending_) {
        const bool four = controlParams_.fourAxis;
        showPosition(ui->lcdWorkNumberX, workCoord_.x);
        showPosition(ui->lcdWorkNumberY, workCoord_.y);
        showPosition(ui->lcdWorkNumberZ, workCoord_.z);
        showPosition(ui->lcdWorkNumberC, four ? workCoord_.c : 0.0);
        showPosition(ui->lcdMachNumberX, machineCoord_.x);
        showPosition(ui->lcdMachNumberY, machineCoord_.y);
        showPosition(ui->lcdMachNumberZ, machineCoord_.z);
        showPosition(ui->lcdMachNumberC, four ? machineCoord_.c : 0.0);
        coordinatesPending_ = false;
    }
    // The run time keeps ticking while a job is timed.
    if (ui->jobTime->ticking())
        scheduleRefresh();
}

int MainWindow::positionDecimals() const
{
    return reportsMm_ ? mmDecimals : inchDecimals;
}

void MainWindow::takeReportUnits(bool mm)
{
    reportsMm_ = mm;
    ui->tabAxis->takeReportUnits(mm);
    ui->tabVisualizer->setInches(!mm);
    coordinatesPending_ = true;
    scheduleRefresh();
}

// Setting 13 is the board's: it is written only when the operator agrees, or has
// said to always do so.
void MainWindow::askReportUnits(bool boardInInches)
{
    const bool optionMm = controlParams_.useMMForManualCommands;
    QSettings settings;
    bool write = settings.value(reportUnitsAnswerKey).toString() == QLatin1String("always");
    if (!write) {
        Question question;
        question.icon = QMessageBox::Question;
        question.text = boardInInches ? tr("The board reports positions in inches ($13=1), the "
                                           "options use millimetres. Switch the board's "
                                           "reports to millimetres ($13=0)?")
                                      : tr("The board reports positions in millimetres "
                                           "($13=0), the options use inches. Switch the "
                                           "board's reports to inches ($13=1)?");
        question.detail = tr("The setting is kept in the board's memory. No keeps it as it is: "
                             "the displays show the board's units. Yes to All switches it "
                             "from now on without asking.");
        question.buttons = QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No;
        question.defaultButton = QMessageBox::No;
        question.escapeButton = QMessageBox::No;
        const QMessageBox::StandardButton answer = questions_->ask(this, question);
        if (answer == QMessageBox::YesToAll)
            settings.setValue(reportUnitsAnswerKey, QStringLiteral("always"));
        write = answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
    }
    if (write && portConnected_)
        requests_->send(&WorkerRequests::writeSetting, int(grbl::reportUnitsSetting),
                        QString::fromLatin1(optionMm ? "0" : "1"));
}

void MainWindow::showNoPosition(QLCDNumber *lcd) const
{
    lcd->display(QLatin1String(PositionReadout::unknownMark));
    lcd->setToolTip(tr("Not known: the board has not reported its position on this connection"));
}

void MainWindow::showPosition(QLCDNumber *lcd, double value) const
{
    const int decimals = positionDecimals();
    const PositionReadout readout = PositionReadout::of(value, decimals);
    lcd->display(readout.text);
    lcd->setToolTip(readout.overflow
                        ? tr("Too long for the display: %1").arg(value, 0, 'f', decimals)
                        : readout.text);
}
