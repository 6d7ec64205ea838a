#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "clock/timer.h"
#include "common/log.h"
#include "common/metatypes.h"
#include "common/platformtime.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "sim/simcatalog.h"
#include "view/toolpathreader.h"
#include "window/about.h"
#include "window/grbldialog.h"
#include "window/options.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSerialPortInfo>
#include <QSettings>
#include <QThread>
#include <QTimer>

namespace {

const char *const productName = "Vantrel 3.5";

// Pauses of the window thread: after a closed report before the controls change,
// and on exit so the worker can leave its wait loops.
constexpr int portClosedPauseMs = 100;
constexpr int shutdownPauseMs = 300;
// Bound on waiting for each thread to finish when the window goes.
constexpr int threadFinishWaitMs = 5000;

constexpr int scrollTickMs = 1000;
constexpr int scrollMinIntervalMs = 1000;
constexpr int coordinateDigits = 8;
constexpr int toolpathTab = 1;

const char *const connectedButtonStyle = "* { background-color: rgb(255,125,100) }";

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // 1. Form, worker, clock and their threads; the port-button captions.
    ui = new Ui::MainWindow;
    gcode = new GCode;
    gcodeThread = new QThread;
    runtimeTimer = new Timer;
    runtimeTimerThread = new QThread;
    openButtonText = tr("Open");
    closeButtonText = tr("Close / Reset");

    // 2. The state members start at their declared values.

    // 3. Identity of the settings store.
    QCoreApplication::setOrganizationName(QStringLiteral("Quenby"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quenby.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));

    // 4. Records that travel through queued connections.
    registerSharedMetaTypes();

    // 5-6. The form, then the stored settings (which show or hide the C-axis controls).
    ui->setupUi(this);
    readSettings();

    // 7-8.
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

    // 9-10.
    for (QLCDNumber *lcd :
         {ui->lcdWorkNumberX, ui->lcdWorkNumberY, ui->lcdWorkNumberZ, ui->lcdWorkNumberC,
          ui->lcdMachNumberX, ui->lcdMachNumberY, ui->lcdMachNumberZ, ui->lcdMachNumberC})
        lcd->setDigitCount(coordinateDigits);
    if (!controlParams.fourAxis)
        showCAxisControls(false);

    // 11-13.
    makeConnections();

    // 14. Clock first, then the worker.
    runtimeTimerThread->start(QThread::InheritPriority);
    gcodeThread->start(QThread::InheritPriority);

    // 15-17.
    ui->comboStep->addItems({"0.01", "0.1", "1", "10", "100"});
    ui->comboStep->setCurrentIndex(3);
    scrollTime.start();
    fillPortLists();

    // 18. Closed port.
    ui->tabAxisVisualizer->setEnabled(false);
    if (!controlParams.fourAxis)
        enableCAxisControls(false);
    ui->groupBoxSendFile->setEnabled(true);
    setEnabledAll({ui->comboCommand, ui->labelCommand, ui->Begin, ui->Stop, ui->progressFileSend,
                   ui->outputRuntime, ui->labelRuntime, ui->btnGRBL, ui->btnSetHome,
                   ui->btnResetGrbl, ui->btnUnlockGrbl, ui->btnGoHomeSafe},
                  false);

    // 19-21.
    openButtonStyle = ui->btnOpenPort->styleSheet();
    ui->statusList->setEnabled(true);
    ui->openFile->setEnabled(true);
    setWindowTitle(QStringLiteral("Fennick CNC"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    // 22-23.
    showFastSendingNotice();
    emit setResponseWait(controlParams);
}

MainWindow::~MainWindow()
{
    // Normally closeEvent has told both threads to quit; asking again covers a
    // window destroyed without being closed.
    gcode->raiseShutdown();
    gcode->raiseAbort();
    gcode->raiseReset();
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
    connect(ui->btnGRBL, &QPushButton::clicked, this, &MainWindow::setGRBL);
    connect(ui->DecXBtn, &QPushButton::clicked, this, &MainWindow::decX);
    connect(ui->DecYBtn, &QPushButton::clicked, this, &MainWindow::decY);
    connect(ui->DecZBtn, &QPushButton::clicked, this, &MainWindow::decZ);
    connect(ui->IncXBtn, &QPushButton::clicked, this, &MainWindow::incX);
    connect(ui->IncYBtn, &QPushButton::clicked, this, &MainWindow::incY);
    connect(ui->IncZBtn, &QPushButton::clicked, this, &MainWindow::incZ);
    connect(ui->DecCBtn, &QPushButton::clicked, this, &MainWindow::decC);
    connect(ui->IncCBtn, &QPushButton::clicked, this, &MainWindow::incC);
    connect(ui->btnSetHome, &QPushButton::clicked, this, &MainWindow::setHome);
    connect(ui->comboCommand->lineEdit(), &QLineEdit::editingFinished, this,
            qOverload<>(&MainWindow::gotoXYZC));
    connect(ui->Begin, &QPushButton::clicked, this, &MainWindow::begin);
    connect(ui->openFile, &QPushButton::clicked, this, &MainWindow::openFile);
    connect(ui->Stop, &QPushButton::clicked, this, &MainWindow::stop);
    connect(ui->SpindleOn, &QCheckBox::toggled, this, &MainWindow::toggleSpindle);
    connect(ui->chkRestoreAbsolute, &QCheckBox::toggled, this, &MainWindow::toggleRestoreAbsolute);
    connect(ui->actionOptions, &QAction::triggered, this, &MainWindow::getOptions);
    connect(ui->actionExit, &QAction::triggered, this, &MainWindow::close);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui->btnResetGrbl, &QPushButton::clicked, this, &MainWindow::grblReset);
    connect(ui->btnUnlockGrbl, &QPushButton::clicked, this, &MainWindow::grblUnlock);
    connect(ui->btnGoHomeSafe, &QPushButton::clicked, this, &MainWindow::goHomeSafe);
    connect(ui->verticalSliderZJog, &QSlider::valueChanged, this, &MainWindow::zJogSliderDisplay);
    connect(ui->verticalSliderZJog, &QSlider::sliderPressed, this, &MainWindow::zJogSliderPressed);
    connect(ui->verticalSliderZJog, &QSlider::sliderReleased, this,
            &MainWindow::zJogSliderReleased);

    // Window to the worker, the threads and its own displays (queued where they
    // cross to another thread).
    connect(this, &MainWindow::sendFile, gcode, &GCode::sendFile);
    connect(this, qOverload<QString, QString>(&MainWindow::openPort), gcode, &GCode::openPort);
    connect(this, &MainWindow::closePort, gcode, &GCode::closePort);
    connect(this, &MainWindow::sendGcode, gcode, &GCode::sendGcode);
    connect(this, qOverload<QString>(&MainWindow::gotoXYZC), gcode, &GCode::gotoXYZC);
    connect(this, &MainWindow::axisAdj, gcode, &GCode::axisAdj);
    connect(this, &MainWindow::setResponseWait, gcode, &GCode::setResponseWait);
    connect(this, &MainWindow::shutdown, gcodeThread, &QThread::quit);
    connect(this, &MainWindow::shutdown, runtimeTimerThread, &QThread::quit);
    connect(this, &MainWindow::setProgress, ui->progressFileSend, &QProgressBar::setValue);
    connect(this, &MainWindow::setRuntime, ui->outputRuntime, &QLabel::setText);
    connect(this, &MainWindow::sendSetHome, gcode, &GCode::grblSetHome);
    connect(this, &MainWindow::sendGrblReset, gcode, &GCode::sendGrblReset);
    connect(this, &MainWindow::sendGrblUnlock, gcode, &GCode::sendGrblUnlock);
    connect(this, &MainWindow::goToHome, gcode, &GCode::goToHome);
    connect(this, &MainWindow::setItems, ui->wgtVisualizer, &RenderArea::setItems);

    // Worker reports to the window (queued from the worker thread).
    connect(gcode, &GCode::sendMsg, this, &MainWindow::receiveMsg);
    connect(gcode, &GCode::portIsClosed, this, &MainWindow::portIsClosed);
    connect(gcode, &GCode::portIsOpen, this, &MainWindow::portIsOpen);
    connect(gcode, &GCode::addList, this, &MainWindow::receiveList);
    connect(gcode, &GCode::addListFull, this, &MainWindow::receiveListFull);
    connect(gcode, &GCode::addListOut, this, &MainWindow::receiveListOut);
    connect(gcode, &GCode::stopSending, this, &MainWindow::stopSending);
    connect(gcode, &GCode::setCommandText, ui->comboCommand->lineEdit(), &QLineEdit::setText);
    connect(gcode, &GCode::setProgress, ui->progressFileSend, &QProgressBar::setValue);
    connect(gcode, &GCode::adjustedAxis, this, &MainWindow::adjustedAxis);
    connect(gcode, &GCode::resetTimer, runtimeTimer, &Timer::resetTimer);
    connect(gcode, &GCode::enableGrblDialogButton, this, &MainWindow::enableGrblDialogButton);
    connect(gcode, &GCode::updateCoordinates, this, &MainWindow::updateCoordinates);
    connect(gcode, &GCode::setLastState, ui->outputLastState, &QLabel::setText);
    connect(gcode, &GCode::setUnitsWork, ui->outputUnitsWork, &QLabel::setText);
    connect(gcode, &GCode::setUnitsMachine, ui->outputUnitsMachine, &QLabel::setText);
    connect(gcode, &GCode::setLivePoint, ui->wgtVisualizer, &RenderArea::setLivePoint);
    connect(gcode, &GCode::setVisCurrLine, ui->wgtVisualizer, &RenderArea::setVisCurrLine);

    // Clock to the window (queued from the clock thread).
    connect(runtimeTimer, &Timer::setRuntime, ui->outputRuntime, &QLabel::setText);

    // The traffic list's auto-scroll.
    scrollTimer = new QTimer(this);
    connect(scrollTimer, &QTimer::timeout, this, &MainWindow::doScroll);
    scrollTimer->start(scrollTickMs);
    QScrollBar *bar = ui->statusList->verticalScrollBar();
    connect(bar, &QScrollBar::sliderPressed, this, &MainWindow::statusSliderPressed);
    connect(bar, &QScrollBar::sliderReleased, this, &MainWindow::statusSliderReleased);
}

void MainWindow::fillPortLists()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.portName();
    ports << simulatedPortNames();
    ui->cmbPort->addItems(ports);
    const int stored = ports.indexOf(lastOpenPort);
    if (stored >= 0 && !lastOpenPort.isEmpty()) {
        ui->cmbPort->setCurrentIndex(stored);
    } else if (!lastOpenPort.isEmpty()) {
        ui->cmbPort->addItem(lastOpenPort);
        ui->cmbPort->setCurrentIndex(ports.size());
    }

    for (int baud : {9600, 19200, 38400, 57600, 115200})
        ui->comboBoxBaudRate->addItem(QString::number(baud));
    const int baudIndex = ui->comboBoxBaudRate->findText(lastBaudRate, Qt::MatchExactly);
    ui->comboBoxBaudRate->setCurrentIndex(baudIndex >= 0 ? baudIndex : 0);
}

void MainWindow::showFastSendingNotice()
{
    QSettings settings;
    controlParams.aggressivePreload =
        settings.value("aggressivePreload", "true").toString() == QLatin1String("true");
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

void MainWindow::closeEvent(QCloseEvent *event)
{
    gcode->raiseShutdown();
    gcode->raiseAbort();
    gcode->raiseReset();
    writeSettings();
    logInfo("%s has stopped", productName);
    platform::sleepMs(shutdownPauseMs);
    emit shutdown();
    event->accept();
}

void MainWindow::setEnabledAll(std::initializer_list<QWidget *> widgets, bool enable)
{
    for (QWidget *w : widgets)
        w->setEnabled(enable);
}

void MainWindow::enableCAxisControls(bool enable)
{
    setEnabledAll({ui->lcdWorkNumberC, ui->lcdMachNumberC, ui->IncCBtn, ui->DecCBtn, ui->lblCJog},
                  enable);
}

void MainWindow::showCAxisControls(bool show)
{
    // An explicit hide also keeps them hidden when the window is shown later.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->IncCBtn, ui->DecCBtn, ui->lblCJog, ui->lcdWorkNumberC,
                                          ui->lcdMachNumberC, ui->lblC})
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
        const QString port = ui->cmbPort->currentText();
        const QString baudRate = ui->comboBoxBaudRate->currentText();
        setEnabledAll({ui->btnOpenPort, ui->comboBoxBaudRate}, false);
        emit openPort(port, baudRate);
        return;
    }
    if (!reopen)
        resetProgress();
    gcode->raiseAbort();
    gcode->raiseReset();
    setEnabledAll({ui->Begin, ui->Stop, ui->progressFileSend, ui->outputRuntime, ui->labelRuntime,
                   ui->openFile, ui->tabAxisVisualizer, ui->groupBoxSendFile, ui->comboCommand,
                   ui->labelCommand, ui->btnGRBL},
                  false);
    emit closePort(reopen);
}

void MainWindow::portIsOpen(bool sendCode)
{
    if (sendCode)
        emit sendGcode(QString(), false, 2);
}

void MainWindow::portIsClosed(bool reopen)
{
    platform::sleepMs(portClosedPauseMs);
    setEnabledAll({ui->tabAxisVisualizer, ui->groupBoxSendFile, ui->comboCommand, ui->labelCommand},
                  false);
    setEnabledAll({ui->cmbPort, ui->comboBoxBaudRate, ui->btnOpenPort}, true);
    portConnected = false;
    ui->btnOpenPort->setText(openButtonText);
    ui->btnOpenPort->setStyleSheet(openButtonStyle);
    setEnabledAll(
        {ui->btnGRBL, ui->btnSetHome, ui->btnResetGrbl, ui->btnUnlockGrbl, ui->btnGoHomeSafe},
        false);
    if (reopen) {
        receiveList(tr("Resetting port to restart controller"));
        toggleOpenClose(false);
    }
}

void MainWindow::enableGrblDialogButton()
{
    setEnabledAll({ui->openFile, ui->btnOpenPort}, true);
    portConnected = true;
    ui->btnOpenPort->setText(closeButtonText);
    ui->btnOpenPort->setStyleSheet(QString::fromLatin1(connectedButtonStyle));
    setEnabledAll({ui->cmbPort, ui->comboBoxBaudRate}, false);
    ui->tabAxisVisualizer->setEnabled(true);
    enableCAxisControls(controlParams.fourAxis);
    setEnabledAll({ui->groupBoxSendFile, ui->comboCommand, ui->labelCommand, ui->btnSetHome,
                   ui->btnResetGrbl, ui->btnUnlockGrbl, ui->btnGoHomeSafe},
                  true);
    ui->Begin->setEnabled(!ui->filePath->text().isEmpty());
    setEnabledAll({ui->Stop, ui->progressFileSend, ui->outputRuntime, ui->labelRuntime}, false);
    ui->btnGRBL->setEnabled(true);
}

// ---- File job ----

void MainWindow::openFile()
{
    QFileDialog dialog(this, tr("Open File"), directory, tr("NC (*.nc);;All Files (*.*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!nameFilter.isEmpty())
        dialog.selectNameFilter(nameFilter);
    if (!fileOpenDialogState.isEmpty())
        dialog.restoreState(fileOpenDialogState);

    QString fileName;
    if (dialog.exec() == QDialog::Accepted) {
        fileOpenDialogState = dialog.saveState();
        const QStringList files = dialog.selectedFiles();
        if (!files.isEmpty())
            fileName = files.first();
        nameFilter = dialog.selectedNameFilter();
        resetProgress();
    }

    int cut = fileName.lastIndexOf('/');
    if (cut < 0)
        cut = fileName.lastIndexOf('\\');
    directory = cut >= 0 ? fileName.left(cut) : QString();

    ui->filePath->setText(fileName);
    ui->Begin->setEnabled(!ui->filePath->text().isEmpty() && portConnected);
    setEnabledAll({ui->Stop, ui->progressFileSend, ui->outputRuntime, ui->labelRuntime}, false);

    if (!ui->filePath->text().isEmpty()) {
        loadToolpath(ui->filePath->text());
        if (ui->tabAxisVisualizer->currentIndex() != toolpathTab)
            ui->tabAxisVisualizer->setCurrentIndex(toolpathTab);
    }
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
}

void MainWindow::begin()
{
    if (ui->tabAxisVisualizer->currentIndex() != toolpathTab)
        ui->tabAxisVisualizer->setCurrentIndex(toolpathTab);
    resetProgress();

    const bool displaced = ui->lcdWorkNumberX->value() != 0 || ui->lcdWorkNumberY->value() != 0 ||
                           ui->lcdWorkNumberZ->value() != 0 || ui->lcdWorkNumberC->value() != 0;
    if (displaced) {
        QMessageBox box(QMessageBox::Question, QString(),
                        tr("Do you want to zero the displayed position before proceeding?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        if (answer == QMessageBox::Yes)
            setHome();
        else if (answer != QMessageBox::No)
            return;
    }

    setEnabledAll({ui->tabAxisVisualizer, ui->comboCommand, ui->labelCommand, ui->Begin}, false);
    setEnabledAll({ui->Stop, ui->progressFileSend, ui->outputRuntime, ui->labelRuntime}, true);
    setEnabledAll({ui->openFile, ui->btnGRBL, ui->btnUnlockGrbl, ui->btnSetHome, ui->btnGoHomeSafe},
                  false);
    emit sendFile(ui->filePath->text());
}

void MainWindow::stop()
{
    gcode->raiseAbort();
    ui->Begin->setEnabled(true);
    ui->Stop->setEnabled(false);
    setEnabledAll(
        {ui->btnGRBL, ui->btnSetHome, ui->btnResetGrbl, ui->btnUnlockGrbl, ui->btnGoHomeSafe},
        true);
}

void MainWindow::stopSending()
{
    ui->tabAxisVisualizer->setEnabled(true);
    enableCAxisControls(controlParams.fourAxis);
    setEnabledAll({ui->comboCommand, ui->labelCommand, ui->Begin}, true);
    setEnabledAll({ui->Stop, ui->progressFileSend, ui->outputRuntime, ui->labelRuntime}, false);
    setEnabledAll({ui->btnOpenPort, ui->btnGRBL, ui->btnSetHome, ui->btnResetGrbl,
                   ui->btnUnlockGrbl, ui->btnGoHomeSafe, ui->openFile},
                  true);
}

void MainWindow::resetProgress()
{
    emit setProgress(0);
    emit setRuntime(QString());
}

// ---- Board commands ----

void MainWindow::setHome()
{
    resetProgress();
    emit sendSetHome();
}

void MainWindow::goHomeSafe()
{
    emit goToHome();
}

void MainWindow::grblReset()
{
    gcode->raiseAbort();
    gcode->raiseReset();
    emit sendGrblReset();
}

void MainWindow::grblUnlock()
{
    emit sendGrblUnlock();
}

void MainWindow::gotoXYZC()
{
    const QString line = ui->comboCommand->currentText();
    if (line.isEmpty() || commandJustSent)
        return;
    commandJustSent = true;
    QTimer::singleShot(0, this, [this] { commandJustSent = false; });
    emit gotoXYZC(line + grbl::lineTerminator);
}

void MainWindow::toggleSpindle()
{
    if (ui->SpindleOn->isChecked()) {
        emit sendGcode(QString::fromLatin1(grbl::spindleOn) + grbl::lineTerminator, false, 2);
        receiveList(tr("Spindle On."));
    } else {
        emit sendGcode(QString::fromLatin1(grbl::spindleOff) + grbl::lineTerminator, false, 2);
        receiveList(tr("Spindle Off."));
    }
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
    dialog->exec();
    delete dialog;
}

// ---- Traffic list and displays ----

bool MainWindow::appendTraffic(const QStringList &lines, const QString &prefix)
{
    QStringList kept;
    for (const QString &raw : lines) {
        QString line = raw.trimmed();
        line.remove('\r');
        line.remove('\n');
        if (line.isEmpty())
            continue;
        line.prepend(prefix);
        logStatus("%s", qPrintable(line));
        kept << line;
    }
    if (kept.isEmpty())
        return false;
    ui->statusList->addItems(kept);
    scrollRequireMove = true;
    return true;
}

void MainWindow::receiveList(QString msg)
{
    appendTraffic({msg}, QString());
}

void MainWindow::receiveListOut(QString msg)
{
    appendTraffic({msg}, QStringLiteral("> "));
}

void MainWindow::receiveListFull(QStringList list)
{
    appendTraffic(list, QString());
}

void MainWindow::receiveMsg(QString msg)
{
    centralWidget()->setStatusTip(msg);
}

void MainWindow::doScroll()
{
    if (scrollPressed || !scrollRequireMove)
        return;
    if (scrollTime.elapsed() <= scrollMinIntervalMs)
        return;
    ui->statusList->scrollToBottom();
    QCoreApplication::processEvents();
    scrollTime.restart();
    scrollRequireMove = false;
}

void MainWindow::statusSliderPressed()
{
    scrollPressed = true;
}

void MainWindow::statusSliderReleased()
{
    scrollPressed = false;
}

void MainWindow::updateCoordinates(Coord3D machineCoord, Coord3D workCoord)
{
    enableCAxisControls(controlParams.fourAxis);
    this->machineCoord = machineCoord;
    this->workCoord = workCoord;
    const auto show = [](QLCDNumber *lcd, float value) {
        lcd->display(QString::number(value, 'f', 3));
    };
    show(ui->lcdWorkNumberX, workCoord.x);
    show(ui->lcdWorkNumberY, workCoord.y);
    show(ui->lcdWorkNumberZ, workCoord.z);
    show(ui->lcdMachNumberX, machineCoord.x);
    show(ui->lcdMachNumberY, machineCoord.y);
    show(ui->lcdMachNumberZ, machineCoord.z);
    show(ui->lcdWorkNumberC, controlParams.fourAxis ? workCoord.c : 0.0f);
    show(ui->lcdMachNumberC, controlParams.fourAxis ? machineCoord.c : 0.0f);
}
