/*
 * Checks how elapsed job time is counted and shown as text. Most tests start the timer with
 * resetTimer(true), move the virtual clock with sleepMs(), deliver a tick and read the text that
 * setRuntime carried to a signal spy. The last test instead runs the timer on a thread with an
 * event loop and waits for a tick it produces itself.
 */
#include "clock/timer.h"
#include "common/platformtime.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimerEvent>

// The run-time clock, read from the virtual clock and given its ticks by hand.
class TestTimer : public QObject
{
    Q_OBJECT

    static void tick(Timer &timer)
    {
        // sendEvent() calls the handler directly, so the spy already holds the result when tick()
        // returns. No running timer has id 0, so these tests need the handler to accept a tick
        // whatever its id.
        QTimerEvent event(0);
        QCoreApplication::sendEvent(&timer, &event);
    }

    // Needs at least one recorded signal, as last() must not be called on an empty spy.
    static QString last(const QSignalSpy &spy) { return spy.last().at(0).toString(); }

private slots:
    void initTestCase() { platform::setTimeScale(0); }

    void format_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("just under a second") << qint64(999) << "00:00:00";
        QTest::newRow("1 h 2 min 5 s") << qint64(3725000) << "01:02:05";
        // 3599999 ms is 59 min 59.999 s: the fraction is dropped, not rounded up to 01:00:00.
        QTest::newRow("minutes wrap at the hour") << qint64(3599999) << "00:59:59";
        QTest::newRow("hours beyond 99") << qint64(100) * 3600000 << "100:00:00";
    }

    void format()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(Timer::formatElapsed(ms), text);
    }

    void showsElapsedRunTime()
    {
        Timer timer;
        QSignalSpy spy(&timer, &Timer::setRuntime);
        tick(timer);
        QCOMPARE(spy.count(), 0); // idle until a job starts

        timer.resetTimer(true);
        platform::sleepMs(61200);
        tick(timer);
        QCOMPARE(last(spy), QStringLiteral("00:01:01"));
    }

    // A held job's clock stands still: the minute of the hold is not counted.
    void pausesWhileHeld()
    {
        Timer timer;
        QSignalSpy spy(&timer, &Timer::setRuntime);
        timer.resetTimer(true);
        platform::sleepMs(10000);
        timer.pauseTimer(true);
        platform::sleepMs(60000);
        tick(timer);
        QCOMPARE(last(spy), QStringLiteral("00:00:10"));
        timer.pauseTimer(false);
        platform::sleepMs(5000);
        tick(timer);
        QCOMPARE(last(spy), QStringLiteral("00:00:15"));
        timer.pauseTimer(false); // a second resume changes nothing
        tick(timer);
        QCOMPARE(last(spy), QStringLiteral("00:00:15"));
    }

    void secondStartRestartsFromZero()
    {
        Timer timer;
        QSignalSpy spy(&timer, &Timer::setRuntime);
        timer.resetTimer(true);
        platform::sleepMs(5000);
        timer.resetTimer(true);
        // Had the second start kept the old origin, 5400 ms would show as 00:00:05.
        platform::sleepMs(400);
        tick(timer);
        QCOMPARE(last(spy), QStringLiteral("00:00:00"));
    }

    void stopEndsUpdates()
    {
        Timer timer;
        QSignalSpy spy(&timer, &Timer::setRuntime);
        timer.resetTimer(true);
        platform::sleepMs(3000);
        tick(timer);
        timer.resetTimer(false);
        platform::sleepMs(3000);
        // Six seconds after the start, yet the count stays at one: ticks after a stop emit
        // nothing.
        tick(timer);
        tick(timer);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(last(spy), QStringLiteral("00:00:03"));
    }

    // The clock is monotonic: a run longer than a day keeps counting.
    void runsPastOneDay()
    {
        Timer timer;
        QSignalSpy spy(&timer, &Timer::setRuntime);
        timer.resetTimer(true);
        platform::sleepMs(25 * 3600 * 1000 + 7000);
        tick(timer);
        QCOMPARE(last(spy), QStringLiteral("25:00:07"));
    }

    // On its own thread, as the window runs it: the ticks come from its own timer.
    void ticksOnItsOwnThread()
    {
        QThread thread;
        auto *timer = new Timer;
        timer->moveToThread(&thread);
        // The timer has no parent, which moveToThread() requires, so it is deleted when its thread
        // finishes.
        connect(&thread, &QThread::finished, timer, &QObject::deleteLater);
        QStringList shown;
        // With this as context the lambda runs on the test's thread, so the list needs no lock;
        // QTRY_VERIFY below runs the event loop that delivers the calls.
        connect(timer, &Timer::setRuntime, this, [&shown](const QString &t) { shown << t; });
        thread.start();
        QMetaObject::invokeMethod(timer, "resetTimer", Qt::QueuedConnection, Q_ARG(bool, true));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 2000);
        QCOMPARE(shown.first(), QStringLiteral("00:00:00"));
        thread.quit();
        QVERIFY(thread.wait(2000));
    }
};

QTEST_GUILESS_MAIN(TestTimer)
#include "tst_timer.moc"
