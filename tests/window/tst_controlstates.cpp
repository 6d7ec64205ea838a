/*
 * Checks which controls the main window enables as its connection and job state change. A table
 * test replays named events against a fresh window, as button clicks, text edits and emitted
 * worker signals, then compares the resulting state and a string of digits read from the tracked
 * controls. Events build on each other, so their order in a row matters: the port is opened before
 * the banner, and the worker is held before a job or move is requested. Two further tests run a
 * simulated board and follow a stop and a soft reset through to what the job did.
 */
#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using State = MainWindow::ControlState;

// The controls the table follows, in groups: port choice, port button, file,
// job, typed command, jog page, board, zero, the two that are always usable, hold
// and resume, the check, and the two that the board must have: the overrides and
// homing.
const QList<QList<const char *>> trackedControls = {
    {"cmbPort", "comboBoxBaudRate", "btnRefreshPorts"},
    {"btnOpenPort"},
    {"filePath", "openFile"},
    {"Begin", "Stop", "progressFileSend"},
    {"comboCommand", "btnSendCommand"},
    {"tabAxis"},
    {"btnGRBL", "btnUnlockGrbl", "btnResetGrbl"},
    {"btnSetHome", "btnZeroX", "btnGoHomeSafe"},
    {"tabAxisVisualizer", "statusList"},
    {"btnHold", "btnResume"},
    {"btnCheckJob"},
    {"groupBoxOverrides"},
    {"btnHome"},
};

// '1' usable, '0' not, a space between the groups.
QString controlStates(const MainWindowProbe &w)
{
    QStringList groups;
    for (const QList<const char *> &group : trackedControls) {
        QString out;
        // isEnabled() is also false for a widget inside a disabled parent, so a '0' may come from
        // the control itself or from its container. With Stop as the one usable control of its
        // group, the job group reads "010".
        for (const char *name : group)
            out += w.widget<QWidget>(name)->isEnabled() ? '1' : '0';
        groups << out;
    }
    // The string follows the order of trackedControls, so adding, removing or moving a name there
    // means changing that digit in every expected string below.
    return groups.join(' ');
}

} // namespace

// Which controls the window offers, from the connection, the job and the requests
// the worker has not finished. The worker's answers are played by the test; a held
// worker thread stands for a worker busy with a long move.
class TestControlStates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testenv::prepareWindowTests(); }

    // Qt Test calls this before each data row as well as each test, so settings stored by one
    // row's window do not carry over to the next.
    void init() { testenv::clearWindowSettings(); }

    void stateTable_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("expected");

        // The final "settle" matters: without it the window is still in CommandRunning, as the
        // presence check row shows.
        const QStringList connected{"open", "banner", "settle"};
        const QStringList withFile = QStringList{"file"} + connected;
        const QString disconnected = "111 1 11 000 00 0 000 000 11 00 0 0 0";
        const QString idle = "000 1 11 000 11 1 111 111 11 11 0 0 0";
        // Differs from idle in two digits: a chosen file makes Begin and btnCheckJob usable.
        const QString idleWithFile = "000 1 11 100 11 1 111 111 11 11 1 0 0";
        // Stop acts on whatever moves the machine.
        const QString busy = "000 1 11 010 10 1 001 000 11 11 0 0 0";
        // Compared with busy, the file controls, the command box and the jog page are locked too,
        // while progressFileSend becomes usable. Stop, the port button and btnResetGrbl stay
        // available as ways to end the job.
        const QString inJob = "000 1 00 011 00 0 001 000 11 11 0 0 0";
        // Resume would start the machine the worker is holding to reset it.
        const QString stopping = "000 1 00 011 00 0 001 000 11 00 0 0 0";
        const QStringList withFeatures = connected + QStringList{"features"};

        QTest::newRow("closed at start") << QStringList{} << State::Disconnected << disconnected;
        QTest::newRow("connecting")
            << QStringList{"open"} << State::Connecting << "000 0 11 000 00 0 000 000 11 00 0 0 0";
        QTest::newRow("recognised, presence check still running")
            << QStringList{"open", "banner"} << State::CommandRunning << busy;
        QTest::newRow("connected") << connected << State::Connected << idle;
        QTest::newRow("connected, file chosen") << withFile << State::Connected << idleWithFile;
        QTest::newRow("job running")
            << withFile + QStringList{"hold", "begin"} << State::JobRunning << inJob;
        QTest::newRow("stop pressed, job not ended yet")
            << withFile + QStringList{"hold", "begin", "stop"} << State::JobStopping << stopping;
        QTest::newRow("job ended")
            << withFile + QStringList{"hold", "begin", "stop", "release", "settle"}
            << State::Connected << idleWithFile;
        QTest::newRow("a banner during the job ends nothing")
            << withFile + QStringList{"hold", "begin", "banner"} << State::JobRunning << inJob;
        // Ends in the same state as the stop row: a reset during a job counts as a request to stop
        // it.
        QTest::newRow("reset during the job")
            << withFile + QStringList{"hold", "begin", "reset"} << State::JobStopping << stopping;
        QTest::newRow("jog running")
            << connected + QStringList{"hold", "jog"} << State::CommandRunning << busy;
        QTest::newRow("jog done") << connected + QStringList{"hold", "jog", "release", "settle"}
                                  << State::Connected << idle;
        QTest::newRow("typed command running, file chosen")
            << withFile + QStringList{"hold", "command"} << State::CommandRunning << busy;
        QTest::newRow("typed command done")
            << withFile + QStringList{"hold", "command", "release", "settle"} << State::Connected
            << idleWithFile;
        // Commands and the three board buttons stay usable so that the operator can clear the
        // alarm, while jogging and zeroing are locked.
        QTest::newRow("alarm") << connected + QStringList{"alarm"} << State::Alarm
                               << "000 1 11 000 11 0 111 000 11 11 0 0 0";
        QTest::newRow("alarm over")
            << connected + QStringList{"alarm", "idle"} << State::Connected << idle;
        QTest::newRow("closing") << connected + QStringList{"hold", "open"} << State::Closing
                                 << "000 0 11 000 00 0 000 000 11 00 0 0 0";
        // The job takes precedence over the closing: the state is JobStopping, not Closing, and
        // the port button stays usable, where the row above has it disabled.
        QTest::newRow("closing during a job")
            << withFile + QStringList{"hold", "begin", "open"} << State::JobStopping << stopping;
        // A board with overrides and homing enabled.
        QTest::newRow("connected to a 1.1 board with homing")
            << withFeatures << State::Connected << "000 1 11 000 11 1 111 111 11 11 0 1 1";
        QTest::newRow("its job running")
            << QStringList{"file"} + withFeatures + QStringList{"hold", "begin"}
            << State::JobRunning << "000 1 00 011 00 0 001 000 11 11 0 1 0";
        QTest::newRow("its alarm") << withFeatures + QStringList{"alarm"} << State::Alarm
                                   << "000 1 11 000 11 0 111 000 11 11 0 1 1";
        // The last two digits return to 0, so features learned from one board must not outlive its
        // connection.
        QTest::newRow("its port closed")
            << withFeatures + QStringList{"open", "closed"} << State::Disconnected << disconnected;
        QTest::newRow("closed after a connection")
            << connected + QStringList{"open", "closed"} << State::Disconnected << disconnected;
        // The port closes before any banner, so this leaves Connecting directly, without passing
        // through a connected state.
        QTest::newRow("failed attempt")
            << QStringList{"open", "closed"} << State::Disconnected << disconnected;
    }

    void stateTable()
    {
        QFETCH(QStringList, events);
        QFETCH(State, state);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        auto w = std::make_unique<MainWindowProbe>();
        // Done before the first event, so that the signals emitted in the loop supply the worker's
        // answers.
        w->detachWorkerRequests();
        w->show();
        // Taken before any event, since a connection replaces the style; the disconnected rows
        // must get exactly this one back.
        const QString openStyle = w->widget<QPushButton>("btnOpenPort")->styleSheet();
        // Declared after the window, so it is destroyed first, while the window still exists. It
        // stays null until a "hold" event, so "release" must come later in the row than "hold".
        std::unique_ptr<MainWindowProbe::WorkerHold> hold;
        for (const QString &e : events) {
            if (e == "open")
                w->widget<QPushButton>("btnOpenPort")->click();
            else if (e == "banner")
                emit w->worker()->boardRecognised();
            else if (e == "settle")
                QVERIFY(w->settle());
            else if (e == "closed")
                emit w->worker()->portIsClosed(false);
            else if (e == "file")
                w->widget<QLineEdit>("filePath")->setText(dir.filePath("job.nc"));
            else if (e == "hold")
                hold = w->holdWorker();
            else if (e == "release")
                hold->release();
            else if (e == "begin")
                w->widget<QPushButton>("Begin")->click();
            else if (e == "stop")
                w->widget<QPushButton>("Stop")->click();
            else if (e == "reset")
                w->widget<QPushButton>("btnResetGrbl")->click();
            else if (e == "jog")
                w->widget<QPushButton>("IncXBtn")->click();
            else if (e == "command")
                w->typeCommand("G0 X1");
            else if (e == "alarm")
                emit w->worker()->setLastState("Alarm");
            else if (e == "idle")
                emit w->worker()->setLastState("Idle");
            else if (e == "features") {
                // The rows with this event expect the last two digits to follow: "0 0 0" for a
                // plain idle board becomes "0 1 1" here, and "0 1 0" during a job, when homing is
                // locked.
                BoardFeatures f;
                f.known = f.overrides = f.jogCommand = f.homing = true;
                emit w->worker()->boardFeaturesKnown(f);
            } else
                QFAIL(qPrintable("unknown event " + e));
        }
        QCOMPARE(w->controlState(), state);
        QCOMPARE(controlStates(*w), expected);
        // Closing, Alarm and both job states count as connected here, so the button keeps its
        // "Close / Reset" text and colour until the port is reported closed.
        const bool shownConnected = state != State::Disconnected && state != State::Connecting;
        auto *button = w->widget<QPushButton>("btnOpenPort");
        // Compares two booleans, so the disconnected rows also fail if the text is still "Close /
        // Reset".
        QCOMPARE(button->text() == "Close / Reset", shownConnected);
        if (shownConnected)
            QCOMPARE(button->styleSheet(), QString("* { background-color: rgb(255,125,100) }"));
        else
            QCOMPARE(button->styleSheet(), openStyle);
    }

    // With the real worker and the simulated board: Stop pressed while the job still
    // waits behind another request raises the stop and keeps Stop usable; only the
    // worker's end of the job brings Start back.
    void stopBeforeTheFirstLineWaitsForTheEndOfTheJob()
    {
        QTemporaryDir dir;
        // Unlike in the table, where a path is enough, the file has to exist here because the real
        // worker reads it.
        const QString job = jobfile::write(dir.filePath("job.nc"), jobfile::numberedMoves(3));
        MainWindowProbe w;
        w.show();
        w.widget<QLineEdit>("filePath")->setText(job);
        QVERIFY(w.connectBoard("sim:grbl-0.9j"));

        auto *begin = w.widget<QPushButton>("Begin");
        auto *stop = w.widget<QPushButton>("Stop");
        // Keeps the job request waiting; otherwise three short moves could be over before Stop is
        // clicked.
        auto hold = w.holdWorker();
        begin->click();
        QVERIFY(stop->isEnabled());
        stop->click();
        // The flag is set while the worker is still held, so the stop does not wait its turn
        // behind the queued requests.
        QVERIFY(w.workerFlag(MainWindowProbe::abortFlag).isSet());
        QVERIFY(stop->isEnabled());
        QVERIFY(!begin->isEnabled());
        // Runs the event loop for a moment, so that a queued update which wrongly ended the job
        // early would show in the next check.
        QTest::qWait(20);
        QVERIFY(stop->isEnabled());

        hold->release();
        // The end of the job is reported from the worker's thread, so the test polls for it, for
        // up to ten seconds, instead of checking once.
        QTRY_VERIFY_WITH_TIMEOUT(begin->isEnabled(), 10000);
        QVERIFY(!stop->isEnabled());
        QCOMPARE(w.controlState(), State::Connected);
        // The worker ended the job before its first line.
        QVERIFY(!w.listLines().contains("> G1 X1 F1000"));
    }

    // A soft reset with no job asked for stops nothing that comes after it: the next
    // job runs whole.
    void resetWithoutAJobLeavesTheNextJobWhole()
    {
        QTemporaryDir dir;
        const QString job = jobfile::write(dir.filePath("job.nc"), jobfile::numberedMoves(3));
        MainWindowProbe w;
        w.show();
        w.widget<QLineEdit>("filePath")->setText(job);
        QVERIFY(w.connectBoard("sim:grbl-0.9j"));

        w.widget<QPushButton>("btnResetGrbl")->click();
        // The reset has to be finished before Begin, so that the job really comes after it and not
        // alongside it.
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 10000);
        w.widget<QPushButton>("Begin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 10000);
        QVERIFY(w.listLines().contains("Code sent successfully with no errors."));
        // X3 is the last of the three moves, so its presence in the list shows that the job was
        // not cut short.
        QVERIFY(w.listLines().contains("> G1 X3 F1000"));
    }
};

// The Q_OBJECT class is defined in this .cpp and not in a header, so the moc file has to be
// included below it for the test to link.
QTEST_MAIN(TestControlStates)
#include "tst_controlstates.moc"
