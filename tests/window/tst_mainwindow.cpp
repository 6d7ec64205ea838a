/*
 * Drives the main window as an operator would and plays the worker's part itself. A test builds a
 * probe window, finds widgets by object name, clicks or types, and emits the worker's signals by
 * hand. makeWindow() keeps the window's requests from reaching the worker, so signal spies can
 * record what was asked for while no board answers. The store behind QSettings is shared by the
 * tests: init() clears it, and a test that needs stored values writes them before building its
 * window. The worker thread does run, which the closing and destruction tests rely on.
 */
#include "support/addresslimit.h"
#include "support/jobfile.h"
#include "support/logtail.h"
#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include "sim/simcatalog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// A window whose requests stay with the test, which plays the worker's answers.
std::unique_ptr<MainWindowProbe> makeWindow()
{
    // The window reads its settings and may ask its start-up question inside this constructor, so
    // stored values have to be in place before makeWindow() is called. Requests are detached
    // before the caller gets the window, so no click in a test can reach the worker. The
    // unique_ptr lets a test destroy the window midway with reset() and look at what is left
    // behind.
    auto w = std::make_unique<MainWindowProbe>();
    w->detachWorkerRequests();
    return w;
}

// The size of the toolpath handed to the drawing each time a file was loaded.
QList<qsizetype> toolpathSizes(const QSignalSpy &spy)
{
    // One entry per load, in order, so comparing with a list such as {2} checks in one go that
    // exactly one file was loaded and that its toolpath has two points.
    QList<qsizetype> out;
    for (const QVariantList &args : spy)
        out << qvariant_cast<LoadedJob>(args.at(0)).toolpath->pointCount();
    return out;
}

// Keeps the order and any duplicates, so a comparison also notices an entry in the wrong place or
// listed twice.
QStringList itemTexts(const QComboBox *box)
{
    QStringList out;
    for (int n = 0; n < box->count(); ++n)
        out << box->itemText(n);
    return out;
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, and Qt Test calls that
// slot once per row. Tests build their own window, so only the settings store could carry
// something from one to the next.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testenv::prepareWindowTests(); }

    // Qt Test runs this before each test function and again before each data row, so no row starts
    // with what the previous window wrote on closing. The clearing comes first, as it would
    // otherwise follow the diagnostics setting that has just been stored.
    void init()
    {
        testenv::clearWindowSettings();
        testenv::storeDiagnosticsOn();
    }

    void startsWithThreadsAndDefaults()
    {
        auto w = makeWindow();
        w->show();
        QVERIFY(w->workerThread()->isRunning());
        // The worker object has to live in the second thread, not merely be owned beside it:
        // queued calls run in the thread an object lives in. The next check makes sure that this
        // is not the window's own thread.
        QCOMPARE(w->worker()->thread(), w->workerThread());
        QVERIFY(w->workerThread() != QThread::currentThread());

        QCOMPARE(w->windowTitle(), QString("Vantrel"));
        QCOMPARE(w->widget<QPushButton>("btnOpenPort")->text(), QString("打开端口"));
        auto *step = w->widget<QComboBox>("comboStep");
        QCOMPARE(step->count(), 5);
        QCOMPARE(step->currentText(), QString("10"));
        QCOMPARE(w->widget<QComboBox>("comboBoxBaudRate")->currentText(), QString("115200"));
        QCOMPARE(w->widget<QComboBox>("cmbPort")->currentText(), QString("sim:grbl-1.1h"));
        QCOMPARE(w->widget<QTabWidget>("tabAxisVisualizer")->currentIndex(), 0);
        // Sign, five integer digits and four decimals fit without the point.
        QCOMPARE(w->widget<QLCDNumber>("lcdWorkNumberX")->digitCount(), 10);
        // With a small decimal point QLCDNumber draws the point between two digit places.
        // Otherwise the point takes a place of its own, and -12345.6789 would need 11 places
        // instead of 10.
        QVERIFY(w->widget<QLCDNumber>("lcdWorkNumberX")->smallDecimalPoint());
        // The built-in pictures are reachable from the program's resources.
        QVERIFY(!w->windowIcon().pixmap(32, 32).isNull());
        // An icon whose picture can't be loaded gives a null pixmap rather than an error, so
        // asking for the pixmap is what shows that the resource is there. The button's name is the
        // failure message, to tell which of the six it was.
        for (const char *name : {"IncXBtn", "DecXBtn", "IncYBtn", "DecYBtn", "IncZBtn", "DecZBtn"})
            QVERIFY2(!w->widget<QPushButton>(name)->icon().pixmap(24, 24).isNull(), name);

        // Empty store: the fast mode ends up on without the notice.
        QVERIFY(w->asker.asked.isEmpty());
        QVERIFY(w->options().aggressivePreload);
        QCOMPARE(w->options().responseWaitTime, 100);
        QCOMPARE(w->options().grblLineBufferLen, 50);
        QVERIFY(w->options().useMMForManualCommands);
        QVERIFY(!w->options().fourAxis);
    }

    // The option is on only for the text "true" in lower case: "True" leaves the C axis hidden,
    // just like a store without the key.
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
        // A null string stands for a key that isn't there. Nothing is written then, so the row
        // sees the window's own default.
        if (!fourAxis.isNull())
            QSettings().setValue("fourAxis", fourAxis);
        auto w = makeWindow();
        w->show();
        for (const char *name :
             {"IncCBtn", "DecCBtn", "lblCJog", "lcdWorkNumberC", "lcdMachNumberC", "lblC"})
            QVERIFY2(w->widget<QWidget>(name)->isVisible() == shown, name);
        // isVisible() is also false for a child of a hidden window. The X button being visible
        // shows that C is hidden by the option and not because the window isn't up.
        QVERIFY(w->widget<QWidget>("IncXBtn")->isVisible());

        QVERIFY(w->playConnection());
        emit w->worker()->updateCoordinates(Coord3D(), Coord3D()); // the positions are live
        // Enabled is checked apart from visible: a hidden control that stayed enabled would pass
        // the checks above.
        QCOMPARE(w->widget<QWidget>("IncCBtn")->isEnabled(), shown);
        QCOMPARE(w->widget<QWidget>("btnZeroC")->isEnabled(), shown);
        QCOMPARE(w->widget<QWidget>("lcdMachNumberC")->isEnabled(), shown);

        // Re-applying the settings while connected shows or hides them and makes
        // them usable or not at once.
        QSettings().setValue("fourAxis", !shown);
        // setSettings() reads the store and applies it to the window, so the new value has to be
        // written first. The bool stored above reads back as "true" or "false", the spelling that
        // counts. Each row thus also tests the opposite change: the row "true" goes on to hide the
        // C axis, the other two to show it.
        w->setSettings();
        QCOMPARE(w->widget<QWidget>("lblC")->isVisible(), !shown);
        QCOMPARE(w->widget<QWidget>("btnZeroC")->isVisible(), !shown);
        QVERIFY(w->settle());
        QCOMPARE(w->widget<QWidget>("IncCBtn")->isEnabled(), !shown);
        QCOMPARE(w->widget<QWidget>("lcdWorkNumberC")->isEnabled(), !shown);
    }

    // The columns are QVariants so that an invalid one can stand for a key that isn't stored. The
    // notice needs both a stored mode other than "true" and no earlier prompt. For "off, never
    // prompted" the window asks, turns the mode on and stores "true"; once prompted, a stored
    // "false" is respected. With nothing stored the mode is on, yet no mode is written at that
    // point.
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
            // Only valid values are written, so the rows marked none start without the key instead
            // of with an empty value in it.
            if (storedMode.isValid())
                s.setValue("aggressivePreload", storedMode);
            if (storedPrompted.isValid())
                s.setValue("promptedAggrPreload", storedPrompted);
        }

        // The notice is raised during construction, so the asker's record is complete as soon as
        // the window exists and no event loop has to turn before the check.
        auto w = makeWindow();
        QCOMPARE(w->asker.asked.size(), noticeShown ? 1 : 0);
        if (noticeShown) {
            const Question &notice = w->asker.asked.first();
            QVERIFY(notice.text.startsWith(
                "You appear to have upgraded to the latest version of Vantrel."));
            QVERIFY(notice.text.endsWith("manually disable Aggressive Preload"));
            QVERIFY(notice.text.contains("(Aggressive preload mode).\n\nYour settings"));
            QCOMPARE(notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QCOMPARE(w->options().aggressivePreload, modeAfter);
        // Compared as text because a key that doesn't exist and the invalid variant both read as
        // an empty string, so the empty-store row needs no case of its own. This is read before
        // close(), since closing writes settings too.
        QCOMPARE(QSettings().value("aggressivePreload").toString(), storedModeAfter.toString());

        // The flag reaches the store on close, so the next start asks nothing.
        w->close();
        w.reset();
        QVERIFY(QSettings().value("promptedAggrPreload").toBool());
    }

    void closeWhileWorkerBusyEndsPromptly()
    {
        // Made before the window, because the line about the program's start is one of the two
        // looked for at the end.
        const LogTail logTail;
        auto w = makeWindow();
        w->show();
        std::atomic<bool> entered{false};
        std::atomic<bool> sawAllFlags{false};
        const AtomicFlag &shutdown = w->workerFlag(MainWindowProbe::shutdownFlag);
        const AtomicFlag &abort = w->workerFlag(MainWindowProbe::abortFlag);
        const AtomicFlag &reset = w->workerFlag(MainWindowProbe::resetFlag);
        // A wait loop on the worker thread, like the worker's own, that only the
        // window's flags can end.
        QMetaObject::invokeMethod(w->worker(), [&] {
            // The worker lives in another thread, so this function is queued there and
            // invokeMethod() returns at once. Setting entered first lets the test wait until the
            // loop really occupies the worker; closing earlier would test an idle thread.
            entered = true;
            while (!shutdown.isSet())
                std::this_thread::yield();
            // The loop ends on shutdown alone and looks at the other two flags straight
            // afterwards. The window therefore has to raise abort and reset before shutdown: in
            // the other order the worker could wake up and find them still clear.
            sawAllFlags = abort.isSet() && reset.isSet();
        });
        QTRY_VERIFY(entered);

        // Set up before close(), since a thread that finished earlier would go uncounted. The
        // one-second limit below is what "promptly" means in this test.
        QSignalSpy workerDone(w->workerThread(), &QThread::finished);
        QVERIFY(w->close());
        // A thread counts as finished a moment before it says so.
        QTRY_COMPARE_WITH_TIMEOUT(workerDone.count(), 1, 1000);
        QVERIFY(w->workerThread()->isFinished());
        QVERIFY(sawAllFlags);

        // Settings were written on the way out, and the run was logged.
        QVERIFY(QSettings().contains("port"));
        // The log is read once the window is gone, so whatever it writes while being torn down is
        // included.
        w.reset();
        const QByteArray text = logTail.text();
        QVERIFY(text.contains("INFO (DIAG) - Vantrel 3.5 has started"));
        QVERIFY(text.contains("INFO (DIAG) - Vantrel 3.5 has stopped"));
    }

    void destroyingWithoutCloseStillEndsThreads()
    {
        auto w = makeWindow();
        QPointer<QThread> worker = w->workerThread();
        QSignalSpy workerDone(worker.data(), &QThread::finished);
        w.reset();
        // Counted right after reset() with no event loop in between, so the window's destructor
        // itself has to wait for the thread to end. The spy is asked instead of the thread, which
        // is not touched again after the window is destroyed.
        QCOMPARE(workerDone.count(), 1);
    }

    // One button both opens and closes the port, and the connection decides which. The test goes
    // once round: a click asks to open, boardRecognised() makes it connected, the next click asks
    // to close, and portIsClosed(false) makes a click open again.
    void portButtonRequestsOpenAndClose()
    {
        auto w = makeWindow();
        w->show();
        auto *button = w->widget<QPushButton>("btnOpenPort");
        w->widget<QComboBox>("cmbPort")->setEditText("sim:grbl-0.9j");
        w->widget<QComboBox>("comboBoxBaudRate")->setCurrentText("115200");
        QSignalSpy opens(&w->requests(), &WorkerRequests::openPort);
        QSignalSpy closes(&w->requests(), &WorkerRequests::closePort);
        QSignalSpy probes(&w->requests(), &WorkerRequests::sendGcode);

        button->click();
        QCOMPARE(opens.count(), 1);
        QCOMPARE(opens.at(0), QVariantList({"sim:grbl-0.9j", "115200"}));
        // The worker's port-open report asks for the board with an empty line.
        emit w->worker()->portIsOpen(true);
        // With Qt's automatic connections the emitting thread decides how a signal is delivered.
        // Emitted here, in the window's own thread, the worker's signal runs the window's slots
        // before emit returns, which is why the effect can be checked on the next line without
        // waiting.
        QCOMPARE(probes.count(), 1);
        QCOMPARE(probes.at(0).at(0).toString(), QString());
        emit w->worker()->portIsOpen(false);
        // portIsOpen(false) must not ask for the board, so the count stays at the one probe sent
        // for the successful opening.
        QCOMPARE(probes.count(), 1);

        emit w->worker()->boardRecognised();
        QCOMPARE(button->text(), QString("Close / Reset"));
        // The decision follows the connection, not whatever caption a catalogue gives.
        button->setText("something else");
        auto *progress = w->widget<QProgressBar>("progressFileSend");
        emit w->worker()->setProgress(40);
        // Progress reaches the bar when the displays are refreshed, so the refresh is called by
        // hand instead of waiting for the window's own.
        w->refreshDisplays();
        QCOMPARE(progress->value(), 40);
        button->click();
        QCOMPARE(opens.count(), 1);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(closes.at(0).at(0).toBool(), false);
        // The bar goes back to zero with the click itself; the worker's report that the port is
        // closed comes only below.
        QCOMPARE(progress->value(), 0);

        emit w->worker()->portIsClosed(false);
        QCOMPARE(button->text(), QString("Open"));
        button->click();
        QCOMPARE(opens.count(), 2);
    }

    void closedReportWithReopenOpensAgain()
    {
        auto w = makeWindow();
        w->show();
        w->widget<QPushButton>("btnOpenPort")->click();
        emit w->worker()->boardRecognised();
        // Created after the first click, so the single request counted is the one the window makes
        // by itself when portIsClosed(true) asks for a reopening.
        QSignalSpy opens(&w->requests(), &WorkerRequests::openPort);
        emit w->worker()->portIsClosed(true);
        QCOMPARE(opens.count(), 1);
        QCOMPARE(w->listLines().last(), QString("Resetting port to restart controller"));
    }

    // Port and baud rate treat an unlisted value differently. A stored port that isn't there is
    // added at the end and selected, so COM42 stays chosen; a baud rate outside the list is
    // dropped, so 12345 becomes 115200. The COM42 rows need a machine without a port of that name.
    void portAndBaudLists_data()
    {
        QTest::addColumn<QVariant>("storedPort");
        QTest::addColumn<QVariant>("storedBaud");
        QTest::addColumn<bool>("appended");
        QTest::addColumn<QString>("selectedPort");
        QTest::addColumn<QString>("selectedBaud");

        const QVariant none;
        // A first run offers the simulated 1.1 board at the rate real boards use.
        QTest::newRow("nothing stored")
            << none << none << !simulatedPortNames().contains("sim:grbl-1.1h") << "sim:grbl-1.1h"
            << "115200";
        QTest::newRow("stored simulated board")
            << QVariant("sim:grbl-0.9j") << QVariant("115200") << false << "sim:grbl-0.9j"
            << "115200";
        QTest::newRow("stored port missing")
            << QVariant("COM42") << QVariant("38400") << true << "COM42"
            << "38400";
        QTest::newRow("unknown baud rate")
            << QVariant("COM42") << QVariant("12345") << true << "COM42"
            << "115200";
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
        // The expected list is put together in the order the window must use: the system's ports
        // first, then the simulated ones.
        QStringList enumerated;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            enumerated << info.portName();
        enumerated << simulatedPortNames();

        auto w = makeWindow();
        auto *ports = w->widget<QComboBox>("cmbPort");
        QCOMPARE(itemTexts(ports), appended ? enumerated + QStringList{selectedPort} : enumerated);
        QCOMPARE(ports->currentText(), selectedPort);

        // From 9600 up to the 2,000,000 of fast USB links.
        auto *bauds = w->widget<QComboBox>("comboBoxBaudRate");
        QCOMPARE(bauds->itemText(0), QString("9600"));
        QCOMPARE(bauds->itemText(bauds->count() - 1), QString("2000000"));
        QVERIFY(bauds->findText("115200") >= 0);
        QCOMPARE(bauds->currentText(), selectedBaud);
    }

    // The list follows the ports that come and go while no port is open; what is
    // chosen stays chosen, even when its port has gone.
    void portListRefreshKeepsTheChoice()
    {
        auto w = makeWindow();
        w->show();
        auto *ports = w->widget<QComboBox>("cmbPort");
        auto *refresh = w->widget<QPushButton>("btnRefreshPorts");
        auto *timer = w->findChild<QTimer *>("portRefreshTimer");
        // The timer is only checked for being active and for its interval. The refreshes below
        // come from the button, so the test doesn't have to wait two seconds for each.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 2000);

        w->useFakeSystemPorts = true;
        w->fakeSystemPorts = {"ttyS0"};
        refresh->click();
        ports->setCurrentText("ttyS0");
        // The new port sorts in front, which moves ttyS0 from the first place to the second. The
        // choice therefore has to be kept by name: kept by index it would jump to ttyACM0.
        w->fakeSystemPorts = {"ttyACM0", "ttyS0"};
        refresh->click();
        QCOMPARE(itemTexts(ports), QStringList({"ttyACM0", "ttyS0"}) + simulatedPortNames());
        QCOMPARE(ports->currentText(), QString("ttyS0"));

        // ttyS0 is gone from the system but still chosen, so it moves behind the simulated boards,
        // the place a stored port that isn't there gets at start-up.
        w->fakeSystemPorts = {"ttyACM0"};
        refresh->click();
        QCOMPARE(itemTexts(ports),
                 QStringList{"ttyACM0"} + simulatedPortNames() + QStringList{"ttyS0"});
        QCOMPARE(ports->currentText(), QString("ttyS0"));

        // A name typed by hand is kept as typed.
        ports->setEditText("/dev/ttyUSB3");
        w->fakeSystemPorts = {"ttyACM0", "ttyACM1"};
        refresh->click();
        QCOMPARE(ports->currentText(), QString("/dev/ttyUSB3"));
        QVERIFY(itemTexts(ports).contains("ttyACM1"));

        // Connected, the list stands still; the button finds the ports again.
        w->widget<QPushButton>("btnOpenPort")->click();
        // Refreshing stops with the request to open, before any board has answered, and starts
        // again only once the port is reported closed.
        QVERIFY(!timer->isActive());
        emit w->worker()->boardRecognised();
        QVERIFY(!timer->isActive());
        emit w->worker()->portIsClosed(false);
        QVERIFY(timer->isActive());
        w->fakeSystemPorts = {"ttyUSB9"};
        refresh->click();
        // On a string list startsWith() compares the whole first entry, so this checks that
        // ttyUSB9 heads the list.
        QVERIFY(itemTexts(ports).startsWith("ttyUSB9"));
    }

    // The board's buttons while connected and idle, each asking the worker once;
    // setting the work zero clears the last job's progress and run time. C is there
    // only on four axes.
    void boardCommandsRaiseFlagsAndRequest()
    {
        // Stored before the window is built; without it the click on btnZeroC would have no usable
        // button to act on.
        QSettings().setValue("fourAxis", "true");
        auto w = makeWindow();
        w->show();
        WorkerRequests *r = &w->requests();
        QSignalSpy reset(r, &WorkerRequests::endHalt);
        QSignalSpy unlock(r, &WorkerRequests::sendGrblUnlock);
        QSignalSpy workZero(r, &WorkerRequests::setWorkZero);
        QSignalSpy toWorkZero(r, &WorkerRequests::goToWorkZero);
        QSignalSpy zero(r, &WorkerRequests::zeroAxis);
        QVERIFY(w->playConnection());

        for (const char *button :
             {"btnUnlockGrbl", "btnGoHomeSafe", "btnZeroX", "btnZeroY", "btnZeroZ", "btnZeroC"}) {
            // Each click leaves a request out, and click() on a disabled button does nothing.
            // Settling first makes the window ready for the next command, otherwise a request
            // would be lacking from the counts.
            QVERIFY(w->settle());
            w->widget<QPushButton>(button)->click();
        }
        // These are ordinary requests: none of them may break off what the worker is doing.
        QVERIFY(!w->workerFlag(MainWindowProbe::abortFlag).isSet());
        QVERIFY(!w->workerFlag(MainWindowProbe::resetFlag).isSet());

        emit w->worker()->setProgress(30);
        emit w->worker()->resetTimer(true);
        // Refreshed between starting and stopping the timer so that the run time shows 00:00:00.
        // Without a text there, the later check that setting the work zero blanks it would prove
        // nothing.
        w->refreshDisplays();
        emit w->worker()->resetTimer(false);
        auto *runTime = w->widget<QLabel>("outputRuntime");
        QCOMPARE(runTime->text(), QString("00:00:00"));
        QVERIFY(w->settle());
        w->widget<QPushButton>("btnSetHome")->click();
        QCOMPARE(w->widget<QProgressBar>("progressFileSend")->value(), 0);
        QVERIFY(runTime->text().isEmpty());

        w->widget<QPushButton>("btnResetGrbl")->click();
        // Pressed without settling after btnSetHome, as reset has to work while another request is
        // still out. It raises the halt flag and not the one called resetFlag.
        QVERIFY(w->workerFlag(MainWindowProbe::haltFlag).isSet());
        // One request each: endHalt from the reset, the unlock, the work zero from btnSetHome and
        // the move from btnGoHomeSafe. Axis zeroing is checked below by letter, in the order the
        // buttons were clicked.
        QCOMPARE(reset.count() + unlock.count() + workZero.count() + toWorkZero.count(), 4);
        QStringList axes;
        for (const QVariantList &args : zero)
            axes << QString(QChar(qvariant_cast<char>(args.at(0))));
        QCOMPARE(axes, QStringList({"X", "Y", "Z", "C"}));
    }

    // Stop, reset and close raise the worker's flags at once, so that its waits end,
    // whatever it is busy with. The job's stop goes only to a job asked for: the
    // worker keeps a stop for the next job, which would then end before its first
    // line. Outside a job Stop halts what a command set moving; nothing to stop while
    // idle.
    void requestFlags_data()
    {
        // In these rows abort depends on the job alone: each action during a job raises it and
        // none does otherwise. Halt goes with reset and close whatever is running, but with Stop
        // only during a command. So Stop in a job gives abort without halt, while reset in a job
        // gives both.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("running"); // "job", "command" or nothing
        QTest::addColumn<bool>("abort");
        QTest::addColumn<bool>("halt");
        QTest::newRow("stop, idle") << "Stop"
                                    << "" << false << false;
        QTest::newRow("stop during a job") << "Stop"
                                           << "job" << true << false;
        QTest::newRow("stop during a command") << "Stop"
                                               << "command" << false << true;
        QTest::newRow("reset, idle") << "btnResetGrbl"
                                     << "" << false << true;
        QTest::newRow("reset during a job") << "btnResetGrbl"
                                            << "job" << true << true;
        QTest::newRow("reset during a command") << "btnResetGrbl"
                                                << "command" << false << true;
        QTest::newRow("close, idle") << "btnOpenPort"
                                     << "" << false << true;
        QTest::newRow("close during a job") << "btnOpenPort"
                                            << "job" << true << true;
    }

    void requestFlags()
    {
        QFETCH(QString, action);
        QFETCH(QString, running);
        QFETCH(bool, abort);
        QFETCH(bool, halt);
        QTemporaryDir dir;
        auto w = makeWindow();
        w->show();
        // No file is written at this path. Begin only has to ask for the job, and with the
        // requests detached no worker goes on to read it.
        w->widget<QLineEdit>("filePath")->setText(dir.filePath("job.nc"));
        QVERIFY(w->playConnection());
        // Taken before the job or command starts and kept in a local until the test ends, so the
        // flags are read while the worker is still held.
        auto hold = w->holdWorker();
        if (running == "job")
            w->widget<QPushButton>("Begin")->click();
        if (running == "command")
            w->typeCommand("G1 X470 F1200");
        w->widget<QPushButton>(qPrintable(action))->click();
        // Read straight after the click: the window has to raise the flags itself, not leave that
        // to a request that a busy worker would reach late.
        QCOMPARE(w->workerFlag(MainWindowProbe::abortFlag).isSet(), abort);
        QCOMPARE(w->workerFlag(MainWindowProbe::haltFlag).isSet(), halt);
        // These two belong to closing the window, as closeWhileWorkerBusyEndsPromptly() shows.
        // Closing the port must leave the worker's thread running for the next connection.
        QVERIFY(!w->workerFlag(MainWindowProbe::resetFlag).isSet());
        QVERIFY(!w->workerFlag(MainWindowProbe::shutdownFlag).isSet());
    }

    // Zeroing moves the job's origin, so only an explicit Yes zeroes: Return takes
    // No, Escape cancels.
    void zeroingQuestion_data()
    {
        // A work position of 0.0004 counts as zero and 1.5 does not. NoButton leaves the choice to
        // the question's default button; that row expects the same as No, which pins the default
        // to the harmless answer.
        QTest::addColumn<float>("workX");
        QTest::addColumn<int>("answer"); // a button; NoButton: Return
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("workZeros");
        QTest::addColumn<int>("files");

        const int enter = int(QMessageBox::NoButton);
        QTest::newRow("at zero, no question") << 0.0f << enter << false << 0 << 1;
        QTest::newRow("below the shown decimals, no question")
            << 0.0004f << enter << false << 0 << 1;
        QTest::newRow("yes zeroes first") << 1.5f << int(QMessageBox::Yes) << true << 1 << 1;
        QTest::newRow("no starts as is") << 1.5f << int(QMessageBox::No) << true << 0 << 1;
        QTest::newRow("return starts as is") << 1.5f << enter << true << 0 << 1;
        QTest::newRow("cancel starts nothing")
            << 1.5f << int(QMessageBox::Cancel) << true << 0 << 0;
    }

    void zeroingQuestion()
    {
        QFETCH(float, workX);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(int, workZeros);
        QFETCH(int, files);
        QTemporaryDir dir;
        const QString job = dir.filePath("job.nc");
        auto w = makeWindow();
        w->show();
        w->widget<QLineEdit>("filePath")->setText(job);
        QVERIFY(w->playConnection());
        Coord3D work;
        work.x = workX;
        // Sent after the connection is played, with the machine position left at zero, so only the
        // work position can be what brings up the question.
        emit w->worker()->updateCoordinates(Coord3D(), work);

        QSignalSpy zeroings(&w->requests(), &WorkerRequests::setWorkZero);
        QSignalSpy sent(&w->requests(), &WorkerRequests::sendFile);
        // Queued before the click because the question is asked and answered inside it. Where no
        // question comes up, the answer is simply left unused.
        w->asker.answers << QMessageBox::StandardButton(answer);
        w->widget<QPushButton>("Begin")->click();
        QCOMPARE(w->asker.asked.size(), asked ? 1 : 0);
        if (asked) {
            const Question &question = w->asker.asked.first();
            QCOMPARE(question.text,
                     QString("Do you want to zero the displayed position before proceeding?"));
            QCOMPARE(question.escapeButton, QMessageBox::Cancel);
            QCOMPARE(w->asker.askedParent, static_cast<QWidget *>(w.get()));
        }
        QCOMPARE(zeroings.count(), workZeros);
        QCOMPARE(sent.count(), files);
        if (files)
            QCOMPARE(sent.at(0).at(0).toString(), job);
        // The window counts as running a job from the moment it asks for one, with no answer from
        // the worker. After Cancel it stays connected and idle.
        QCOMPARE(w->controlState(), files ? MainWindow::ControlState::JobRunning
                                          : MainWindow::ControlState::Connected);
        QCOMPARE(w->widget<QTabWidget>("tabAxisVisualizer")->currentIndex(), 1);
    }

    void openFileDraws()
    {
        QTemporaryDir dir;
        // The two points expected below are the ends of the feed move, X1 Y2 and X3 Y4. The rapid
        // supplies the first of them without adding a point for its own unknown start.
        const QString path =
            jobfile::write(dir.filePath("part.nc"), {"G21", "G0 X1 Y2", "G1 X3 Y4 F100"});

        auto w = makeWindow();
        w->show();
        QSignalSpy drawn(w.get(), &MainWindow::toolpathLoaded);
        // Disconnected, a file can be chosen and viewed.
        QVERIFY(w->widget<QPushButton>("openFile")->isEnabled());
        w->chooseFile(path);
        QCOMPARE(w->chooser.asked, 1);
        QCOMPARE(w->chooser.parent, static_cast<QWidget *>(w.get()));
        QCOMPARE(w->chooser.filters,
                 QStringList(
                     {"G-code files (*.nc *.gcode *.ngc *.tap *.gc *.g *.txt)", "All files (*)"}));
        QCOMPARE(w->widget<QLineEdit>("filePath")->text(), path);
        // The feed move: the rapid before it starts where the file does not say.
        QTRY_COMPARE(toolpathSizes(drawn), QList<qsizetype>{2});
        auto *tabs = w->widget<QTabWidget>("tabAxisVisualizer");
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(tabs->isEnabled() && tabs->currentWidget()->isEnabled());
        // The file cannot be started before a board is connected.
        QVERIFY(!w->widget<QPushButton>("Begin")->isEnabled());
        QVERIFY(w->playConnection());
        QVERIFY(w->widget<QPushButton>("Begin")->isEnabled());

        // Cancel keeps the file and its drawing.
        w->widget<QPushButton>("openFile")->click();
        // The chooser was asked again but given no new path, which plays the Cancel. The unchanged
        // count of drawings below shows that the old file isn't loaded a second time either.
        QCOMPARE(w->chooser.asked, 2);
        QCOMPARE(w->widget<QLineEdit>("filePath")->text(), path);
        QVERIFY(w->widget<QPushButton>("Begin")->isEnabled());
        QCOMPARE(drawn.count(), 1);
    }

    void unreadableToolpathIsReported()
    {
        auto w = makeWindow();
        QSignalSpy drawn(w.get(), &MainWindow::toolpathLoaded);
        w->chooseFile("/nonexistent/folder/part.nc");
        // The report may come after chooseFile() returns, so it is waited for; the emptiness test
        // guards last(), which needs at least one entry. Only after the report does a count of
        // zero drawings mean a failed load and not one still under way.
        QTRY_VERIFY(!w->listLines().isEmpty() &&
                    w->listLines().last().contains("/nonexistent/folder/part.nc"));
        QCOMPARE(drawn.count(), 0);
        QVERIFY(w->listLines().last().startsWith("Can't open file"));
    }

    // A file whose toolpath does not fit in the memory left (here: under a limit
    // of the process's address space) is not drawn, and the window says so and
    // goes on, instead of ending on the failed allocation.
    void toolpathBeyondTheMemoryIsReported()
    {
        if (!AddressLimit::available())
            QSKIP("a sanitizer's allocator ends the process instead of failing an allocation");
        QTemporaryDir dir;
        // A million lines of 9 to 11 bytes, from "G0 X0 Y0" to "G0 X99 Y76" with the line end,
        // make a file of about ten megabytes. X changes on every line, so each move goes somewhere
        // new.
        QByteArray moves;
        for (int n = 0; n < 1000000; ++n)
            moves +=
                "G0 X" + QByteArray::number(n % 100) + " Y" + QByteArray::number(n % 77) + '\n';
        const QString path = jobfile::writeBytes(dir.filePath("big.nc"), moves);
        // The text is released and the window built before the limit is set, so that only loading
        // the file has to get by with the little that is left.
        moves.clear();
        auto w = makeWindow();
        QSignalSpy drawn(w.get(), &MainWindow::toolpathLoaded);

        // About 50 MB of toolpath records, with 2 MB of address space left beyond
        // what the process holds.
        {
            // The limit lasts for this block only; the checks after it and the window's teardown
            // have normal memory again.
            const AddressLimit limit(2 * 1024 * 1024);
            QVERIFY(limit.isSet());
            w->chooseFile(path);
        }

        // Checked without waiting: the window has to have given up and reported by the time
        // chooseFile() returned under the limit.
        QCOMPARE(drawn.count(), 0);
        QVERIFY2(w->listLines().last().startsWith("Not enough memory to draw"),
                 qPrintable(w->listLines().last()));
    }

    void dialogsRunModallyAndGo_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("optionsHanded");
        QTest::addColumn<bool>("workerAsked"); // the worker busy while the dialog is up

        QTest::newRow("options accepted") << "actionOptions"
                                          << "Options" << true << 1 << false;
        QTest::newRow("options cancelled") << "actionOptions"
                                           << "Options" << false << 0 << false;
        // The board's listing is a request like the others: the controls know the
        // worker is busy with it.
        QTest::newRow("controller settings") << "btnGRBL"
                                             << "GrblDialog" << false << 0 << true;
        QTest::newRow("about") << "actionAbout"
                               << "About" << false << 0 << false;
    }

    void dialogsRunModallyAndGo()
    {
        QFETCH(QString, control);
        QFETCH(QString, dialogClass);
        QFETCH(bool, accept);
        QFETCH(int, optionsHanded);
        QFETCH(bool, workerAsked);
        auto w = makeWindow();
        w->show();
        QVERIFY(w->playConnection());
        QSignalSpy handed(&w->requests(), &WorkerRequests::setOptions);
        // Starts as a state no row expects, so a dialog hook that was never called fails the
        // comparison below instead of passing by chance.
        MainWindow::ControlState during = MainWindow::ControlState::Disconnected;
        // Called in place of running the dialog, so nothing blocks. It notes the window's state
        // while the dialog is up, then ends it the way the row asks and returns the result that
        // the window acts on.
        w->asker.onDialog = [&w, &during, accept](QDialog &dialog) {
            during = w->controlState();
            if (accept)
                dialog.accept();
            else
                dialog.reject();
            return dialog.result();
        };
        // The column holds either a menu action's name or a button's. findChild() gives null when
        // no action has that name, and the name is then taken as a button's.
        if (auto *action = w->findChild<QAction *>(control))
            action->trigger();
        else
            w->widget<QPushButton>(qPrintable(control))->click();
        QCOMPARE(w->asker.dialogsRun, QStringList{dialogClass});
        QCOMPARE(w->asker.dialogParent, static_cast<QWidget *>(w.get()));
        QCOMPARE(during, workerAsked ? MainWindow::ControlState::CommandRunning
                                     : MainWindow::ControlState::Connected);
        QCOMPARE(handed.count(), optionsHanded);
        // A dialog left as a child of the window would live on, and each opening would add
        // another.
        QVERIFY(w->findChildren<QDialog *>().isEmpty());
    }

    void workerReportsReachTheirDisplays()
    {
        auto w = makeWindow();
        // Drops what the window wrote while starting, so the list can be compared as a whole
        // further down.
        w->widget<QListWidget>("statusList")->clear();
        GCode *g = w->worker();
        emit g->setLastState("Idle");
        emit g->setUnitsWork("mm");
        emit g->setUnitsMachine("inch");
        emit g->setProgress(42);
        emit g->sendMsg("Port open");
        emit g->trafficLine("ok");
        emit g->trafficSent("G0 X1");
        emit g->trafficLines({"a", "b"});
        w->refreshDisplays();
        QCOMPARE(w->widget<QLabel>("outputLastState")->text(), QString("Idle"));
        QCOMPARE(w->widget<QLabel>("outputUnitsWork")->text(), QString("mm"));
        QCOMPARE(w->widget<QLabel>("outputUnitsMachine")->text(), QString("inch"));
        QCOMPARE(w->widget<QProgressBar>("progressFileSend")->value(), 42);
        QCOMPARE(w->statusBar()->currentMessage(), QString("Port open"));
        // Received lines appear as they are and sent ones with "> " in front, in order of arrival.
        // "Port open" is absent because messages go to the status bar and not to the list.
        QCOMPARE(w->listLines(), QStringList({"ok", "> G0 X1", "a", "b"}));

        // Connection reports drive the port button.
        w->widget<QPushButton>("btnOpenPort")->click();
        emit g->boardRecognised();
        QVERIFY(w->portConnected());
        emit g->portIsClosed(false);
        QVERIFY(!w->portConnected());
        Coord3D work;
        work.x = 3.25f;
        emit g->updateCoordinates(Coord3D(), work);
        // 3.25 is exact in both float and double, so it can be compared without a tolerance. This
        // time nothing forces a refresh: the display has to catch up by itself.
        QTRY_COMPARE(w->widget<QLCDNumber>("lcdWorkNumberX")->value(), 3.25);
    }

    // The status bar shows the worker's message until the worker clears it or the
    // operator starts something new; it is not a hover tip.
    void statusMessageLastsUntilItsStateHasPassed()
    {
        auto w = makeWindow();
        w->show();
        GCode *g = w->worker();
        // Counted beforehand because the window may already have written lines; the message must
        // not add one.
        const int lines = w->widget<QListWidget>("statusList")->count();
        emit g->sendMsg("Can't open COM port COM9");
        QCOMPARE(w->statusBar()->currentMessage(), QString("Can't open COM port COM9"));
        QCOMPARE(w->listLines().size(), lines);
        w->widget<QPushButton>("btnOpenPort")->click();
        QVERIFY(w->statusBar()->currentMessage().isEmpty());

        emit g->boardRecognised();
        // The jog button has to be usable before its click further down, as a click on a disabled
        // button would leave the message standing.
        QVERIFY(w->settle());
        emit g->sendMsg("Code sent successfully with no errors.");
        emit g->sendMsg(QString());
        QVERIFY(w->statusBar()->currentMessage().isEmpty());
        emit g->sendMsg("Wait for ok failed");
        w->widget<QPushButton>("IncXBtn")->click();
        QVERIFY(w->statusBar()->currentMessage().isEmpty());
    }

    // The state word in its colour; the label goes blank with the connection.
    void stateLabelColours_data()
    {
        // A sub-state after the colon stays in the text but doesn't affect the colour: "Hold:0" is
        // shown in full, coloured as a hold. An empty colour means that the label keeps its plain
        // style.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("colour");
        QTest::newRow("idle") << "Idle"
                              << "#2e7d32";
        QTest::newRow("run") << "Run"
                             << "#1565c0";
        QTest::newRow("hold with its sub-state") << "Hold:0"
                                                 << "#ef6c00";
        QTest::newRow("jog") << "Jog"
                             << "#00838f";
        QTest::newRow("alarm") << "Alarm"
                               << "#c62828";
        QTest::newRow("door") << "Door:1"
                              << "#ad1457";
        QTest::newRow("check") << "Check"
                               << "#6a1b9a";
        QTest::newRow("home") << "Home"
                              << "#283593";
        QTest::newRow("sleep") << "Sleep"
                               << "#616161";
        QTest::newRow("a word without a colour") << "Queue" << QString();
    }

    void stateLabelColours()
    {
        QFETCH(QString, state);
        QFETCH(QString, colour);
        auto w = makeWindow();
        auto *label = w->widget<QLabel>("outputLastState");
        // Taken before any state arrives, as the reference both for a word without a colour and
        // for the label after the connection ends.
        const QString plain = label->styleSheet();
        emit w->worker()->setLastState(state);
        QCOMPARE(label->text(), state);
        if (colour.isEmpty())
            QCOMPARE(label->styleSheet(), plain);
        else
            QVERIFY2(label->styleSheet().contains("background-color: " + colour),
                     qPrintable(label->styleSheet()));
        emit w->worker()->portIsClosed(false);
        QVERIFY(label->text().isEmpty());
        QCOMPARE(label->styleSheet(), plain);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below the class because a Q_OBJECT class defined in a .cpp file needs its generated code in the
// same unit.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
