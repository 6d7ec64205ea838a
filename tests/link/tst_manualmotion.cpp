#include "support/gcodeprobe.h"
#include "support/simfixture.h"
#include "support/simrig.h"
#include "support/spyargs.h"

#include "common/workoffsets.h"

#include <QSignalSpy>
#include <QTest>

// Jogs, typed commands, zeroing, going to work zero and the spindle against the simulated
// boards, on the virtual clock.
class TestManualMotion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { simfixture::useVirtualClock(); }

    // Each row is the first jog after connecting: 0.9j starts with no feed rate and
    // refuses a G1 without one, so a jog that carries none does not move at all.
    void jog_data()
    {
        QTest::addColumn<char>("axis");
        QTest::addColumn<float>("coord");
        QTest::addColumn<bool>("inv");
        QTest::addColumn<double>("jogRate");
        QTest::addColumn<double>("zJogRate");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("sliderAfter");

        QTest::newRow("inverted X at the jog rate")
            << 'X' << 0.1f << true << 1000.0 << 260.0 << QStringList{"G91 G1 X-0.1 F1000", "G90"}
            << 7;
        QTest::newRow("Z at its own rate")
            << 'Z' << 1.0f << false << 1000.0 << 260.0 << QStringList{"G91 G1 Z1 F260", "G90"} << 5;
        QTest::newRow("inverted Y, another rate") << 'Y' << 2.5f << true << 450.0 << 260.0
                                                  << QStringList{"G91 G1 Y-2.5 F450", "G90"} << 7;
        QTest::newRow("Z rate with decimals") << 'Z' << -0.5f << false << 1000.0 << 150.5
                                              << QStringList{"G91 G1 Z-0.5 F150.5", "G90"} << 5;
    }

    void jog()
    {
        QFETCH(char, axis);
        QFETCH(float, coord);
        QFETCH(bool, inv);
        QFETCH(double, jogRate);
        QFETCH(double, zJogRate);
        QFETCH(QStringList, sent);
        QFETCH(int, sliderAfter);

        GCodeProbe g;
        g.options().jogRate = jogRate;
        g.options().zJogRate = zJogRate;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        g.reported().sliderZCount = 7;
        const int from = int(board->linesRun().size());

        g.jogStep(axis, coord, inv, 5);

        QCOMPARE(simfixture::linesRunSince(*board, from), sent);
        QCOMPARE(g.reported().sliderZCount, sliderAfter);
        QVERIFY(!board->moving()); // the slot returns once the jog has finished
        const int index = axis == 'X' ? 0 : axis == 'Y' ? 1 : 2;
        const double expected = inv ? -coord : coord;
        QVERIFY2(qAbs(board->status().work[index] - expected) < 1e-6,
                 qPrintable(QString::number(board->status().work[index])));
    }

    // A typed position after a jog is a position: the jog left the board absolute.
    void typedMoveAfterJogIsAbsolute()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        g.jogStep('X', 10, false, 0);
        QCOMPARE(board->status().work[0], 10.0);
        g.sendManualCommand("G0 X5");
        QCOMPARE(board->status().work[0], 5.0);
    }

    // A jog the board never answers still puts the parser back, and reports back.
    void unansweredJogStillRestoresAbsolute()
    {
        GCodeProbe g;
        g.options().responseWaitTime = 1;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        board->setMute(true);
        const qsizetype before = board->receivedBytes().size();

        g.jogStep('X', 1, false, 0);

        const QByteArray received = SimRig::withoutPolls(board->receivedBytes().mid(before));
        QVERIFY(received.contains("G91 G1 X1 F1000\r"));
        QVERIFY(received.endsWith("G90\r"));
    }

    // Up to the safe height, across at that height, then down at the Z rate.
    void goToWorkZero_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("fourAxis");
        QTest::addColumn<bool>("mm");
        QTest::addColumn<double>("maxZ");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("sameUnits"); // the board reports in the units it is sent

        QTest::newRow("millimetres")
            << "sim:grbl-0.9j" << false << true << 2.5
            << QStringList{"G90", "G0 z7.5", "G0 X0 Y0", "G1 Z0 F260"} << true;
        QTest::newRow("four axes")
            << "sim:grbl-0.9j-4axis" << true << true << 2.5
            << QStringList{"G90", "G0 z7.5", "G0 X0 Y0 C0", "G1 Z0 F260"} << true;
        QTest::newRow("inches on a newer board")
            << "sim:grbl-0.9j" << false << false << 0.0
            << QStringList{"G90", "G0 z0.19685", "G0 X0 Y0", "G1 Z0 F260"} << true;
        // Six significant digits would give 1e-05, which Grbl cannot read.
        QTest::newRow("lift to just above zero")
            << "sim:grbl-0.9j" << false << true << -4.99999
            << QStringList{"G90", "G0 z0.00001", "G0 X0 Y0", "G1 Z0 F260"} << true;
        // It reports in millimetres: the lift of 5 goes out in the inches of the parser.
        QTest::newRow("older board reporting mm, inches chosen")
            << "sim:grbl-0.8a" << false << false << 0.0
            << QStringList{"G90", "G0 z0.19685", "G0 X0 Y0", "G1 Z0 F260"} << false;
    }

    void goToWorkZero()
    {
        QFETCH(QString, port);
        QFETCH(bool, fourAxis);
        QFETCH(bool, mm);
        QFETCH(double, maxZ);
        QFETCH(QStringList, sent);
        QFETCH(bool, sameUnits);

        GCodeProbe g;
        g.options().fourAxis = fourAxis;
        g.options().useMMForManualCommands = mm;
        auto board = simfixture::connect(g, port);
        QVERIFY(board);
        g.workZero().maxZ = maxZ;
        g.workZero().sentSince = true;
        const int from = int(board->linesRun().size());

        g.goToWorkZero();

        QCOMPARE(simfixture::linesRunSince(*board, from), sent);
        QVERIFY(!g.workZero().sentSince);
        // The lift was reported at the safe height, so the bookkeeping is back at 0.
        if (sameUnits)
            QVERIFY2(qAbs(g.workZero().maxZ) < 1e-3,
                     qPrintable(QString::number(g.workZero().maxZ)));
    }

    // Straight after connecting (no feed rate set yet on 0.9j) and after jogs, going
    // to work zero ends at the work origin.
    void goToWorkZeroReachesTheOrigin()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        g.jogStep('X', 3, false, 0);
        g.jogStep('Y', -2, false, 0);
        QCOMPARE(board->status().work[1], -2.0);

        g.goToWorkZero();

        const sim::StatusSnapshot at = board->status();
        QCOMPARE(at.work[0], 0.0);
        QCOMPARE(at.work[1], 0.0);
        QCOMPARE(at.work[2], 0.0);
    }

    void goToWorkZeroNeedsACommandSinceWorkZero()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        g.workZero().sentSince = false;
        const qsizetype before = board->receivedBytes().size();
        g.goToWorkZero();
        QCOMPARE(board->receivedBytes().size(), before);
    }

    // Setting the work zero writes the active work coordinate system: 1.1 names it
    // P0, older boards its number from the parser state (G55 is P2).
    void setWorkZero_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("fourAxis");
        QTest::addColumn<QString>("system"); // typed first; empty: none
        QTest::addColumn<QString>("sent");
        QTest::newRow("0.9j, G54") << "sim:grbl-0.9j" << false << ""
                                   << "G10 L20 P1 X0 Y0 Z0";
        QTest::newRow("0.9j, G55") << "sim:grbl-0.9j" << false << "G55"
                                   << "G10 L20 P2 X0 Y0 Z0";
        QTest::newRow("0.9j, four axes") << "sim:grbl-0.9j-4axis" << true << ""
                                         << "G10 L20 P1 X0 Y0 Z0 C0";
        QTest::newRow("0.8c, G59") << "sim:grbl-0.8c" << false << "G59"
                                   << "G10 L20 P6 X0 Y0 Z0";
        // The earliest boards tell no parser state: G54, a reset's, is taken.
        QTest::newRow("0.8a") << "sim:grbl-0.8a" << false << ""
                              << "G10 L20 P1 X0 Y0 Z0";
        QTest::newRow("1.1h, G56") << "sim:grbl-1.1h" << false << "G56"
                                   << "G10 L20 P0 X0 Y0 Z0";
    }

    void setWorkZero()
    {
        QFETCH(QString, port);
        QFETCH(bool, fourAxis);
        QFETCH(QString, system);
        QFETCH(QString, sent);

        GCodeProbe g;
        g.options().fourAxis = fourAxis;
        auto board = simfixture::connect(g, port);
        QVERIFY(board);
        g.sendManualCommand("G0 X1 Y2 Z3");
        if (!system.isEmpty())
            g.sendManualCommand(system);
        g.workZero().maxZ = 3;
        const int from = int(board->linesRun().size());

        g.setWorkZero();

        QCOMPARE(simfixture::linesRunSince(*board, from), QStringList{sent});
        const sim::StatusSnapshot at = board->status();
        QCOMPARE(QList<double>({at.work[0], at.work[1], at.work[2]}), QList<double>({0, 0, 0}));
        QCOMPARE(g.workZero().maxZ, 0.0);
        QVERIFY(g.workZero().sentSince); // the zeroing itself counts as sent
    }

    // The zero survives a reset, as G92 did not (the job ran again 35/10/5 mm away):
    // the work position and the offset "$#" lists back are the same after it.
    void zeroSurvivesAReset_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("0.9j") << "sim:grbl-0.9j";
        QTest::newRow("1.1h") << "sim:grbl-1.1h";
    }

    void zeroSurvivesAReset()
    {
        QFETCH(QString, port);
        GCodeProbe g;
        auto board = simfixture::connect(g, port);
        QVERIFY(board);
        g.sendManualCommand("G0 X35 Y10 Z5");
        QSignalSpy offsets(&g, &GCode::workOffsetsRead);
        g.setWorkZero();
        QVERIFY(!offsets.isEmpty());
        const WorkOffsets before = offsets.last().at(0).value<WorkOffsets>();
        QCOMPARE(before.systems[0], (WorkOffsets::Axes{35, 10, 5, 0}));
        QVERIFY(!before.g92InForce());

        g.endHalt(g.raiseSoftReset());
        g.pollUntilIdle(false);
        offsets.clear();
        g.readWorkOffsets();
        QCOMPARE(offsets.size(), 1);
        QCOMPARE(offsets.at(0).at(0).value<WorkOffsets>(), before);
        const sim::StatusSnapshot at = board->status();
        QCOMPARE(QList<double>({at.work[0], at.work[1], at.work[2]}), QList<double>({0, 0, 0}));
    }

    // A G92 offset typed (or run from a file) is read from "$#"; the reset that
    // clears it, and the return to G54, are said in the traffic list; G92.1 clears
    // it on request, and a system chosen is made active.
    void g92AndTheActiveSystem()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-1.1h");
        QVERIFY(board);
        QSignalSpy offsets(&g, &GCode::workOffsetsRead);
        QSignalSpy systems(&g, &GCode::workSystemKnown);
        QSignalSpy list(&g, &GCode::trafficLine);

        g.sendManualCommand("G0 X4");
        g.sendManualCommand("G92 X1");
        QVERIFY(!offsets.isEmpty());
        QCOMPARE(offsets.last().at(0).value<WorkOffsets>().g92, (WorkOffsets::Axes{3, 0, 0, 0}));
        g.selectWorkSystem(2);
        QCOMPARE(systems.last().at(0).toInt(), 2);
        QVERIFY(board->linesRun().contains("G56"));

        // Zeroing with a G92 offset in force says what a reset will do.
        g.setWorkZero();
        QVERIFY(texts(list).join('|').contains("A G92 offset is in force too"));

        list.clear();
        g.endHalt(g.raiseSoftReset());
        const QString said = texts(list).join('|');
        QVERIFY2(said.contains("reset cleared the G92 offset (X3.000 Y0.000 Z0.000)"),
                 qPrintable(said));
        QVERIFY(said.contains("made G54 the work coordinate system again (it was G56)"));
        QCOMPARE(systems.last().at(0).toInt(), 0);
        QVERIFY(!offsets.last().at(0).value<WorkOffsets>().g92InForce());

        g.sendManualCommand("G92 Y2");
        QVERIFY(offsets.last().at(0).value<WorkOffsets>().g92InForce());
        g.clearG92Offset();
        QVERIFY(board->linesRun().contains("G92.1"));
        QVERIFY(!offsets.last().at(0).value<WorkOffsets>().g92InForce());
    }

    // The tool was high in the old work frame: the next go to work zero lifts 5 above the
    // new zero, not 5 above the old height.
    void setWorkZeroForgetsTheOldHeight()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        g.sendManualCommand("G0 Z30");
        QCOMPARE(g.workZero().maxZ, 30.0);

        g.setWorkZero();
        QCOMPARE(g.workZero().maxZ, 0.0);
        const int from = int(board->linesRun().size());
        g.goToWorkZero();
        QCOMPARE(simfixture::linesRunSince(*board, from).value(1), QString("G0 z5"));
    }

    // One axis becomes zero where it stands; the others keep their work positions.
    // Zeroing Z also measures the safe height from there.
    void zeroOneAxis_data()
    {
        QTest::addColumn<char>("axis");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QList<double>>("work");
        QTest::addColumn<double>("maxZ");
        QTest::newRow("X") << 'X' << "G10 L20 P1 X0" << QList<double>{0, 2, 30} << 30.0;
        QTest::newRow("Y") << 'Y' << "G10 L20 P1 Y0" << QList<double>{1, 0, 30} << 30.0;
        QTest::newRow("Z") << 'Z' << "G10 L20 P1 Z0" << QList<double>{1, 2, 0} << 0.0;
    }

    void zeroOneAxis()
    {
        QFETCH(char, axis);
        QFETCH(QString, sent);
        QFETCH(QList<double>, work);
        QFETCH(double, maxZ);

        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        g.sendManualCommand("G0 X1 Y2 Z30");
        const int from = int(board->linesRun().size());

        g.zeroAxis(axis);

        QCOMPARE(simfixture::linesRunSince(*board, from), QStringList{sent});
        const sim::StatusSnapshot at = board->status();
        QCOMPARE(QList<double>({at.work[0], at.work[1], at.work[2]}), work);
        QCOMPARE(g.workZero().maxZ, maxZ);
    }

    // The spindle at the speed given, each way, or stopped: a board with a variable
    // spindle starts at S0 and would not turn for a bare M3. The coolant as asked,
    // M9 only where one goes off. After each the parser state is read and told.
    void spindleAndCoolant_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("asked"); // "S<direction>,<speed>" or "C<flood><mist>"
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("direction");  // as the parser state says last
        QTest::addColumn<double>("speed");   // S as the parser keeps it
        QTest::addColumn<double>("turning"); // as the board turns it
        QTest::addColumn<bool>("flood");
        QTest::addColumn<bool>("mist");
        QTest::newRow("clockwise") << "0.9j" << QStringList{"S1,1000"} << QStringList{"M03 S1000"}
                                   << 1 << 1000.0 << 1000.0 << false << false;
        QTest::newRow("counter-clockwise, then off")
            << "1.1h" << QStringList{"S-1,12000", "S0,0"} << QStringList{"M04 S12000", "M05"} << 0
            << 12000.0 << 0.0 << false << false;
        QTest::newRow("flood, then mist too, then flood off")
            << "1.1h" << QStringList{"C10", "C11", "C01"} << QStringList{"M8", "M7", "M9", "M7"}
            << 0 << 0.0 << 0.0 << false << true;
        QTest::newRow("flood on 0.9j") << "0.9j" << QStringList{"C10"} << QStringList{"M8"} << 0
                                       << 0.0 << 0.0 << true << false;
    }

    void spindleAndCoolant()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, sent);
        QFETCH(int, direction);
        QFETCH(double, speed);
        QFETCH(double, turning);
        QFETCH(bool, flood);
        QFETCH(bool, mist);

        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-" + version);
        QVERIFY(board);
        const int from = int(board->linesRun().size());
        QSignalSpy read(&g, &GCode::spindleStateRead);
        for (const QString &a : asked) {
            if (a.startsWith('S'))
                g.setSpindle(a.mid(1).section(',', 0, 0).toInt(),
                             a.mid(1).section(',', 1).toDouble());
            else
                g.setCoolant(a.at(1) == '1', a.at(2) == '1');
        }
        QCOMPARE(simfixture::linesRunSince(*board, from), sent);
        QVERIFY(!read.isEmpty());
        const SpindleState state = read.last().at(0).value<SpindleState>();
        QCOMPARE(state.direction, direction);
        QCOMPARE(state.speed, speed);
        QCOMPARE(state.flood, flood);
        QCOMPARE(state.mist, mist);
        // The board turns as it was told.
        QCOMPARE(board->status().spindleSpeed, turning);
        QCOMPARE(board->status().accessories.contains('F'), flood);
    }

    void typedCommand_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("portOpen");
        QTest::newRow("move") << "G0 X1" << true;
        QTest::newRow("line end typed with it") << "G0 X1\r" << true;
        QTest::newRow("board answers error") << "G99" << true;
        QTest::newRow("port closed") << "G0 X1" << false;
    }

    // The worker ends the line once, whether or not the text came with a line end.
    // Only a failed exchange (here, a closed port) reports a bad command; an error
    // answer is the board's own.
    void typedCommand()
    {
        QFETCH(QString, line);
        QFETCH(bool, portOpen);

        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        if (!portOpen)
            g.closePort(false);
        const qsizetype before = board->receivedBytes().size();
        QSignalSpy list(&g, &GCode::trafficLine);

        g.sendManualCommand(line);

        const QString bare = line.trimmed();
        QCOMPARE(texts(list).contains(QStringLiteral("Bad command: %1").arg(bare)), !portOpen);
        const QByteArray received = board->receivedBytes().mid(before);
        QCOMPARE(received.contains(bare.toLatin1() + '\r'), portOpen);
        QVERIFY(!received.contains(bare.toLatin1() + "\r\r"));
    }
};

QTEST_GUILESS_MAIN(TestManualMotion)
#include "tst_manualmotion.moc"
