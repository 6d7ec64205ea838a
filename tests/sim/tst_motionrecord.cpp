#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "support/boardwire.h"

#include <QTest>

#include <cmath>

using boardwire::ask;
using boardwire::bootedBoard;
using boardwire::send;
using boardwire::settle;
using Kind = sim::MoveSource::Kind;

namespace {

bool near(const double *at, double x, double y, double z)
{
    return std::abs(at[0] - x) < 1e-6 && std::abs(at[1] - y) < 1e-6 && std::abs(at[2] - z) < 1e-6;
}

} // namespace

// The motion record: what the machine actually executed, block by block, with
// the line each came from, where it went, at what rate and the depth of the
// tool's tip; nothing for what a reset threw away.
class TestMotionRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::setTimeScale(0); }

    void recordsWhatRan()
    {
        auto board = bootedBoard("1.1h");
        board->setMotionRecord(true);
        send(*board, "G0 X5 (to the start)\rG1 Y5 F300\rG2 X15 Y5 I5 J0\rG4 P0.5\r"
                     "$J=G91 Z-1 F100\r");
        settle(*board);
        QList<sim::ExecutedMove> moves = board->executedMoves();
        QVERIFY(moves.size() > 10); // the arc is cut into segments
        const sim::ExecutedMove &rapid = moves[0];
        QCOMPARE(rapid.source.kind, Kind::Rapid);
        QCOMPARE(rapid.source.line, QByteArray("G0 X5 (to the start)"));
        QCOMPARE(rapid.source.lineNumber, std::int64_t(1));
        QVERIFY(near(rapid.from, 0, 0, 0) && near(rapid.to, 5, 0, 0) && rapid.finished);
        QCOMPARE(rapid.rateMmPerMin, 500.0);
        QCOMPARE(moves[1].source.kind, Kind::Feed);
        QCOMPARE(moves[1].rateMmPerMin, 300.0);
        QVERIFY(near(moves[1].to, 5, 5, 0));
        // Each segment of the arc starts where the one before ended, on its circle.
        int segments = 0;
        for (int i = 2; moves[i].source.line == "G2 X15 Y5 I5 J0"; ++i, ++segments) {
            QVERIFY(near(moves[i].from, moves[i - 1].to[0], moves[i - 1].to[1], 0));
            QVERIFY(std::abs(std::hypot(moves[i].to[0] - 10, moves[i].to[1] - 5) - 5) < 0.002);
            QCOMPARE(moves[i].source.lineNumber, std::int64_t(3));
        }
        QVERIFY(segments > 10);
        QVERIFY(near(moves[1 + segments].to, 15, 5, 0));
        const sim::ExecutedMove &dwell = moves[2 + segments];
        QCOMPARE(dwell.source.kind, Kind::Dwell);
        QCOMPARE(dwell.dwellMs, 500.0);
        const sim::ExecutedMove &jog = moves[3 + segments];
        QCOMPARE(jog.source.kind, Kind::Jog);
        QCOMPARE(jog.source.line, QByteArray("$J=G91 Z-1 F100"));
        QVERIFY(near(jog.to, 15, 5, -1));
        QCOMPARE(moves.size(), 4 + segments);

        // A longer tool cuts deeper at the same machine Z: the tip's depth says so.
        board->setTool({6, 10});
        ask(*board, "G1 Z-2 F100");
        settle(*board);
        moves = board->executedMoves();
        QCOMPARE(moves.constLast().tipZFrom(), -11.0);
        QCOMPARE(moves.constLast().tipZTo(), -12.0);

        board->setMotionRecord(false);
        QVERIFY(board->executedMoves().isEmpty());
    }

    // A reset cuts the executing block short where the tool stopped and drops what
    // never started; a probe stopped by its contact ends where it came to rest.
    void interruptedMoves()
    {
        auto board = bootedBoard("1.1h");
        QString error;
        board->setProbeSetup(*sim::parseProbeSetup("0,0,100,80,-20", error));
        board->setMotionRecord(true);
        send(*board, "G38.2 Z-30 F100\r");
        settle(*board);
        send(*board, "G0 Z0\rG1 X100 F300\rG1 X0\r");
        platform::sleepMs(6000); // up by 3.25 s, then along X
        const double x = board->status().machine[0];
        send(*board, "\x18");
        const QList<sim::ExecutedMove> moves = board->executedMoves();
        QCOMPARE(moves.size(), 3);
        QCOMPARE(moves[0].source.kind, Kind::Probe);
        QVERIFY(!moves[0].finished);
        QVERIFY(std::abs(moves[0].to[2] + 20.139) < 0.001);
        QVERIFY(moves[1].finished);
        QCOMPARE(moves[2].source.line, QByteArray("G1 X100 F300"));
        QVERIFY(!moves[2].finished);
        QCOMPARE(moves[2].to[0], x);
        QVERIFY(x > 5 && x < 15);
    }
};

QTEST_GUILESS_MAIN(TestMotionRecord)
#include "tst_motionrecord.moc"
