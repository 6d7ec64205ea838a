#include "support/gcodeprobe.h"
#include "support/simfixture.h"
#include "support/simrig.h"

#include <QSignalSpy>
#include <QTest>

// Jogs, typed commands, set-home and go-home against the simulated boards, on the
// virtual clock.
class TestManualMotion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { simfixture::useVirtualClock(); }

    void jog_data()
    {
        QTest::addColumn<char>("axis");
        QTest::addColumn<float>("coord");
        QTest::addColumn<bool>("inv");
        QTest::addColumn<bool>("restoreAbsolute");
        QTest::addColumn<double>("zJogRate");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("sliderAfter");

        QTest::newRow("inverted X, back to absolute")
            << 'X' << 0.1f << true << true << 260.0 << QStringList{"G91", "G01 X-0.1", "G90"} << 7;
        QTest::newRow("Z with its rate, left incremental")
            << 'Z' << 1.0f << false << false << 260.0 << QStringList{"G91", "G01 Z1 F260"} << 5;
        QTest::newRow("inverted Y")
            << 'Y' << 2.5f << true << true << 260.0 << QStringList{"G91", "G01 Y-2.5", "G90"} << 7;
        QTest::newRow("Z rate with decimals") << 'Z' << -0.5f << false << true << 150.5
                                              << QStringList{"G91", "G01 Z-0.5 F150.5", "G90"} << 5;
    }

    void jog()
    {
        QFETCH(char, axis);
        QFETCH(float, coord);
        QFETCH(bool, inv);
        QFETCH(bool, restoreAbsolute);
        QFETCH(double, zJogRate);
        QFETCH(QStringList, sent);
        QFETCH(int, sliderAfter);

        GCodeProbe g;
        g.controlParams.zJogRate = zJogRate;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        g.lastSliderZCount = 7;
        const int from = int(board->linesRun().size());
        QSignalSpy adjusted(&g, &GCode::adjustedAxis);

        g.axisAdj(axis, coord, inv, restoreAbsolute, 5);

        QCOMPARE(simfixture::linesRunSince(*board, from), sent);
        QCOMPARE(g.lastSliderZCount, sliderAfter);
        QCOMPARE(adjusted.count(), 1);
        QVERIFY(!board->moving()); // the slot returns once the jog has finished
    }

    // A failed G91 skips the move but still restores absolute mode and reports back.
    void failedJogStillRestoresAbsolute()
    {
        GCodeProbe g;
        g.controlParams.responseWaitTime = 1;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        board->setMute(true);
        const qsizetype before = board->receivedBytes().size();
        QSignalSpy adjusted(&g, &GCode::adjustedAxis);

        g.axisAdj('X', 1, false, true, 0);

        const QByteArray received = SimRig::withoutPolls(board->receivedBytes().mid(before));
        QVERIFY(received.contains("G91\r"));
        QVERIFY(!received.contains("G01"));
        QVERIFY(received.endsWith("G90\r"));
        QCOMPARE(adjusted.count(), 1);
    }

    void goHome_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("fourAxis");
        QTest::addColumn<bool>("mm");
        QTest::addColumn<double>("maxZ");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("sameUnits"); // the board reports in the units it is sent

        QTest::newRow("millimetres") << "sim:grbl-0.9j" << false << true << 2.5
                                     << QStringList{"G90", "G0 z7.5", "G1 x0 y0 z0"} << true;
        QTest::newRow("four axes") << "sim:grbl-0.9j-4axis" << true << true << 2.5
                                   << QStringList{"G90", "G0 z7.5", "G1 x0 y0 z0 c0"} << true;
        QTest::newRow("inches on a newer board")
            << "sim:grbl-0.9j" << false << false << 0.0
            << QStringList{"G90", "G0 z0.19685", "G1 x0 y0 z0"} << true;
        // Six significant digits would give 1e-05, which Grbl cannot read.
        QTest::newRow("lift to just above zero")
            << "sim:grbl-0.9j" << false << true << -4.99999
            << QStringList{"G90", "G0 z0.00001", "G1 x0 y0 z0"} << true;
        QTest::newRow("older board lifts 5 whatever the units")
            << "sim:grbl-0.8a" << false << false << 0.0
            << QStringList{"G90", "G0 z5", "G1 x0 y0 z0"} << false;
    }

    void goHome()
    {
        QFETCH(QString, port);
        QFETCH(bool, fourAxis);
        QFETCH(bool, mm);
        QFETCH(double, maxZ);
        QFETCH(QStringList, sent);
        QFETCH(bool, sameUnits);

        GCodeProbe g;
        g.controlParams.fourAxis = fourAxis;
        g.controlParams.useMMForManualCommands = mm;
        auto board = simfixture::connect(g, port);
        QVERIFY(board);
        g.maxZ = maxZ;
        g.sentSinceHome = true;
        const int from = int(board->linesRun().size());
        QSignalSpy commandText(&g, &GCode::setCommandText);

        g.goToHome();

        QCOMPARE(simfixture::linesRunSince(*board, from), sent);
        QCOMPARE(commandText.count(), 2);
        QVERIFY(!g.sentSinceHome);
        // The lift was reported at the safe height, so the bookkeeping is back at 0.
        if (sameUnits)
            QVERIFY2(qAbs(g.maxZ) < 1e-3, qPrintable(QString::number(g.maxZ)));
    }

    // A jog leaves the board incremental; going home still ends at the work origin
    // rather than moving by the lift and by nothing.
    void goHomeAfterIncrementalJog()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        g.axisAdj('Z', 2, false, false, 1); // sets the modal feed rate the X jog runs at
        g.axisAdj('X', 3, false, false, 0);
        QCOMPARE(board->status().work[0], 3.0);

        g.goToHome();

        const sim::StatusSnapshot at = board->status();
        QCOMPARE(at.work[0], 0.0);
        QCOMPARE(at.work[1], 0.0);
        QCOMPARE(at.work[2], 0.0);
    }

    void goHomeNeedsACommandSinceHome()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        g.sentSinceHome = false;
        const qsizetype before = board->receivedBytes().size();
        g.goToHome();
        QCOMPARE(board->receivedBytes().size(), before);
    }

    void setHome_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("fourAxis");
        QTest::addColumn<QString>("sent");
        QTest::newRow("three axes") << "sim:grbl-0.9j" << false << "G92 x0 y0 z0";
        QTest::newRow("four axes") << "sim:grbl-0.9j-4axis" << true << "G92 x0 y0 z0 c0";
    }

    void setHome()
    {
        QFETCH(QString, port);
        QFETCH(bool, fourAxis);
        QFETCH(QString, sent);

        GCodeProbe g;
        g.controlParams.fourAxis = fourAxis;
        auto board = simfixture::connect(g, port);
        QVERIFY(board);
        g.maxZ = 3;
        const int from = int(board->linesRun().size());

        g.grblSetHome();

        QCOMPARE(simfixture::linesRunSince(*board, from), QStringList{sent});
        QCOMPARE(g.maxZ, 0.0);
        QVERIFY(g.sentSinceHome); // the G92 itself counts as sent
    }

    // The tool was high in the old work frame: the next go-home lifts 5 above the
    // new zero, not 5 above the old height.
    void setHomeForgetsTheOldHeight()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        g.gotoXYZC("G0 Z30\r");
        QCOMPARE(g.maxZ, 30.0);

        g.grblSetHome();
        QCOMPARE(g.maxZ, 0.0);
        const int from = int(board->linesRun().size());
        g.goToHome();
        QCOMPARE(simfixture::linesRunSince(*board, from).value(1), QString("G0 z5"));
    }

    void typedCommand_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("portOpen");
        QTest::addColumn<bool>("badCommand");
        QTest::newRow("move") << "G0 X1\r" << true << false;
        QTest::newRow("board answers error") << "G99\r" << true << false;
        QTest::newRow("port closed") << "G0 X1\r" << false << true;
    }

    void typedCommand()
    {
        QFETCH(QString, line);
        QFETCH(bool, portOpen);
        QFETCH(bool, badCommand);

        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        if (!portOpen)
            g.closePort(false);
        QSignalSpy list(&g, &GCode::addList);
        QSignalSpy commandText(&g, &GCode::setCommandText);

        g.gotoXYZC(line);

        bool reported = false;
        for (const QList<QVariant> &args : list)
            reported |= args.at(0).toString() == QStringLiteral("Bad command: %1").arg(line);
        QCOMPARE(reported, badCommand);
        QCOMPARE(commandText.count(), 1);
        QCOMPARE(commandText.at(0).at(0).toString(), QString());
        if (portOpen)
            QVERIFY(board->linesRun().contains(line.trimmed().toLatin1()));
    }
};

QTEST_GUILESS_MAIN(TestManualMotion)
#include "tst_manualmotion.moc"
