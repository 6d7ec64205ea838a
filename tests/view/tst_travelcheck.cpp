#include "view/travelcheck.h"

#include <QTest>

Q_DECLARE_METATYPE(TravelCheck::Outcome)

// A job against the machine's travel: homed, X, Y and Z run from minus their
// travel up to 0 in machine coordinates.
class TestTravelCheck : public QObject
{
    Q_OBJECT

private slots:
    void checksTheJobAgainstTheTravel_data()
    {
        QTest::addColumn<double>("offsetX"); // the work zero in machine coordinates
        QTest::addColumn<double>("offsetZ");
        QTest::addColumn<bool>("homing");
        QTest::addColumn<double>("travelX");
        QTest::addColumn<bool>("offsetKnown");
        QTest::addColumn<unsigned>("axes");
        QTest::addColumn<TravelCheck::Outcome>("outcome");
        QTest::addColumn<QString>("beyond"); // below/above per axis

        using O = TravelCheck::Outcome;
        // The job runs X 10 to 50, Y -30 to -10, Z -5 to 5 in its frame.
        QTest::newRow("inside") << -100.0 << -10.0 << true << 200.0 << true << 7u << O::Inside
                                << "0/0 0/0 0/0";
        QTest::newRow("past 0 on Z and X")
            << -20.0 << -2.0 << true << 200.0 << true << 7u << O::Outside << "0/30 0/0 0/3";
        QTest::newRow("below the travel")
            << -180.0 << -10.0 << true << 150.0 << true << 7u << O::Outside << "20/0 0/0 0/0";
        // The job's Z is never named: it does not move, and is not checked.
        QTest::newRow("Z not known")
            << -100.0 << -2.0 << true << 200.0 << true << 3u << O::Inside << "0/0 0/0 0/0";
        QTest::newRow("no homing: the machine position says nothing")
            << -20.0 << -10.0 << false << 200.0 << true << 7u << O::Unknown << "0/0 0/0 0/0";
        QTest::newRow("travel not listed")
            << -20.0 << -10.0 << true << 0.0 << true << 7u << O::Unknown << "0/0 0/0 0/0";
        QTest::newRow("offset not reported")
            << -20.0 << -10.0 << true << 200.0 << false << 7u << O::Unknown << "0/0 0/0 0/0";
    }

    void checksTheJobAgainstTheTravel()
    {
        QFETCH(double, offsetX);
        QFETCH(double, offsetZ);
        QFETCH(bool, homing);
        QFETCH(double, travelX);
        QFETCH(bool, offsetKnown);
        QFETCH(unsigned, axes);
        QFETCH(TravelCheck::Outcome, outcome);
        QFETCH(QString, beyond);

        PathBox job;
        job.take(10, -30, -5);
        job.take(50, -10, 5);
        const double travel[3] = {travelX, 200, 100};
        const double offset[3] = {offsetX, -50, offsetZ};
        const TravelCheck check = TravelCheck::of(job, axes, travel, homing, offset, offsetKnown);
        QCOMPARE(check.outcome, outcome);
        QStringList excess;
        for (int a = 0; a < 3; ++a)
            excess << QStringLiteral("%1/%2").arg(check.below[a]).arg(check.above[a]);
        QCOMPARE(excess.join(' '), beyond);
        if (offsetKnown) {
            QCOMPARE(check.machineExtents.min[0], 10 + offsetX);
            QCOMPARE(check.machineExtents.max[1], -60.0);
        }
        if (outcome != TravelCheck::Outcome::Unknown) {
            // The travel in the job's frame: where the machine's 0 and -travel lie.
            QCOMPARE(check.travelInJobFrame.max[0], -offsetX);
            QCOMPARE(check.travelInJobFrame.min[0], -travelX - offsetX);
        }
    }
};

QTEST_GUILESS_MAIN(TestTravelCheck)
#include "tst_travelcheck.moc"
