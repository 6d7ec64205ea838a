#include "link/motionsettings.h"
#include "motion/motiontime.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
// 500 mm/min, the factory maximum rate, in mm/s.
constexpr double factoryRate = 500.0 / 60;

struct Point
{
    double x, y;
};

// Runs moves at F500 through a timeline and returns when the last one ends.
double runMoves(const motion::Settings &settings, const std::vector<Point> &points)
{
    motion::Timeline timeline(settings);
    int tag = 0;
    for (const Point &p : points) {
        const double target[motion::axisCount] = {p.x, p.y, 0, 0};
        timeline.addMove(target, 500, false, ++tag);
    }
    timeline.finish();
    motion::Timeline::Done done{0, 0};
    double last = 0;
    while (timeline.take(done))
        last = done.endSeconds;
    return last;
}

using Listing = QList<QPair<int, double>>;

} // namespace

// The planner's physics: speeds through a block, through a corner, through the
// lookahead of a buffer of limited depth, and arcs cut into segments.
class TestMotionTime : public QObject
{
    Q_OBJECT

private slots:
    void trapezoidTimes_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("entry");
        QTest::addColumn<double>("exit");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("peak");

        // 10 mm/s² up to 500 mm/min: 3.47 mm to reach full speed, 0.83 s.
        QTest::newRow("long cut, rest to rest") << 10.0 << 0.0 << 0.0 << 2.0333333 << factoryRate;
        QTest::newRow("short cut, a triangle") << 2.0 << 0.0 << 0.0 << 0.8944272 << 4.4721360;
        QTest::newRow("at full speed throughout")
            << 10.0 << factoryRate << factoryRate << 1.2 << factoryRate;
        QTest::newRow("from full speed to rest")
            << 10.0 << factoryRate << 0.0 << 1.6166667 << factoryRate;
        // Entering at 10 mm/s above a nominal of 5 (an override fell): 0.5 s over
        // 3.75 mm slowing to it, 1 s over 5 mm at it, 0.5 s over 1.25 mm to rest.
        QTest::newRow("from above nominal") << 10.0 << 10.0 << 0.0 << 2.0 << 5.0;
        QTest::newRow("corner to corner, a triangle")
            << 0.5 << 0.4913465 << 0.4913465 << 0.3596137 << 2.2894151;
    }
    void trapezoidTimes()
    {
        QFETCH(double, length);
        QFETCH(double, entry);
        QFETCH(double, exit);
        QFETCH(double, seconds);
        QFETCH(double, peak);
        const double nominal = entry > factoryRate ? 5 : factoryRate;
        const motion::Trapezoid t = motion::trapezoid(length, 10, nominal, entry, exit);
        QVERIFY2(std::fabs(t.time() - seconds) < 1e-6, qPrintable(QString::number(t.time())));
        QVERIFY2(std::fabs(t.peak - peak) < 1e-6, qPrintable(QString::number(t.peak)));
    }

    void junctionSpeeds_data()
    {
        QTest::addColumn<double>("angle");   // of the path after, from +X, degrees
        QTest::addColumn<bool>("alongTurn"); // 1.1's rule
        QTest::addColumn<double>("speedSq"); // (mm/s)²

        // The path before runs along +X. With a 0.010 mm junction deviation: a²δ
        // sin(θ/2)/(1 - sin(θ/2)), a being the next block's acceleration (0.9) or the
        // acceleration along the change of direction (1.1).
        QTest::newRow("right angle, 0.9") << 90.0 << false << 0.2414214;
        QTest::newRow("right angle, 1.1") << 90.0 << true << 0.3414214;
        QTest::newRow("45 degrees, 0.9") << 45.0 << false << 1.7164411;
        QTest::newRow("45 degrees, 1.1") << 45.0 << true << 1.3137071;
        QTest::newRow("135 degrees, 0.9") << 135.0 << false << 0.0876691;
        QTest::newRow("135 degrees, 1.1") << 135.0 << true << 0.0670991;
        QTest::newRow("reversal") << 180.0 << false << 0.0;
        QTest::newRow("straight on") << 0.0 << false << std::numeric_limits<double>::infinity();
    }
    void junctionSpeeds()
    {
        QFETCH(double, angle);
        QFETCH(bool, alongTurn);
        QFETCH(double, speedSq);
        motion::Settings s;
        s.junctionAlongTurn = alongTurn;
        const double origin[motion::axisCount] = {0, 0, 0, 0};
        const double along[motion::axisCount] = {10, 0, 0, 0};
        const double r = angle * pi / 180;
        const double turned[motion::axisCount] = {10 + 10 * std::cos(r), 10 * std::sin(r), 0, 0};
        motion::Block before, after;
        QVERIFY(motion::makeBlock(s, origin, along, 500, false, before));
        QVERIFY(motion::makeBlock(s, along, turned, 500, false, after));
        const double got = motion::junctionSpeedSq(s, before, after);
        if (std::isinf(speedSq))
            QVERIFY2(std::isinf(got), qPrintable(QString::number(got)));
        else
            QVERIFY2(std::fabs(got - speedSq) < 1e-6, qPrintable(QString::number(got)));
    }

    // Each axis limits its share of a move: a diagonal runs faster and harder than
    // either axis alone, unless (0.8) the limits apply to the move as a whole.
    void axisLimitsScaleWithDirection()
    {
        motion::Settings s;
        const double origin[motion::axisCount] = {0, 0, 0, 0};
        const double diagonal[motion::axisCount] = {10, 10, 0, 0};
        motion::Block b;
        QVERIFY(motion::makeBlock(s, origin, diagonal, 0, true, b));
        QCOMPARE(qRound(b.nominalMmPerSec * 60), 707);
        QCOMPARE(qRound(b.accelMmPerSec2 * 1000), 14142);
        s.accelMmPerSec2[1] = 2; // a slow Y holds the diagonal back: 2 / 0.707
        QVERIFY(motion::makeBlock(s, origin, diagonal, 100, false, b));
        QCOMPARE(qRound(b.accelMmPerSec2 * 1000), 2828);
        QCOMPARE(qRound(b.nominalMmPerSec * 60), 100);
        s.perAxisLimits = false;
        QVERIFY(motion::makeBlock(s, origin, diagonal, 0, true, b));
        QCOMPARE(qRound(b.nominalMmPerSec * 60), 500);
        QCOMPARE(b.accelMmPerSec2, 10.0);
        const double tiny[motion::axisCount] = {1e-7, 0, 0, 0};
        QVERIFY(!motion::makeBlock(s, origin, tiny, 500, false, b));
    }

    // A run of a thousand 0.1 mm steps along a line: each block may leave only as
    // fast as the blocks queued behind it in a buffer of N let it stop, so a
    // shallow buffer keeps the tool below the feed rate: v² = 2 a (N - 1) 0.1 mm at
    // every junction, a little more inside each block (v² + a 0.1 mm), with a ramp
    // of N - 1 blocks at each end.
    void lookaheadIsTheBuffer_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<double>("seconds");

        QTest::newRow("0.9, 17 blocks") << 17 << 18.1117165;
        QTest::newRow("1.1, 15 blocks") << 15 << 19.2662293;
        QTest::newRow("deep enough for the feed") << 100000 << 12.8333333;
    }
    void lookaheadIsTheBuffer()
    {
        QFETCH(int, blocks);
        QFETCH(double, seconds);
        motion::Settings s;
        s.plannerBlocks = blocks;
        std::vector<Point> points;
        for (int i = 1; i <= 1000; ++i)
            points.push_back({i * 0.1, 0});
        const double got = runMoves(s, points);
        QVERIFY2(std::fabs(got - seconds) < 1e-6, qPrintable(QString::number(got, 'f', 7)));
    }

    // Twenty 0.5 mm steps: straight on they blend into one 10 mm cut; as a staircase
    // of right angles each corner is taken at 0.49 mm/s (0.9's rule), far from rest
    // to rest (8.94 s).
    void shortSegments_data()
    {
        QTest::addColumn<bool>("staircase");
        QTest::addColumn<double>("seconds");

        QTest::newRow("in a straight line") << false << 2.0333333;
        QTest::newRow("at right angles") << true << 7.2799371;
    }
    void shortSegments()
    {
        QFETCH(bool, staircase);
        QFETCH(double, seconds);
        std::vector<Point> points;
        for (int i = 1; i <= 20; ++i)
            points.push_back(staircase ? Point{(i / 2) * 0.5, ((i + 1) / 2) * 0.5}
                                       : Point{i * 0.5, 0});
        const double got = runMoves(motion::Settings(), points);
        QVERIFY2(std::fabs(got - seconds) < 1e-6, qPrintable(QString::number(got, 'f', 7)));
    }

    // A dwell stops the machine and adds its time; every block and dwell is handed
    // back once, in order, with the time it ends.
    void dwellsAndSettledBlocks()
    {
        motion::Timeline timeline{motion::Settings()};
        const double half[motion::axisCount] = {5, 0, 0, 0};
        const double tiny[motion::axisCount] = {5 + 1e-7, 0, 0, 0};
        const double whole[motion::axisCount] = {10, 0, 0, 0};
        timeline.addMove(half, 500, false, 1);
        timeline.addMove(tiny, 500, false, 2); // dropped: too short to step
        timeline.addDwell(1.5, 3);
        timeline.addMove(whole, 500, false, 4);
        timeline.finish();
        std::vector<motion::Timeline::Done> done;
        motion::Timeline::Done d;
        while (timeline.take(d))
            done.push_back(d);
        QCOMPARE(done.size(), std::size_t(3));
        QCOMPARE(done[0].tag, 1);
        QCOMPARE(done[1].tag, 3);
        QCOMPARE(done[2].tag, 4);
        // Two 5 mm triangles from rest to rest with 1.5 s between.
        QVERIFY(std::fabs(done[0].endSeconds - 1.4142136) < 1e-6);
        QVERIFY(std::fabs(done[1].endSeconds - 2.9142136) < 1e-6);
        QVERIFY(std::fabs(done[2].endSeconds - 4.3284271) < 1e-6);
    }

    // The timeline settles each block with a running minimum over the blocks
    // behind it; that must give the times a plain backward pass over each block's
    // own window gives, for any buffer depth, with corners, rate changes and dwells.
    void timelineMatchesBackwardPass_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<bool>("alongTurn");
        QTest::newRow("no lookahead") << 1 << false;
        QTest::newRow("two blocks") << 2 << true;
        QTest::newRow("1.1, 15 blocks") << 15 << true;
        QTest::newRow("0.9, 17 blocks") << 17 << false;
        QTest::newRow("deeper than the job") << 1000 << false;
    }
    void timelineMatchesBackwardPass()
    {
        QFETCH(int, blocks);
        QFETCH(bool, alongTurn);
        motion::Settings s;
        s.plannerBlocks = blocks;
        s.junctionAlongTurn = alongTurn;
        s.accelMmPerSec2[2] = 3;
        s.maxRateMmPerMin[1] = 900;

        struct Step
        {
            bool dwell;
            double to[motion::axisCount];
            double rate;
        };
        QRandomGenerator random(blocks);
        std::vector<Step> steps;
        double at[motion::axisCount] = {0, 0, 0, 0};
        for (int i = 0; i < 400; ++i) {
            Step step{random.bounded(25) == 0, {}, 50 + random.bounded(2000.0)};
            for (int n = 0; n < 3; ++n)
                at[n] += random.bounded(3.0) - 1.5 + (random.bounded(4) == 0 ? 0 : 0.5);
            std::copy(at, at + motion::axisCount, step.to);
            steps.push_back(step);
        }

        motion::Timeline timeline(s);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].dwell)
                timeline.addDwell(0.25, int(i));
            else
                timeline.addMove(steps[i].to, steps[i].rate, false, int(i));
        }
        timeline.finish();

        // The same, block by block.
        struct Planned
        {
            motion::Block block;
            motion::Ahead ahead;
            bool dwell;
        };
        std::vector<Planned> planned;
        double from[motion::axisCount] = {0, 0, 0, 0};
        bool moving = false;
        for (const Step &step : steps) {
            if (step.dwell) {
                planned.push_back({motion::Block(), {0, 0}, true});
                moving = false;
                continue;
            }
            Planned p{motion::Block(), {0, 0}, false};
            QVERIFY(motion::makeBlock(s, from, step.to, step.rate, false, p.block));
            if (moving) {
                p.block.junctionSq = motion::junctionSpeedSq(s, planned.back().block, p.block);
                p.ahead.entryLimitSq = motion::entryLimitSq(planned.back().block, p.block);
            }
            p.ahead.rampSq = 2 * p.block.accelMmPerSec2 * p.block.lengthMm;
            planned.push_back(p);
            std::copy(step.to, step.to + motion::axisCount, from);
            moving = true;
        }
        double clock = 0;
        double entrySq = 0;
        motion::Timeline::Done done;
        for (std::size_t k = 0; k < planned.size(); ++k) {
            const Planned &p = planned[k];
            if (p.dwell) {
                clock += 0.25;
                entrySq = 0;
            } else {
                std::vector<motion::Ahead> ahead;
                for (std::size_t j = k + 1; j < std::min(planned.size(), k + blocks); ++j)
                    ahead.push_back(planned[j].ahead);
                const double exitSq =
                    std::min(motion::lookaheadExitSq(ahead.data(), int(ahead.size())),
                             entrySq + p.ahead.rampSq);
                const motion::Block &b = p.block;
                clock += motion::trapezoid(b.lengthMm, b.accelMmPerSec2, b.nominalMmPerSec,
                                           std::sqrt(entrySq), std::sqrt(std::max(0.0, exitSq)))
                             .time();
                entrySq = std::max(0.0, exitSq);
            }
            QVERIFY(timeline.take(done));
            QCOMPARE(done.tag, int(k));
            QVERIFY2(std::fabs(done.endSeconds - clock) < 1e-9 * clock,
                     qPrintable(QStringLiteral("block %1: %2 s, not %3 s")
                                    .arg(k)
                                    .arg(done.endSeconds, 0, 'f', 9)
                                    .arg(clock, 0, 'f', 9)));
        }
        QVERIFY(!timeline.take(done));
    }

    void arcSegments_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("sweep"); // degrees, negative clockwise
        QTest::addColumn<double>("rise");  // along Z: a helix
        QTest::addColumn<bool>("byTolerance");
        QTest::addColumn<int>("segments");

        // 0.9 on: floor(|sweep| r / 2 / sqrt(t (2 r - t))) at t = 0.002 mm.
        QTest::newRow("quarter, r 10") << 10.0 << 90.0 << 0.0 << true << 39;
        QTest::newRow("half, r 5, clockwise") << 5.0 << -180.0 << 0.0 << true << 55;
        QTest::newRow("full circle, r 10") << 10.0 << 360.0 << 0.0 << true << 157;
        QTest::newRow("tiny arc: one segment") << 0.01 << 90.0 << 0.0 << true << 1;
        // 0.8: 0.1 mm segments along the path, helix included.
        QTest::newRow("0.8, quarter, r 10") << 10.0 << 90.0 << 0.0 << false << 157;
        QTest::newRow("0.8, helix") << 10.0 << 90.0 << 5.0 << false << 164;
    }
    void arcSegments()
    {
        QFETCH(double, radius);
        QFETCH(double, sweep);
        QFETCH(double, rise);
        QFETCH(bool, byTolerance);
        QFETCH(int, segments);
        motion::Settings s =
            motion::defaultSettings(byTolerance ? grbl::Generation::V09 : grbl::Generation::V08);
        // Starts on +X of a centre at the origin.
        const double r = sweep * pi / 180;
        const double start[motion::axisCount] = {radius, 0, 0, 0};
        const double end[motion::axisCount] = {radius * std::cos(r), radius * std::sin(r), rise, 0};
        const double offset[2] = {-radius, 0};
        motion::ArcCut cut(s, start, end, 0, 1, offset, sweep < 0);
        QCOMPARE(cut.segments(), segments);
        int count = 0;
        double p[motion::axisCount];
        double previousAngle = 0;
        while (cut.next(p)) {
            ++count;
            // Every end lies on the circle, a segment's angle further on, and on
            // its share of the rise.
            QVERIFY2(std::fabs(std::hypot(p[0], p[1]) - radius) < 1e-9,
                     qPrintable(QString::number(count)));
            double angle = std::atan2(p[1], p[0]);
            double step = angle - previousAngle;
            step -= 2 * pi * std::round(step / (2 * pi));
            QVERIFY(std::fabs(step - r / segments) < 1e-9 || (count == segments && sweep == 360));
            QVERIFY(std::fabs(p[2] - rise * count / segments) < 1e-9);
            previousAngle = angle;
        }
        QCOMPARE(count, segments);
        for (int n = 0; n < motion::axisCount; ++n)
            QCOMPARE(p[n], end[n]);
    }

    void settingsFromListing_data()
    {
        QTest::addColumn<int>("generation");
        QTest::addColumn<Listing>("listing");
        QTest::addColumn<QList<double>>(
            "expected"); // X rate, Z rate, Y accel, C accel, deviation, arc, blocks

        using L = Listing;
        QTest::newRow("1.1 listing")
            << int(grbl::Generation::V11)
            << L{{110, 3000}, {112, 600}, {121, 50}, {11, 0.02}, {12, 0.01}}
            << QList<double>{3000, 600, 50, 10, 0.02, 0.01, 15};
        QTest::newRow("0.9 with a fourth axis")
            << int(grbl::Generation::V09) << L{{110, 800}, {123, 5}}
            << QList<double>{800, 500, 10, 5, 0.01, 0.002, 17};
        QTest::newRow("unusable values keep the factory ones")
            << int(grbl::Generation::V09) << L{{110, 0}, {120, -3}, {11, 0}}
            << QList<double>{500, 500, 10, 10, 0.01, 0.002, 17};
        QTest::newRow("0.8c: one rate and acceleration for all")
            << int(grbl::Generation::V08) << L{{5, 900}, {8, 25}, {9, 0.1}, {10, 0.2}, {110, 1}}
            << QList<double>{900, 900, 25, 25, 0.1, 0.2, 17};
    }
    void settingsFromListing()
    {
        QFETCH(int, generation);
        QFETCH(Listing, listing);
        QFETCH(QList<double>, expected);
        std::map<int, double> values;
        for (const auto &[number, value] : listing)
            values[number] = value;
        const auto g = grbl::Generation(generation);
        const motion::Settings s = motion::settingsFrom(values, g);
        const double arc = s.arcByTolerance ? s.arcToleranceMm : s.arcSegmentMm;
        const QList<double> got{s.maxRateMmPerMin[0],   s.maxRateMmPerMin[2],  s.accelMmPerSec2[1],
                                s.accelMmPerSec2[3],    s.junctionDeviationMm, arc,
                                double(s.plannerBlocks)};
        QCOMPARE(got, expected);
        const bool older = g == grbl::Generation::V08;
        QCOMPARE(s.perAxisLimits, !older);
        QCOMPARE(s.arcByTolerance, !older);
        QCOMPARE(s.junctionAlongTurn, g == grbl::Generation::V11);
        QCOMPARE(s.defaultFeedMmPerMin, older ? 250.0 : 0.0);
    }

    // As the settings reader hands the listing over: text values are left out.
    void settingsFromReaderListing()
    {
        const QList<BoardSetting> listing{{110, "1500.000", "x max rate, mm/min"},
                                          {120, "fast", "x accel, mm/sec^2"},
                                          {11, "0.020", "junction deviation, mm"}};
        const motion::Settings s = motion::settingsFrom(listing, grbl::Generation::V11);
        QCOMPARE(s.maxRateMmPerMin[0], 1500.0);
        QCOMPARE(s.accelMmPerSec2[0], 10.0);
        QCOMPARE(s.junctionDeviationMm, 0.02);
    }
};

QTEST_GUILESS_MAIN(TestMotionTime)
#include "tst_motiontime.moc"
