#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "window/jobtimedisplay.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Ten moves of 200 mm at 1000 mm/min. At the factory limit of 500 mm/min and
// 10 mm/s^2 a move takes 24.8 s (248 s in all); a board set to 1000 mm/min takes
// 13.7 s a move.
QStringList longMoves()
{
    QStringList lines{"G21 G90"};
    for (int n = 0; n < 10; ++n)
        lines << (n % 2 ? "G1 X0 F1000" : "G1 X200 F1000");
    return lines;
}

} // namespace

// The job's time below the progress bar: the run time less the holds, the estimate
// of a loaded file, then the time left during the job, corrected by the time the
// lines behind it took.
class TestTimeLeft : public QObject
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

    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds") << 59.0 << false << "under a minute";
        QTest::newRow("seconds left") << 0.0 << true << "under a minute left";
        QTest::newRow("a minute and a half, rounded") << 90.0 << false << "about 2 min";
        QTest::newRow("minutes left") << 725.0 << true << "about 12 min left";
        QTest::newRow("just under an hour and a half") << 5369.0 << false << "about 89 min";
        QTest::newRow("hours") << 5400.0 << false << "about 1 h 30 min";
        QTest::newRow("hours and a few minutes left") << 26000.0 << true << "about 7 h 13 min left";
    }

    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(bool, left);
        QFETCH(QString, text);
        QCOMPARE(JobTimeDisplay::durationText(seconds, left), text);
    }

    // The run time counts from the worker's start of the job, stands still while
    // the job is held, keeps its last value once the job has ended, and starts from
    // zero with the next job.
    void runTimeLessTheHolds()
    {
        MainWindowProbe w;
        w.detachWorkerRequests();
        GCode *g = w.worker();
        auto *runTime = w.widget<QLabel>("outputRuntime");
        const auto shownAfter = [&](int ms) {
            platform::sleepMs(ms);
            w.refreshDisplays();
            return runTime->text();
        };
        emit g->resetTimer(true);
        QCOMPARE(shownAfter(5000), QString("00:00:05"));
        emit g->pauseTimer(true);
        QCOMPARE(shownAfter(600000), QString("00:00:05"));
        emit g->pauseTimer(false);
        QCOMPARE(shownAfter(3725000), QString("01:02:10"));
        emit g->resetTimer(false);
        QCOMPARE(shownAfter(5000), QString("01:02:10"));
        QVERIFY(!w.panel<JobTimeDisplay>()->ticking());

        emit g->resetTimer(true);
        QCOMPARE(shownAfter(1000), QString("00:00:01"));
        // The displays' tick keeps coming while the job is timed.
        QVERIFY(w.findChild<QTimer *>("refreshTimer")->isActive());
    }

    // Chosen in the file dialog, the file is estimated; another file replaces the
    // estimate, and one that cannot be read keeps the file drawn and its estimate.
    void loadedFileIsEstimated()
    {
        MainWindowProbe w;
        w.show();
        auto *estimate = w.widget<QLabel>("outputEstimate");
        w.chooseFile(jobfile::write(dir.filePath("long.nc"), longMoves()));
        QTRY_COMPARE(estimate->text(), QString("about 4 min"));
        w.chooseFile(jobfile::write(dir.filePath("short.nc"), {"G1 X10 F500"}));
        QTRY_COMPARE(estimate->text(), QString("under a minute"));
        w.chooseFile(dir.filePath("missing.nc"));
        QTest::qWait(20);
        QCOMPARE(estimate->text(), QString("under a minute"));
        QCOMPARE(w.chooser.asked, 3);
    }

    // During the job the time left follows the lines the machine has finished. The
    // board is set twice as fast after the listing the estimate took at connect:
    // halfway through, what is left is corrected to the minute the board takes for
    // it (uncorrected: two minutes). Time held does not count as the job's.
    void timeLeftFollowsTheProgress_data()
    {
        QTest::addColumn<int>("heldSeconds");
        QTest::newRow("straight through") << 0;
        QTest::newRow("held ten minutes on the way") << 600;
    }

    void timeLeftFollowsTheProgress()
    {
        QFETCH(int, heldSeconds);
        MainWindowProbe w;
        auto board = w.connectSimulated("0.9j");
        QVERIFY(board);
        w.typeCommand("$110=1000");
        QTRY_VERIFY(w.workerIdle());
        w.chooseFile(jobfile::write(dir.filePath("long.nc"), longMoves()));
        auto *estimate = w.widget<QLabel>("outputEstimate");
        QTRY_COMPARE(estimate->text(), QString("about 4 min"));

        int lastDone = 0;
        connect(w.worker(), &GCode::setDoneLine, &w, [&](int line) { lastDone = line; });
        // Each act holds the worker at every report until it is done, which keeps the
        // board's clock in step with the window's view of the hold. On a busy
        // machine those few hundred waits for the window take many seconds; an act
        // that waits for nothing would slow the whole job down that way.
        bool held = false;
        if (heldSeconds > 0)
            w.actAtReports([&] {
                if (lastDone < 3)
                    return false;
                w.widget<QPushButton>("btnHold")->click();
                held = true;
                return true;
            });
        QString halfway;
        w.actAtReports([&] {
            if (lastDone < 6)
                return false;
            w.refreshDisplays();
            halfway = estimate->text();
            return true;
        });
        w.widget<QPushButton>("Begin")->click();
        if (heldSeconds > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(held && w.panel<JobTimeDisplay>()->clock().held(), 30000);
            platform::sleepMs(heldSeconds * 1000);
            w.widget<QPushButton>("btnResume")->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!halfway.isEmpty() && !w.jobActive(), 30000);
        QCOMPARE(halfway, QString("about 1 min left"));
        // The listing after the job gives the board's own rate to the next estimate.
        QTRY_COMPARE(estimate->text(), QString("about 2 min"));
    }

    // The estimate takes the connected board's rates and accelerations from its
    // listing: the file is estimated again when the board lists new ones.
    void estimateTakesTheBoardsListing()
    {
        MainWindowProbe w;
        QVERIFY(w.connectSimulated("0.9j"));
        w.chooseFile(jobfile::write(dir.filePath("long.nc"), longMoves()));
        auto *estimate = w.widget<QLabel>("outputEstimate");
        QTRY_COMPARE(estimate->text(), QString("about 4 min"));

        w.typeCommand("$110=1000");
        QTRY_VERIFY(w.workerIdle());
        w.requests().send(&WorkerRequests::listSettings);
        QTRY_COMPARE(estimate->text(), QString("about 2 min"));
    }
};

QTEST_MAIN(TestTimeLeft)
#include "tst_timeleft.moc"
