#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "clock/timer.h"
#include "common/log.h"
#include "common/metatypes.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "link/seriallink.h"
#include "link/statusdecoder.h"
#include "view/toolpathreader.h"
#include "window/about.h"
#include "window/grbldialog.h"
#include "window/options.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSerialPortInfo>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

const char *const productName = "Vantrel 3.5";

// Bound on waiting for each thread to finish when the window goes.
constexpr int threadFinishWaitMs = 5000;
// Quitting while the machine may move waits this long at most for the worker to
// hold, reset and close; then the window goes all the same.
constexpr int quitCloseWaitMs = 10000;

// While no port is open the port list looks for boards plugged in or removed.
constexpr int portRefreshIntervalMs = 2000;
constexpr int toolpathTab = 1;
const int baudRates[] = {9600, 19200, 38400, 57600, 115200};

const char *const connectedButtonStyle = "* { background-color: rgb(255,125,100) }";

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // The form, the worker, the clock and their threads; the port-button captions.
    ui = new Ui::MainWindow;
    gcode = new GCode;
    gcodeThread = new QThread;
    runtimeTimer = new Timer;
    runtimeTimerThread = new QThread;
    openButtonText = tr("Open");
    closeButtonText = tr("Close / Reset");

    // Identity of the settings store: every QSettings() below lands in it.
    QCoreApplication::setOrganizationName(QStringLiteral("Quenby"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quenby.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));

    // Records that travel through queued connections.
    registerSharedMetaTypes();

    // The form, then the stored settings (which show or hide the C-axis controls).
    ui->setupUi(this);
    readSettings();

    logInfo("%s has started", productName);
    gcode->moveToThread(gcodeThread);
    runtimeTimer->moveToThread(runtimeTimerThread);
    // When a thread ends, its object comes back to the window thread (pushed from
    // its own thread), so the destructor can delete it here. Its timers stop with
    // the thread: handed over, they would wait in a queued call that the window
    // thread may never run before the object is deleted, and leak.
    QThread *windowThread = thread();
    const auto bringBack = [windowThread](QObject *object) {
        QAbstractEventDispatcher::instance()->unregisterTimers(object);
        object->moveToThread(windowThread);
    };
    connect(
        gcodeThread, &QThread::finished, gcode, [this, bringBack] { bringBack(gcode); },
        Qt::DirectConnection);
    connect(
        runtimeTimerThread, &QThread::finished, runtimeTimer,
        [this, bringBack] { bringBack(runtimeTimer); }, Qt::DirectConnection);

    // The displays' tick, the port list's refresh, and the wiring.
    refreshTimer = new QTimer(this);
    portRefreshTimer = new QTimer(this);
    makeConnections();
    setUpCommandField();

    // Clock first, then the worker.
    runtimeTimerThread->start(QThread::InheritPriority);
    gcodeThread->start(QThread::InheritPriority);

    // The step sizes (10 chosen), the ports and the baud rates.
    ui->comboStep->addItems({"0.01", "0.1", "1", "10", "100"});
    ui->comboStep->setCurrentIndex(3);
    fillPortLists();

    // The displays and controls of a closed port.
    openButtonStyle = ui->btnOpenPort->styleSheet();
    stateLabelStyle = ui->outputLastState->styleSheet();
    baseWindowTitle = QStringLiteral("Fennick CNC");
    restoreBoardDisplays();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    applyControlState();
    // The machine keys act wherever the focus is in this window.
    qApp->installEventFilter(this);

    // The one-time notice, then the stored options go to the worker.
    showFastSendingNotice();
    requestWorker([this] { emit setOptions(controlParams); });
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    finishEstimates();
    // Normally closeEvent has told both threads to quit; asking again covers a
    // window destroyed without being closed.
    gcode->raiseAbort();
    gcode->raiseReset();
    gcode->raiseShutdown();
    gcodeThread->quit();
    runtimeTimerThread->quit();
    const bool clockDone = runtimeTimerThread->wait(threadFinishWaitMs);
    if (!clockDone)
        logError("Run-time clock thread did not finish within %d ms", threadFinishWaitMs);
    const bool workerDone = gcodeThread->wait(threadFinishWaitMs);
    if (!workerDone)
        logError("Worker thread did not finish within %d ms", threadFinishWaitMs);

    delete ui;
    ui = nullptr;
    // An object whose thread still runs cannot be destroyed safely; it is left to
    // the end of the process.
    if (clockDone) {
        delete runtimeTimerThread;
        delete runtimeTimer;
    }
    if (workerDone) {
        delete gcodeThread;
        delete gcode;
    }
}

void MainWindow::makeConnections()
{
    // Operator controls to the window.
    connect(ui->btnOpenPort, &QPushButton::clicked, this, qOverload<>(&MainWindow::openPort));
    connect(ui->btnRefreshPorts, &QPushButton::clicked, this, &MainWindow::refreshPorts);
    connect(ui->btnGRBL, &QPushButton::clicked, this, &MainWindow::setGRBL);
    connect(ui->DecXBtn, &QPushButton::clicked, this, &MainWindow::decX);
    connect(ui->DecYBtn, &QPushButton::clicked, this, &MainWindow::decY);
    connect(ui->DecZBtn, &QPushButton::clicked, this, &MainWindow::decZ);
    connect(ui->IncXBtn, &QPushButton::clicked, this, &MainWindow::incX);
    connect(ui->IncYBtn, &QPushButton::clicked, this, &MainWindow::incY);
    connect(ui->IncZBtn, &QPushButton::clicked, this, &MainWindow::incZ);
    connect(ui->DecCBtn, &QPushButton::clicked, this, &MainWindow::decC);
    connect(ui->IncCBtn, &QPushButton::clicked, this, &MainWindow::incC);
    connect(ui->btnSetHome, &QPushButton::clicked, this, &MainWindow::setWorkZero);
    connect(ui->btnZeroX, &QPushButton::clicked, this, [this] { zeroAxis('X'); });
    connect(ui->btnZeroY, &QPushButton::clicked, this, [this] { zeroAxis('Y'); });
    connect(ui->btnZeroZ, &QPushButton::clicked, this, [this] { zeroAxis('Z'); });
    connect(ui->btnZeroC, &QPushButton::clicked, this, [this] { zeroAxis('C'); });
    connect(ui->btnSendCommand, &QPushButton::clicked, this, &MainWindow::sendTypedCommand);
    connect(ui->comboCommand->lineEdit(), &QLineEdit::returnPressed, this,
            &MainWindow::sendTypedCommand);
    connect(ui->Begin, &QPushButton::clicked, this, &MainWindow::begin);
    connect(ui->openFile, &QPushButton::clicked, this, &MainWindow::openFile);
    // Start and the check follow a path typed into the field as well as one chosen.
    connect(ui->filePath, &QLineEdit::textChanged, this, &MainWindow::applyControlState);
    connect(ui->Stop, &QPushButton::clicked, this, &MainWindow::stop);
    connect(ui->SpindleOn, &QCheckBox::toggled, this, &MainWindow::toggleSpindle);
    connect(ui->actionOptions, &QAction::triggered, this, &MainWindow::getOptions);
    connect(ui->actionExit, &QAction::triggered, this, &MainWindow::close);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui->btnResetGrbl, &QPushButton::clicked, this, &MainWindow::grblReset);
    connect(ui->btnUnlockGrbl, &QPushButton::clicked, this, &MainWindow::grblUnlock);
    connect(ui->btnGoHomeSafe, &QPushButton::clicked, this, &MainWindow::goToWorkZeroSafely);
    connect(ui->verticalSliderZJog, &QSlider::valueChanged, this, &MainWindow::zJogSliderDisplay);
    connect(ui->verticalSliderZJog, &QSlider::sliderPressed, this, &MainWindow::zJogSliderPressed);
    connect(ui->verticalSliderZJog, &QSlider::sliderReleased, this,
            &MainWindow::zJogSliderReleased);
    connectHeldJogButtons();
    connectMachineControls();

    // Window to the worker, the threads and its own displays (queued where they
    // cross to another thread).
    connect(this, &MainWindow::sendFile, gcode, &GCode::sendFile);
    connect(this, qOverload<QString, QString>(&MainWindow::openPort), gcode, &GCode::openPort);
    connect(this, &MainWindow::closePort, gcode, &GCode::closePort);
    connect(this, &MainWindow::sendGcode, gcode, &GCode::sendGcode);
    connect(this, &MainWindow::sendManualCommand, gcode, &GCode::sendManualCommand);
    connect(this, &MainWindow::jogStep, gcode, &GCode::jogStep);
    connect(this, &MainWindow::setOptions, gcode, &GCode::setOptions);
    connect(this, &MainWindow::shutdown, gcodeThread, &QThread::quit);
    connect(this, &MainWindow::shutdown, runtimeTimerThread, &QThread::quit);
    connect(this, &MainWindow::setProgress, ui->progressFileSend, &QProgressBar::setValue);
    connect(this, &MainWindow::setRuntime, ui->outputRuntime, &QLabel::setText);
    connect(this, &MainWindow::sendSetWorkZero, gcode, &GCode::setWorkZero);
    connect(this, &MainWindow::sendZeroAxis, gcode, &GCode::zeroAxis);
    connect(this, &MainWindow::sendSpindle, gcode, &GCode::setSpindle);
    connect(this, &MainWindow::sendGrblReset, gcode, &GCode::sendGrblReset);
    connect(this, &MainWindow::sendGrblUnlock, gcode, &GCode::sendGrblUnlock);
    connect(this, &MainWindow::goToWorkZero, gcode, &GCode::goToWorkZero);
    connect(this, &MainWindow::setItems, ui->wgtVisualizer, &RenderArea::setItems);
    connect(this, &MainWindow::runHoming, gcode, &GCode::runHoming);
    connect(this, &MainWindow::checkFile, gcode, &GCode::checkFile);
    connect(this, &MainWindow::jogContinuous, gcode, &GCode::jogContinuous);

    // Worker reports to the window (queued from the worker thread). The end of a
    // job comes with its result, and the end of every request with its marker
    // (requestWorker).
    connect(gcode, &GCode::sendMsg, this, &MainWindow::receiveMsg);
    connect(gcode, &GCode::portIsClosed, this, &MainWindow::portIsClosed);
    connect(gcode, &GCode::portIsOpen, this, &MainWindow::portIsOpen);
    connect(gcode, &GCode::trafficLine, this, &MainWindow::receiveList);
    connect(gcode, &GCode::trafficLines, this, &MainWindow::receiveListFull);
    connect(gcode, &GCode::trafficSent, this, &MainWindow::receiveListOut);
    connect(gcode, &GCode::setProgress, this, &MainWindow::showProgress);
    connect(gcode, &GCode::resetTimer, runtimeTimer, &Timer::resetTimer);
    connect(gcode, &GCode::pauseTimer, runtimeTimer, &Timer::pauseTimer);
    connect(gcode, &GCode::jobFinished, this, &MainWindow::jobEnded);
    connect(gcode, &GCode::boardRecognised, this, &MainWindow::takeBoardRecognised);
    connect(gcode, &GCode::updateCoordinates, this, &MainWindow::updateCoordinates);
    connect(gcode, &GCode::setLastState, this, &MainWindow::showMachineState);
    connect(gcode, &GCode::statusDetails, this, &MainWindow::showStatusDetails);
    connect(gcode, &GCode::alarmRaised, this, &MainWindow::showAlarm);
    connect(gcode, &GCode::boardFeaturesKnown, this, &MainWindow::takeBoardFeatures);
    connect(gcode, &GCode::motionSettingsKnown, this, &MainWindow::takeMotionSettings);
    connect(gcode, &GCode::boardIdentified, this, &MainWindow::showBoardIdentity);
    connect(gcode, &GCode::setUnitsWork, ui->outputUnitsWork, &QLabel::setText);
    connect(gcode, &GCode::setUnitsMachine, ui->outputUnitsMachine, &QLabel::setText);
    connect(gcode, &GCode::setLivePoint, this, &MainWindow::showLivePoint);
    // The done part of the drawing follows the lines the machine has finished, and
    // so does the time left.
    connect(gcode, &GCode::setDoneLine, ui->wgtVisualizer, &RenderArea::setVisCurrLine);
    connect(gcode, &GCode::setDoneLine, this, &MainWindow::takeDoneLine);
    connect(gcode, &GCode::resetTimer, this, &MainWindow::timeJob);
    connect(gcode, &GCode::pauseTimer, this, &MainWindow::holdJobTime);

    // Clock to the window (queued from the clock thread).
    connect(runtimeTimer, &Timer::setRuntime, ui->outputRuntime, &QLabel::setText);

    // The displays' tick and the port list's refresh.
    connect(refreshTimer, &QTimer::timeout, this, &MainWindow::refreshDisplays);
    connect(portRefreshTimer, &QTimer::timeout, this, &MainWindow::refreshPorts);
    portRefreshTimer->setInterval(portRefreshIntervalMs);
}

QStringList MainWindow::systemPortNames() const
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.portName();
    return ports;
}

void MainWindow::fillPortLists()
{
    const QStringList ports = systemPortNames() + SerialLink::factoryPortNames();
    ui->cmbPort->addItems(ports);
    const int stored = ports.indexOf(lastOpenPort);
    if (stored >= 0 && !lastOpenPort.isEmpty()) {
        ui->cmbPort->setCurrentIndex(stored);
    } else if (!lastOpenPort.isEmpty()) {
        ui->cmbPort->addItem(lastOpenPort);
        ui->cmbPort->setCurrentIndex(ports.size());
    }

    for (int baud : baudRates)
        ui->comboBoxBaudRate->addItem(QString::number(baud));
    const int baudIndex = ui->comboBoxBaudRate->findText(lastBaudRate, Qt::MatchExactly);
    ui->comboBoxBaudRate->setCurrentIndex(
        baudIndex >= 0 ? baudIndex : ui->comboBoxBaudRate->findText(QString::number(baudRates[4])));
}

// The list follows the ports the system offers; what is chosen or typed in the
// field stays, as an entry of its own when it is not among them.
void MainWindow::refreshPorts()
{
    QComboBox *box = ui->cmbPort;
    if (box->view()->isVisible())
        return;
    QStringList ports = systemPortNames() + SerialLink::factoryPortNames();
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
    controlParams.aggressivePreload = storedFlag(settings, "aggressivePreload", "true");
    if (!controlParams.aggressivePreload && !promptedAggrPreload) {
        QMessageBox box;
        box.setText(tr(
            "You appear to have upgraded to the latest version of Vantrel. Please be aware that as "
            "of version 3.4 the default behavior of sending commands to Grbl has been changed to "
            "send them as fast as possible (Aggressive preload mode).\n\nYour settings have been "
            "changed to enable this mode. Why? Because it provides the most optimal use of Grbl "
            "and greatly reduces the time to finish a typical job.\n\nWhat does this mean to you? "
            "Arc commands will now run smoother and faster than before, which may cause your "
            "spindle to work slightly harder, so please run some tests first. Alternately, go to "
            "the Options dialog and manually disable Aggressive Preload"));
        box.exec();
        controlParams.aggressivePreload = true;
        settings.setValue("aggressivePreload", true);
    }
    promptedAggrPreload = true;
}

// A machine that may be moving is stopped before the window goes: the port is
// closed first, as Close does, which holds and resets a moving machine, and the
// window closes once the worker has done so. A running job is stopped only when
// the operator confirms. Otherwise the flags end whatever wait the worker is in;
// the threads are told to quit once the worker has come back from it (and from
// everything queued before), so no request is cut off half-way. A window
// destroyed before that ends them itself.
void MainWindow::closeEvent(QCloseEvent *event)
{
    const auto stopFirst = [this] {
        return !quitForced && portConnected && machineMayMove();
    };
    if (stopFirst()) {
        if (quitting || (jobActive && !confirmQuitDuringJob())) {
            event->ignore();
            return;
        }
    }
    // The answer took time: the job may have ended meanwhile, or the port closed.
    if (stopFirst()) {
        event->ignore();
        quitting = true;
        endHeldJog(heldJog.source);
        toggleOpenClose(false);
        afterWorker([this] { close(); });
        QTimer::singleShot(quitCloseWaitMs, this, [this] {
            if (!isVisible())
                return;
            logError("The port did not close within %d ms; quitting all the same", quitCloseWaitMs);
            quitForced = true;
            close();
        });
        return;
    }
    // Shutdown goes last: a worker loop that ends on it must find the stop and
    // the reset already raised, or it could leave without halting the board.
    gcode->raiseAbort();
    gcode->raiseReset();
    gcode->raiseShutdown();
    writeSettings();
    logInfo("%s has stopped", productName);
    afterWorker([this] { emit shutdown(); });
    event->accept();
}

bool MainWindow::confirmQuitDuringJob()
{
    QMessageBox box(QMessageBox::Question, QString(),
                    tr("A job is running. Stop the machine and quit?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setInformativeText(tr("The machine is held and reset before the port closes."));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool MainWindow::machineMayMove() const
{
    if (jobActive || !workerIdle() || heldJog.source != 0)
        return true;
    return stateIsOneOf(machineState, grbl::statesAtWork);
}

void MainWindow::setEnabledAll(std::initializer_list<QWidget *> widgets, bool enable)
{
    for (QWidget *w : widgets)
        w->setEnabled(enable);
}

void MainWindow::showCAxisControls(bool show)
{
    // An explicit hide also keeps them hidden when the window is shown later.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->IncCBtn, ui->DecCBtn, ui->lblCJog, ui->lcdWorkNumberC,
                                          ui->lcdMachNumberC, ui->lblC, ui->btnZeroC})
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
    if (!portConnected) {
        if (portOpening)
            return;
        const QString port = ui->cmbPort->currentText();
        const QString baudRate = ui->comboBoxBaudRate->currentText();
        portOpening = true;
        requestWorker([&] { emit openPort(port, baudRate); });
        return;
    }
    // Raised at every press: they interrupt whatever wait the worker is in.
    stopJob();
    gcode->raiseReset();
    if (portClosing)
        return;
    if (!reopen)
        resetProgress();
    portClosing = true;
    requestWorker([&] { emit closePort(reopen); });
}

void MainWindow::portIsOpen(bool sendCode)
{
    if (sendCode)
        requestWorker([this] { emit sendGcode(QString(), false, 2); });
}

void MainWindow::portIsClosed(bool reopen)
{
    portOpening = false;
    portConnected = false;
    portClosing = false;
    heldJog = HeldJog();
    ui->btnOpenPort->setText(openButtonText);
    ui->btnOpenPort->setStyleSheet(openButtonStyle);
    restoreBoardDisplays();
    applyControlState();
    if (reopen) {
        receiveList(tr("Resetting port to restart controller"));
        toggleOpenClose(false);
    }
}

void MainWindow::takeBoardRecognised()
{
    portOpening = false;
    portConnected = true;
    ui->btnOpenPort->setText(closeButtonText);
    ui->btnOpenPort->setStyleSheet(QString::fromLatin1(connectedButtonStyle));
    applyControlState();
}

// ---- File job ----

void MainWindow::openFile()
{
    const QString filters = tr("G-code files (*.nc *.gcode *.ngc *.tap *.gc *.g *.txt)") +
                            QStringLiteral(";;") + tr("All files (*)");
    QFileDialog dialog(this, tr("Open File"), directory, filters);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!fileOpenDialogState.isEmpty())
        dialog.restoreState(fileOpenDialogState);
    if (!nameFilter.isEmpty())
        dialog.selectNameFilter(nameFilter);

    // Cancel keeps the file chosen before.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    fileOpenDialogState = dialog.saveState();
    nameFilter = dialog.selectedNameFilter();
    const QString fileName = dialog.selectedFiles().first();
    directory = QFileInfo(fileName).absolutePath();
    resetProgress();

    ui->filePath->setText(fileName);
    applyControlState();
    loadToolpath(fileName);
    ui->tabAxisVisualizer->setCurrentIndex(toolpathTab);
}

void MainWindow::loadToolpath(const QString &fileName)
{
    QList<PosItem> items;
    if (!readToolpath(fileName, items)) {
        // The drawing keeps the previous file; say why nothing changed.
        receiveList(tr("Can't open file %1").arg(fileName));
        return;
    }
    toolpath = items;
    emit setItems(toolpath);
    estimateJob(fileName);
}

void MainWindow::begin()
{
    if (controlState() != ControlState::Connected || ui->filePath->text().isEmpty())
        return;
    ui->tabAxisVisualizer->setCurrentIndex(toolpathTab);
    resetProgress();

    // Off the work zero as the displays show it.
    const int decimals = positionDecimals();
    const auto shownNonZero = [decimals](float v) {
        return std::llround(double(v) * std::pow(10.0, decimals)) != 0;
    };
    const bool displaced = shownNonZero(workCoord.x) || shownNonZero(workCoord.y) ||
                           shownNonZero(workCoord.z) ||
                           (controlParams.fourAxis && shownNonZero(workCoord.c));
    if (displaced) {
        QMessageBox box(QMessageBox::Question, QString(),
                        tr("Do you want to zero the displayed position before proceeding?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        // Zeroing moves the job's origin: only on an explicit Yes.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        // The board may have gone or become busy while the question was open.
        if (controlState() != ControlState::Connected)
            return;
        if (answer == QMessageBox::Yes)
            setWorkZero();
    }

    const QString path = ui->filePath->text();
    checkingJob = false;
    requestWorker([&] { emit sendFile(path); }, true);
}

// Stop only asks; the controls come back when the worker has ended the job.
void MainWindow::stop()
{
    stopJob();
    applyControlState();
}

// The worker keeps a stop for the job it was meant for, even one that has not begun
// yet; with no job asked for there is nothing to stop, and a stop raised then
// would end the next job before its first line.
void MainWindow::stopJob()
{
    if (!jobActive)
        return;
    gcode->raiseAbort();
    stopRequested = true;
}

void MainWindow::jobEnded()
{
    jobActive = false;
    checkingJob = false;
    stopRequested = false;
    applyControlState();
}

void MainWindow::resetProgress()
{
    pendingProgress = -1;
    emit setProgress(0);
    emit setRuntime(QString());
}

// ---- Board commands ----

void MainWindow::setWorkZero()
{
    resetProgress();
    requestWorker([this] { emit sendSetWorkZero(); });
}

void MainWindow::goToWorkZeroSafely()
{
    requestWorker([this] { emit goToWorkZero(); });
}

void MainWindow::grblReset()
{
    stopJob();
    gcode->raiseReset();
    requestWorker([this] { emit sendGrblReset(); });
}

void MainWindow::grblUnlock()
{
    requestWorker([this] { emit sendGrblUnlock(); });
}

void MainWindow::toggleSpindle()
{
    const bool on = ui->SpindleOn->isChecked();
    requestWorker([this, on] { emit sendSpindle(on); });
    receiveList(on ? tr("Spindle On.") : tr("Spindle Off."));
}

// ---- Dialogs ----

void MainWindow::setGRBL()
{
    auto *dialog = new GrblDialog(this, gcode);
    dialog->requestSettings();
    dialog->exec();
    delete dialog;
}

void MainWindow::getOptions()
{
    auto *dialog = new Options(this);
    // Accepting stores the options, then has the window re-apply them.
    connect(dialog, &Options::setSettings, this, &MainWindow::setSettings);
    dialog->exec();
    delete dialog;
}

void MainWindow::showAbout()
{
    auto *dialog = new About(this);
    dialog->setBoard(boardDescription);
    dialog->exec();
    delete dialog;
}
