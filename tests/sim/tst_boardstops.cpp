#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "support/boardwire.h"

#include <QTest>

#include <cmath>

using boardwire::ask;
using boardwire::bootedBoard;
using boardwire::drain;
using boardwire::report;
using boardwire::send;
using boardwire::settle;

namespace {

QByteArray lockError(const QString &version)
{
    return version == "1.1h" ? "error:9\r\n" : "error: Alarm lock\r\n";
}

QByteArray banner(const QString &version)
{
    return "\r\nGrbl " + version.toLatin1() + " ['$' for help]\r\n";
}

QByteArray unlockHint(const QString &version)
{
    return version == "1.1h" ? "[MSG:'$H'|'$X' to unlock]\r\n" : "['$H'|'$X' to unlock]\r\n";
}

} // namespace

// How the simulated machine stops: a feed hold slows down at the accelerations
// the settings give, a reset keeps the position only once the machine is still,
// an aborted line is answered before the banner, and soft limits stop a job.
class TestBoardStops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::setTimeScale(0); }

    // Set fast and gently accelerating, a machine at 1200 mm/min (20 mm/s) and
    // 2 mm/s^2 needs 10 s and 100 mm to stop; each release names the hold its way.
    void holdTakesTheDeceleration_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("slowing");
        QTest::addColumn<QByteArray>("stopped");
        QTest::newRow("0.8c") << "0.8c" << QByteArray("$5=3000\r$8=2") << QByteArray("<Hold,")
                              << QByteArray("<Queue,");
        QTest::newRow("0.9j") << "0.9j" << QByteArray("$110=3000\r$120=2") << QByteArray("<Hold,")
                              << QByteArray("<Hold,");
        QTest::newRow("1.1h") << "1.1h" << QByteArray("$110=3000\r$120=2") << QByteArray("<Hold:1|")
                              << QByteArray("<Hold:0|");
    }

    void holdTakesTheDeceleration()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, slowing);
        QFETCH(QByteArray, stopped);
        auto board = bootedBoard(version);
        QCOMPARE(ask(*board, settings), QByteArray("ok\r\nok\r\n"));
        ask(*board, "G1 X1000 F1200");
        platform::sleepMs(15000); // at full speed since 10 s, 200 mm along
        const double before = board->status().machine[0];
        QVERIFY(std::abs(before - 200) < 0.01);
        send(*board, "!");
        platform::sleepMs(9900);
        QVERIFY2(report(*board).startsWith(slowing), qPrintable(report(*board)));
        platform::sleepMs(200);
        QVERIFY(report(*board).startsWith(stopped));
        QVERIFY(std::abs(board->status().machine[0] - before - 100) < 0.01);
    }

    // A reset while anything still moves loses the position: each release's alarm
    // (1.1 prints its banner 0.6 s later and hears nothing meanwhile), then the
    // lock. Once the machine is still, nothing is lost. A line the machine was busy
    // with is answered "ok" before the banner.
    void resetWhileMoving_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("setup");   // sent at once; the reset comes 2 s later
        QTest::addColumn<int>("holdAtMs");       // a feed hold then, or none (-1)
        QTest::addColumn<QByteArray>("printed"); // before the banner
        QTest::addColumn<bool>("lost");
        const auto row = [](const char *name, const char *version, const char *setup, int holdAtMs,
                            const char *printed, bool lost) {
            QTest::newRow(name) << version << QByteArray(setup) << holdAtMs << QByteArray(printed)
                                << lost;
        };
        const char *move = "G1 X20 F300\r"; // 5 mm/s: a hold takes 0.5 s to stop it
        row("running 0.8c", "0.8c", move, -1, "ALARM: Abort during cycle. MPos?\r\n", true);
        row("running 0.9j", "0.9j", move, -1, "ALARM: Abort during cycle\r\n", true);
        row("running 1.1h", "1.1h", move, -1, "ALARM:3\r\n", true);
        row("hold slowing 0.8c", "0.8c", move, 1900, "ALARM: Abort during cycle. MPos?\r\n", true);
        row("hold slowing 0.9j", "0.9j", move, 1900, "ALARM: Abort during cycle\r\n", true);
        row("hold slowing 1.1h", "1.1h", move, 1900, "ALARM:3\r\n", true);
        row("jogging 1.1h", "1.1h", "$J=G91 X20 F300\r", -1, "ALARM:3\r\n", true);
        row("homing 0.9j", "0.9j", "$22=1\r$X\r$H\r", -1, "ALARM: Abort during cycle\r\nok\r\n",
            true);
        row("homing 1.1h", "1.1h", "$22=1\r$X\r$H\r", -1, "ALARM:6\r\nok\r\n", true);
        row("probing 1.1h", "1.1h", "G38.3 Z-30 F300\r", -1, "ALARM:3\r\nok\r\n", true);
        row("hold complete 0.8c", "0.8c", move, 1400, "", false);
        row("hold complete 0.9j", "0.9j", move, 1400, "", false);
        row("hold complete 1.1h", "1.1h", move, 1400, "", false);
        row("dwelling 1.1h", "1.1h", "G4 P5\r", -1, "ok\r\n", false);
        row("idle 1.1h", "1.1h", "", -1, "", false);
    }

    void resetWhileMoving()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, setup);
        QFETCH(int, holdAtMs);
        QFETCH(QByteArray, printed);
        QFETCH(bool, lost);
        auto board = bootedBoard(version);
        send(*board, setup);
        if (holdAtMs >= 0) {
            platform::sleepMs(holdAtMs);
            send(*board, "!");
        }
        platform::sleepMs(2000 - std::max(holdAtMs, 0));
        drain(*board);
        const sim::StatusSnapshot before = board->status();

        send(*board, "\x18");
        if (lost && version == "1.1h") {
            QCOMPARE(drain(*board), printed);
            platform::sleepMs(500);
            send(*board, "?");
            platform::sleepMs(100);
            QCOMPARE(drain(*board), banner(version) + unlockHint(version)); // "?" unheard
        } else {
            QCOMPARE(drain(*board), printed + banner(version) + (lost ? unlockHint(version) : ""));
        }
        const sim::StatusSnapshot after = board->status();
        QCOMPARE(after.state, QByteArray(lost ? "Alarm" : "Idle"));
        QVERIFY(!board->moving());
        if (!lost) {
            for (int n = 0; n < 3; ++n)
                QCOMPARE(after.machine[n], before.machine[n]);
            return;
        }
        QCOMPARE(ask(*board, "G0 X0"), lockError(version));
        QVERIFY(ask(*board, "$X").endsWith("ok\r\n"));
        QCOMPARE(ask(*board, "G0 X0"), QByteArray("ok\r\n"));
    }

    // The line that waited for room in a full planner is answered when a reset
    // aborts it, before the banner; a lost answer stays lost.
    void resetAnswersTheWaitingLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<bool>("dropAnswer");
        QTest::newRow("0.8c") << "0.8c" << 17 << false;
        QTest::newRow("0.9j") << "0.9j" << 17 << false;
        QTest::newRow("1.1h") << "1.1h" << 15 << false;
        QTest::newRow("1.1h, the answer lost") << "1.1h" << 15 << true;
    }

    void resetAnswersTheWaitingLine()
    {
        QFETCH(QString, version);
        QFETCH(int, blocks);
        QFETCH(bool, dropAnswer);
        auto board = bootedBoard(version);
        const QByteArray waiting = "G1 X" + QByteArray::number(blocks + 1);
        if (dropAnswer)
            board->setDropAnswerRule([=](int, const QByteArray &line) { return line == waiting; });
        QByteArray job = "G90 F300\r";
        for (int n = 1; n <= blocks + 1; ++n)
            job += "G1 X" + QByteArray::number(n) + "\r";
        send(*board, job);
        QCOMPARE(drain(*board).count("ok"), blocks + 1); // the last line waits
        send(*board, "!");
        platform::sleepMs(1000);
        QVERIFY(!report(*board).startsWith("<Run"));
        send(*board, "\x18");
        QCOMPARE(drain(*board), QByteArray(dropAnswer ? "" : "ok\r\n") + banner(version));
        QCOMPARE(board->linesRun().size(), blocks + 2);
        QCOMPARE(board->linesRun().constLast(), waiting);
        QCOMPARE(ask(*board, "G0 X0"), QByteArray("ok\r\n")); // no alarm
    }

    // Soft limits: with homing done, a target beyond the travel stops the motion
    // queued before it in a controlled way, then raises the alarm; the board takes
    // nothing more until a reset, which keeps the position and leaves it locked.
    void softLimit_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("alarm");
        QTest::newRow("0.9j") << "0.9j"
                              << QByteArray("ALARM: Soft limit\r\n[Reset to continue]\r\n");
        QTest::newRow("1.1h") << "1.1h" << QByteArray("ALARM:2\r\n[MSG:Reset to continue]\r\n");
    }

    void softLimit()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, alarm);
        auto board = bootedBoard(version);
        ask(*board, "$22=1");
        ask(*board, "$20=1");
        ask(*board, "$X");
        send(*board, "$H\r");
        QCOMPARE(settle(*board), QByteArray("ok\r\n"));
        // At -1,-1,-1 after homing: the travel runs to -200 on each axis. At 5 mm/s
        // the tool needs 0.5 s and 1.25 mm to stop.
        QCOMPARE(ask(*board, "G90 G1 X-101 F300"), QByteArray("ok\r\n"));
        platform::sleepMs(2000);
        QCOMPARE(ask(*board, "G1 X-250\rG1 X-50\r"), QByteArray());
        platform::sleepMs(100);
        QVERIFY(report(*board).startsWith(version == "1.1h" ? "<Hold:1|" : "<Hold,"));
        platform::sleepMs(500);
        QCOMPARE(drain(*board), alarm);
        const double stoppedAt = board->status().machine[0];
        QVERIFY2(std::abs(stoppedAt + 11) < 0.01, qPrintable(QString::number(stoppedAt)));
        QVERIFY(report(*board).startsWith("<Alarm"));
        QVERIFY(!board->moving());
        platform::sleepMs(5000);
        QVERIFY(drain(*board).isEmpty()); // the line after it is not read
        QCOMPARE(ask(*board, "$X"), QByteArray());

        send(*board, "\x18");
        QCOMPARE(drain(*board), "ok\r\n" + banner(version) + unlockHint(version));
        QCOMPARE(board->status().machine[0], stoppedAt);
        QCOMPARE(ask(*board, "G0 X-10"), lockError(version));
        QCOMPARE(board->linesRun().constLast(), QByteArray("G0 X-10"));
    }

    // 1.1 refuses soft limits without homing, and a jog beyond the travel, with
    // an error and no alarm.
    void softLimitErrors()
    {
        auto board = bootedBoard("1.1h");
        QCOMPARE(ask(*board, "$20=1"), QByteArray("error:10\r\n"));
        ask(*board, "$22=1");
        QCOMPARE(ask(*board, "$20=1"), QByteArray("ok\r\n"));
        ask(*board, "$X");
        QCOMPARE(ask(*board, "$J=G91 X1 F100"), QByteArray("error:15\r\n"));
        QCOMPARE(ask(*board, "$J=G91 X-1 F100"), QByteArray("ok\r\n"));
        QCOMPARE(board->status().state, QByteArray("Jog"));
    }

    // 1.1 keeps an axis within 30,000 steps a second at its maximum rate.
    void stepRate_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("at the most") << "1.1h" << QByteArray("$110=7200") << QByteArray("ok");
        QTest::newRow("beyond") << "1.1h" << QByteArray("$110=7201") << QByteArray("error:12");
        QTest::newRow("steps per mm beyond")
            << "1.1h" << QByteArray("$100=3601") << QByteArray("error:12");
        QTest::newRow("0.9j does not check")
            << "0.9j" << QByteArray("$110=20000") << QByteArray("ok");
    }

    void stepRate()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, setting);
        QFETCH(QByteArray, reply);
        auto board = bootedBoard(version);
        QCOMPARE(ask(*board, setting), reply + "\r\n");
    }
};

QTEST_GUILESS_MAIN(TestBoardStops)
#include "tst_boardstops.moc"
