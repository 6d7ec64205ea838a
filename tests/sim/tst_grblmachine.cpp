#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "support/boardwire.h"

#include <QRegularExpression>
#include <QTest>

using sim::GrblBoard;

namespace {

using boardwire::ask;
using boardwire::bootedBoard;
using boardwire::drain;
using boardwire::report;
using boardwire::send;

// Runs the board until its work is done; the time that took.
std::int64_t runOut(GrblBoard &board, int stepMs = 1)
{
    const std::int64_t start = platform::nowMs();
    while (board.moving())
        platform::sleepMs(stepMs);
    return platform::nowMs() - start;
}

QList<double> numbers(const QByteArray &text)
{
    QList<double> out;
    for (const QByteArray &part : text.split(','))
        out << part.toDouble();
    return out;
}

} // namespace

// The machine behind the simulated board: its parser, its motion and its states
// behave as the firmware's do, so that the program's tests meet a strict board.
class TestGrblMachine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::setTimeScale(0); }

    // The words each command needs, the codes each release executes, and numbers
    // too large for the board: rejected with the release's own error, and nothing
    // moves (a missing word must not leave a plain move behind).
    void strictWords_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("reply");
        const auto row = [](const char *name, const char *version, const char *line,
                            const char *reply) {
            QTest::newRow(name) << version << QByteArray(line) << QByteArray(reply);
        };
        row("G4 without P 0.8c", "0.8c", "G4 X1", "error: Invalid statement");
        row("G4 without P 0.9j", "0.9j", "G4 G1 X1 F100", "error: Invalid gcode ID:28");
        row("G4 without P 1.1h", "1.1h", "G4", "error:28");
        row("G10 without L or P 0.8c", "0.8c", "G10 X1", "error: Invalid statement");
        row("G10 without L or P 0.9j", "0.9j", "G10 P1 X1", "error: Invalid gcode ID:28");
        row("G10 without L 1.1h", "1.1h", "G10 P1 X1", "error:28");
        row("G10 without axis words 1.1h", "1.1h", "G10 L2 P1", "error:26");
        row("G10 L3 1.1h", "1.1h", "G10 L3 P1 X1", "error:20");
        row("G10 P7 1.1h", "1.1h", "G10 L2 P7 X1", "error:29");
        row("G2 without centre 0.8c", "0.8c", "G2 X10 Y0", "error: Invalid statement");
        row("G2 without centre 0.9j", "0.9j", "G2 X10 Y0 F100", "error: Invalid gcode ID:35");
        row("G2 without centre 1.1h", "1.1h", "G2 X10 Y0 F100", "error:35");
        row("G18 arc with J only", "1.1h", "G18 G2 X10 Z0 J5 F100", "error:35");
        row("G19 arc without plane axis", "1.1h", "G19 G2 X10 J5 F100", "error:32");
        row("G2 radius too small", "1.1h", "G2 X10 R2 F100", "error:34");
        row("G2 end off the circle", "1.1h", "G2 X10 I3 F100", "error:33");
        row("G38.2 on 0.8c", "0.8c", "G38.2 Z-5 F100", "error: Unsupported statement");
        row("G38.2 without feed 0.9j", "0.9j", "G38.2 Z-5", "error: Undefined feed rate");
        row("G38.2 without feed 1.1h", "1.1h", "G38.2 Z-5", "error:22");
        row("G38.2 without axis 1.1h", "1.1h", "G38.2 F100", "error:26");
        row("M above INT_MAX 0.8c", "0.8c", "M99999999999", "error: Unsupported statement");
        row("M above INT_MAX 0.9j", "0.9j", "M99999999999", "error: Unsupported command");
        row("M above INT_MAX 1.1h", "1.1h", "M99999999999", "error:20");
        row("T above a byte 0.9j", "0.9j", "T99999999999", "error: Unsupported command");
        row("T above 255 1.1h", "1.1h", "T256", "error:38");
        row("line number too large", "1.1h", "N99999999 G0 X1", "error:27");
        row("command with a fraction", "1.1h", "G1.5 X1 F100", "error:23");
        row("unknown probe code", "1.1h", "G38.1 Z-1 F100", "error:20");
        row("G43.1 on 0.8c", "0.8c", "G43.1 Z1", "error: Unsupported statement");
        row("G43.1 off its axis", "1.1h", "G43.1 X1", "error:37");
        row("G91.1 on 0.9j", "0.9j", "G91.1", "error: Unsupported command");
        row("M7 on 0.9j", "0.9j", "M7", "error: Unsupported command");
        row("G61 on 0.8c", "0.8c", "G61", "error: Unsupported statement");
        row("unused word", "1.1h", "G0 X1 R5", "error:36");
        row("axis words under G80", "1.1h", "G80 X1", "error:31");
        row("G92 without axis words", "1.1h", "G92", "error:26");
        row("G53 with an arc", "1.1h", "G53 G2 X1 R1 F100", "error:30");
        // Tool changes and stored tool lengths no release executes.
        row("M6 0.8c", "0.8c", "T2 M6", "error: Unsupported statement");
        row("M6 0.9j", "0.9j", "T2 M6", "error: Unsupported command");
        row("M6 1.1h", "1.1h", "T2 M6", "error:20");
        row("G43 H 0.8c", "0.8c", "G43 H1 Z10", "error: Unsupported statement");
        row("G43 H 0.9j", "0.9j", "G43 H1 Z10", "error: Unsupported command");
        row("G43 H 1.1h", "1.1h", "G43 H1 Z10", "error:20");
        row("negative feed", "1.1h", "G1 X1 F-100", "error:4");
        row("two motion words", "1.1h", "G0 G1 X1 F100", "error:21");
        row("motion beside G92", "1.1h", "G1 G92 X1 F100", "error:24");
        // What each release does execute.
        row("G18 arc with I and K", "1.1h", "G18 G2 X10 Z0 I5 K0 F100", "ok");
        row("G19 arc with J and K", "1.1h", "G19 G3 Y10 Z0 J5 F100", "ok");
        row("G43.1 on 0.9j", "0.9j", "G43.1 Z1", "ok");
        row("G91.1 on 1.1h", "1.1h", "G91.1", "ok");
        row("M7 on 1.1h", "1.1h", "M7", "ok");
        row("M56 on 1.1h", "1.1h", "M56 P1", "ok");
        row("G61 on 0.9j", "0.9j", "G61", "ok");
        row("T alone 0.8c", "0.8c", "T2", "ok");
        row("T alone 0.9j", "0.9j", "T2", "ok");
        row("T alone 1.1h", "1.1h", "T2", "ok");
    }

    void strictWords()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, reply);
        auto board = bootedBoard(version);
        send(*board, line + "\r");
        runOut(*board, 10); // an arc's "ok" comes once its last segment is queued
        QCOMPARE(drain(*board), reply + "\r\n");
        if (reply != "ok") {
            QVERIFY(!board->moving());
            const sim::StatusSnapshot s = board->status();
            QCOMPARE(s.machine[0], 0.0);
            QCOMPARE(s.machine[2], 0.0);
        }
    }

    // Numbers far beyond what the board holds: a clear answer, or a wait that a
    // reset ends, and the board stays sound.
    void extremeNumbers_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("reply");
        const QByteArray nines(25, '9');
        QTest::newRow("setting number")
            << QByteArray("$99999999999=1") << QByteArray("error:3\r\n");
        QTest::newRow("setting value") << "$24=" + nines << QByteArray("ok\r\n");
        QTest::newRow("coordinate") << "G0 X" + nines << QByteArray("ok\r\n");
        QTest::newRow("dwell") << "G4 P" + nines << QByteArray();
        QTest::newRow("arc radius") << "G2 X0 Y0 I" + nines + " F100" << QByteArray();
    }

    void extremeNumbers()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, reply);
        auto board = bootedBoard("1.1h");
        send(*board, line + "\r");
        platform::sleepMs(1000);
        QCOMPARE(drain(*board), reply);
        const sim::StatusSnapshot s = board->status();
        QVERIFY(std::isfinite(s.machine[0]) && std::isfinite(s.machine[1]));
        send(*board, "\x18");
        platform::sleepMs(600); // the banner of a reset that aborted motion comes late
        QVERIFY(drain(*board).contains("Grbl 1.1h"));
        ask(*board, "$X");
        QVERIFY(ask(*board, "$$").startsWith("$0=10\r\n")); // no other setting written
        QCOMPARE(ask(*board, "G4 P0"), QByteArray("ok\r\n"));
    }

    // Moves take the time the board's planner gives them and end exactly where the
    // program says: straight runs blend, corners slow down, reversals stop, arcs
    // are cut finely and still run at the feed rate, and 0.9 on lets each axis
    // run at its own rate on a diagonal.
    void motionTakesTheBoardsTime_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QByteArray>("end");     // machine position at the end
        QTest::addColumn<int>("expectedMs");     // duration
        QTest::addColumn<QByteArray>("halfway"); // machine position at half the time, or empty
        // 300 mm/min is 5 mm/s; speeding up to it and slowing down from it at
        // 10 mm/s^2 adds half a second to the time at full speed.
        QTest::newRow("straight") << "0.9j" << QByteArray("G1 X10 F300") << QByteArray("10,0,0")
                                  << 2500 << QByteArray("5,0,0");
        QTest::newRow("two blocks in line") << "0.9j" << QByteArray("G1 X4 F300\rG1 X10")
                                            << QByteArray("10,0,0") << 2500 << QByteArray("5,0,0");
        QTest::newRow("right-angle corner")
            << "0.9j" << QByteArray("G1 X10 F300\rG1 Y10") << QByteArray("10,10,0") << 4900
            << QByteArray("10,0,0");
        QTest::newRow("reversal") << "0.9j" << QByteArray("G1 X10 F300\rG1 X0")
                                  << QByteArray("0,0,0") << 5000 << QByteArray("10,0,0");
        // 500 mm/min per axis: sqrt(2) times faster along the diagonal on 0.9, the
        // whole motion held to 500 mm/min on 0.8.
        QTest::newRow("diagonal rapid 0.9j")
            << "0.9j" << QByteArray("G0 X10 Y10") << QByteArray("10,10,0") << 2033
            << QByteArray("5,5,0");
        QTest::newRow("diagonal rapid 0.8c")
            << "0.8c" << QByteArray("G0 X10 Y10") << QByteArray("10,10,0") << 2530
            << QByteArray("5,5,0");
        // Half a circle of radius 10 through its top: 31.4 mm at 5 mm/s.
        QTest::newRow("half circle 0.8c") << "0.8c" << QByteArray("G2 X20 Y0 I10 J0 F300")
                                          << QByteArray("20,0,0") << 6783 << QByteArray("10,10,0");
        QTest::newRow("half circle 0.9j") << "0.9j" << QByteArray("G2 X20 Y0 I10 J0 F300")
                                          << QByteArray("20,0,0") << 6783 << QByteArray("10,10,0");
        QTest::newRow("half circle by radius 1.1h")
            << "1.1h" << QByteArray("G2 X20 Y0 R10 F300") << QByteArray("20,0,0") << 6783
            << QByteArray("10,10,0");
        QTest::newRow("counter-clockwise under")
            << "1.1h" << QByteArray("G3 X20 Y0 I10 F300") << QByteArray("20,0,0") << 6783
            << QByteArray("10,-10,0");
        QTest::newRow("half circle in XZ")
            << "1.1h" << QByteArray("G18 G2 X20 Z0 I10 K0 F300") << QByteArray("20,0,0") << 6783
            << QByteArray("10,0,-10");
        QTest::newRow("full circle") << "1.1h" << QByteArray("G2 X0 Y0 I10 J0 F300")
                                     << QByteArray("0,0,0") << 13066 << QByteArray("20,0,0");
        QTest::newRow("helix") << "1.1h" << QByteArray("G2 X20 Y0 Z-4 I10 F300")
                               << QByteArray("20,0,-4") << 6834 << QByteArray("10,10,-2");
        QTest::newRow("inverse time arc") << "1.1h" << QByteArray("G93 G2 X20 Y0 I10 F12")
                                          << QByteArray("20,0,0") << 5628 << QByteArray("10,10,0");
        QTest::newRow("inches") << "1.1h" << QByteArray("G20 G1 X0.5 F10") << QByteArray("12.7,0,0")
                                << 3423 << QByteArray("6.35,0,0");
    }

    void motionTakesTheBoardsTime()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, lines);
        QFETCH(QByteArray, end);
        QFETCH(int, expectedMs);
        QFETCH(QByteArray, halfway);
        auto board = bootedBoard(version);
        send(*board, lines + "\r");
        const int took = static_cast<int>(runOut(*board));
        QVERIFY2(std::abs(took - expectedMs) <= expectedMs / 50,
                 qPrintable(QString("took %1 ms").arg(took)));
        const QList<double> want = numbers(end);
        const sim::StatusSnapshot done = board->status();
        for (int n = 0; n < 3; ++n)
            QCOMPARE(done.machine[n], want[n]);
        QCOMPARE(drain(*board).count("ok"), lines.count('\r') + 1);

        // The same run again, looked at once halfway.
        board = bootedBoard(version);
        send(*board, lines + "\r");
        platform::sleepMs(took / 2);
        const QList<double> middle = numbers(halfway);
        const sim::StatusSnapshot s = board->status();
        for (int n = 0; n < 3; ++n)
            QVERIFY2(std::abs(s.machine[n] - middle[n]) < 0.5,
                     qPrintable(QString("axis %1 at %2").arg(n).arg(s.machine[n])));
    }

    // The board's time is exact however often it is looked at: a run polled every
    // millisecond and one looked at twice agree to the micrometre.
    void lazyTimeIsExact()
    {
        const QByteArray job = "G1 X3 F300\rG2 X9 Y0 I3 J0\rG1 Y-4 F200\r";
        auto often = bootedBoard("1.1h");
        auto rarely = bootedBoard("1.1h");
        send(*often, job);
        send(*rarely, job);
        for (int ms = 0; ms < 2500; ++ms) {
            platform::sleepMs(1);
            often->status();
        }
        const sim::StatusSnapshot a = often->status();
        const sim::StatusSnapshot b = rarely->status();
        for (int n = 0; n < 3; ++n)
            QVERIFY(std::abs(a.machine[n] - b.machine[n]) < 1e-6);
        QVERIFY(a.machine[0] > 3 && a.machine[0] < 9); // on the arc
    }

    // 1.1h reports: the position $10 asks for, the work offset and the overrides
    // now and then (more often while idle), at once after a change, never together.
    void reportCadence_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("offsetEvery");
        QTest::addColumn<int>("overridesEvery");
        QTest::newRow("idle") << false << 10 << 10;
        QTest::newRow("running") << true << 30 << 20;
    }

    void reportCadence()
    {
        QFETCH(bool, busy);
        QFETCH(int, offsetEvery);
        QFETCH(int, overridesEvery);
        auto board = bootedBoard("1.1h");
        report(*board); // after the reset: the offset first
        QVERIFY(report(*board).contains("|Ov:100,100,100"));
        if (busy)
            ask(*board, "G1 X100 F100");
        QList<int> offsets, overrides;
        for (int n = 0; n < 65; ++n) {
            const QByteArray line = report(*board);
            QVERIFY(!(line.contains("WCO:") && line.contains("Ov:")));
            if (line.contains("|WCO:"))
                offsets << n;
            if (line.contains("|Ov:"))
                overrides << n;
        }
        QVERIFY(offsets.size() >= 2 && overrides.size() >= 2);
        QCOMPARE(offsets[1] - offsets[0], offsetEvery);
        QCOMPARE(overrides[1] - overrides[0], overridesEvery);

        // A change shows in the next report, or the one after when the offset is due.
        send(*board, "\x91");
        const QByteArray next = report(*board);
        QVERIFY(next.contains("|Ov:110,100,100") || report(*board).contains("|Ov:110,100,100"));
    }

    void reportPositions_data()
    {
        QTest::addColumn<QByteArray>("mask");
        QTest::addColumn<QByteArray>("position");
        QTest::newRow("machine position") << QByteArray("$10=1") << QByteArray("|MPos:2.000,0.000");
        QTest::newRow("work position") << QByteArray("$10=0") << QByteArray("|WPos:-3.000,0.000");
    }

    void reportPositions()
    {
        QFETCH(QByteArray, mask);
        QFETCH(QByteArray, position);
        auto board = bootedBoard("1.1h");
        ask(*board, "G0 X2");
        runOut(*board);
        ask(*board, "G92 X-3");
        QCOMPARE(ask(*board, mask), QByteArray("ok\r\n"));
        QVERIFY(report(*board).contains(position + ",0.000|FS:0,0|WCO:5.000,0.000,0.000>"));
    }

    // FS: the rate the tool actually moves at (overrides applied, held to the
    // axis's maximum), and the spindle speed with its override within $30.
    void feedAndSpeedField_data()
    {
        QTest::addColumn<QByteArray>("overrides");
        QTest::addColumn<QByteArray>("fs");
        QTest::newRow("as programmed") << QByteArray() << QByteArray("|FS:300,400|");
        QTest::newRow("feed +20 %, spindle +10 %")
            << QByteArray("\x91\x91\x9A") << QByteArray("|FS:360,440|");
        QTest::newRow("feed at most the max rate")
            << QByteArray("\x91\x91\x91\x91\x91\x91\x91\x91\x91\x91") << QByteArray("|FS:500,400|");
        QTest::newRow("spindle at most $30")
            << QByteArray("$30=420\r\x9A") << QByteArray("|FS:300,420|");
    }

    void feedAndSpeedField()
    {
        QFETCH(QByteArray, overrides);
        QFETCH(QByteArray, fs);
        auto board = bootedBoard("1.1h");
        send(*board, overrides);
        ask(*board, "M3 S400");
        ask(*board, "G1 X50 F300");
        platform::sleepMs(3000); // cruising
        QVERIFY2(report(*board).contains(fs), qPrintable(report(*board)));
    }

    // A feed hold slows the motion at the board's acceleration and stops it; the
    // queue stays; cycle start goes on from there, and every block runs once.
    void holdAndResume_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("slowing");
        QTest::addColumn<QByteArray>("stopped");
        QTest::newRow("0.8c") << "0.8c" << QByteArray("<Hold,") << QByteArray("<Queue,");
        QTest::newRow("0.9j") << "0.9j" << QByteArray("<Hold,") << QByteArray("<Hold,");
        QTest::newRow("1.1h") << "1.1h" << QByteArray("<Hold:1|") << QByteArray("<Hold:0|");
    }

    void holdAndResume()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, slowing);
        QFETCH(QByteArray, stopped);
        auto board = bootedBoard(version);
        QByteArray job = "G91\r";
        for (int n = 0; n < 10; ++n)
            job += "G1 X1 F300\r";
        send(*board, job);
        QCOMPARE(drain(*board).count("ok"), 11); // every block fits the planner
        platform::sleepMs(1100);                 // at 5 mm/s by now, 4.25 mm along
        const double before = board->status().machine[0];
        send(*board, "!");
        platform::sleepMs(100);
        QVERIFY(report(*board).startsWith(slowing));
        platform::sleepMs(500); // 5 mm/s at 10 mm/s^2: stopped within half a second
        QVERIFY(report(*board).startsWith(stopped));
        const double held = board->status().machine[0];
        // From 5 mm/s at 10 mm/s^2 the tool needs 1.25 mm to stop.
        QVERIFY2(std::abs(held - before - 1.25) < 0.01, qPrintable(QString::number(held)));
        platform::sleepMs(5000);
        QCOMPARE(board->status().machine[0], held);
        QVERIFY(board->moving());

        send(*board, "~");
        platform::sleepMs(100);
        QVERIFY(report(*board).startsWith("<Run"));
        runOut(*board);
        QCOMPARE(board->status().machine[0], 10.0); // relative moves: none ran twice
        QVERIFY(drain(*board).isEmpty());
        QCOMPARE(board->linesRun().size(), 11);
    }

    // Overrides scale the motion they apply to: the feed override G1 to G3, the
    // rapid override G0; a change during a move re-plans the rest of it.
    void overridesChangeRunTime_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("atMs");
        QTest::addColumn<QByteArray>("during");
        QTest::addColumn<int>("expectedMs");
        QTest::newRow("feed 100 %")
            << QByteArray() << QByteArray("G1 X10 F300") << 0 << QByteArray() << 2500;
        QTest::newRow("feed 50 %") << QByteArray("\x92\x92\x92\x92\x92")
                                   << QByteArray("G1 X10 F300") << 0 << QByteArray() << 4250;
        QTest::newRow("feed override spares G0")
            << QByteArray("\x92\x92\x92\x92\x92") << QByteArray("G0 X10") << 0 << QByteArray()
            << 2033;
        QTest::newRow("rapid 25 %")
            << QByteArray("\x97") << QByteArray("G0 X10") << 0 << QByteArray() << 5008;
        QTest::newRow("rapid override spares G1")
            << QByteArray("\x97") << QByteArray("G1 X10 F300") << 0 << QByteArray() << 2500;
        QTest::newRow("feed +20 % during the move")
            << QByteArray() << QByteArray("G1 X20 F300") << 1000 << QByteArray("\x91\x91") << 4017;
        QTest::newRow("back to 100 %") << QByteArray("\x92\x92\x92\x92\x92\x90")
                                       << QByteArray("G1 X10 F300") << 0 << QByteArray() << 2500;
    }

    void overridesChangeRunTime()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, line);
        QFETCH(int, atMs);
        QFETCH(QByteArray, during);
        QFETCH(int, expectedMs);
        auto board = bootedBoard("1.1h");
        send(*board, before);
        const std::int64_t start = platform::nowMs();
        ask(*board, line);
        if (!during.isEmpty()) {
            platform::sleepMs(atMs);
            send(*board, during);
        }
        runOut(*board);
        const int took = static_cast<int>(platform::nowMs() - start);
        QVERIFY2(std::abs(took - expectedMs) <= 15, qPrintable(QString("took %1 ms").arg(took)));
    }

    // "$J=" jogs without touching the parser's modes; 0x85 (or a feed hold) stops
    // it at the board's acceleration and drops what is left of it.
    void jogAndCancel_data()
    {
        QTest::addColumn<QByteArray>("cancel");
        QTest::newRow("jog cancel") << QByteArray("\x85");
        QTest::newRow("feed hold") << QByteArray("!");
    }

    void jogAndCancel()
    {
        QFETCH(QByteArray, cancel);
        auto board = bootedBoard("1.1h");
        QCOMPARE(ask(*board, "$J=G91 X10 F300"), QByteArray("ok\r\n"));
        QCOMPARE(ask(*board, "$J=G91 Y10 F300"), QByteArray("ok\r\n"));
        platform::sleepMs(1000);
        QVERIFY(report(*board).startsWith("<Jog|"));
        QCOMPARE(ask(*board, "G0 X0"), QByteArray("error:9\r\n"));
        send(*board, cancel);
        platform::sleepMs(100);
        QVERIFY(report(*board).startsWith("<Jog|")); // still slowing down
        platform::sleepMs(500);
        QVERIFY(report(*board).startsWith("<Idle|"));
        const sim::StatusSnapshot s = board->status();
        // 3.75 mm by the cancel at 5 mm/s, and 1.25 mm to stop.
        QVERIFY2(std::abs(s.machine[0] - 5) < 0.01, qPrintable(QString::number(s.machine[0])));
        QCOMPARE(s.machine[1], 0.0); // the second jog was dropped
        QCOMPARE(ask(*board, "$G"),
                 QByteArray("[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]\r\nok\r\n"));
        QCOMPARE(ask(*board, "G91 G0 X1"), QByteArray("ok\r\n"));
        runOut(*board);
        QCOMPARE(board->status().machine[0], s.machine[0] + 1);
    }

    void jogErrors_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no feed") << "1.1h" << QByteArray("$J=G91 X1") << QByteArray("error:22");
        QTest::newRow("motion word")
            << "1.1h" << QByteArray("$J=G1 X1 F100") << QByteArray("error:16");
        QTest::newRow("spindle word")
            << "1.1h" << QByteArray("$J=X1 M3 F100") << QByteArray("error:16");
        QTest::newRow("0.9j has no jog")
            << "0.9j" << QByteArray("$J=G91 X1 F100") << QByteArray("error: Invalid statement");
    }

    void jogErrors()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, reply);
        auto board = bootedBoard(version);
        QCOMPARE(ask(*board, line), reply + "\r\n");
        QVERIFY(!board->moving());
    }

    // Check mode: every line parsed and answered, errors included, nothing moves
    // and nothing stays; leaving it resets a 1.1 board.
    void checkMode_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("enabled");
        QTest::addColumn<QByteArray>("arcError");
        QTest::addColumn<QByteArray>("leaving");
        QTest::newRow("0.9j") << "0.9j" << QByteArray("[Enabled]")
                              << QByteArray("error: Invalid gcode ID:35")
                              << QByteArray("[Disabled]\r\nok\r\n");
        QTest::newRow("1.1h") << "1.1h" << QByteArray("[MSG:Enabled]") << QByteArray("error:35")
                              << QByteArray(
                                     "[MSG:Disabled]\r\nok\r\n\r\nGrbl 1.1h ['$' for help]\r\n");
    }

    void checkMode()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, enabled);
        QFETCH(QByteArray, arcError);
        QFETCH(QByteArray, leaving);
        auto board = bootedBoard(version);
        QCOMPARE(ask(*board, "$C"), enabled + "\r\nok\r\n");
        QCOMPARE(board->status().state, QByteArray("Check"));
        QCOMPARE(ask(*board, "G91 G1 X10 F100"), QByteArray("ok\r\n"));
        QCOMPARE(ask(*board, "G4 P5"), QByteArray("ok\r\n"));
        QCOMPARE(ask(*board, "G10 L2 P1 X7"), QByteArray("ok\r\n"));
        QCOMPARE(ask(*board, "G2 X10 Y0"), arcError + "\r\n");
        QVERIFY(!board->moving());
        QCOMPARE(board->status().machine[0], 0.0);
        QCOMPARE(ask(*board, "$C"), leaving);
        const sim::StatusSnapshot s = board->status();
        QCOMPARE(s.state, QByteArray("Idle"));
        QCOMPARE(s.work[0], 0.0); // the G10 of check mode is gone
        QVERIFY(ask(*board, "$G").contains(" G90 "));
    }

    // "$H": refused unless homing is enabled; then a cycle of realistic length
    // that ends at the pull-off from the switches (machine zero on 0.8), its "ok"
    // at the end. A board with homing enabled starts locked after power-on.
    void homing_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("enable");
        QTest::addColumn<QByteArray>("disabled");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<bool>("locksAtStart");
        QTest::newRow("0.8c") << "0.8c" << QByteArray("$17=1")
                              << QByteArray("error: Setting disabled") << QByteArray("0,0,0")
                              << false;
        QTest::newRow("0.9j") << "0.9j" << QByteArray("$22=1")
                              << QByteArray("error: Setting disabled") << QByteArray("-1,-1,-1")
                              << true;
        QTest::newRow("1.1h") << "1.1h" << QByteArray("$22=1") << QByteArray("error:5")
                              << QByteArray("-1,-1,-1") << true;
    }

    void homing()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, enable);
        QFETCH(QByteArray, disabled);
        QFETCH(QByteArray, home);
        QFETCH(bool, locksAtStart);
        auto board = bootedBoard(version);
        QCOMPARE(ask(*board, "$H"), disabled + "\r\n");
        QCOMPARE(ask(*board, enable), QByteArray("ok\r\n"));
        board->portOpened(115200); // power cycle
        platform::sleepMs(1000);
        drain(*board);
        QCOMPARE(board->status().state, QByteArray(locksAtStart ? "Alarm" : "Idle"));

        send(*board, "$H\r");
        platform::sleepMs(5000);
        QVERIFY(drain(*board).isEmpty());
        QCOMPARE(board->status().state, QByteArray("Home"));
        const int took = static_cast<int>(runOut(*board, 10) + 5000);
        QVERIFY2(took > 20000 && took < 90000, qPrintable(QString::number(took)));
        QCOMPARE(drain(*board), QByteArray("ok\r\n"));
        const QList<double> want = numbers(home);
        const sim::StatusSnapshot s = board->status();
        QCOMPARE(s.state, QByteArray("Idle"));
        for (int n = 0; n < 3; ++n)
            QCOMPARE(s.machine[n], want[n]);
    }

    // Real-time bytes above 0x7F on 1.1 act wherever they arrive, a non-breaking
    // space in a comment included; on 0.9 they are bytes of the line like any
    // other (dropped with the comment).
    void highBytes_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("coolant");
        QTest::newRow("1.1h comment") << "1.1h"
                                      << QByteArray("G0 X1 (tool\xA0"
                                                    "change)")
                                      << QByteArray("ok") << QByteArray(" M8 ");
        QTest::newRow("1.1h outside a comment")
            << "1.1h" << QByteArray("G0 X1\xA0") << QByteArray("ok") << QByteArray(" M8 ");
        QTest::newRow("1.1h mist")
            << "1.1h" << QByteArray("G0 X1 (\xA1)") << QByteArray("ok") << QByteArray(" M7 ");
        QTest::newRow("1.1h both")
            << "1.1h" << QByteArray("(\xA0\xA1)") << QByteArray("ok") << QByteArray(" M7 M8 ");
        QTest::newRow("1.1h thrown away")
            << "1.1h" << QByteArray("G0 X1\xC3") << QByteArray("ok") << QByteArray(" M9 ");
        QTest::newRow("0.9j comment") << "0.9j"
                                      << QByteArray("G0 X1 (tool\xA0"
                                                    "change)")
                                      << QByteArray("ok") << QByteArray(" M9 ");
        QTest::newRow("0.9j outside a comment")
            << "0.9j" << QByteArray("G0 X1\xA0") << QByteArray("error: Expected command letter")
            << QByteArray(" M9 ");
    }

    void highBytes()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, coolant);
        auto board = bootedBoard(version);
        QCOMPARE(ask(*board, line), reply + "\r\n");
        QVERIFY2(ask(*board, "$G").contains(coolant), qPrintable(ask(*board, "$G")));
        if (coolant.contains("M8")) {
            QByteArray fields;
            for (int n = 0; n < 3; ++n)
                fields += report(*board);
            QVERIFY2(fields.contains("|A:F"), fields.constData());
        }
    }

    // Lines that wait for the motion before them: their "ok" comes late, and the
    // board reads nothing meanwhile.
    void linesThatWait_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("okAtMs");
        QTest::newRow("move") << "1.1h" << QByteArray("G1 X0 F300") << 0;
        QTest::newRow("dwell 0.8c") << "0.8c" << QByteArray("G4 P1.5") << 4000;
        QTest::newRow("dwell 0.9j") << "0.9j" << QByteArray("G4 P1.5") << 4000;
        QTest::newRow("dwell 1.1h") << "1.1h" << QByteArray("G4 P1.5") << 4000;
        QTest::newRow("spindle") << "1.1h" << QByteArray("M3 S1000") << 2500;
        QTest::newRow("coolant") << "0.8c" << QByteArray("M8") << 2500;
        QTest::newRow("offset 1.1h") << "1.1h" << QByteArray("G92 X0") << 2500;
        QTest::newRow("offset 0.9j") << "0.9j" << QByteArray("G92 X0") << 0;
        QTest::newRow("program end") << "1.1h" << QByteArray("M30") << 2500;
    }

    void linesThatWait()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, line);
        QFETCH(int, okAtMs);
        auto board = bootedBoard(version);
        const std::int64_t start = platform::nowMs();
        ask(*board, "G1 X10 F300");
        send(*board, line + "\r");
        QByteArray out;
        while (!out.contains("ok")) {
            platform::sleepMs(1);
            out += drain(*board);
            if (line.startsWith("G4") && platform::nowMs() - start == 3000)
                QCOMPARE(board->status().state, QByteArray("Idle")); // nothing to move
        }
        const int at = static_cast<int>(platform::nowMs() - start);
        QVERIFY2(std::abs(at - okAtMs) <= 20, qPrintable(QString::number(at)));
    }

    // The safety door holds like a feed hold and stops the spindle; cycle start
    // gives the spindle time to come back before the motion goes on.
    void safetyDoor()
    {
        auto board = bootedBoard("1.1h");
        ask(*board, "M3 S1000");
        ask(*board, "G1 X20 F300");
        platform::sleepMs(2000);
        send(*board, "\x84");
        platform::sleepMs(100);
        QVERIFY(report(*board).startsWith("<Door:2|"));
        platform::sleepMs(500);
        const QByteArray stopped = report(*board);
        QVERIFY2(stopped.startsWith("<Door:0|") && stopped.contains("|FS:0,0"),
                 stopped.constData());
        const double there = board->status().machine[0];
        send(*board, "~");
        platform::sleepMs(3900);
        QVERIFY(report(*board).startsWith("<Door:3|"));
        QCOMPARE(board->status().machine[0], there);
        platform::sleepMs(200);
        QVERIFY(report(*board).startsWith("<Run|"));
        runOut(*board);
        QCOMPARE(board->status().machine[0], 20.0);
    }

    // "$SLP": the board sleeps, reads nothing, and wakes from a reset locked.
    void sleep()
    {
        auto board = bootedBoard("1.1h");
        board->setDropAnswerRule([](int, const QByteArray &line) { return line == "$SLP"; });
        QCOMPARE(ask(*board, "$SLP"), QByteArray("[MSG:Sleeping]\r\n")); // the "ok" is lost
        QVERIFY(report(*board).startsWith("<Sleep|"));
        send(*board, "\x18");
        drain(*board);
        board->setDropAnswerRule(nullptr);
        QCOMPARE(ask(*board, "$X"), QByteArray("[MSG:Caution: Unlocked]\r\nok\r\n"));
        QCOMPARE(ask(*board, "$SLP"), QByteArray("ok\r\n[MSG:Sleeping]\r\n"));
        QVERIFY(report(*board).startsWith("<Sleep|"));
        QVERIFY(ask(*board, "G0 X1").isEmpty());
        send(*board, "\x18");
        QCOMPARE(drain(*board),
                 QByteArray("\r\nGrbl 1.1h ['$' for help]\r\n[MSG:'$H'|'$X' to unlock]\r\n"));
        QVERIFY(report(*board).startsWith("<Alarm|"));
        QCOMPARE(board->status().machine[0], 0.0);
    }

    // Boards of other firmwares that speak the 1.1 protocol.
    void otherBoards_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("banner");
        QTest::addColumn<QByteArray>("buildInfo");
        QTest::addColumn<int>("settingCount");
        QTest::addColumn<QByteArray>("statusField");
        QTest::addColumn<QByteArray>("modes");
        QTest::newRow("grblHAL") << "grblhal"
                                 << QByteArray("GrblHAL 1.1f ['$' or '$HELP' for help]")
                                 << QByteArray("[VER:1.1f.20230610:]\r\n[OPT:VNMSL,35,1024,4]\r\n"
                                               "[FIRMWARE:grblHAL]")
                                 << 34 << QByteArray("|FS:0,0|H:0|")
                                 << QByteArray("[GC:G0 G54 G17 G21 G90 G94 G49 M5 M9 T0 F0 S0]");
        QTest::newRow("FluidNC") << "fluidnc"
                                 << QByteArray("Grbl 3.7 [FluidNC 3.7.10 (wifi) '$' for help]")
                                 << QByteArray("[VER:3.7 FluidNC v3.7.10:]\r\n[OPT:PHS]") << 8
                                 << QByteArray("|FS:0,0|")
                                 << QByteArray("[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]");
    }

    void otherBoards()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, banner);
        QFETCH(QByteArray, buildInfo);
        QFETCH(int, settingCount);
        QFETCH(QByteArray, statusField);
        QFETCH(QByteArray, modes);
        auto board = bootedBoard(version, 4);
        send(*board, "\x18");
        QCOMPARE(drain(*board), "\r\n" + banner + "\r\n");
        QCOMPARE(ask(*board, "$I"), buildInfo + "\r\nok\r\n");
        const QByteArray settings = ask(*board, "$$");
        QCOMPARE(settings.count("\r\n$"), settingCount - 1);
        QVERIFY(settings.startsWith("$") && settings.contains("$10=1\r\n") &&
                settings.endsWith("ok\r\n"));
        QVERIFY(report(*board).contains(statusField));
        QVERIFY(ask(*board, "$G").startsWith(modes));
        QCOMPARE(ask(*board, "$#").count("\r\n"), 12);
        QCOMPARE(ask(*board, "G99"), QByteArray("error:20\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestGrblMachine)
#include "tst_grblmachine.moc"
