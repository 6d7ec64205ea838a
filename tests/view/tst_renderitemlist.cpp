/*
 * Puts RenderItemList through building, fitting, line lookup and live point conversion. Records go
 * in through build, which makes the items, settles the unit and measures the extents; fit then
 * turns the extents and the live point into a scale and offsets, and pushMapping hands these to an
 * item before its screen coordinates are read. The live point is kept in the drawing's unit, so
 * the tests call build before setLive. Each test works on a list of its own, and the data-driven
 * ones take their expected numbers from the matching _data table.
 */
#include "view/arcitem.h"
#include "view/lineitem.h"
#include "view/renderitemlist.h"

#include <QTest>

#include <cmath>

namespace {

// The item list with its state open for checks.
class ItemListProbe : public RenderItemList
{
public:
    using RenderItemList::extents;
    using RenderItemList::isMM;
    using RenderItemList::items;
    using RenderItemList::livePoint;
    using RenderItemList::offsetX;
    using RenderItemList::offsetY;
    using RenderItemList::pushMapping;
    using RenderItemList::scale;
};

// The unit defaults to millimetres, so only the tests about units pass the flag.
PosItem record(double x, double y, int line, bool mm = true)
{
    PosItem p;
    p.x = x;
    p.y = y;
    p.lineNum = line;
    p.isMM = mm;
    return p;
}

// x and y are the arc's end. i and j lead from the previous record's point to the centre, so an
// arc record needs another record before it.
PosItem arcRecord(double x, double y, double i, double j, bool cw, int line)
{
    PosItem p = record(x, y, line);
    p.i = i;
    p.j = j;
    p.arc = true;
    p.cw = cw;
    return p;
}

PosItem livePoint(double x, double y, bool mm)
{
    PosItem p;
    p.setPoint(x, y, mm);
    return p;
}

QList<PosItem> pathThrough(const QList<QPointF> &points)
{
    QList<PosItem> list{record(0, 0, 0)};
    for (const QPointF &p : points)
        list << record(p.x(), p.y(), int(list.size()));
    return list;
}

} // namespace

class TestRenderItemList : public QObject
{
    Q_OBJECT

private slots:
    void buildsItemsFromRecords()
    {
        ItemListProbe list;
        PosItem origin = record(0, 0, 0, false);
        // The origin is in inches and the other two records are in millimetres, which shows whose
        // unit wins. The arc's centre comes out as (10, 0) + (-10, 0) = (0, 0).
        list.build({origin, record(10, 0, 2), arcRecord(0, -10, -10, 0, true, 3)});

        QCOMPARE(list.items.size(), 3);
        QVERIFY(!list.isMM); // the first record decides
        // The items are reached through base pointers, so the casts check which kind was made.
        // These pointers are read only before the next build, which replaces the items.
        auto *first = dynamic_cast<LineItem *>(list.items[0]);
        QVERIFY(first);
        QCOMPARE(QPointF(first->x, first->y), QPointF(0, 0));
        QVERIFY(dynamic_cast<LineItem *>(list.items[1]));
        auto *arc = dynamic_cast<ArcItem *>(list.items[2]);
        QVERIFY(arc);
        // The arc starts at the previous point; its centre is offset from there.
        QCOMPARE(QList<double>(
                     {arc->startX, arc->startY, arc->endX, arc->endY, arc->centreX, arc->centreY}),
                 QList<double>({10, 0, 0, -10, 0, 0}));
        QVERIFY(arc->cw);
        QCOMPARE(arc->lineNum, 3);
        QCOMPARE(arc->radius, 10.0); // found by the extents pass

        // A PosItem serves as a box here: x and y hold the minimum, i and j the maximum.
        const PosItem box = list.extents;
        QCOMPARE(box.x, 0.0);
        // 9.3204 is 10 * sin(1.2), a point on the arc 1.2 radians from its start. The box is
        // expected to stop there and not at the end point's -10, so a change in how the arc is
        // measured shows up here.
        QCOMPARE(QString::number(box.y, 'f', 4), QStringLiteral("-9.3204"));
        QCOMPARE(box.i, 10.0);
        QCOMPARE(box.j, 0.0);

        // The box always holds the origin, even for a path away from it.
        list.build({record(0, 0, 0), record(5, 6, 1), record(8, 9, 2)});
        QCOMPARE(QList<double>({list.extents.x, list.extents.y, list.extents.i, list.extents.j}),
                 QList<double>({0, 0, 8, 9}));
        QVERIFY(list.isMM);

        // An empty list drops the items and keeps unit and box.
        list.build({});
        QVERIFY(list.items.isEmpty());
        QVERIFY(!list.canDraw());
        QCOMPARE(list.extents.i, 8.0);
    }

    void fitsToWidget_data()
    {
        QTest::addColumn<QList<QPointF>>("path");
        // A live point at (0, 0) leaves the fit unchanged, because the box holds the origin
        // anyway.
        QTest::addColumn<QPointF>("live");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("offsetX");
        QTest::addColumn<double>("offsetY");

        // The path takes 85% of the tighter direction: 0.85 * 200 / 10 = 17, and 0.85 * 100 / 5 =
        // 17 as well. The rest is split evenly, giving (200 - 170) / 2 = 15 and (100 - 85) / 2 =
        // 7.5.
        QTest::newRow("both directions")
            << QList<QPointF>{{10, 5}} << QPointF(0, 0) << QSize(200, 100) << 17.0 << 15.0 << 7.5;
        // The scale is 0.85 * 201 / 10 = 17.085. The middle is 201 / 2 = 100 in integers, so
        // offsetX is 100 - 85.425 = 14.575; halving as a double would give 15.075.
        QTest::newRow("odd size halves by integers")
            << QList<QPointF>{{10, 5}} << QPointF(0, 0) << QSize(201, 101) << 17.085 << 14.575
            << 7.2875;
        // With no height in the path, X alone sets the scale and the line sits at mid-height, 100
        // / 2 = 50.
        QTest::newRow("X axis only")
            << QList<QPointF>{{10, 0}} << QPointF(0, 0) << QSize(200, 100) << 17.0 << 15.0 << 50.0;
        // The live point stretches X to 20, so the scale drops to 170 / 20 = 8.5. Y then fills
        // 42.5 pixels, and offsetY is 50 - 21.25 = 28.75.
        QTest::newRow("live point widens")
            << QList<QPointF>{{10, 5}} << QPointF(20, 5) << QSize(200, 100) << 8.5 << 15.0 << 28.75;
        // The offset is where model zero lands, so a box from -10 to 0 puts it near the far edge:
        // 100 + 5 * 17 = 185.
        QTest::newRow("negative side") << QList<QPointF>{{-10, -5}} << QPointF(0, 0)
                                       << QSize(200, 100) << 17.0 << 185.0 << 92.5;
    }

    void fitsToWidget()
    {
        QFETCH(QList<QPointF>, path);
        QFETCH(QPointF, live);
        QFETCH(QSize, size);
        QFETCH(double, scale);
        QFETCH(double, offsetX);
        QFETCH(double, offsetY);

        ItemListProbe list;
        list.build(pathThrough(path));
        list.setLive(livePoint(live.x(), live.y(), true));
        // A copy taken after setLive and before fit, so the last check shows that fit leaves the
        // extents alone.
        const PosItem before = list.extents;
        list.fit(size.width(), size.height());
        QVERIFY(list.canDraw());
        QVERIFY(std::fabs(list.scale - scale) < 1e-9);
        QVERIFY(std::fabs(list.offsetX - offsetX) < 1e-9);
        QVERIFY(std::fabs(list.offsetY - offsetY) < 1e-9);
        // The live point takes part in the fit only, never in the extents.
        QCOMPARE(QList<double>({list.extents.x, list.extents.y, list.extents.i, list.extents.j}),
                 QList<double>({before.x, before.y, before.i, before.j}));
    }

    void fitPlacesTheBoxOnPixels()
    {
        ItemListProbe list;
        list.build(pathThrough({{10, 5}}));
        list.fit(200, 100);
        // fit sets the mapping on the list only as far as this test relies on it; each item gets
        // it through pushMapping. as_const keeps the loop from detaching the Qt list.
        for (ItemToBase *item : std::as_const(list.items))
            list.pushMapping(*item);
        // Screen Y runs downwards, so the origin lands at 100 - 7.5 = 92.5 and the point (10, 5)
        // at 100 - (85 + 7.5) = 7.5.
        QCOMPARE(QPointF(list.items[0]->screenX(), list.items[0]->screenY()), QPointF(15, 92.5));
        QCOMPARE(QPointF(list.items[1]->screenX(), list.items[1]->screenY()), QPointF(185, 7.5));
    }

    void allAtTheOriginCannotBeDrawn()
    {
        ItemListProbe list;
        // Both records lie on the origin, so the box has no size in either direction to derive a
        // scale from.
        list.build(pathThrough({{0, 0}}));
        list.fit(200, 100);
        QVERIFY(!list.canDraw());

        list.setLive(livePoint(3, 0, true)); // a live point away from it gives a scale
        list.fit(200, 100);
        QVERIFY(list.canDraw());
    }

    void findsTheCurrentLine_data()
    {
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("madeItem");

        const QList<int> ascending{0, 1, 3, 7};
        QTest::newRow("origin") << ascending << 0 << true;
        QTest::newRow("first move") << ascending << 1 << true;
        QTest::newRow("comment line between") << ascending << 2 << false;
        QTest::newRow("later move") << ascending << 7 << true;
        QTest::newRow("gap") << ascending << 5 << false;
        QTest::newRow("past the end") << ascending << 8 << false;
        QTest::newRow("before the start") << ascending << -1 << false;
        // Out of order the walk still ends at the first larger line.
        QTest::newRow("unordered, hidden") << QList<int>{0, 5, 2} << 2 << false;
        QTest::newRow("unordered, found") << QList<int>{0, 5, 2} << 5 << true;
    }

    void findsTheCurrentLine()
    {
        QFETCH(QList<int>, lines);
        QFETCH(int, current);
        QFETCH(bool, madeItem);
        QList<PosItem> records;
        for (int line : lines)
            records << record(line, 1, line);
        ItemListProbe list;
        list.build(records);
        QCOMPARE(list.setCurrLine(current), madeItem);
    }

    void liveUnitsFollowTheDrawing_data()
    {
        QTest::addColumn<bool>("drawingMM");
        QTest::addColumn<QPointF>("reported");
        QTest::addColumn<bool>("reportedMM");
        QTest::addColumn<QPointF>("drawn");

        // One inch is 25.4 mm, so 25.4 and 50.8 become 1 and 2.
        QTest::newRow("mm onto inches") << false << QPointF(25.4, 50.8) << true << QPointF(1, 2);
        QTest::newRow("inches onto mm") << true << QPointF(1, 2) << false << QPointF(25.4, 50.8);
        QTest::newRow("mm onto mm") << true << QPointF(3, 4) << true << QPointF(3, 4);
        QTest::newRow("inches onto inches") << false << QPointF(3, 4) << false << QPointF(3, 4);
    }

    void liveUnitsFollowTheDrawing()
    {
        QFETCH(bool, drawingMM);
        QFETCH(QPointF, reported);
        QFETCH(bool, reportedMM);
        QFETCH(QPointF, drawn);

        ItemListProbe list;
        list.build({record(0, 0, 0, drawingMM), record(5, 5, 1, drawingMM)});
        list.setLive(livePoint(reported.x(), reported.y(), reportedMM));
        QCOMPARE(list.livePoint.isMM, drawingMM);
        QVERIFY(std::fabs(list.livePoint.x - drawn.x()) < 1e-12);
        QVERIFY(std::fabs(list.livePoint.y - drawn.y()) < 1e-12);
        // i and j must be converted along with x and y, or the live point would become a box with
        // mixed units.
        QCOMPARE(list.livePoint.i, list.livePoint.x);
        QCOMPARE(list.livePoint.j, list.livePoint.y);

        // A new file in the other unit takes the live point along.
        list.build({record(0, 0, 0, !drawingMM), record(5, 5, 1, !drawingMM)});
        // The test calls this after build, once the list has taken on the new unit.
        list.syncLiveUnits();
        QCOMPARE(list.livePoint.isMM, !drawingMM);
        // The live point already has the old drawing's unit, so the factor depends on drawingMM
        // and not on reportedMM. For the first row, 1 inch becomes 25.4 mm.
        const double factor = drawingMM ? 1 / 25.4 : 25.4;
        QVERIFY(std::fabs(list.livePoint.x - drawn.x() * factor) < 1e-12);
    }
};

QTEST_MAIN(TestRenderItemList)
#include "tst_renderitemlist.moc"
