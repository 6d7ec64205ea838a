/*
 * Feeds literal status lines in several Grbl report formats to decodeStatusReport and checks both
 * what the probe then holds and which signals it sent. Most tests build a new GCodeProbe, attach
 * spies or lambdas before decoding, then compare the reported state, machine and work positions,
 * axis count and highest work Z. Setup has to come before the decoder call, because the signals
 * are caught while it runs. The last test gets its reports from a simulated board instead, through
 * transmitted commands and polling.
 */
#include "common/metatypes.h"
#include "common/platformtime.h"
#include "support/gcodeprobe.h"
#include "support/simrig.h"

#include <QSignalSpy>
#include <QTest>

// Decoding of status report lines, without a board: the lines are handed to the
// decoder as the exchange hands over every reply that is not an answer.
class TestStatusReport : public QObject
{
    Q_OBJECT

private slots:
    // The spies record signal arguments such as Coord3D as QVariants, so these types have to be
    // known to Qt's meta-type system before a test reads them back with value().
    void initTestCase()
    {
        registerSharedMetaTypes();
        platform::setTimeScale(0);
    }

    void decodes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("isReport");
        QTest::addColumn<bool>("positioned");
        QTest::addColumn<QString>("state");
        // Serves as input and as expectation: it is put into the facts before decoding, matching
        // the report so that no axis message appears, and must be unchanged afterwards.
        QTest::addColumn<int>("axes");
        // Always four values when a position is expected, with c as 0 for three axes. Rows that
        // expect no position leave both lists empty, as decodes() returns before it compares them.
        QTest::addColumn<QList<float>>("machine"); // x, y, z, c
        QTest::addColumn<QList<float>>("work");

        QTest::newRow("newer idle")
            << "<Idle,MPos:1.000,-2.500,3.250,WPos:0.500,-0.250,-1.000>" << true << true << "Idle"
            << 3 << QList<float>{1, -2.5f, 3.25f, 0} << QList<float>{0.5f, -0.25f, -1, 0};
        // The fields after WPos are also separated by commas, yet Buf and RX must not be taken for
        // a fourth coordinate: c stays 0 and the axis count 3.
        QTest::newRow("newer with buffer fields")
            << "<Run,MPos:10.000,0.000,0.000,WPos:5.000,0.000,-1.000,Buf:3,RX:20>" << true << true
            << "Run" << 3 << QList<float>{10, 0, 0, 0} << QList<float>{5, 0, -1, 0};
        QTest::newRow("newer four axes")
            << "<Idle,MPos:1.000,2.000,3.000,4.500,WPos:0.100,0.200,0.300,0.400>" << true << true
            << "Idle" << 4 << QList<float>{1, 2, 3, 4.5f} << QList<float>{0.1f, 0.2f, 0.3f, 0.4f};
        // This format carries no state word, so the expected state is empty, but the line still
        // counts as a report and sends the state signal.
        QTest::newRow("older") << "MPos:[1.000,2.000,3.000],WPos:[-1.000,-2.000,-3.000]" << true
                               << true << "" << 3 << QList<float>{1, 2, 3, 0}
                               << QList<float>{-1, -2, -3, 0};
        QTest::newRow("older four axes")
            << "MPos:[1.000,2.000,3.000,9.000],WPos:[0.000,0.000,0.000,8.000]" << true << true << ""
            << 4 << QList<float>{1, 2, 3, 9} << QList<float>{0, 0, 0, 8};
        // The work position is derived, machine minus offset on each axis: 1 - 1 = 0, 2 - 1 = 1
        // and 3 - (-2) = 5.
        QTest::newRow("1.1 with offset")
            << "<Run|MPos:1.000,2.000,3.000|FS:500,0|WCO:1.000,1.000,-2.000>" << true << true
            << "Run" << 3 << QList<float>{1, 2, 3, 0} << QList<float>{0, 1, 5, 0};
        // The reverse case, machine as work plus offset: 0 + 1 = 1, 1 + 1 = 2 and 5 + (-2) = 3.
        // Both rows describe the same place.
        QTest::newRow("1.1 work position with offset")
            << "<Idle|WPos:0.000,1.000,5.000|FS:0,0|WCO:1.000,1.000,-2.000>" << true << true
            << "Idle" << 3 << QList<float>{1, 2, 3, 0} << QList<float>{0, 1, 5, 0};
        // Without the offset the work position is unknown: the state alone is taken.
        QTest::newRow("1.1 offset not yet sent")
            << "<Idle|MPos:1.000,2.000,3.000|FS:0,0>" << true << false << "Idle" << 3
            << QList<float>{} << QList<float>{};
        // The number after the colon stays part of the reported state text.
        QTest::newRow("1.1 without position") << "<Hold:0|FS:0,0>" << true << false << "Hold:0" << 3
                                              << QList<float>{} << QList<float>{};
        // A position that is not a finite number never reaches the machine.
        QTest::newRow("inf coordinate")
            << "<Idle|MPos:0.000,0.000,inf|FS:0,0|WCO:0.000,0.000,0.000>" << true << false << "Idle"
            << 3 << QList<float>{} << QList<float>{};
        // One bad coordinate discards both positions, even though x, y and the whole WPos are
        // valid; the state is still taken.
        QTest::newRow("nan coordinate")
            << "<Idle,MPos:0.000,0.000,nan,WPos:0.000,0.000,0.000>" << true << false << "Idle" << 3
            << QList<float>{} << QList<float>{};
        // Forty digits overflow a float to infinity: the lift above it would be "G0 zinf".
        QTest::newRow("overflowing coordinate")
            << "<Idle,MPos:0.000,0.000,1" + QString(40, '0') + ".000,WPos:0.000,0.000,1" +
                   QString(40, '0') + ".000>"
            << true << false << "Idle" << 3 << QList<float>{} << QList<float>{};
        // Not a report, so neither the state nor the details signal is sent. The stored state
        // nevertheless ends up empty rather than keeping its earlier value.
        QTest::newRow("settings line") << "$13=0 (report inches, bool)" << false << false << "" << 3
                                       << QList<float>{} << QList<float>{};
    }

    void decodes()
    {
        QFETCH(QString, line);
        QFETCH(bool, isReport);
        QFETCH(bool, positioned);
        QFETCH(QString, state);
        QFETCH(int, axes);
        QFETCH(QList<float>, machine);
        QFETCH(QList<float>, work);

        GCodeProbe g;
        g.facts().axes = axes; // no axis message here
        // Seeded with a value no row expects, so a decoder that left the old state in place would
        // fail in every row.
        g.reported().state = "Stale";
        g.reported().sliderZCount = 7;
        // The expected coordinates are the numbers in the line itself, so this also checks that
        // the decoder does not scale them when the board reports inches.
        g.facts().reportsInches = true;
        QSignalSpy coords(&g, &GCode::updateCoordinates);
        QSignalSpy live(&g, &GCode::setLivePoint);
        QSignalSpy states(&g, &GCode::setLastState);
        QSignalSpy details(&g, &GCode::statusDetails);
        QSignalSpy list(&g, &GCode::trafficLine);

        g.decodeStatusReport(line);

        QCOMPARE(list.count(), 0);
        QCOMPARE(g.reported().state, state);
        QCOMPARE(states.count(), isReport ? 1 : 0);
        QCOMPARE(details.count(), isReport ? 1 : 0);
        if (isReport)
            QCOMPARE(states.at(0).at(0).toString(), state);
        // A report without a usable position must leave no trace of one: no coordinate or live
        // signal, the machine position still at its default and the highest Z still 0.
        if (!positioned) {
            QCOMPARE(coords.count() + live.count(), 0);
            QCOMPARE(g.reported().machine, Coord3D());
            QCOMPARE(g.workZero().maxZ, 0.0);
            return;
        }
        QCOMPARE(coords.count(), 1);
        const auto m = coords.at(0).at(0).value<Coord3D>();
        const auto w = coords.at(0).at(1).value<Coord3D>();
        QCOMPARE(QList<float>({m.x, m.y, m.z, m.c}), machine);
        QCOMPARE(QList<float>({w.x, w.y, w.z, w.c}), work);
        // Any state but "Run" counts as stopped, including the empty one of older boards. The flag
        // and the slider count go with the work position; the machine position carries true and 0
        // even during a run.
        QCOMPARE(w.stopped, state != "Run");
        QCOMPARE(w.sliderZCount, 7);
        QCOMPARE(m.stopped, true);
        QCOMPARE(m.sliderZCount, 0);
        QCOMPARE(live.count(), 1);
        QCOMPARE(live.at(0).at(0).toDouble(), double(w.x));
        QCOMPARE(live.at(0).at(1).toDouble(), double(w.y));
        QCOMPARE(live.at(0).at(2).toBool(), false);
        QCOMPARE(g.facts().axes, axes);
    }

    // The details signal comes after the state and carries what the decoder read;
    // the work offset kept from one report places the next.
    void detailsAndKeptOffset()
    {
        GCodeProbe g;
        QStringList order;
        connect(&g, &GCode::setLastState, this, [&] { order << "state"; });
        connect(&g, &GCode::statusDetails, this, [&] { order << "details"; });
        QSignalSpy details(&g, &GCode::statusDetails);

        g.decodeStatusReport("<Hold:1|MPos:3.000,3.000,3.000|FS:120,9000|WCO:1.000,1.000,1.000|"
                             "Ov:80,100,100>");
        // Has neither WCO nor Ov, so both must come from the report before: work x is 4 - 1 = 3
        // and the overrides stay 80, 100, 100. The substate and feed are new, 0 in place of 1 and
        // 120.
        g.decodeStatusReport("<Hold:0|MPos:4.000,3.000,3.000|FS:0,9000>");
        QCOMPARE(order, QStringList({"state", "details", "state", "details"}));
        QCOMPARE(g.reported().work.x, 3.0f);
        const auto last = details.at(1).at(0).value<MachineStatus>();
        QCOMPARE(last.subState, 0);
        QCOMPARE(last.feed, std::optional<double>(0));
        QCOMPARE(last.spindleSpeed, std::optional<double>(9000));
        QVERIFY(last.overrides == (Overrides{80, 100, 100}));
    }

    // The window relies on the positions arriving before the state.
    void signalOrder()
    {
        GCodeProbe g;
        QStringList order;
        connect(&g, &GCode::updateCoordinates, this, [&] { order << "coords"; });
        connect(&g, &GCode::setLivePoint, this, [&] { order << "live"; });
        connect(&g, &GCode::setLastState, this, [&] { order << "state"; });
        g.decodeStatusReport("<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>");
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
        g.facts().axes = optionAxes;
        QSignalSpy list(&g, &GCode::trafficLine);
        QSignalSpy msg(&g, &GCode::sendMsg);
        QSignalSpy coords(&g, &GCode::updateCoordinates);

        // The first call finds the mismatch, sends the message on both signals and corrects the
        // axis count; the second then finds the counts equal and stays silent.
        g.decodeStatusReport(report);
        g.decodeStatusReport(report);

        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0).at(0).toString(), message);
        QCOMPARE(msg.count(), 1);
        QCOMPARE(msg.at(0).at(0).toString(), message);
        QCOMPARE(g.facts().axes, decodedAxes);
        QCOMPARE(coords.count(), 2); // still decoded
        QCOMPARE(coords.at(0).at(0).value<Coord3D>().c, decodedAxes == 4 ? 1.0f : 0.0f);
    }

    // Three-axis reports leave the fourth coordinate as it was.
    void threeAxesKeepC()
    {
        GCodeProbe g;
        g.facts().axes = 4;
        g.decodeStatusReport("<Idle,MPos:0.000,0.000,0.000,7.000,WPos:0.000,0.000,0.000,6.000>");
        // Drops from four axes to three, so x is replaced while c keeps 7 in the machine position
        // and 6 in the work position.
        g.decodeStatusReport("<Idle,MPos:1.000,1.000,1.000,WPos:2.000,2.000,2.000>");
        QCOMPARE(g.reported().machine.c, 7.0f);
        QCOMPARE(g.reported().work.c, 6.0f);
        QCOMPARE(g.reported().machine.x, 1.0f);
    }

    // Work Z goes 1.5, 3, 2 and the maximum stays at 3. Machine Z is 0 throughout, which shows
    // that the work position is the one followed.
    void maxZOnlyGrows()
    {
        GCodeProbe g;
        for (const char *z : {"1.500", "3.000", "2.000"})
            g.decodeStatusReport(
                QString("<Run,MPos:0.000,0.000,0.000,WPos:0.000,0.000,%1>").arg(z));
        QCOMPARE(g.workZero().maxZ, 3.0);
    }

    void simulatedBoard11_data()
    {
        QTest::addColumn<QString>("reportSetting");
        QTest::newRow("machine position ($10=1)") << "$10=1";
        QTest::newRow("work position ($10=0)") << "$10=0";
    }

    // Against the simulated 1.1h board, whichever position $10 has it report: both
    // positions follow a move after a new work origin.
    void simulatedBoard11()
    {
        QFETCH(QString, reportSetting);
        simfixture::useVirtualClock();
        GCodeProbe g;
        SimRig rig(g, "1.1h");
        QVERIFY(rig.board);
        for (const QString &line :
             {reportSetting, QString("G0 X10 Y4"), QString("G92 X0 Y0"), QString("G0 X5 Z2")})
            QVERIFY(g.transmitCommand(line, false, -1, false, 0));
        // An accepted move may still be running, so the positions are read only after polling has
        // seen it end.
        g.pollUntilIdle(false);
        QCOMPARE(g.reported().state, QString("Idle"));
        // G92 at machine 10, 4 makes that point work 0, 0, so the move to work X5 ends at machine
        // 15, 4. Z was not in the G92 and reads 2 in both.
        QCOMPARE(g.reported().machine, (Coord3D{15, 4, 2, 0}));
        QCOMPARE(g.reported().work, (Coord3D{5, 0, 2, 0}));
        QCOMPARE(g.workZero().maxZ, 2.0);
    }
};

QTEST_GUILESS_MAIN(TestStatusReport)
#include "tst_statusreport.moc"
