#include "common/metatypes.h"
#include "common/platformtime.h"
#include "support/simrig.h"
#include "support/spyargs.h"

#include <QSignalSpy>
#include <QTest>

// The character-counting preload against the simulated board's 128-byte receive
// buffer: commands go as long as the unanswered characters fit in 126, answers
// retire them strictly in order, and the buffer never overflows.
class TestPreload : public QObject
{
    Q_OBJECT

    // A comment line of exactly n characters with its carriage return.
    static QString commentOf(int n, char fill)
    {
        return "(" + QString(n - 3, QLatin1Char(fill)) + ")";
    }

    static QStringList queuedTexts(const GCodeProbe &g)
    {
        QStringList out;
        for (const QueuedCommand &c : g.job().queue())
            out << c.text;
        return out;
    }

    // Retires what is still queued, as the end of a job does.
    static void drain(GCodeProbe &g) { g.drainQueue(2); }

private slots:
    void initTestCase()
    {
        registerSharedMetaTypes();
        platform::setTimeScale(0);
    }

    // Three commands of 40 characters are outstanding; a fourth goes at once only
    // if the sum stays within 126.
    void roomForTheFourth_data()
    {
        QTest::addColumn<int>("fourthLength");
        QTest::addColumn<bool>("waits");
        QTest::newRow("126 in flight") << 6 << false;
        QTest::newRow("127 in flight") << 7 << true;
        QTest::newRow("130 in flight") << 10 << true;
    }

    void roomForTheFourth()
    {
        QFETCH(int, fourthLength);
        QFETCH(bool, waits);

        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        // Not a round number: a wait for room that went in fixed steps would show.
        const int delay = 3037;
        rig.board->setReplyDelayMs(delay);

        // Written 400 ms apart, so their answers come 400 ms apart too.
        const QStringList first = {commentOf(40, 'a'), commentOf(40, 'b'), commentOf(40, 'c')};
        for (const QString &c : first) {
            QVERIFY(g.transmitCommand(c, false, -1, true, 1));
            platform::sleepMs(400);
        }
        QCOMPARE(g.job().queue().size(), 3);
        QCOMPARE(rig.newLineBytes(), (first.join("\r") + "\r").toLatin1());

        const QString fourth = commentOf(fourthLength, 'd');
        const qint64 start = platform::nowMs();
        QVERIFY(g.transmitCommand(fourth, false, -1, true, 2));
        const qint64 took = platform::nowMs() - start;
        QCOMPARE(rig.newLineBytes(), (fourth + "\r").toLatin1());

        if (!waits) {
            QCOMPARE(took, qint64(0)); // it goes at once
            QCOMPARE(g.job().queue().size(), 4);
        } else {
            // The room keeps the line answered last in hand (its answer might have
            // been one too many), so the fourth went with the second "ok".
            QCOMPARE(took, qint64(delay - 2 * 400));
            QCOMPARE(queuedTexts(g), QStringList({first[2] + "\r", fourth + "\r"}));
        }
        // The drain ends with the last answer, the fourth's.
        drain(g);
        QCOMPARE(platform::nowMs(), start + took + delay);
        QVERIFY(g.job().queue().isEmpty());
        QVERIFY(!rig.board->overflowed());
    }

    // A board that stops answering never gets more than the room: the held-back
    // command is not written at all, nor shown as sent, and the failure is reported.
    void heldBackWhileSilent()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        rig.board->setMute(true);
        QSignalSpy list(&g, &GCode::trafficLine);
        QSignalSpy out(&g, &GCode::trafficSent);

        for (char fill : {'a', 'b', 'c'})
            QVERIFY(g.transmitCommand(commentOf(40, fill), false, 2, true, 1));
        rig.newBytes();
        const qint64 start = platform::nowMs();
        QVERIFY(!g.transmitCommand(commentOf(10, 'd'), false, 2, true, 2));
        QCOMPARE(platform::nowMs() - start, qint64(2 * 2000)); // two units of silence
        QCOMPARE(rig.newLineBytes(), QByteArray());
        QCOMPARE(g.job().queue().size(), 3);
        QCOMPARE(list.at(0).at(0).toString(), QString("Wait for ok failed"));
        QCOMPARE(texts(out),
                 QStringList({commentOf(40, 'a'), commentOf(40, 'b'), commentOf(40, 'c')}));
    }

    // The operator resets while a command is held back for room (the answers to
    // the slow moves before it never come): it is dropped unsent.
    void resetWhileHeldBack()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        rig.board->setDropAnswerRule(
            [](int, const QByteArray &line) { return line.startsWith("G1"); });
        for (int line = 1; line <= 8; ++line)
            QVERIFY(g.transmitCommand(QString("G1 X%1 F10").arg(line), false, -1, true, line));
        rig.newBytes();
        QSignalSpy list(&g, &GCode::trafficLine);
        // The window raises the request while the worker waits; the status reports
        // of the moving machine show the wait is under way.
        connect(
            &g, &GCode::updateCoordinates, this, [&] { g.raiseReset(); }, Qt::DirectConnection);

        const qsizetype queued = g.job().queue().size();
        QVERIFY(!g.transmitCommand(commentOf(60, 'd'), false, -1, true, 99));
        QCOMPARE(rig.newLineBytes(), QByteArray());
        QCOMPARE(g.job().queue().size(), queued);
        QCOMPARE(texts(list), QStringList{});
        QVERIFY(!g.resetPending());
    }

    // An outstanding M9 holds the next command until one answer arrives, however
    // much room is left.
    void m9WaitsForAnAnswer_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("held");
        QTest::newRow("M9") << "M9" << true;
        QTest::newRow("M09") << "M09" << true;
        QTest::newRow("M8") << "M8" << false;
        QTest::newRow("M90 is not M9") << "M90" << false;
        QTest::newRow("M9 with a word") << "M9 S0" << false;
    }

    void m9WaitsForAnAnswer()
    {
        QFETCH(QString, first);
        QFETCH(bool, held);

        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        rig.board->setReplyDelayMs(1000);

        QVERIFY(g.transmitCommand(first, false, -1, true, 1));
        // An M9 is waited for before its own exchange returns.
        QCOMPARE(g.job().queue().size(), held ? 0 : 1);
        QVERIFY(g.transmitCommand("G90", false, -1, true, 2));
        QCOMPARE(queuedTexts(g),
                 held ? QStringList{"G90\r"} : QStringList({first + "\r", "G90\r"}));
        drain(g);
    }

    // A job's worth of moves against the board's planner and receive buffer: every
    // line arrives once, complete and in order, with status requests in between,
    // and the buffer is never overrun.
    void streamKeepsOrderAndBuffer()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        g.options().responseWaitTime = 2;
        const qsizetype linesBefore = rig.board->linesRun().size();

        QStringList sent;
        QByteArray expected;
        for (int n = 1; n <= 60; ++n) {
            const QString line = QString("G1 X%1 Y%2 F3000").arg(n % 7).arg(n % 5);
            QVERIFY(g.transmitCommand(line, false, -1, true, n));
            sent << line;
            expected += line.toLatin1() + "\r";
            if (n % 10 == 0) {
                QVERIFY(g.transmitCommand("?", false, -1, true, 0));
                sent << "";
                expected += "?\r";
            }
            // Never more than the room outstanding.
            int outstanding = 0;
            for (const QueuedCommand &c : g.job().queue())
                outstanding += c.length;
            QVERIFY(outstanding <= 126);
        }
        drain(g);

        QVERIFY(g.job().queue().isEmpty());
        QCOMPARE(g.job().errorCount(), 0);
        QVERIFY(!rig.board->overflowed());
        QCOMPARE(rig.newLineBytes(), expected);
        QList<QByteArray> run = rig.board->linesRun().mid(linesBefore);
        QStringList ran;
        for (const QByteArray &l : run)
            ran << QString::fromLatin1(l);
        QCOMPARE(ran, sent);
    }

    // An error retires the command it answers and names it.
    void errorAnswerNamesItsCommand()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        rig.board->setReplyDelayMs(500);
        rig.board->setErrorRule([](int, const QByteArray &line) { return line == "G99"; });
        QSignalSpy list(&g, &GCode::trafficLine);

        for (const char *c : {"G90", "G99", "G90"})
            QVERIFY(g.transmitCommand(c, false, -1, true, 1));
        drain(g);

        const QString entry = "Line 1: error: Unsupported command [for G99]";
        QCOMPARE(g.job().errorCount(), 1);
        QCOMPARE(g.job().errors(), QStringList{entry});
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0).at(0).toString(), entry);
        QVERIFY(g.job().queue().isEmpty());
    }

    // An answer with nothing written outstanding belongs to no line: it is reported,
    // and neither counted nor taken for the line queued next, which keeps its own.
    void answerWithEmptyQueue()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        rig.board->setErrorRule([](int, const QByteArray &line) { return line == "G99"; });
        QSignalSpy list(&g, &GCode::trafficLine);
        // Written behind the exchange's back, so nothing is queued for them.
        g.port().write("G90\rG99\r", 8);
        platform::sleepMs(100);
        QVERIFY(g.transmitCommand("G91", false, -1, true, 3));
        QCOMPARE(queuedTexts(g), QStringList{"G91\r"});
        drain(g);
        QCOMPARE(g.job().errorCount(), 0);
        QVERIFY(g.job().queue().isEmpty());
        QCOMPARE(texts(list).filter("with no line waiting for an answer").size(), 2);
    }

    // A queued status request is answered like any other line, and its report is
    // decoded.
    void statusRequestInPreload()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        QSignalSpy coords(&g, &GCode::updateCoordinates);
        QSignalSpy out(&g, &GCode::trafficSent);
        QVERIFY(g.transmitCommand("?", false, -1, true, 0));
        QVERIFY(g.transmitCommand("?", false, -1, true, 0));
        drain(g);
        QCOMPARE(rig.newLineBytes(), QByteArray("?\r?\r"));
        QVERIFY(g.job().queue().isEmpty());
        QCOMPARE(out.count(), 0);
        QCOMPARE(coords.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestPreload)
#include "tst_preload.moc"
