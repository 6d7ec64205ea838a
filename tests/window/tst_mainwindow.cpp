#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/modalanswer.h"
#include "support/testenv.h"

#include "clock/timer.h"
#include "common/log.h"
#include "common/platformtime.h"
#include "sim/simcatalog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSerialPortInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The controls whose state the transition table follows, in the order of the
// expected-state strings below.
const char *const trackedControls[] = {"cmbPort",       "comboBoxBaudRate",
                                       "btnOpenPort",   "filePath",
                                       "openFile",      "Begin",
                                       "Stop",          "progressFileSend",
                                       "comboCommand",  "tabAxisVisualizer",
                                       "btnGRBL",       "btnResetGrbl",
                                       "btnUnlockGrbl", "btnSetHome",
                                       "btnGoHomeSafe", "statusList"};

// '1' usable, '0' disabled, 'f' its own flag on but inside a disabled container.
QString controlStates(const MainWindowProbe &w)
{
    QString out;
    for (const char *name : trackedControls) {
        QWidget *c = w.widget<QWidget>(name);
        if (c->isEnabled())
            out += '1';
        else
            out += c->testAttribute(Qt::WA_ForceDisabled) ? '0' : 'f';
    }
    return out;
}

// A window whose requests stay with the test, which plays the worker's answers.
std::unique_ptr<MainWindowProbe> makeWindow()
{
    auto w = std::make_unique<MainWindowProbe>();
    w->detachWorkerRequests();
    return w;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testenv::prepareWindowTests(); }

    void init() { testenv::clearWindowSettings(); }

    void startsWithThreadsAndDefaults()
    {
        auto w = makeWindow();
        w->show();
        QVERIFY(w->gcodeThread->isRunning());
        QVERIFY(w->runtimeTimerThread->isRunning());
        QCOMPARE(w->gcode->thread(), w->gcodeThread);
        QCOMPARE(w->runtimeTimer->thread(), w->runtimeTimerThread);
        QVERIFY(w->gcodeThread != QThread::currentThread());

        QCOMPARE(w->windowTitle(), QString("Fennick CNC"));
        QCOMPARE(w->widget<QPushButton>("btnOpenPort")->text(), QString("打开端口"));
        QCOMPARE(w->openButtonText, QString("Open"));
        QCOMPARE(w->closeButtonText, QString("Close / Reset"));
        auto *step = w->widget<QComboBox>("comboStep");
        QCOMPARE(step->count(), 5);
        QCOMPARE(step->currentText(), QString("10"));
        QCOMPARE(w->widget<QComboBox>("comboBoxBaudRate")->currentText(), QString("9600"));
        QCOMPARE(w->widget<QTabWidget>("tabAxisVisualizer")->currentIndex(), 0);
        QCOMPARE(w->widget<QLCDNumber>("lcdWorkNumberX")->digitCount(), 8);
        // The built-in pictures are reachable from the program's resources.
        QVERIFY(!w->windowIcon().pixmap(32, 32).isNull());
        for (const char *name : {"IncXBtn", "DecXBtn", "IncYBtn", "DecYBtn", "IncZBtn", "DecZBtn"})
            QVERIFY2(!w->widget<QPushButton>(name)->icon().pixmap(24, 24).isNull(), name);

        // Empty store: the fast mode ends up on without the notice.
        QVERIFY(w->controlParams.aggressivePreload);
        QVERIFY(w->promptedAggrPreload);
        QCOMPARE(w->lastBaudRate, QString("9600"));
        QVERIFY(w->lastOpenPort.isEmpty());
        QCOMPARE(w->controlParams.responseWaitTime, 100);
        QCOMPARE(w->controlParams.grblLineBufferLen, 50);
        QVERIFY(w->controlParams.useMMForManualCommands);
        QVERIFY(!w->controlParams.fourAxis);
    }

    void cAxisControlsFollowTheOption_data()
    {
        QTest::addColumn<QString>("fourAxis");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none stored") << QString() << false;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("capitalised") << "True" << false;
    }

    void cAxisControlsFollowTheOption()
    {
        QFETCH(QString, fourAxis);
        QFETCH(bool, shown);
        if (!fourAxis.isNull())
            QSettings().setValue("fourAxis", fourAxis);
        auto w = makeWindow();
        w->show();
        for (const char *name :
             {"IncCBtn", "DecCBtn", "lblCJog", "lcdWorkNumberC", "lcdMachNumberC", "lblC"})
            QVERIFY2(w->widget<QWidget>(name)->isVisible() == shown, name);
        QVERIFY(w->widget<QWidget>("IncXBtn")->isVisible());

        w->enableGrblDialogButton();
        QCOMPARE(w->widget<QWidget>("IncCBtn")->isEnabled(), shown);
        QCOMPARE(w->widget<QWidget>("lcdMachNumberC")->isEnabled(), shown);

        // Re-applying the settings while connected shows or hides them and makes
        // them usable or not at once.
        QSettings().setValue("fourAxis", !shown);
        w->setSettings();
        QCOMPARE(w->widget<QWidget>("lblC")->isVisible(), !shown);
        QCOMPARE(w->widget<QWidget>("IncCBtn")->isEnabled(), !shown);
        QCOMPARE(w->widget<QWidget>("lcdWorkNumberC")->isEnabled(), !shown);
    }

    void fastSendingNotice_data()
    {
        QTest::addColumn<QVariant>("storedMode");
        QTest::addColumn<QVariant>("storedPrompted");
        QTest::addColumn<bool>("noticeShown");
        QTest::addColumn<bool>("modeAfter");
        QTest::addColumn<QVariant>("storedModeAfter");

        const QVariant none;
        QTest::newRow("empty store") << none << none << false << true << none;
        QTest::newRow("off, never prompted")
            << QVariant("false") << none << true << true << QVariant("true");
        QTest::newRow("off, already prompted")
            << QVariant("false") << QVariant(true) << false << false << QVariant("false");
        QTest::newRow("on, never prompted")
            << QVariant("true") << QVariant(false) << false << true << QVariant("true");
        QTest::newRow("capitalised counts as off")
            << QVariant("True") << QVariant(false) << true << true << QVariant("true");
    }

    void fastSendingNotice()
    {
        QFETCH(QVariant, storedMode);
        QFETCH(QVariant, storedPrompted);
        QFETCH(bool, noticeShown);
        QFETCH(bool, modeAfter);
        QFETCH(QVariant, storedModeAfter);
        {
            QSettings s;
            if (storedMode.isValid())
                s.setValue("aggressivePreload", storedMode);
            if (storedPrompted.isValid())
                s.setValue("promptedAggrPreload", storedPrompted);
        }

        ModalAnswer answer(answers::messageBoxButton(QMessageBox::Ok));
        auto w = makeWindow();
        QCOMPARE(answer.answered(), noticeShown);
        if (noticeShown) {
            QVERIFY(answer.text().startsWith(
                "You appear to have upgraded to the latest version of Vantrel."));
            QVERIFY(answer.text().endsWith("manually disable Aggressive Preload"));
            QVERIFY(answer.text().contains("(Aggressive preload mode).\n\nYour settings"));
        }
        QCOMPARE(w->controlParams.aggressivePreload, modeAfter);
        QCOMPARE(QSettings().value("aggressivePreload").toString(), storedModeAfter.toString());
        QVERIFY(w->promptedAggrPreload);

        // The flag reaches the store on close, so the next start asks nothing.
        w->close();
        w.reset();
        QVERIFY(QSettings().value("promptedAggrPreload").toBool());
    }

    void closeWhileWorkerBusyEndsPromptly()
    {
        auto w = makeWindow();
        w->show();
        std::atomic<bool> entered{false};
        std::atomic<bool> sawAllFlags{false};
        const AtomicFlag &shutdown = w->workerFlag(MainWindowProbe::shutdownFlag);
        const AtomicFlag &abort = w->workerFlag(MainWindowProbe::abortFlag);
        const AtomicFlag &reset = w->workerFlag(MainWindowProbe::resetFlag);
        // A wait loop on the worker thread, like the worker's own, that only the
        // window's flags can end.
        QMetaObject::invokeMethod(w->gcode, [&] {
            entered = true;
            while (!shutdown.isSet())
                std::this_thread::yield();
            sawAllFlags = abort.isSet() && reset.isSet();
        });
        QTRY_VERIFY(entered);

        QSignalSpy workerDone(w->gcodeThread, &QThread::finished);
        QSignalSpy clockDone(w->runtimeTimerThread, &QThread::finished);
        QVERIFY(w->close());
        QTRY_VERIFY_WITH_TIMEOUT(w->gcodeThread->isFinished(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(w->runtimeTimerThread->isFinished(), 1000);
        QVERIFY(sawAllFlags);
        QCOMPARE(workerDone.count(), 1);
        QCOMPARE(clockDone.count(), 1);

        // Settings were written on the way out, and the run was logged.
        QVERIFY(QSettings().contains("port"));
        w.reset();
        flushLog();
        QFile log(logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains("INFO (DIAG) - Vantrel 3.5 has started"));
        QVERIFY(text.contains("INFO (DIAG) - Vantrel 3.5 has stopped"));
    }

    void destroyingWithoutCloseStillEndsThreads()
    {
        auto w = makeWindow();
        QPointer<QThread> worker = w->gcodeThread;
        QSignalSpy workerDone(worker.data(), &QThread::finished);
        w.reset();
        QCOMPARE(workerDone.count(), 1);
    }

    void controlStatesFollowEvents_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("caption");

        // Order of the state strings: cmbPort, baud, port button, filePath, openFile,
        // Begin, Stop, progress, command, tab widget, btnGRBL, btnResetGrbl,
        // btnUnlockGrbl, btnSetHome, btnGoHomeSafe, statusList.
        const QString closedCaption = "打开端口";
        QTest::newRow("closed at start") << QStringList{} << "1111100000000001" << closedCaption;
        QTest::newRow("connecting") << QStringList{"open"} << "1001100000000001" << closedCaption;
        QTest::newRow("connected, no file") << QStringList{"open", "banner"} << "0011100011111111"
                                            << "Close / Reset";
        QTest::newRow("connected, file chosen")
            << QStringList{"file", "open", "banner"} << "0011110011111111"
            << "Close / Reset";
        QTest::newRow("sending") << QStringList{"file", "open", "banner", "begin"}
                                 << "00110011000f0001"
                                 << "Close / Reset";
        QTest::newRow("stop pressed")
            << QStringList{"file", "open", "banner", "begin", "stop"} << "0011010100fff111"
            << "Close / Reset";
        QTest::newRow("job ended")
            << QStringList{"file", "open", "banner", "begin", "stopSending"} << "0011110011111111"
            << "Close / Reset";
        QTest::newRow("jog running") << QStringList{"open", "banner", "jog"} << "0011000001000001"
                                     << "Close / Reset";
        QTest::newRow("jog done") << QStringList{"open", "banner", "jog", "adjusted"}
                                  << "0011100011111111"
                                  << "Close / Reset";
        QTest::newRow("closing") << QStringList{"open", "banner", "open"} << "001f0000000ff111"
                                 << "Close / Reset";
        QTest::newRow("closing while sending")
            << QStringList{"file", "open", "banner", "begin", "open"} << "001f0000000f0001"
            << "Close / Reset";
        QTest::newRow("closed after a connection")
            << QStringList{"open", "banner", "open", "closed"} << "111f000000000001"
            << "Open";
        QTest::newRow("failed attempt") << QStringList{"open", "closed"} << "111ff00000000001"
                                        << "Open";
        QTest::newRow("banner again while sending")
            << QStringList{"file", "open", "banner", "begin", "banner"} << "0011110011111111"
            << "Close / Reset";
    }

    void controlStatesFollowEvents()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, expected);
        QFETCH(QString, caption);
        auto w = makeWindow();
        w->show();
        for (const QString &e : events) {
            if (e == "open")
                w->widget<QPushButton>("btnOpenPort")->click();
            else if (e == "banner")
                w->enableGrblDialogButton();
            else if (e == "closed")
                w->portIsClosed(false);
            else if (e == "file")
                w->widget<QLineEdit>("filePath")->setText("/tmp/job.nc");
            else if (e == "begin")
                w->widget<QPushButton>("Begin")->click();
            else if (e == "stop")
                w->widget<QPushButton>("Stop")->click();
            else if (e == "stopSending")
                w->stopSending();
            else if (e == "jog")
                w->widget<QPushButton>("IncXBtn")->click();
            else if (e == "adjusted")
                w->adjustedAxis();
            else
                QFAIL(qPrintable("unknown event " + e));
        }
        QCOMPARE(controlStates(*w), expected);
        auto *button = w->widget<QPushButton>("btnOpenPort");
        QCOMPARE(button->text(), caption);
        if (caption == "Close / Reset")
            QCOMPARE(button->styleSheet(), QString("* { background-color: rgb(255,125,100) }"));
        else
            QCOMPARE(button->styleSheet(), w->openButtonStyle);
    }

    void portButtonRequestsOpenAndClose()
    {
        auto w = makeWindow();
        w->show();
        auto *button = w->widget<QPushButton>("btnOpenPort");
        w->widget<QComboBox>("cmbPort")->setEditText("sim:grbl-0.9j");
        w->widget<QComboBox>("comboBoxBaudRate")->setCurrentText("115200");
        QSignalSpy opens(w.get(), qOverload<QString, QString>(&MainWindow::openPort));
        QSignalSpy closes(w.get(), &MainWindow::closePort);
        QSignalSpy probes(w.get(), &MainWindow::sendGcode);

        button->click();
        QCOMPARE(opens.count(), 1);
        QCOMPARE(opens.at(0), QVariantList({"sim:grbl-0.9j", "115200"}));
        // The worker's port-open report asks for the board with an empty line.
        w->portIsOpen(true);
        QCOMPARE(probes.count(), 1);
        QCOMPARE(probes.at(0).at(0).toString(), QString());
        w->portIsOpen(false);
        QCOMPARE(probes.count(), 1);

        w->enableGrblDialogButton();
        // The decision follows the connection, not whatever caption a catalogue gives.
        button->setText("something else");
        QSignalSpy progress(w.get(), &MainWindow::setProgress);
        button->click();
        QCOMPARE(opens.count(), 1);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(closes.at(0).at(0).toBool(), false);
        QCOMPARE(progress.count(), 1);
        QVERIFY(w->workerFlag(MainWindowProbe::abortFlag).isSet());
        QVERIFY(w->workerFlag(MainWindowProbe::resetFlag).isSet());
        QVERIFY(!w->workerFlag(MainWindowProbe::shutdownFlag).isSet());

        w->portIsClosed(false);
        button->click();
        QCOMPARE(opens.count(), 2);
    }

    void closedReportWithReopenOpensAgain()
    {
        auto w = makeWindow();
        w->show();
        w->widget<QPushButton>("btnOpenPort")->click();
        w->enableGrblDialogButton();
        QSignalSpy opens(w.get(), qOverload<QString, QString>(&MainWindow::openPort));
        w->portIsClosed(true);
        QCOMPARE(opens.count(), 1);
        QCOMPARE(w->listLines().last(), QString("Resetting port to restart controller"));
    }

    void portAndBaudLists_data()
    {
        QTest::addColumn<QVariant>("storedPort");
        QTest::addColumn<QVariant>("storedBaud");
        QTest::addColumn<bool>("appended");
        QTest::addColumn<QString>("selectedPort");
        QTest::addColumn<QString>("selectedBaud");

        const QVariant none;
        QTest::newRow("nothing stored") << none << none << false << QString() << "9600";
        QTest::newRow("stored simulated board")
            << QVariant("sim:grbl-0.9j") << QVariant("115200") << false << "sim:grbl-0.9j"
            << "115200";
        QTest::newRow("stored port missing")
            << QVariant("COM42") << QVariant("38400") << true << "COM42"
            << "38400";
        QTest::newRow("unknown baud rate")
            << QVariant("COM42") << QVariant("12345") << true << "COM42"
            << "9600";
    }

    void portAndBaudLists()
    {
        QFETCH(QVariant, storedPort);
        QFETCH(QVariant, storedBaud);
        QFETCH(bool, appended);
        QFETCH(QString, selectedPort);
        QFETCH(QString, selectedBaud);
        {
            QSettings s;
            if (storedPort.isValid())
                s.setValue("port", storedPort);
            if (storedBaud.isValid())
                s.setValue("baud", storedBaud);
        }
        QStringList enumerated;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            enumerated << info.portName();
        enumerated << simulatedPortNames();
        if (selectedPort.isEmpty())
            selectedPort = enumerated.first();

        auto w = makeWindow();
        auto *ports = w->widget<QComboBox>("cmbPort");
        QStringList items;
        for (int n = 0; n < ports->count(); ++n)
            items << ports->itemText(n);
        QCOMPARE(items, appended ? enumerated + QStringList{selectedPort} : enumerated);
        QCOMPARE(ports->currentText(), selectedPort);

        auto *bauds = w->widget<QComboBox>("comboBoxBaudRate");
        QCOMPARE(bauds->count(), 5);
        QCOMPARE(bauds->itemText(4), QString("115200"));
        QCOMPARE(bauds->currentText(), selectedBaud);
    }

    void trafficListCleaning_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("reply with spaces and line end")
            << "in" << QStringList{" ok\r\n"} << QStringList{"ok"};
        QTest::newRow("only a line end") << "in" << QStringList{"\r\n"} << QStringList{};
        QTest::newRow("line ends inside") << "in" << QStringList{"a\rb\nc"} << QStringList{"abc"};
        QTest::newRow("outgoing command")
            << "out" << QStringList{"G0 X1\r"} << QStringList{"> G0 X1"};
        QTest::newRow("outgoing empty") << "out" << QStringList{" \r"} << QStringList{};
        QTest::newRow("several lines")
            << "full" << QStringList{"first", "  ", "second\n"} << QStringList{"first", "second"};
        QTest::newRow("several empty lines") << "full" << QStringList{"\r\n", ""} << QStringList{};
    }

    void trafficListCleaning()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, input);
        QFETCH(QStringList, shown);
        auto w = makeWindow();
        w->widget<QListWidget>("statusList")->clear();
        w->scrollRequireMove = false;
        if (kind == "in")
            w->receiveList(input.first());
        else if (kind == "out")
            w->receiveListOut(input.first());
        else
            w->receiveListFull(input);
        QCOMPARE(w->listLines(), shown);
        QCOMPARE(w->scrollRequireMove, !shown.isEmpty());
    }

    void spindleSwitch()
    {
        auto w = makeWindow();
        w->widget<QListWidget>("statusList")->clear();
        QSignalSpy sent(w.get(), &MainWindow::sendGcode);
        auto *box = w->widget<QCheckBox>("SpindleOn");
        box->setChecked(true);
        box->setChecked(false);
        QCOMPARE(sent.count(), 2);
        QCOMPARE(sent.at(0).at(0).toString(), QString("M03\r"));
        QCOMPARE(sent.at(1).at(0).toString(), QString("M05\r"));
        QCOMPARE(w->listLines(), QStringList({"Spindle On.", "Spindle Off."}));
    }

    void manualCommandField()
    {
        auto w = makeWindow();
        QSignalSpy sent(w.get(), qOverload<QString>(&MainWindow::gotoXYZC));
        auto *field = w->widget<QComboBox>("comboCommand");
        field->setEditText("");
        w->gotoXYZC();
        QCOMPARE(sent.count(), 0);
        field->setEditText("G0 X5");
        w->gotoXYZC();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), QString("G0 X5\r"));
    }

    // One Return in the field sends the command once, although the combo box hands
    // the key to its line edit twice; a second Return later sends it again.
    void returnSendsTypedCommandOnce()
    {
        auto w = makeWindow();
        w->show();
        w->enableGrblDialogButton();
        QSignalSpy sent(w.get(), qOverload<QString>(&MainWindow::gotoXYZC));
        QLineEdit *field = w->widget<QComboBox>("comboCommand")->lineEdit();
        field->setText("G91 G0 X1");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), QString("G91 G0 X1\r"));
        QTest::qWait(0);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(sent.count(), 2);
    }

    void boardCommandsRaiseFlagsAndRequest()
    {
        auto w = makeWindow();
        QSignalSpy reset(w.get(), &MainWindow::sendGrblReset);
        QSignalSpy unlock(w.get(), &MainWindow::sendGrblUnlock);
        QSignalSpy home(w.get(), &MainWindow::sendSetHome);
        QSignalSpy goHome(w.get(), &MainWindow::goToHome);
        QSignalSpy progress(w.get(), &MainWindow::setProgress);
        QSignalSpy runtime(w.get(), &MainWindow::setRuntime);

        w->grblUnlock();
        w->goHomeSafe();
        QVERIFY(!w->workerFlag(MainWindowProbe::abortFlag).isSet());
        w->setHome();
        QCOMPARE(progress.count(), 1);
        QCOMPARE(runtime.at(0).at(0).toString(), QString());
        w->grblReset();
        QVERIFY(w->workerFlag(MainWindowProbe::abortFlag).isSet());
        QVERIFY(w->workerFlag(MainWindowProbe::resetFlag).isSet());
        QCOMPARE(reset.count() + unlock.count() + home.count() + goHome.count(), 4);
    }

    void stopRaisesOnlyAbort()
    {
        auto w = makeWindow();
        w->stop();
        QVERIFY(w->workerFlag(MainWindowProbe::abortFlag).isSet());
        QVERIFY(!w->workerFlag(MainWindowProbe::resetFlag).isSet());
    }

    void autoScrollWaitsForTheOperator()
    {
        auto w = makeWindow();
        w->resize(972, 668);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *list = w->widget<QListWidget>("statusList");
        QScrollBar *bar = list->verticalScrollBar();
        for (int n = 0; n < 200; ++n)
            w->receiveList(QString("line %1").arg(n));
        platform::sleepMs(1001);

        // Held scroll bar: however long, no jump.
        bar->setSliderDown(true);
        QVERIFY(w->scrollPressed);
        w->doScroll();
        platform::sleepMs(5000);
        w->receiveList("more");
        w->doScroll();
        QCOMPARE(bar->value(), 0);
        bar->setSliderDown(false);
        QVERIFY(!w->scrollPressed);

        w->doScroll();
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(!w->scrollRequireMove);

        // At most once a second...
        bar->setValue(0);
        w->receiveList("newer");
        platform::sleepMs(500);
        w->doScroll();
        QCOMPARE(bar->value(), 0);
        platform::sleepMs(501);
        w->doScroll();
        QTRY_COMPARE(bar->value(), bar->maximum());

        // ...and only after new lines.
        bar->setValue(0);
        platform::sleepMs(2000);
        w->doScroll();
        QCOMPARE(bar->value(), 0);
    }

    void coordinatesShowThreeDecimals()
    {
        QSettings().setValue("fourAxis", "true");
        auto w = makeWindow();
        Coord3D machine;
        machine.x = 12.5f;
        machine.c = 7.25f;
        Coord3D work;
        work.y = -0.125f;
        work.z = 3.0f;
        work.c = 1.0f;
        work.stopped = false;
        work.sliderZCount = 4;
        w->updateCoordinates(machine, work);
        QCOMPARE(w->widget<QLCDNumber>("lcdMachNumberX")->value(), 12.5);
        QCOMPARE(w->widget<QLCDNumber>("lcdWorkNumberY")->value(), -0.125);
        QCOMPARE(w->widget<QLCDNumber>("lcdWorkNumberC")->value(), 1.0);
        QCOMPARE(w->widget<QLCDNumber>("lcdMachNumberC")->value(), 7.25);
        QCOMPARE(w->workCoord.sliderZCount, 4);
        QVERIFY(!w->workCoord.stopped);

        // Without four axes the C displays stay at zero.
        QSettings().setValue("fourAxis", "false");
        w->setSettings();
        w->updateCoordinates(machine, work);
        QCOMPARE(w->widget<QLCDNumber>("lcdMachNumberC")->value(), 0.0);
        QVERIFY(!w->widget<QWidget>("IncCBtn")->isEnabled());
    }

    void zeroingQuestion_data()
    {
        QTest::addColumn<float>("workX");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("setHomes");
        QTest::addColumn<int>("files");

        QTest::newRow("at zero, no question") << 0.0f << 0 << false << 0 << 1;
        QTest::newRow("yes zeroes first") << 1.5f << int(QMessageBox::Yes) << true << 1 << 1;
        QTest::newRow("no starts as is") << 1.5f << int(QMessageBox::No) << true << 0 << 1;
        QTest::newRow("cancel starts nothing")
            << 1.5f << int(QMessageBox::Cancel) << true << 0 << 0;
    }

    void zeroingQuestion()
    {
        QFETCH(float, workX);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(int, setHomes);
        QFETCH(int, files);
        auto w = makeWindow();
        w->show();
        w->widget<QLineEdit>("filePath")->setText("/tmp/job.nc");
        w->widget<QPushButton>("btnOpenPort")->click();
        w->enableGrblDialogButton();
        Coord3D work;
        work.x = workX;
        w->updateCoordinates(Coord3D(), work);
        const QString before = controlStates(*w);

        QSignalSpy homes(w.get(), &MainWindow::sendSetHome);
        QSignalSpy sent(w.get(), &MainWindow::sendFile);
        ModalAnswer reply(answers::messageBoxButton(answer));
        w->begin();
        QCOMPARE(reply.answered(), asked);
        if (asked)
            QCOMPARE(reply.text(),
                     QString("Do you want to zero the displayed position before proceeding?"));
        QCOMPARE(homes.count(), setHomes);
        QCOMPARE(sent.count(), files);
        if (files)
            QCOMPARE(sent.at(0).at(0).toString(), QString("/tmp/job.nc"));
        else
            QCOMPARE(controlStates(*w), before);
        QCOMPARE(w->widget<QTabWidget>("tabAxisVisualizer")->currentIndex(), 1);
    }

    void openFileRemembersAndDraws()
    {
        QTemporaryDir dir;
        const QString path =
            jobfile::write(dir.filePath("part.nc"), {"G21", "G0 X1 Y2", "G1 X3 Y4"});

        auto w = makeWindow();
        w->show();
        QSignalSpy items(w.get(), &MainWindow::setItems);
        {
            ModalAnswer choose(answers::chooseFile(path));
            w->openFile();
            QVERIFY(choose.answered());
        }
        QCOMPARE(w->widget<QLineEdit>("filePath")->text(), path);
        QCOMPARE(w->directory, dir.path());
        QVERIFY(!w->fileOpenDialogState.isEmpty());
        QVERIFY(!w->nameFilter.isEmpty());
        QCOMPARE(items.count(), 1);
        QCOMPARE(w->toolpath.size(), 3);
        QCOMPARE(w->widget<QTabWidget>("tabAxisVisualizer")->currentIndex(), 1);
        // Disconnected: the file is chosen but cannot be started yet.
        QVERIFY(!w->widget<QPushButton>("Begin")->isEnabled());
        w->widget<QPushButton>("btnOpenPort")->click();
        w->enableGrblDialogButton();
        QVERIFY(w->widget<QPushButton>("Begin")->isEnabled());

        // Cancelling forgets the choice and keeps the drawing.
        {
            ModalAnswer cancel(answers::chooseFile(QString()));
            w->openFile();
            QVERIFY(cancel.answered());
        }
        QVERIFY(w->widget<QLineEdit>("filePath")->text().isEmpty());
        QVERIFY(w->directory.isEmpty());
        QVERIFY(!w->widget<QPushButton>("Begin")->isEnabled());
        QCOMPARE(items.count(), 1);
        QCOMPARE(w->toolpath.size(), 3);
    }

    void unreadableToolpathIsReported()
    {
        auto w = makeWindow();
        QSignalSpy items(w.get(), &MainWindow::setItems);
        w->loadToolpath("/nonexistent/folder/part.nc");
        QCOMPARE(items.count(), 0);
        QVERIFY(w->listLines().last().contains("/nonexistent/folder/part.nc"));
        QVERIFY(w->listLines().last().startsWith("Can't open file"));
    }

    void dialogsRunModallyAndGo_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("optionsHanded");

        QTest::newRow("options accepted") << "getOptions"
                                          << "Options" << true << 1;
        QTest::newRow("options cancelled") << "getOptions"
                                           << "Options" << false << 0;
        QTest::newRow("controller settings") << "setGRBL"
                                             << "GrblDialog" << false << 0;
        QTest::newRow("about") << "showAbout"
                               << "About" << false << 0;
    }

    void dialogsRunModallyAndGo()
    {
        QFETCH(QString, slot);
        QFETCH(QString, dialogClass);
        QFETCH(bool, accept);
        QFETCH(int, optionsHanded);
        auto w = makeWindow();
        w->show();
        QSignalSpy handed(w.get(), &MainWindow::setResponseWait);
        QString seen;
        QWidget *seenParent = nullptr;
        ModalAnswer answer([&](QWidget *modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            seenParent = modal->parentWidget();
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        QVERIFY(QMetaObject::invokeMethod(w.get(), qPrintable(slot), Qt::DirectConnection));
        QVERIFY(answer.answered());
        QCOMPARE(seen, dialogClass);
        QCOMPARE(seenParent, static_cast<QWidget *>(w.get()));
        QCOMPARE(handed.count(), optionsHanded);
        QVERIFY(w->findChildren<QDialog *>().isEmpty());
    }

    void workerAndClockReportsReachTheirDisplays()
    {
        auto w = makeWindow();
        w->widget<QListWidget>("statusList")->clear();
        GCode *g = w->gcode;
        emit g->setLastState("Idle");
        emit g->setUnitsWork("mm");
        emit g->setUnitsMachine("inch");
        emit g->setProgress(42);
        emit g->setCommandText("G0 X1");
        emit g->sendMsg("Port open");
        emit g->addList("ok");
        emit g->addListOut("G0 X1");
        emit g->addListFull({"a", "b"});
        emit w->runtimeTimer->setRuntime("00:00:07");
        QCOMPARE(w->widget<QLabel>("outputLastState")->text(), QString("Idle"));
        QCOMPARE(w->widget<QLabel>("outputUnitsWork")->text(), QString("mm"));
        QCOMPARE(w->widget<QLabel>("outputUnitsMachine")->text(), QString("inch"));
        QCOMPARE(w->widget<QProgressBar>("progressFileSend")->value(), 42);
        QCOMPARE(w->widget<QComboBox>("comboCommand")->currentText(), QString("G0 X1"));
        QCOMPARE(w->centralWidget()->statusTip(), QString("Port open"));
        QCOMPARE(w->listLines(), QStringList({"ok", "> G0 X1", "a", "b"}));
        QCOMPARE(w->widget<QLabel>("outputRuntime")->text(), QString("00:00:07"));

        // The window's own resets reach the same displays.
        w->setHome();
        QCOMPARE(w->widget<QProgressBar>("progressFileSend")->value(), 0);
        QVERIFY(w->widget<QLabel>("outputRuntime")->text().isEmpty());

        // Connection reports drive the port button.
        w->widget<QPushButton>("btnOpenPort")->click();
        emit g->enableGrblDialogButton();
        QVERIFY(w->portConnected);
        emit g->portIsClosed(false);
        QVERIFY(!w->portConnected);
        Coord3D work;
        work.x = 3.25f;
        emit g->updateCoordinates(Coord3D(), work);
        QCOMPARE(w->widget<QLCDNumber>("lcdWorkNumberX")->value(), 3.25);
    }

    void statusMessageIsTheCentralTip()
    {
        auto w = makeWindow();
        const int lines = w->widget<QListWidget>("statusList")->count();
        w->receiveMsg("Port not available yet");
        QCOMPARE(w->centralWidget()->statusTip(), QString("Port not available yet"));
        QCOMPARE(w->widget<QListWidget>("statusList")->count(), lines);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
