#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/simfixture.h"
#include "support/testenv.h"

#include "common/platformtime.h"
#include "link/grblprotocol.h"
#include "sim/grblboard.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// 300 mm/min at the boards' 10 mm/s^2: a hold or a stop comes to rest within
// 1.25 mm of where it was asked for.
constexpr double stopMm = 1.25 + 0.01;

// Back and forth along X at 300 mm/min, two seconds a move.
const QStringList slowJob = {"G21 G90", "G1 X10 F300", "G1 X0", "G1 X10",
                             "G1 X0",   "G1 X10",      "G1 X0", "G1 X10"};

// Where the board's X rests: once the board's machine no longer moves (waited for
// in real time, since the virtual clock runs as fast as the threads let it).
// still tells whether it stays there another second of the board's time.
double restingX(sim::GrblBoard &board, bool &still)
{
    still = QTest::qWaitFor(
        [&board] {
            const sim::StatusSnapshot now = board.status();
            return now.feed == 0 && !now.state.startsWith("Run");
        },
        10000);
    const double x = board.status().machine[0];
    platform::sleepMs(1000);
    still = still && board.status().machine[0] == x;
    return x;
}

// Acts once, from a status report, as soon as the board's machine runs at X 3 or
// beyond; at is where it was then.
void actOnceRunningPastX3(MainWindowProbe &w, sim::GrblBoard &board, double &at,
                          std::function<void()> act)
{
    w.actAtReports([&board, &at, act = std::move(act)] {
        const sim::StatusSnapshot now = board.status();
        if (!now.state.startsWith("Run") || now.machine[0] < 3)
            return false;
        at = now.machine[0];
        act();
        return true;
    });
}

} // namespace

// Live control of the machine from the window, with the real worker and the
// simulated boards on the virtual clock: hold and resume, Stop, Close and quitting
// during a job, the override controls, homing from the alarm banner, and the check
// of a job.
// Where the test must act at a moment of the board's motion it acts from a status
// report while the worker waits for it (actAtReports).
class TestMachineControl : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        testenv::prepareWindowTests();
        QVERIFY(dir.isValid());
    }

    void init() { testenv::clearWindowSettings(); }

    // A hold mid-job brings the machine to rest at its deceleration and keeps it
    // there; resume finishes the job with every line run once, on every generation,
    // from the buttons and from the keys.
    void holdAndResumeMidJob_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("keys");
        QTest::addColumn<QString>("heldState");
        QTest::newRow("1.1h, buttons") << "1.1h" << false << "Hold:0";
        QTest::newRow("1.1h, Space and Shift+Space") << "1.1h" << true << "Hold:0";
        QTest::newRow("0.9j, buttons") << "0.9j" << false << "Hold";
        QTest::newRow("0.8c, buttons") << "0.8c" << false << "Queue";
    }

    void holdAndResumeMidJob()
    {
        QFETCH(QString, version);
        QFETCH(bool, keys);
        QFETCH(QString, heldState);
        MainWindowProbe w;
        auto board = w.connectSimulated(version);
        QVERIFY(board);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.widget<QWidget>("tabAxisVisualizer")->setFocus();
        w.widget<QLineEdit>("filePath")->setText(jobfile::write(dir.filePath("slow.nc"), slowJob));
        const int from = int(board->linesRun().size());

        double heldAt = -1;
        actOnceRunningPastX3(w, *board, heldAt, [&] {
            if (keys)
                QTest::keyClick(&w, Qt::Key_Space);
            else
                w.widget<QPushButton>("btnHold")->click();
        });
        w.widget<QPushButton>("Begin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(heldAt >= 0, 10000);

        bool still = false;
        const double restedAt = restingX(*board, still);
        QVERIFY(still);
        QVERIFY2(std::abs(restedAt - heldAt) <= stopMm,
                 qPrintable(QString("held at %1, rested at %2").arg(heldAt).arg(restedAt)));
        QCOMPARE(board->status().state, heldState.toLatin1());
        auto *state = w.widget<QLabel>("outputLastState");
        QTRY_COMPARE(state->text(), heldState);
        QVERIFY(state->styleSheet().contains("#ef6c00") || heldState == "Queue");
        QVERIFY(w.jobActive());

        if (keys)
            QTest::keyClick(&w, Qt::Key_Space, Qt::ShiftModifier);
        else
            w.widget<QPushButton>("btnResume")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive() && w.workerIdle(), 10000);
        QVERIFY(w.listLines().contains("Code sent successfully with no errors."));
        QCOMPARE(simfixture::linesRunSince(*board, from), slowJob);
        QCOMPARE(board->status().work[0], 10.0);
    }

    // "!" and "~" typed alone are the operator's hold and resume: they reach the
    // board at once while a typed move runs, not as lines refused as busy or bad.
    void typedHoldAndResume()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        double heldAt = -1;
        // A long move, so that the hold lands well before its end however far the
        // virtual clock runs while the typed "!" crosses the threads.
        actOnceRunningPastX3(w, *board, heldAt, [&] { w.typeCommand(" ! "); });
        w.typeCommand("G1 X50 F300");
        QTRY_VERIFY_WITH_TIMEOUT(heldAt >= 0, 10000);
        QVERIFY(w.widget<QComboBox>("comboCommand")->currentText().isEmpty());

        bool still = false;
        const double restedAt = restingX(*board, still);
        QVERIFY(still);
        QVERIFY2(restedAt > heldAt && restedAt < 50,
                 qPrintable(QString("held at %1, rested at %2").arg(heldAt).arg(restedAt)));
        QCOMPARE(board->status().state, QByteArray("Hold:0"));
        QVERIFY(!w.workerIdle());

        w.typeCommand("~");
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 20000);
        QCOMPARE(board->status().work[0], 50.0);
        const QStringList list = w.listLines();
        QVERIFY(list.contains("> (feed hold)") && list.contains("> (resume)"));
        for (const QString &line : list)
            QVERIFY2(!line.startsWith("Bad command") && !line.startsWith("Not sent"),
                     qPrintable(line));
    }

    // Stop, Close and quitting mid-job, and quitting during a typed move: the
    // machine comes to rest within its deceleration, keeps its position (held
    // before the reset: no alarm) and stays there; no line runs twice. Quitting
    // during a job asks first; No lets the job finish.
    void stoppingMidMotion_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("job");
        QTest::addColumn<int>("answer"); // to the quit question; 0: none expected
        QTest::newRow("Stop") << "stop" << true << 0;
        QTest::newRow("Close / Reset") << "close" << true << 0;
        QTest::newRow("quit, confirmed") << "quit" << true << int(QMessageBox::Yes);
        QTest::newRow("quit, not confirmed") << "quit" << true << int(QMessageBox::No);
        QTest::newRow("quit during a typed move") << "quit" << false << 0;
        QTest::newRow("Stop during a typed move") << "stop" << false << 0;
        QTest::newRow("Close / Reset during a typed move") << "close" << false << 0;
    }

    void stoppingMidMotion()
    {
        QFETCH(QString, action);
        QFETCH(bool, job);
        QFETCH(int, answer);
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        w.widget<QLineEdit>("filePath")->setText(jobfile::write(dir.filePath("slow.nc"), slowJob));
        const int from = int(board->linesRun().size());

        double stoppedAt = -1;
        bool asked = false;
        QString questionText;
        actOnceRunningPastX3(w, *board, stoppedAt, [&] {
            if (action == "stop") {
                QVERIFY(w.widget<QPushButton>("Stop")->isEnabled());
                w.widget<QPushButton>("Stop")->click();
            } else if (action == "close") {
                w.widget<QPushButton>("btnOpenPort")->click();
            } else {
                w.asker.answers << QMessageBox::StandardButton(answer ? answer : QMessageBox::No);
                w.close();
                asked = !w.asker.asked.isEmpty();
                questionText = asked ? w.asker.asked.first().text : QString();
            }
        });
        if (job)
            w.widget<QPushButton>("Begin")->click();
        else
            w.typeCommand("G1 X470 F300");
        QTRY_VERIFY_WITH_TIMEOUT(stoppedAt >= 0, 10000);
        QCOMPARE(asked, answer != 0);
        if (asked)
            QCOMPARE(questionText, QString("A job is running. Stop the machine and quit?"));

        if (answer == QMessageBox::No) {
            QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive() && w.workerIdle(), 10000);
            QVERIFY(w.isVisible());
            QCOMPARE(simfixture::linesRunSince(*board, from), slowJob);
            QCOMPARE(board->status().work[0], 10.0);
            return;
        }
        if (action == "stop")
            QTRY_VERIFY_WITH_TIMEOUT(w.widget<QPushButton>("Begin")->isEnabled(), 10000);
        else if (action == "close")
            QTRY_VERIFY_WITH_TIMEOUT(w.widget<QComboBox>("cmbPort")->isEnabled(), 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(w.workerThread()->isFinished(), 10000);

        bool still = false;
        const double restedAt = restingX(*board, still);
        QVERIFY(still);
        QVERIFY2(std::abs(restedAt - stoppedAt) <= stopMm,
                 qPrintable(QString("stopped at %1, rested at %2").arg(stoppedAt).arg(restedAt)));
        QCOMPARE(board->status().state, QByteArray("Idle"));
        const QStringList run = simfixture::linesRunSince(*board, from);
        const QStringList sent = job ? slowJob : QStringList{"G1 X470 F300"};
        QVERIFY(!run.isEmpty());
        QCOMPARE(run, sent.mid(0, run.size()));
        if (action == "stop") {
            const QStringList lines = w.listLines();
            QCOMPARE(lines.contains("Process interrupted."), job);
            QVERIFY(lines.contains("The board was halted: the feed was held until the machine "
                                   "came to rest, then the board was reset. The lines still in it "
                                   "were dropped; the machine position is kept."));
            QVERIFY(w.portConnected());
            QVERIFY(!w.widget<QPushButton>("Stop")->isEnabled());
        }
        if (action == "quit")
            QVERIFY(!w.isVisible());
    }

    // Soft reset during a typed move goes out at once as the real-time byte, not
    // behind the move: the machine stops there, once, the board's alarm for a reset
    // in motion is shown with the truth about the position, and the window offers
    // the way out of the alarm.
    void softResetDuringATypedMove()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        double at = -1;
        actOnceRunningPastX3(w, *board, at,
                             [&] { w.widget<QPushButton>("btnResetGrbl")->click(); });
        w.typeCommand("G1 X470 F300");
        QTRY_VERIFY_WITH_TIMEOUT(at >= 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 10000);

        QVERIFY(!board->moving());
        // 5 mm/s: the reset reached the board within a status poll of the click.
        QVERIFY2(board->status().machine[0] - at < 1.0,
                 qPrintable(QString::number(board->status().machine[0])));
        QCOMPARE(board->receivedBytes().count('\x18'), 1);
        QCOMPARE(board->status().state, QByteArray("Alarm"));
        const QStringList lines = w.listLines();
        QVERIFY(lines.contains("ALARM:3 \u2014 reset while in motion: the position may be lost, "
                               "home the machine again"));
        QVERIFY(lines.contains("The board was halted, but the machine still moved when it was "
                               "reset: its position may be lost. Home the machine (or set the "
                               "work zero again) before going on."));
        QTRY_VERIFY(MainWindowProbe::afterAPoll(w.widget<QFrame>("frameAlarm")->isVisibleTo(&w)));
        QVERIFY(w.widget<QPushButton>("btnAlarmUnlock")->isEnabled());
    }

    // An alarm during a job ends it at once, failed, with the alarm named; the
    // state shown is the board's, and the window offers the way out of the alarm as
    // it does outside jobs.
    void alarmEndsTheJob()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        QStringList lines{"G91 G38.2 Z-5 F100"}; // touches nothing: the probe fails
        lines += jobfile::numberedMoves(10);
        w.widget<QLineEdit>("filePath")->setText(jobfile::write(dir.filePath("probe.nc"), lines));
        const int from = int(board->linesRun().size());

        w.widget<QPushButton>("Begin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive() && w.workerIdle(), 10000);

        QVERIFY(w.listLines().contains("Job failed: the board raised an alarm: ALARM:5 \u2014 "
                                       "probe fail: no contact within the programmed travel"));
        QVERIFY(simfixture::linesRunSince(*board, from).size() < lines.size());
        QCOMPARE(w.widget<QLabel>("outputLastState")->text(), QString("Alarm"));
        QVERIFY(w.widget<QFrame>("frameAlarm")->isVisibleTo(&w));
        QVERIFY(w.widget<QPushButton>("btnAlarmUnlock")->isEnabled());
        QCOMPARE(w.controlState(), MainWindow::ControlState::Alarm);
    }

    // Quitting with nothing moving closes at once and asks nothing.
    void quitWhileIdleAsksNothing()
    {
        MainWindowProbe w;
        QVERIFY(w.connectSimulated("1.1h"));
        QVERIFY(w.close());
        QVERIFY(w.asker.asked.isEmpty());
        QTRY_VERIFY(w.workerThread()->isFinished());
    }

    // Each override control sends its byte at once.
    void overrideControls_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("expected"); // feed, rapid, spindle
        QTest::newRow("feed +10 twice")
            << QStringList{"btnFeedPlus10", "btnFeedPlus10"} << QList<int>{120, 100, 100};
        QTest::newRow("feed -1, -10")
            << QStringList{"btnFeedMinus1", "btnFeedMinus10"} << QList<int>{89, 100, 100};
        QTest::newRow("feed back to 100")
            << QStringList{"btnFeedPlus1", "btnFeed100"} << QList<int>{100, 100, 100};
        QTest::newRow("rapid 25, then 50")
            << QStringList{"btnRapid25", "btnRapid50"} << QList<int>{100, 50, 100};
        QTest::newRow("rapid back to 100")
            << QStringList{"btnRapid25", "btnRapid100"} << QList<int>{100, 100, 100};
        QTest::newRow("spindle -10, +1")
            << QStringList{"btnSpindleMinus10", "btnSpindlePlus1"} << QList<int>{100, 100, 91};
        QTest::newRow("spindle +10, -1, 100")
            << QStringList{"btnSpindlePlus10", "btnSpindleMinus1", "btnSpindle100"}
            << QList<int>{100, 100, 100};
    }

    void overrideControls()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, expected);
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        for (const QString &name : clicks)
            w.widget<QPushButton>(qPrintable(name))->click();
        // Every byte on the board first: some rows end where they began. The
        // override bytes are the highest the board takes, from the feed's 100 % on.
        const auto overrideBytes = [&] {
            const QByteArray got = board->receivedBytes();
            return std::count_if(got.cbegin(), got.cend(), [](char c) {
                return static_cast<unsigned char>(c) >=
                       static_cast<unsigned char>(grbl::feedOverride100);
            });
        };
        QTRY_COMPARE(overrideBytes(), clicks.size());
        const sim::StatusSnapshot s = board->status();
        QCOMPARE((QList<int>{s.feedOverride, s.rapidOverride, s.spindleOverride}), expected);
    }

    // Home appears once the board has homing enabled; a cycle far longer than the
    // response wait is a wait on the board, not a failure. An alarm shows its reason
    // in a red banner that offers Unlock, and Home where homing is enabled; either
    // clears it, and the banner goes with the alarm.
    void homingAndTheAlarmBanner_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("homingSetting");
        QTest::addColumn<QString>("alarm");
        QTest::newRow("1.1h") << "1.1h" << 22 << "ALARM:3 \u2014 reset while in motion";
        QTest::newRow("0.9j") << "0.9j" << 22 << "ALARM: Abort during cycle";
        QTest::newRow("0.8c") << "0.8c" << 17 << "ALARM: Abort during cycle";
    }

    void homingAndTheAlarmBanner()
    {
        QFETCH(QString, version);
        QFETCH(int, homingSetting);
        QFETCH(QString, alarm);
        // Two seconds of silence end an exchange: homing takes far longer.
        QSettings().setValue("responseWaitTime", 1);
        MainWindowProbe w;
        auto board = w.connectSimulated(version);
        QVERIFY(board);
        auto *home = w.widget<QPushButton>("btnHome");
        auto *banner = w.widget<QFrame>("frameAlarm");
        auto *unlock = w.widget<QPushButton>("btnAlarmUnlock");
        auto *bannerHome = w.widget<QPushButton>("btnAlarmHome");
        QVERIFY(!home->isVisibleTo(&w));
        QVERIFY(!banner->isVisibleTo(&w));

        // An alarm without homing: the banner offers Unlock only.
        const auto resetMidMove = [&] {
            w.actAtReports([&] {
                if (!board->status().state.startsWith("Run") || board->status().machine[0] < 2)
                    return false;
                w.widget<QPushButton>("btnResetGrbl")->click();
                return true;
            });
            w.typeCommand("G1 X50 F300");
        };
        resetMidMove();
        QTRY_VERIFY_WITH_TIMEOUT(MainWindowProbe::afterAPoll(banner->isVisibleTo(&w)), 10000);
        QVERIFY2(w.widget<QLabel>("labelAlarm")->text().startsWith(alarm),
                 qPrintable(w.widget<QLabel>("labelAlarm")->text()));
        QTRY_VERIFY(
            MainWindowProbe::afterAPoll(w.widget<QLabel>("outputLastState")->text() == "Alarm"));
        QVERIFY(w.widget<QLabel>("outputLastState")->styleSheet().contains("#c62828"));
        QVERIFY(unlock->isEnabled());
        QVERIFY(!bannerHome->isVisibleTo(&w));
        QVERIFY(!w.widget<QWidget>("tabAxis")->isEnabled());
        unlock->click();
        QTRY_VERIFY(MainWindowProbe::afterAPoll(!banner->isVisibleTo(&w)));
        QVERIFY(w.widget<QWidget>("tabAxis")->isEnabled());

        // Homing enabled from the settings dialog: the window learns it at once.
        w.asker.onDialog = [homingSetting](QDialog &dialog) {
            dialog.show();
            auto *table = dialog.findChild<QTableWidget *>("table");
            if (!QTest::qWaitFor([table] { return table->rowCount() > 0; }, 10000))
                return int(QDialog::Rejected);
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->item(row, 0)->text() == QString("$%1").arg(homingSetting))
                    table->item(row, 1)->setText("1");
            dialog.findChild<QPushButton *>("btnOk")->click();
            const bool closed = QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 10000);
            return closed ? dialog.result() : int(QDialog::Rejected);
        };
        // The settings button is usable once the unlock's own exchange is over.
        auto *settings = w.widget<QPushButton>("btnGRBL");
        QTRY_VERIFY(w.workerIdle() && settings->isEnabled());
        settings->click();
        QCOMPARE(w.asker.dialogsRun, QStringList{"GrblDialog"});
        QTRY_VERIFY(home->isVisibleTo(&w));
        // Usable once the worker is done with the dialog's requests.
        QTRY_VERIFY(w.workerIdle());
        QVERIFY(home->isEnabled());

        resetMidMove();
        QTRY_VERIFY_WITH_TIMEOUT(MainWindowProbe::afterAPoll(banner->isVisibleTo(&w)), 10000);
        QVERIFY(bannerHome->isVisibleTo(&w));
        // Usable once the worker has had the reset's banner.
        QTRY_VERIFY(w.workerIdle());
        QVERIFY(bannerHome->isEnabled());
        const int traffic = int(w.listLines().size());
        bannerHome->click();
        QVERIFY(!w.workerIdle());
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 10000);
        QVERIFY(board->status().homed);
        QCOMPARE(board->status().state, QByteArray("Idle"));
        QTRY_VERIFY(MainWindowProbe::afterAPoll(!banner->isVisibleTo(&w)));
        QVERIFY(!w.listLines().mid(traffic).contains("Wait for ok failed"));
        QVERIFY(w.statusBar()->currentMessage().isEmpty());
    }

    // The check runs the file in the board's check mode: the summary lists the
    // refused lines with their numbers and explanations, nothing moves, and the
    // board is out of check mode afterwards.
    void checkJob_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("1.1h") << "1.1h"
                              << QStringList{"Line 3: error:20 \u2014 unsupported G-code command "
                                             "[for G99]",
                                             "Line 5: error:25 \u2014 a word repeated in one line "
                                             "[for G1 X6 X7]"};
        QTest::newRow("0.9j") << "0.9j"
                              << QStringList{"Line 3: error: Unsupported command [for G99]",
                                             "Line 5: error: Invalid gcode ID:25 [for G1 X6 X7]"};
    }

    void checkJob()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, refused);
        MainWindowProbe w;
        auto board = w.connectSimulated(version);
        QVERIFY(board);
        auto *check = w.widget<QPushButton>("btnCheckJob");
        QVERIFY(!check->isEnabled());
        w.widget<QLineEdit>("filePath")
            ->setText(jobfile::write(dir.filePath("faults.nc"),
                                     {"G21 G90", "G1 X5 F100", "G99", "G1 Y5", "G1 X6 X7"}));
        QVERIFY(check->isEnabled());

        check->click();
        QVERIFY(w.jobActive());
        QVERIFY(w.widget<QPushButton>("Stop")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive() && w.workerIdle(), 10000);
        const QStringList lines = w.listLines();
        const int summary = int(lines.indexOf("Check finished: the board refused 2 line(s):"));
        QVERIFY2(summary >= 0, qPrintable(lines.join('\n')));
        QCOMPARE(lines.mid(summary + 1, 2), refused);
        QCOMPARE(board->status().machine[0], 0.0);
        QCOMPARE(board->status().state, QByteArray("Idle"));

        // Out of check mode: a move moves.
        w.typeCommand("G1 X2 F300");
        QTRY_VERIFY(w.workerIdle());
        QCOMPARE(board->status().work[0], 2.0);
    }
};

QTEST_MAIN(TestMachineControl)
#include "tst_machinecontrol.moc"
