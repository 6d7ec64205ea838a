#include "common/metatypes.h"
#include "common/platformtime.h"
#include "support/gcodeprobe.h"

#include <QSignalSpy>
#include <QTest>

// Decoding of status report lines, without a board: the lines are handed to the
// decoder as the exchange hands over every reply that is not an answer.
class TestStatusReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerSharedMetaTypes();
        platform::setTimeScale(0);
    }

    void decodes_data()
    {
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("axes");
        QTest::addColumn<QList<float>>("machine"); // x, y, z, c
        QTest::addColumn<QList<float>>("work");

        QTest::newRow("newer idle")
            << true << "<Idle,MPos:1.000,-2.500,3.250,WPos:0.500,-0.250,-1.000>" << true << "Idle"
            << 3 << QList<float>{1, -2.5f, 3.25f, 0} << QList<float>{0.5f, -0.25f, -1, 0};
        QTest::newRow("newer with buffer fields")
            << true << "<Run,MPos:10.000,0.000,0.000,WPos:5.000,0.000,-1.000,Buf:3,RX:20>" << true
            << "Run" << 3 << QList<float>{10, 0, 0, 0} << QList<float>{5, 0, -1, 0};
        QTest::newRow("newer four axes")
            << true << "<Idle,MPos:1.000,2.000,3.000,4.500,WPos:0.100,0.200,0.300,0.400>" << true
            << "Idle" << 4 << QList<float>{1, 2, 3, 4.5f} << QList<float>{0.1f, 0.2f, 0.3f, 0.4f};
        QTest::newRow("older") << false << "MPos:[1.000,2.000,3.000],WPos:[-1.000,-2.000,-3.000]"
                               << true << "" << 3 << QList<float>{1, 2, 3, 0}
                               << QList<float>{-1, -2, -3, 0};
        QTest::newRow("older four axes")
            << false << "MPos:[1.000,2.000,3.000,9.000],WPos:[0.000,0.000,0.000,8.000]" << true
            << "" << 4 << QList<float>{1, 2, 3, 9} << QList<float>{0, 0, 0, 8};
        QTest::newRow("integers without a point") << true << "<Idle,MPos:1,2,3,WPos:1,2,3>" << false
                                                  << "" << 3 << QList<float>{} << QList<float>{};
        QTest::newRow("older line to a newer decoder")
            << true << "MPos:[1.000,2.000,3.000],WPos:[1.000,2.000,3.000]" << false << "" << 3
            << QList<float>{} << QList<float>{};
        QTest::newRow("newer line to an older decoder")
            << false << "<Idle,MPos:1.000,2.000,3.000,WPos:1.000,2.000,3.000>" << false << "" << 3
            << QList<float>{} << QList<float>{};
        QTest::newRow("1.1 pipes") << true << "<Idle|MPos:1.000,2.000,3.000|FS:0,0>" << false << ""
                                   << 3 << QList<float>{} << QList<float>{};
        QTest::newRow("settings line") << true << "$13=0 (report inches, bool)" << false << "" << 3
                                       << QList<float>{} << QList<float>{};
    }

    void decodes()
    {
        QFETCH(bool, newer);
        QFETCH(QString, line);
        QFETCH(bool, decoded);
        QFETCH(QString, state);
        QFETCH(int, axes);
        QFETCH(QList<float>, machine);
        QFETCH(QList<float>, work);

        GCodeProbe g;
        g.newerGrbl = newer;
        g.numAxis = axes; // no axis message here
        g.lastState = "Stale";
        g.lastSliderZCount = 7;
        g.controlParams.useMMForManualCommands = false;
        QSignalSpy coords(&g, &GCode::updateCoordinates);
        QSignalSpy live(&g, &GCode::setLivePoint);
        QSignalSpy states(&g, &GCode::setLastState);
        QSignalSpy list(&g, &GCode::addList);

        g.decodeStatusReport(line, false);

        QCOMPARE(list.count(), 0);
        if (!decoded) {
            QCOMPARE(g.lastState, QString());
            QCOMPARE(coords.count() + live.count() + states.count(), 0);
            return;
        }
        QCOMPARE(coords.count(), 1);
        const auto m = coords.at(0).at(0).value<Coord3D>();
        const auto w = coords.at(0).at(1).value<Coord3D>();
        QCOMPARE(QList<float>({m.x, m.y, m.z, m.c}), machine);
        QCOMPARE(QList<float>({w.x, w.y, w.z, w.c}), work);
        QCOMPARE(w.stopped, state != "Run");
        QCOMPARE(w.sliderZCount, 7);
        QCOMPARE(m.stopped, true);
        QCOMPARE(m.sliderZCount, 0);
        QCOMPARE(live.count(), 1);
        QCOMPARE(live.at(0).at(0).toDouble(), double(w.x));
        QCOMPARE(live.at(0).at(1).toDouble(), double(w.y));
        QCOMPARE(live.at(0).at(2).toBool(), false);
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).toString(), state);
        QCOMPARE(g.lastState, state);
        QCOMPARE(g.numAxis, axes);
    }

    // The window relies on the positions arriving before the state.
    void signalOrder()
    {
        GCodeProbe g;
        g.newerGrbl = true;
        QStringList order;
        connect(&g, &GCode::updateCoordinates, this, [&] { order << "coords"; });
        connect(&g, &GCode::setLivePoint, this, [&] { order << "live"; });
        connect(&g, &GCode::setLastState, this, [&] { order << "state"; });
        g.decodeStatusReport("<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>", false);
        QCOMPARE(order, QStringList({"coords", "live", "state"}));
    }

    void axisCountMessages_data()
    {
        QTest::addColumn<int>("optionAxes");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("decodedAxes");

        const QString three = "<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>";
        const QString four = "<Idle,MPos:0.000,0.000,0.000,1.000,WPos:0.000,0.000,0.000,1.000>";
        QTest::newRow("extra axis in hardware")
            << 3 << four
            << "Incorrect - extra axis present in hardware but options set for only 3 axes. "
               "Please fix options."
            << 4;
        QTest::newRow("extra axis missing")
            << 4 << three
            << "Incorrect - extra axis not present in hardware but options set for > 3 axes. "
               "Please fix options."
            << 3;
    }

    // Shown once: the decoder takes the board's count from then on.
    void axisCountMessages()
    {
        QFETCH(int, optionAxes);
        QFETCH(QString, report);
        QFETCH(QString, message);
        QFETCH(int, decodedAxes);

        GCodeProbe g;
        g.newerGrbl = true;
        g.numAxis = optionAxes;
        QSignalSpy list(&g, &GCode::addList);
        QSignalSpy msg(&g, &GCode::sendMsg);
        QSignalSpy coords(&g, &GCode::updateCoordinates);

        g.decodeStatusReport(report, false);
        g.decodeStatusReport(report, false);

        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0).at(0).toString(), message);
        QCOMPARE(msg.count(), 1);
        QCOMPARE(msg.at(0).at(0).toString(), message);
        QCOMPARE(g.numAxis, decodedAxes);
        QCOMPARE(coords.count(), 2); // still decoded
        QCOMPARE(coords.at(0).at(0).value<Coord3D>().c, decodedAxes == 4 ? 1.0f : 0.0f);
    }

    // Three-axis reports leave the fourth coordinate as it was.
    void threeAxesKeepC()
    {
        GCodeProbe g;
        g.newerGrbl = true;
        g.numAxis = 4;
        g.decodeStatusReport("<Idle,MPos:0.000,0.000,0.000,7.000,WPos:0.000,0.000,0.000,6.000>",
                             false);
        g.decodeStatusReport("<Idle,MPos:1.000,1.000,1.000,WPos:2.000,2.000,2.000>", false);
        QCOMPARE(g.machineCoord.c, 7.0f);
        QCOMPARE(g.workCoord.c, 6.0f);
        QCOMPARE(g.machineCoord.x, 1.0f);
    }

    void maxZOnlyGrows()
    {
        GCodeProbe g;
        g.newerGrbl = true;
        for (const char *z : {"1.500", "3.000", "2.000"})
            g.decodeStatusReport(QString("<Run,MPos:0.000,0.000,0.000,WPos:0.000,0.000,%1>").arg(z),
                                 false);
        QCOMPARE(g.maxZ, 3.0);
    }

    // Throttled decoding runs at most once per 500 ms on the status clock, the
    // first time at once.
    void throttle()
    {
        GCodeProbe g;
        g.newerGrbl = true;
        QSignalSpy coords(&g, &GCode::updateCoordinates);
        const QString report = "<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>";

        g.decodeStatusReport(report, true);
        QCOMPARE(coords.count(), 1);
        platform::sleepMs(499);
        g.decodeStatusReport(report, true);
        QCOMPARE(coords.count(), 1);
        g.decodeStatusReport(report, false); // unthrottled goes through
        QCOMPARE(coords.count(), 2);
        platform::sleepMs(1);
        g.decodeStatusReport(report, true);
        QCOMPARE(coords.count(), 3);
        g.decodeStatusReport(report, true);
        QCOMPARE(coords.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestStatusReport)
#include "tst_statusreport.moc"
