#include "common/jobclock.h"
#include "common/platformtime.h"

#include <QTest>

// The job's clock, read on the virtual clock.
class TestJobClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::setTimeScale(0); }

    void format_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("just under a second") << qint64(999) << "00:00:00";
        QTest::newRow("1 h 2 min 5 s") << qint64(3725000) << "01:02:05";
        QTest::newRow("minutes wrap at the hour") << qint64(3599999) << "00:59:59";
        QTest::newRow("hours beyond 99") << qint64(100) * 3600000 << "100:00:00";
    }

    void format()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(JobClock::formatElapsed(ms), text);
    }

    // A held job's clock stands still; a second resume changes nothing; the run
    // time stands at its last value once stopped, and a later hold adds nothing.
    void countsRunTimeLessHolds()
    {
        JobClock clock;
        QCOMPARE(clock.runMs(), 0);
        clock.hold(true); // not running: ignored
        QVERIFY(!clock.held());

        clock.start();
        platform::sleepMs(10000);
        clock.hold(true);
        platform::sleepMs(60000);
        QCOMPARE(clock.runMs(), 10000);
        QCOMPARE(clock.heldMs(), 60000);
        clock.hold(false);
        platform::sleepMs(5000);
        clock.hold(false);
        QCOMPARE(clock.runMs(), 15000);

        clock.hold(true);
        platform::sleepMs(1000);
        clock.stop(); // ends the hold too
        platform::sleepMs(9000);
        QVERIFY(!clock.running());
        QCOMPARE(clock.runMs(), 15000);
        QCOMPARE(clock.heldMs(), 61000);
        clock.hold(true);
        QVERIFY(!clock.held());
    }

    void restartsFromZeroAndPassesOneDay()
    {
        JobClock clock;
        clock.start();
        platform::sleepMs(5000);
        clock.start();
        platform::sleepMs(25 * 3600 * 1000 + 7000);
        QCOMPARE(JobClock::formatElapsed(clock.runMs()), QStringLiteral("25:00:07"));
    }

    // The time left follows the estimate until enough is behind, then the job's
    // own pace, within bounds that take a far-off pace for a job gone wrong.
    void correctsTimeLeftByPace_data()
    {
        QTest::addColumn<int>("ranSeconds");
        QTest::addColumn<double>("plannedThrough");
        QTest::addColumn<double>("left");
        QTest::newRow("too early to correct") << 5 << 5.0 << 100.0;
        QTest::newRow("twice as slow") << 40 << 20.0 << 200.0;
        QTest::newRow("twice as fast") << 10 << 20.0 << 50.0;
        QTest::newRow("far too slow: capped at 20x") << 4000 << 20.0 << 2000.0;
    }

    void correctsTimeLeftByPace()
    {
        QFETCH(int, ranSeconds);
        QFETCH(double, plannedThrough);
        QFETCH(double, left);
        JobClock clock;
        clock.start();
        platform::sleepMs(ranSeconds * 1000);
        QCOMPARE(clock.secondsLeft(plannedThrough, 100), left);
    }
};

QTEST_GUILESS_MAIN(TestJobClock)
#include "tst_jobclock.moc"
