/*
 * Checks the arc functions in plane coordinates u and v. arcFrom() turns start, end, centre and
 * direction into a start angle, a signed sweep and a radius; centreFromRadius() finds the centre
 * when a radius is given instead, and its result is fed back through arcFrom(). The box and
 * quadrant tests then work on such an arc. Angles are in radians, and a clockwise sweep is
 * negative.
 */
#include "common/arcgeometry.h"

#include <QTest>

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

// The bound is absolute and inclusive; a NaN on either side gives false, so a failed calculation
// does not pass.
bool near(double a, double b, double tolerance = 1e-9)
{
    return std::fabs(a - b) <= tolerance;
}

} // namespace

// The arc arithmetic the reader and the drawing share, held to the board's rules.
class TestArcGeometry : public QObject
{
    Q_OBJECT

private slots:
    void sweep_data()
    {
        QTest::addColumn<QList<double>>("points"); // start, end, centre
        QTest::addColumn<bool>("cw");
        QTest::addColumn<double>("startAngle");
        QTest::addColumn<double>("sweep");

        QTest::newRow("clockwise quarter")
            << QList<double>{10, 0, 0, -10, 0, 0} << true << 0.0 << -pi / 2;
        QTest::newRow("counter-clockwise quarter")
            << QList<double>{10, 0, 0, 10, 0, 0} << false << 0.0 << pi / 2;
        // From about -5.7 to +5.7 degrees: the direct way is counter-clockwise, so clockwise has
        // to go round by -(360 - 11.4) = -348.6 degrees.
        QTest::newRow("clockwise the long way round")
            << QList<double>{10, -1, 10, 1, 0, 0} << true << std::atan2(-1.0, 10.0)
            << -(2 * pi - 2 * std::atan(0.1));
        QTest::newRow("clockwise half") << QList<double>{-10, 0, 10, 0, 0, 0} << true << pi << -pi;
        QTest::newRow("counter-clockwise half")
            << QList<double>{-10, 0, 10, 0, 0, 0} << false << pi << pi;
        QTest::newRow("end on the start: clockwise full circle")
            << QList<double>{10, 0, 10, 0, 0, 0} << true << 0.0 << -2 * pi;
        QTest::newRow("end on the start: counter-clockwise full circle")
            << QList<double>{3, 4, 3, 4, 5.5, 4} << false << pi << 2 * pi;
        // Within the board's angular tolerance short of the start, still a whole turn.
        QTest::newRow("end a hair before the start")
            << QList<double>{10, 0, 10 * std::cos(2e-7), 10 * std::sin(2e-7), 0, 0} << true << 0.0
            << -2 * pi + 2e-7;
    }

    void sweep()
    {
        QFETCH(QList<double>, points);
        QFETCH(bool, cw);
        QFETCH(double, startAngle);
        QFETCH(double, sweep);
        const ArcGeometry arc =
            arcFrom(points[0], points[1], points[2], points[3], points[4], points[5], cw);
        QVERIFY2(near(arc.startAngle, startAngle), qPrintable(QString::number(arc.startAngle)));
        QVERIFY2(near(arc.sweep, sweep), qPrintable(QString::number(arc.sweep, 'g', 12)));
        QVERIFY(near(arc.radius, std::hypot(points[0] - points[4], points[1] - points[5])));
        // The arc's far end lands on the end point.
        const double endAngle = arc.startAngle + arc.sweep;
        // A half or a full turn reaches the same end point with either sign, so this cannot stand
        // in for the sweep comparison above.
        QVERIFY(near(arc.uAt(endAngle), points[2], 1e-6));
        QVERIFY(near(arc.vAt(endAngle), points[3], 1e-6));
    }

    // The sign of the radius chooses the arc: positive for the one up to half a turn, negative for
    // the longer one. For a radius of 10 the half chord is 5, so the centre lies h = sqrt(100 -
    // 25) = 8.66 above or below (5, 10), and the short arc turns 2 * asin(5 / 10) = 60 degrees.
    void centreFromRadius_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("cw");
        QTest::addColumn<int>("fit");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("sweep");

        // From (0, 10) to (10, 10): a chord of 10.
        const double h = std::sqrt(75.0);
        const double shortTurn = 2 * std::asin(0.5);
        QTest::newRow("clockwise, positive: short way over the chord")
            << 10.0 << true << int(RadiusFit::Fits) << QPointF(5, 10 - h) << -shortTurn;
        QTest::newRow("clockwise, negative: long way under it")
            << -10.0 << true << int(RadiusFit::Fits) << QPointF(5, 10 + h) << -(2 * pi - shortTurn);
        QTest::newRow("counter-clockwise, positive")
            << 10.0 << false << int(RadiusFit::Fits) << QPointF(5, 10 + h) << shortTurn;
        QTest::newRow("counter-clockwise, negative")
            << -10.0 << false << int(RadiusFit::Fits) << QPointF(5, 10 - h) << 2 * pi - shortTurn;
        QTest::newRow("exact half circle")
            << 5.0 << true << int(RadiusFit::Fits) << QPointF(5, 10) << -pi;
        // Half the chord is 5, so r * r - 25 comes to about -5e-6 here: taken as zero, with the
        // centre on the chord's middle. With 4.99 it is about -0.1 and the radius is refused.
        QTest::newRow("short by rounding: half circle")
            << 5.0 * (1 - 1e-7) << true << int(RadiusFit::Fits) << QPointF(5, 10) << -pi;
        QTest::newRow("too short") << 4.99 << true << int(RadiusFit::TooShort) << QPointF() << 0.0;
        QTest::newRow("zero radius")
            << 0.0 << false << int(RadiusFit::TooShort) << QPointF() << 0.0;
    }

    void centreFromRadius()
    {
        QFETCH(double, radius);
        QFETCH(bool, cw);
        QFETCH(int, fit);
        QFETCH(QPointF, centre);
        QFETCH(double, sweep);

        // Values no row expects, to show that a refused radius leaves both outputs untouched.
        double cu = -99, cv = -99;
        // The leading :: is needed because the slot of the same name hides the free function.
        QCOMPARE(int(::centreFromRadius(0, 10, 10, 10, radius, cw, cu, cv)), fit);
        if (fit != int(RadiusFit::Fits)) {
            QCOMPARE(QPointF(cu, cv), QPointF(-99, -99));
            return;
        }
        QVERIFY2(near(cu, centre.x(), 1e-6) && near(cv, centre.y(), 1e-6),
                 qPrintable(QString("%1 %2").arg(cu).arg(cv)));
        const ArcGeometry arc = arcFrom(0, 10, 10, 10, cu, cv, cw);
        QVERIFY2(near(arc.sweep, sweep, 1e-6), qPrintable(QString::number(arc.sweep)));
    }

    // Endless circles of radius 5 pass through one point, so with no chord there is nothing to
    // choose a centre by.
    void endOnStartHasNoCentre()
    {
        double cu = 0, cv = 0;
        QCOMPARE(::centreFromRadius(3, 4, 3, 4, 5, true, cu, cv), RadiusFit::NoChord);
    }

    // The end may stray from the circle by 0.005 mm at any radius, further on a
    // larger one (0.1 % of it), but never by more than 0.5 mm.
    void endOnCircle_data()
    {
        QTest::addColumn<double>("startRadius");
        QTest::addColumn<double>("endRadius");
        QTest::addColumn<bool>("taken");

        QTest::newRow("on the circle") << 5.0 << 5.0 << true;
        QTest::newRow("within the slack on a small circle") << 1.0 << 1.0049 << true;
        QTest::newRow("past the slack on a small circle") << 1.0 << 1.006 << false;
        QTest::newRow("within its share of a large circle") << 100.0 << 100.09 << true;
        QTest::newRow("past its share of a large circle") << 100.0 << 100.11 << false;
        QTest::newRow("inside the circle counts alike") << 100.0 << 99.91 << true;
        QTest::newRow("within the most on a huge circle") << 1000.0 << 1000.4 << true;
        // 0.1 % of 1000 would allow 1.0; the cap of 0.5 is what refuses 0.6.
        QTest::newRow("past the most on a huge circle") << 1000.0 << 1000.6 << false;
    }

    void endOnCircle()
    {
        QFETCH(double, startRadius);
        QFETCH(double, endRadius);
        QFETCH(bool, taken);
        QCOMPARE(::endOnCircle(startRadius, endRadius), taken);
    }

    void boxesAreExact_data()
    {
        QTest::addColumn<QList<double>>("points"); // start, end, centre
        QTest::addColumn<bool>("cw");
        QTest::addColumn<QList<double>>("box"); // min u, min v, max u, max v

        QTest::newRow("quarter of 50 through no extreme")
            << QList<double>{50, 0, 0, 50, 0, 0} << false << QList<double>{0, 0, 50, 50};
        // Clockwise from +u the arc passes -v and -u before it ends on +v, so both minima come
        // from points that are neither start nor end.
        QTest::newRow("three quarters of 50")
            << QList<double>{50, 0, 0, 50, 0, 0} << true << QList<double>{-50, -50, 50, 50};
        QTest::newRow("full circle off the origin")
            << QList<double>{0, 0, 0, 0, 25, 0} << true << QList<double>{0, -25, 50, 25};
        QTest::newRow("clockwise half over the top")
            << QList<double>{-10, 0, 10, 0, 0, 0} << true << QList<double>{-10, 0, 10, 10};
        QTest::newRow("counter-clockwise half under")
            << QList<double>{-10, 0, 10, 0, 0, 0} << false << QList<double>{-10, -10, 10, 0};
        QTest::newRow("short arc inside one quadrant")
            << QList<double>{3, 4, 4, 3, 0, 0} << true << QList<double>{3, 3, 4, 4};
    }

    void boxesAreExact()
    {
        QFETCH(QList<double>, points);
        QFETCH(bool, cw);
        QFETCH(QList<double>, box);
        const ArcGeometry arc =
            arcFrom(points[0], points[1], points[2], points[3], points[4], points[5], cw);
        // The exact ends go in beside the arc: worked out from its angle, an end at u = 0 would be
        // 50 * cos(pi / 2), about 3e-15, and differ from the 0 expected.
        const PlaneBox b = arcBox(arc, points[0], points[1], points[2], points[3]);
        QCOMPARE(QList<double>({b.minU, b.minV, b.maxU, b.maxV}), box);
    }

    void passesQuadrantsInTravelOrder()
    {
        // Clockwise full turn from +u: down through -v, -u, then +v.
        const ArcGeometry arc = arcFrom(10, 0, 10, 0, 0, 0, true);
        int quadrants[4];
        double fractions[4];
        // Quadrants 0 to 3 stand for +u, +v, -u and -v, and bit k of the mask asks for quadrant k.
        // All four are asked for, yet the start on +u does not count as passed, so three come
        // back.
        QCOMPARE(quadrantPasses(arc, 0xf, quadrants, fractions), 3);
        QCOMPARE(QList<int>(quadrants, quadrants + 3), QList<int>({3, 2, 1}));
        QVERIFY(near(fractions[0], 0.25) && near(fractions[1], 0.5) && near(fractions[2], 0.75));

        // Only the extremes along v, as a plan view of an XZ arc takes them.
        QCOMPARE(quadrantPasses(arc, 0b1010, quadrants, fractions), 2);
        // Ordered by travel and not by number: -v comes before +v.
        QCOMPARE(QList<int>(quadrants, quadrants + 2), QList<int>({3, 1}));
        QCOMPARE(quadrantU(arc, 2), -10.0);
        QCOMPARE(quadrantV(arc, 1), 10.0);
    }
};

QTEST_GUILESS_MAIN(TestArcGeometry)
#include "tst_arcgeometry.moc"
