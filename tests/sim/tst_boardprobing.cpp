#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "support/boardwire.h"

#include <QTest>

#include <cmath>

using boardwire::ask;
using boardwire::bootedBoard;
using boardwire::drain;
using boardwire::report;
using boardwire::runLine;
using boardwire::send;

namespace {

// The block used throughout: 100 x 80 with its top at machine Z -20 (-20.002 for
// a contact between two steps), a 20 mm hole through its middle, and a sensor
// button at X150 Y10 whose top is at Z -30.
sim::ProbeSetup shop(double toolDiameter = 0, double top = -20)
{
    QString error;
    std::optional<sim::ProbeSetup> s = sim::parseProbeSetup(
        QString("0,0,100,80,%1; hole 50,40,20; sensor 150,10,-30").arg(top), error);
    s->tool.diameter = toolDiameter;
    return *s;
}

// Runs the lines one by one, each to its end; what the last one printed.
QByteArray run(sim::GrblBoard &board, const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &line : lines)
        out = runLine(board, line);
    return out;
}

} // namespace

// Probing the simulated machine's surroundings: G38.x stop at the contact with
// the overshoot of their deceleration, report where the input changed, and fail
// with each release's alarm.
class TestBoardProbing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::setTimeScale(0); }

    void probeCycles_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<double>("toolDiameter");
        QTest::addColumn<double>("top");
        QTest::addColumn<QList<QByteArray>>("before"); // run first
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<QByteArray>("state");     // after the cycle
        QTest::addColumn<QList<double>>("restAt"); // machine X, Y, Z after it
        const QList<QByteArray> overTop = {"G0 X10 Y20"};
        const QList<QByteArray> besideIt = {"G0 X-20 Y10", "G0 Z-25"};
        const QList<QByteArray> inHole = {"G0 X50 Y40", "G0 Z-25"};
        const QList<QByteArray> onTop = {"G0 X10 Y20", "G38.2 Z-30 F100"};
        // 100 mm/min is 1.667 mm/s: stopping at 10 mm/s^2 takes 0.139 mm.
        QTest::newRow("touch-off 1.1h")
            << "1.1h" << 0.0 << -20.0 << overTop << QByteArray("G38.2 Z-30 F100")
            << QByteArray("[PRB:10.000,20.000,-20.000:1]\r\nok\r\n") << QByteArray("Idle")
            << QList<double>{10, 20, -20.139};
        QTest::newRow("touch-off 0.9j")
            << "0.9j" << 0.0 << -20.0 << overTop << QByteArray("G38.2 Z-30 F100")
            << QByteArray("[PRB:10.000,20.000,-20.000:1]\r\nok\r\n") << QByteArray("Idle")
            << QList<double>{10, 20, -20.139};
        QTest::newRow("contact between steps: the step past it")
            << "1.1h" << 0.0 << -20.002 << overTop << QByteArray("G38.2 Z-30 F100")
            << QByteArray("[PRB:10.000,20.000,-20.004:1]\r\nok\r\n") << QByteArray("Idle")
            << QList<double>{10, 20, -20.141};
        QTest::newRow("side at the tool's radius")
            << "1.1h" << 6.0 << -20.0 << besideIt << QByteArray("G38.2 X20 F100")
            << QByteArray("[PRB:-3.000,10.000,-25.000:1]\r\nok\r\n") << QByteArray("Idle")
            << QList<double>{-2.861, 10, -25};
        QTest::newRow("hole wall")
            << "0.9j" << 6.0 << -20.0 << inHole << QByteArray("G38.3 Y20 F100")
            << QByteArray("[PRB:50.000,33.000,-25.000:1]\r\nok\r\n") << QByteArray("Idle")
            << QList<double>{50, 32.861, -25};
        QTest::newRow("G38.3 miss: no alarm, the end of the move")
            << "1.1h" << 0.0 << -20.0 << QList<QByteArray>{"G0 X120"}
            << QByteArray("G38.3 Z-30 F300")
            << QByteArray("[PRB:120.000,0.000,-30.000:0]\r\nok\r\n") << QByteArray("Idle")
            << QList<double>{120, 0, -30};
        QTest::newRow("G38.2 miss 1.1h: the alarm, the last probe kept")
            << "1.1h" << 0.0 << -20.0 << QList<QByteArray>{"G0 X120"}
            << QByteArray("G38.2 Z-30 F300")
            << QByteArray("ALARM:5\r\n[PRB:0.000,0.000,0.000:0]\r\nok\r\n") << QByteArray("Alarm")
            << QList<double>{120, 0, -30};
        QTest::newRow("G38.2 miss 0.9j")
            << "0.9j" << 0.0 << -20.0 << QList<QByteArray>{"G0 X120"}
            << QByteArray("G38.2 Z-30 F300")
            << QByteArray("ALARM: Probe fail\r\n[PRB:0.000,0.000,0.000:0]\r\nok\r\n")
            << QByteArray("Alarm") << QList<double>{120, 0, -30};
        QTest::newRow("G38.2 already in contact 1.1h")
            << "1.1h" << 0.0 << -20.0 << onTop << QByteArray("G38.2 Z-30 F100")
            << QByteArray("ALARM:4\r\nok\r\n") << QByteArray("Alarm")
            << QList<double>{10, 20, -20.139};
        QTest::newRow("G38.2 already in contact 0.9j")
            << "0.9j" << 0.0 << -20.0 << onTop << QByteArray("G38.2 Z-30 F100")
            << QByteArray("ALARM: Probe fail\r\nok\r\n") << QByteArray("Alarm")
            << QList<double>{10, 20, -20.139};
        QTest::newRow("G38.4 off the top")
            << "1.1h" << 0.0 << -20.0 << onTop << QByteArray("G38.4 Z-10 F100")
            << QByteArray("[PRB:10.000,20.000,-20.000:1]\r\nok\r\n") << QByteArray("Idle")
            << QList<double>{10, 20, -19.861};
        QTest::newRow("G38.4 free at the start")
            << "1.1h" << 0.0 << -20.0 << overTop << QByteArray("G38.4 Z-10 F100")
            << QByteArray("ALARM:4\r\nok\r\n") << QByteArray("Alarm") << QList<double>{10, 20, 0};
        QTest::newRow("G38.5 never free: no alarm")
            << "1.1h" << 0.0 << -20.0 << onTop << QByteArray("G38.5 X30 F300")
            << QByteArray("[PRB:30.000,20.000,-20.139:0]\r\nok\r\n") << QByteArray("Idle")
            << QList<double>{30, 20, -20.139};
        QTest::newRow("inches") << "1.1h" << 0.0 << -20.0
                                << QList<QByteArray>{"$13=1", "G0 X10 Y20"}
                                << QByteArray("G38.2 Z-30 F100")
                                << QByteArray("[PRB:0.3937,0.7874,-0.7874:1]\r\nok\r\n")
                                << QByteArray("Idle") << QList<double>{0.3937, 0.7874, -0.7929};
    }

    void probeCycles()
    {
        QFETCH(QString, version);
        QFETCH(double, toolDiameter);
        QFETCH(double, top);
        QFETCH(QList<QByteArray>, before);
        QFETCH(QByteArray, probe);
        QFETCH(QByteArray, printed);
        QFETCH(QByteArray, state);
        QFETCH(QList<double>, restAt);
        auto board = bootedBoard(version);
        board->setProbeSetup(shop(toolDiameter, top));
        run(*board, before);
        drain(*board);
        QCOMPARE(run(*board, {probe}), printed);
        const sim::StatusSnapshot s = board->status();
        QCOMPARE(s.state, state);
        for (int n = 0; n < 3; ++n)
            QVERIFY2(std::abs(s.machine[n] - restAt[n]) < 0.0015,
                     qPrintable(QString("axis %1 at %2").arg(n).arg(s.machine[n], 0, 'f', 4)));
        // An alarm locks the board until "$X"; "$#" keeps the result; the parser
        // goes on from where the tool came to rest.
        if (state == "Alarm") {
            QCOMPARE(ask(*board, "G0 Z0"),
                     QByteArray(version == "1.1h" ? "error:9\r\n" : "error: Alarm lock\r\n"));
            ask(*board, "$X");
        }
        const qsizetype prb = printed.indexOf("[PRB:");
        if (prb >= 0)
            QVERIFY(ask(*board, "$#").contains(printed.mid(prb, printed.indexOf(']') - prb + 1)));
        runLine(*board, "G91 G0 X1");
        QVERIFY(std::abs(board->status().machine[0] - restAt[0] - (s.inches ? 1 / 25.4 : 1)) <
                0.002);
    }

    // 1.1 shows the probe input in its reports while it is closed; 0.9 never does.
    void inputInReports()
    {
        auto board = bootedBoard("1.1h");
        board->setProbeSetup(shop());
        run(*board, {"G0 X10 Y20 Z-19"});
        QVERIFY(!report(*board).contains("|Pn:"));
        run(*board, {"G1 Z-20.05 F100"});
        QVERIFY2(report(*board).contains("|FS:0,0|Pn:P"), qPrintable(report(*board)));
        auto older = bootedBoard("0.9j");
        older->setProbeSetup(shop());
        run(*older, {"G0 X10 Y20", "G1 Z-20.05 F100"});
        QVERIFY(!report(*older).contains("Pn"));
    }

    // A tool change to a longer tool: the sensor finds it higher by the difference.
    void toolLengthSensor()
    {
        auto board = bootedBoard("1.1h");
        board->setProbeSetup(shop());
        const QList<QByteArray> measure = {"G53 G0 Z0", "G53 G0 X150 Y10", "G38.2 Z-60 F200"};
        QVERIFY(run(*board, measure).contains("[PRB:150.000,10.000,-30.000:1]"));
        board->setTool({6, 12.5});
        QVERIFY(run(*board, measure).contains("[PRB:150.000,10.000,-17.500:1]"));
    }

    // A reset while the probe moves loses the position like any other; one while it
    // slows after the contact too.
    void resetWhileProbing()
    {
        auto board = bootedBoard("1.1h");
        board->setProbeSetup(shop());
        send(*board, "G38.2 Z-30 F100\r");
        platform::sleepMs(2000);
        QVERIFY(report(*board).startsWith("<Run|"));
        send(*board, "\x18");
        QVERIFY(drain(*board).startsWith("ALARM:3\r\nok\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestBoardProbing)
#include "tst_boardprobing.moc"
