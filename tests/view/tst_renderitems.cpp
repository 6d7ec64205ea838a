/*
 * Checks the line, point and arc items one at a time, without a list: their mapping to pixels,
 * their extents and what they add to a QPainterPath. An item gets its model coordinates when
 * constructed and its mapping from setScaling, or keeps the defaults, and path building uses both.
 * Items share one path in drawing order, so each must leave the current position where the next
 * one continues. The arc test adds the radius and angles, and compares the drawn bounds with the
 * model by way of a mapping that only flips Y.
 */
#include "view/arcitem.h"
#include "view/lineitem.h"
#include "view/pointitem.h"

#include <QTest>

#include <cmath>

namespace {

// The angles are compared to within 1e-6, so these digits are ample.
constexpr double pi = 3.14159265358979;

// The box as "x y i j", in the given decimals, a negative zero shown as zero.
QString boxText(const PosItem &b, int decimals = 4)
{
    // The text of zero must have the same number of decimals as the values, or the replacement
    // below would not match "-0.0000". Values that round to zero from below are covered too.
    const QString zero = QString::number(0.0, 'f', decimals);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(b.x, 0, 'f', decimals)
        .arg(b.y, 0, 'f', decimals)
        .arg(b.i, 0, 'f', decimals)
        .arg(b.j, 0, 'f', decimals)
        .replace('-' + zero, zero);
}

// With scale 1, height 0 and no offsets a screen point is (x, -y): the drawn
// path's bounds turn straight back into model coordinates.
QString drawnModelBox(const QPainterPath &path)
{
    // The flip swaps top and bottom: the largest screen Y is the smallest model Y. One decimal is
    // kept, which hides the small error of curves that approximate a circle.
    const QRectF r = path.boundingRect();
    PosItem b;
    b.x = r.left();
    b.y = -r.bottom();
    b.i = r.right();
    b.j = -r.top();
    return boxText(b, 1);
}

} // namespace

class TestRenderItems : public QObject
{
    Q_OBJECT

private slots:
    void mapsModelToPixels()
    {
        LineItem line(5, 5, 3);
        QCOMPARE(line.screenX(), 55.0); // defaults: scale 1, height 100, offsets 50
        QCOMPARE(line.screenY(), 45.0);
        // X is 5 * 2 + 10 = 20. Y is measured up from the bottom, 400 - (5 * 2 + 20) = 370.
        line.setScaling(2, 400, 10, 20);
        QCOMPARE(line.screenX(), 20.0);
        QCOMPARE(line.screenY(), 370.0);
        QCOMPARE(line.lineNum, 3);

        PointItem point(5, 5);
        point.setScaling(2, 400, 10, 20);
        QCOMPARE(QPointF(point.screenX(), point.screenY()), QPointF(20, 370));
        QCOMPARE(point.lineNum, 0);
    }

    void lineAndPointExtentsAndPath()
    {
        LineItem line(-3, 4, 1);
        QCOMPARE(boxText(line.getExtents()), QStringLiteral("-3.0000 4.0000 -3.0000 4.0000"));

        // A point reports a box at the origin, not at its own place, so it cannot widen extents
        // that already hold the origin.
        PointItem point(7, -9);
        QCOMPARE(boxText(point.getExtents()), QStringLiteral("0.0000 0.0000 0.0000 0.0000"));
        QCOMPARE(QPointF(point.getX(), point.getY()), QPointF(7, -9));

        LineItem from(0, 0, 0);
        QPainterPath path;
        // beginPath supplies the starting move and line.addToPath the one segment. The point adds
        // nothing, hence two elements in all.
        from.beginPath(path);
        line.addToPath(path);
        point.addToPath(path);
        QCOMPARE(path.elementCount(), 2);
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(50, 50));
        // With the default mapping, (-3, 4) becomes 50 - 3 = 47 and 100 - (4 + 50) = 46.
        QCOMPARE(QPointF(path.elementAt(1)), QPointF(47, 46));
        QVERIFY(path.elementAt(1).isLineTo());
    }

    void ticksCrossTheirPoint_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        // Model (0, 0) lands on (50, 50) with the default mapping.
        QTest::newRow("vertical") << true << QPointF(50, 56) << QPointF(50, 44);
        QTest::newRow("horizontal") << false << QPointF(56, 50) << QPointF(44, 50);
    }

    void ticksCrossTheirPoint()
    {
        QFETCH(bool, vertical);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        // The length of 6 reaches to each side of the point, so the whole tick measures 12, from
        // 56 to 44.
        LineItem tick(0, 0, vertical, 6.0);
        QCOMPARE(tick.lineNum, 0);
        QPainterPath path;
        tick.addTickToPath(path);
        QCOMPARE(path.elementCount(), 2);
        QVERIFY(path.elementAt(0).isMoveTo());
        QCOMPARE(QPointF(path.elementAt(0)), from);
        QCOMPARE(QPointF(path.elementAt(1)), to);
    }

    void arcGeometry_data()
    {
        // The expected sweep is zero or negative in each row. A counter-clockwise arc is described
        // from its end point backwards, so its startAngle belongs to the end.
        QTest::addColumn<QList<double>>("points"); // start, end, centre
        QTest::addColumn<bool>("cw");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("startAngle");
        QTest::addColumn<double>("sweepAngle");
        QTest::addColumn<QString>("extents");
        QTest::addColumn<QString>("drawn");

        // The extents come from points along the arc, while the drawn box holds the whole curve.
        // Here 3.6236 is 10 * cos(1.2) and 9.3204 is 10 * sin(1.2), where the drawn box reaches 0
        // and -10.
        QTest::newRow("clockwise quarter") << QList<double>{10, 0, 0, -10, 0, 0} << true << 10.0
                                           << 0.0 << -pi / 2 << "3.6236 -9.3204 10.0000 0.0000"
                                           << "0.0 -10.0 10.0 0.0";
        QTest::newRow("counter-clockwise quarter, traced back from the end")
            << QList<double>{10, 0, 0, 10, 0, 0} << false << 10.0 << pi / 2 << -pi / 2
            << "0.0000 0.0000 9.3204 10.0000"
            << "0.0 0.0 10.0 10.0";
        QTest::newRow("clockwise half through +X")
            << QList<double>{0, 10, 0, -10, 0, 0} << true << 10.0 << pi / 2 << -pi
            << "0.0000 -9.4222 9.9957 10.0000"
            << "0.0 -10.0 10.0 10.0";
        // atan2 gives a small negative angle for the start, so a turn is added before sweeping
        // down to the end. The sweep is a full turn less the gap of 2 * atan(0.1) = 0.199337,
        // which leaves 6.083848.
        QTest::newRow("clockwise the long way round")
            << QList<double>{10, -1, 10, 1, 0, 0} << true << std::sqrt(101.0)
            << std::atan2(-1.0, 10.0) + plotTurn << -6.083848 << "-9.9246 -9.9665 10.0000 9.8741"
            << "-10.0 -10.0 10.0 10.0";
        QTest::newRow("end on the start: no sweep")
            << QList<double>{10, 0, 10, 0, 0, 0} << true << 10.0 << 0.0 << 0.0
            << "10.0000 0.0000 10.0000 0.0000"
            << "10.0 0.0 10.0 0.0";
        // Semicircles whose second angle is 0 exactly: both halves of a full
        // circle must keep their own side.
        QTest::newRow("clockwise half under the X axis")
            << QList<double>{10, 0, -10, 0, 0, 0} << true << 10.0 << plotTurn << pi - plotTurn
            << "-9.4222 -9.9957 10.0000 0.0000"
            << "-10.0 -10.0 10.0 0.0";
        QTest::newRow("counter-clockwise half under the X axis")
            << QList<double>{-10, 0, 10, 0, 0, 0} << false << 10.0 << plotTurn << pi - plotTurn
            << "-10.0000 -9.9957 10.0000 0.0000"
            << "-10.0 -10.0 10.0 0.0";
        // The start at (0, -10) has the angle 3 * pi / 2, not -pi / 2. Sweeping down from there to
        // 0 covers the three quarters.
        QTest::newRow("clockwise three quarters")
            << QList<double>{0, -10, 10, 0, 0, 0} << true << 10.0 << 3 * pi / 2 << -3 * pi / 2
            << "-9.9957 -10.0000 10.0000 9.9829"
            << "-10.0 -10.0 10.0 10.0";
        // With the centre away from the origin, an angle or radius taken from raw coordinates
        // would fail: the radius is 8 - 5.5 = 2.5.
        QTest::newRow("off-centre counter-clockwise half")
            << QList<double>{3, 4, 8, 4, 5.5, 4} << false << 2.5 << plotTurn << pi - plotTurn
            << "3.0000 1.5011 8.0000 4.0000"
            << "3.0 1.5 8.0 4.0";
    }

    void arcGeometry()
    {
        QFETCH(QList<double>, points);
        QFETCH(bool, cw);
        QFETCH(double, radius);
        QFETCH(double, startAngle);
        QFETCH(double, sweepAngle);
        QFETCH(QString, extents);
        QFETCH(QString, drawn);

        ArcItem arc(points[0], points[1], points[2], points[3], points[4], points[5], cw, 4);
        QCOMPARE(QPointF(arc.getX(), arc.getY()), QPointF(points[2], points[3]));
        // The extents are asked for before the radius and angles are read, since that pass works
        // out the radius.
        QCOMPARE(boxText(arc.getExtents()), extents);
        QVERIFY(std::fabs(arc.radius - radius) < 1e-9);
        QVERIFY2(std::fabs(arc.startAngle - startAngle) < 1e-6,
                 qPrintable(QString::number(arc.startAngle)));
        QVERIFY2(std::fabs(arc.sweepAngle - sweepAngle) < 1e-6,
                 qPrintable(QString::number(arc.sweepAngle)));

        // Scale 1 with zero height and offsets is the mapping drawnModelBox relies on.
        arc.setScaling(1, 0, 0, 0);
        QPainterPath path;
        arc.beginPath(path);
        // An arc adds nothing in beginPath, unlike a line, so addToPath has to place its own
        // starting point.
        QCOMPARE(path.elementCount(), 0);
        arc.addToPath(path);
        QCOMPARE(drawnModelBox(path), drawn);
        // The next item continues from the arc's end point.
        QCOMPARE(path.currentPosition(), QPointF(arc.screenX(), arc.screenY()));
        // This also holds for counter-clockwise arcs, which are traced from the end: the position
        // must return to the end, or the next line would start from the wrong side.
        QCOMPARE(path.currentPosition(), QPointF(points[2], -points[3]));
    }
};

// QPainterPath is plain geometry and needs no GUI application.
QTEST_GUILESS_MAIN(TestRenderItems)
#include "tst_renderitems.moc"
