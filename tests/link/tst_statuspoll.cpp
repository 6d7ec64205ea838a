#include "common/metatypes.h"
#include "common/platformtime.h"
#include "support/simrig.h"
#include "support/spyargs.h"

#include <QSignalSpy>
#include <QTest>

// The wait for an idle machine and the idle timer, against the simulated board.
class TestStatusPoll : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerSharedMetaTypes();
        platform::setTimeScale(0);
    }

    // Newer boards are polled until their state is no longer "Run"; older ones,
    // which report no state, until two reports in a row show the same positions.
    void pollsUntilTheMoveEnds_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("newer") << "0.9j";
        QTest::newRow("older") << "0.8a";
    }

    void pollsUntilTheMoveEnds()
    {
        QFETCH(QString, version);
        GCodeProbe g;
        SimRig rig(g, version);
        QVERIFY(rig.board);
        QSignalSpy states(&g, &GCode::setLastState);
        QSignalSpy positions(&g, &GCode::updateCoordinates);

        QVERIFY(g.transmitCommand("G0 X10", false, -1, false, 0));
        QVERIFY(rig.board->moving());
        rig.newBytes();
        g.pollUntilIdle(false);

        QVERIFY(!rig.board->moving());
        QCOMPARE(g.reported().work.x, 10.0f);
        QCOMPARE(g.reported().machine.x, 10.0f);
        const QByteArray polls = rig.newBytes();
        QVERIFY(polls.count("?\r") > 2);
        QCOMPARE(polls.count("?\r") * 2, polls.size()); // nothing else was sent
        if (version == "0.9j") {
            QCOMPARE(texts(states).first(), QString("Run"));
            QCOMPARE(texts(states).count("Run"), states.count() - 1);
            QCOMPARE(g.reported().state, QString("Idle"));
        } else {
            // No state word: the wait ends on two reports of the same position.
            const qsizetype n = positions.count();
            QVERIFY(n >= 2);
            QCOMPARE(positions.at(n - 1).at(1).value<Coord3D>(),
                     positions.at(n - 2).at(1).value<Coord3D>());
            QCOMPARE(texts(states).count(""), states.count());
        }
    }

    // A machine that never becomes idle: 10000 requests, then the units step and the
    // offsets.
    void givesUpAfterTenThousandPolls()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        QVERIFY(g.transmitCommand("G1 X1000 F1", false, -1, false, 0)); // 1000 minutes
        rig.newBytes();
        g.pollUntilIdle(true);
        const QByteArray sent = rig.newLineBytes();
        QCOMPARE(sent.count("?\r"), 10000);
        QVERIFY(sent.endsWith("?\r$G\r$$\r$#\r"));
        QVERIFY(rig.board->moving());
    }

    // The units step follows the board's generation, and a failed poll skips it.
    void unitsStep_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("mm");
        QTest::addColumn<bool>("mute");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("newer") << "0.9j" << true << false << QByteArray("?\r$G\r$$\r$#\r");
        // Older boards: two reports with the same position show a machine at rest.
        QTest::newRow("older, mm") << "0.8a" << true << false << QByteArray("?\r?\rG21\r");
        QTest::newRow("older, inches") << "0.8a" << false << false << QByteArray("?\r?\rG20\r");
        QTest::newRow("failed poll") << "0.9j" << true << true << QByteArray("?\r");
    }

    void unitsStep()
    {
        QFETCH(QString, version);
        QFETCH(bool, mm);
        QFETCH(bool, mute);
        QFETCH(QByteArray, sent);
        GCodeProbe g;
        SimRig rig(g, version);
        QVERIFY(rig.board);
        g.options().useMMForManualCommands = mm;
        g.options().responseWaitTime = 2;
        rig.board->setMute(mute);
        g.pollUntilIdle(true);
        QCOMPARE(rig.newLineBytes(), sent);
    }

    // Between commands the timer asks for the board's status and shows whatever
    // else the board said; an "ok" no line waits for is reported as such, except
    // while a job is being stopped, when the "ok"s of its lines are shown as they are.
    void timerShowsWhatArrived_data()
    {
        QTest::addColumn<bool>("aborting");
        QTest::addColumn<QStringList>("shown");
        const QString state = "[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0. S0.]";
        QTest::newRow("idle") << false
                              << QStringList({state, "The board answered 'ok' with no line waiting "
                                                     "for an answer (doubled, or after its wait "
                                                     "had ended): it is taken for no line's."});
        QTest::newRow("aborting") << true << QStringList({state, "ok"});
    }

    void timerShowsWhatArrived()
    {
        QFETCH(bool, aborting);
        QFETCH(QStringList, shown);
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        if (aborting)
            g.raiseAbort();
        QSignalSpy list(&g, &GCode::trafficLine);
        QSignalSpy full(&g, &GCode::trafficLines);
        QSignalSpy coords(&g, &GCode::updateCoordinates);

        rig.newBytes();
        g.port().write("$G\r", 3);
        platform::sleepMs(200);
        g.tick();

        QCOMPARE(rig.newBytes(), QByteArray("$G\r?")); // the poll, due after 200 ms
        QCOMPARE(texts(list), shown);
        QCOMPARE(full.count(), 0);
        QCOMPARE(coords.count(), 1); // the report was decoded, not shown
        QCOMPARE(g.port().bytesAvailable(), 0);
    }

    // Before any line was read the board's line ending is unknown; the timer then
    // cuts at every carriage return or line feed.
    void timerBeforeTheLineEndingIsKnown()
    {
        GCodeProbe g;
        auto board = simfixture::open(g, "sim:grbl-0.9j");
        QVERIFY(board);
        QCOMPARE(g.port().lineEnding(), QString());
        platform::sleepMs(1500); // the banner after the board's boot
        QSignalSpy list(&g, &GCode::trafficLine);
        g.tick();
        QCOMPARE(texts(list), QStringList{"Grbl 0.9j ['$' for help]"});
    }

    void timerLeavesTheLineWhenShuttingDown()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        QSignalSpy list(&g, &GCode::trafficLine);
        g.port().write("$G\r", 3);
        platform::sleepMs(100);
        g.raiseShutdown();
        g.tick();
        QCOMPARE(list.count(), 0);
        QVERIFY(g.port().bytesAvailable() > 0); // left for later
    }
};

QTEST_GUILESS_MAIN(TestStatusPoll)
#include "tst_statuspoll.moc"
