/*
 * Hands a ToolpathPlot lists of records and compares what it works out with numbers reckoned by
 * hand. Most tests build their records with the helpers below; the extents rows go through a job
 * file and readToolpath instead, so they check the reader's arcs as well. Each test makes its own
 * plot, so no drawing state passes from one to the next. Within a plot the order matters:
 * setRecords settles the unit and the box, setLive brings a point into that unit, and fit comes
 * after both because the mapping is worked out from them at that moment.
 */
#include "support/jobfile.h"
#include "view/toolpathplot.h"
#include "view/toolpathreader.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// The unit belongs to each record, so a drawing in inches needs mm set to false on its first
// record above all.
PosItem record(double x, double y, int line, bool mm = true)
{
    PosItem p;
    p.x = x;
    p.y = y;
    p.lineNum = line;
    p.isMM = mm;
    return p;
}

// x and y are the end point, while i and j lead from the previous record's point to the centre. An
// arc record therefore needs another record before it in the list.
PosItem arcRecord(double x, double y, double i, double j, bool cw, int line)
{
    PosItem p = record(x, y, line);
    p.i = i;
    p.j = j;
    p.arc = true;
    p.cw = cw;
    return p;
}

// Here mm tells the unit the numbers are given in, which may differ from the drawing's; the plot
// converts them.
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

// The extents come in a PosItem put to another use: x and y hold the low corner, i and j the high
// corner, not a centre offset.
QList<double> boxOf(const ToolpathPlot &plot)
{
    const PosItem &b = plot.extents();
    return {b.x, b.y, b.i, b.j};
}

} // namespace

// The view's drawing model: extents, fit, the done part and the live point's unit.
class TestToolpathPlot : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void extentsAreExact_data()
    {
        QTest::addColumn<QByteArray>("job");
        QTest::addColumn<QList<double>>("box");

        // Sampled along the arc these came out a little short (49.9957 for 50).
        QTest::newRow("quarter circle of 50")
            << QByteArray("G0 X50\nG3 X0 Y50 I-50 J0 F100\n") << QList<double>{0, 0, 50, 50};
        // The centre is the origin, so the arc from (10,0) to (0,-10) stays in one quadrant.
        // Turned the wrong way it would also reach X -10 and Y 10.
        QTest::newRow("clockwise quarter under the X axis")
            << QByteArray("G0 X10\nG2 X0 Y-10 I-10 J0 F100\n") << QList<double>{0, -10, 10, 0};
        // End on the start: a whole circle, not a point with no height.
        QTest::newRow("full circle")
            << QByteArray("G0 X10 Y10\nG2 X10 Y10 I5 J0 F100\n") << QList<double>{0, 0, 20, 15};
        // The centre works out at (5,10). Clockwise from the left end the arc passes over the top,
        // to Y 15; the other way round the highest point would stay at 10.
        QTest::newRow("half circle from R")
            << QByteArray("G0 Y10\nG2 X10 Y10 R5 F100\n") << QList<double>{0, 0, 10, 15};
        // Both ends lie at X -5 and the centre at X -5 Z -5, so only the swing to X 0 gives the
        // box any width on that side. Turned the wrong way, the low edge would be -10.
        QTest::newRow("XZ arc swings past both ends")
            << QByteArray("G0 X-5 Y5\nG18 G3 X-5 Z-10 I0 K-5 F100\n") << QList<double>{-5, 0, 0, 5};
        // The box stays in the file's own unit: 1, not 25.4.
        QTest::newRow("inches") << QByteArray("G20 G0 X1\nG3 X0 Y1 I-1 J0 F10\n")
                                << QList<double>{0, 0, 1, 1};
        QTest::newRow("away from the origin, which stays inside")
            << QByteArray("G0 X5 Y6\nX8 Y9\n") << QList<double>{0, 0, 8, 9};
    }

    void extentsAreExact()
    {
        QFETCH(QByteArray, job);
        QFETCH(QList<double>, box);
        QList<PosItem> items;
        QVERIFY(readToolpath(jobfile::writeBytes(dir.filePath("job.nc"), job), items));
        ToolpathPlot plot;
        plot.setRecords(items);
        QCOMPARE(boxOf(plot), box);
    }

    void drawsFromTheRecordsItWasGiven()
    {
        // A million-line toolpath must not be held twice: the plot shares the
        // caller's list through taking, fitting and drawing it.
        const QList<PosItem> list = pathThrough({{10, 5}, {3, 8}});
        ToolpathPlot plot;
        plot.setRecords(list);
        plot.fit(200, 100);
        QImage image(200, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        plot.drawMoves(painter, 0, int(list.size()));
        plot.drawAxes(painter);
        plot.drawExtents(painter);
        // Equal addresses prove the sharing: a QList that had been copied deeply or changed on the
        // way would hold its items elsewhere.
        QCOMPARE(plot.records().constData(), list.constData());
    }

    void emptyListKeepsUnitAndBox()
    {
        ToolpathPlot plot;
        plot.setRecords({record(0, 0, 0, false), record(8, 9, 1, false)});
        QVERIFY(!plot.isMM()); // the first record decides
        plot.setRecords({});
        QVERIFY(plot.records().isEmpty());
        plot.fit(200, 100);
        // The box left from the earlier records is not enough to draw from; there must be records
        // too.
        QVERIFY(!plot.canDraw());
        QVERIFY(!plot.isMM());
        QCOMPARE(boxOf(plot), QList<double>({0, 0, 8, 9}));
    }

    void fitsToWidget_data()
    {
        QTest::addColumn<QList<QPointF>>("path");
        QTest::addColumn<QPointF>("live");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("offsetX");
        QTest::addColumn<double>("offsetY");

        // The scale is 85% of the tighter direction: 200/10 and 100/5 both give 20, so 17. The
        // offsets place the origin so that the box is centred: 100 - 5 * 17 = 15 and 50 - 2.5 * 17
        // = 7.5.
        QTest::newRow("both directions")
            << QList<QPointF>{{10, 5}} << QPointF(0, 0) << QSize(200, 100) << 17.0 << 15.0 << 7.5;
        // The scale uses the full 201 (0.85 * 201 / 10 = 17.085), but the middle is 201 / 2 = 100,
        // not 100.5, hence 100 - 5 * 17.085 = 14.575.
        QTest::newRow("odd size halves by integers")
            << QList<QPointF>{{10, 5}} << QPointF(0, 0) << QSize(201, 101) << 17.085 << 14.575
            << 7.2875;
        // With no height, only the width sets the scale, and the path lies on the middle row.
        QTest::newRow("X axis only")
            << QList<QPointF>{{10, 0}} << QPointF(0, 0) << QSize(200, 100) << 17.0 << 15.0 << 50.0;
        // The live point doubles the width to 20, so the scale halves to 8.5 and the height no
        // longer fills its share: 50 - 2.5 * 8.5 = 28.75.
        QTest::newRow("live point widens")
            << QList<QPointF>{{10, 5}} << QPointF(20, 5) << QSize(200, 100) << 8.5 << 15.0 << 28.75;
        // The box's middle is at (-5,-2.5), which pushes the origin to the right and up: 100 + 5 *
        // 17 = 185.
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

        ToolpathPlot plot;
        plot.setRecords(pathThrough(path));
        plot.setLive(livePoint(live.x(), live.y(), true));
        const QList<double> before = boxOf(plot);
        plot.fit(size.width(), size.height());
        QVERIFY(plot.canDraw());
        QVERIFY(std::fabs(plot.mapping().scale - scale) < 1e-9);
        QVERIFY(std::fabs(plot.mapping().offsetX - offsetX) < 1e-9);
        QVERIFY(std::fabs(plot.mapping().offsetY - offsetY) < 1e-9);
        // The live point takes part in the fit only, never in the extents.
        QCOMPARE(boxOf(plot), before);
    }

    void fitPlacesTheBoxOnPixels()
    {
        ToolpathPlot plot;
        plot.setRecords(pathThrough({{10, 5}}));
        plot.fit(200, 100);
        // Screen Y runs downward while offsetY counts from the bottom edge, so the origin lands at
        // 100 - 7.5 = 92.5.
        QCOMPARE(QPointF(plot.toScreenX(0), plot.toScreenY(0)), QPointF(15, 92.5));
        QCOMPARE(QPointF(plot.toScreenX(10), plot.toScreenY(5)), QPointF(185, 7.5));
    }

    void allAtTheOriginCannotBeDrawn()
    {
        ToolpathPlot plot;
        plot.setRecords(pathThrough({{0, 0}}));
        plot.fit(200, 100);
        QVERIFY(!plot.canDraw());

        plot.setLive(livePoint(3, 0, true)); // a live point away from it gives a scale
        plot.fit(200, 100);
        QVERIFY(plot.canDraw());
    }

    void countsTheDonePart_data()
    {
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("done");

        const QList<int> ascending{0, 1, 3, 3, 7};
        QTest::newRow("before the start") << ascending << -1 << 0;
        QTest::newRow("origin only") << ascending << 0 << 1;
        QTest::newRow("first move") << ascending << 1 << 2;
        QTest::newRow("comment line between") << ascending << 2 << 2;
        QTest::newRow("every record of a line") << ascending << 3 << 4;
        QTest::newRow("gap") << ascending << 5 << 4;
        QTest::newRow("past the end") << ascending << 8 << 5;
        // Out of order the done part still ends at the first later line.
        QTest::newRow("unordered, hidden") << QList<int>{0, 5, 2} << 2 << 1;
        QTest::newRow("unordered, all") << QList<int>{0, 5, 2} << 5 << 3;
    }

    void countsTheDonePart()
    {
        QFETCH(QList<int>, lines);
        QFETCH(int, current);
        QFETCH(int, done);
        QList<PosItem> records;
        for (int line : lines)
            records << record(line, 1, line);
        ToolpathPlot plot;
        plot.setRecords(records);
        QCOMPARE(plot.doneCount(current), done);
    }

    void liveUnitsFollowTheDrawing_data()
    {
        QTest::addColumn<bool>("drawingMM");
        QTest::addColumn<QPointF>("reported");
        QTest::addColumn<bool>("reportedMM");
        QTest::addColumn<QPointF>("drawn");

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

        ToolpathPlot plot;
        plot.setRecords({record(0, 0, 0, drawingMM), record(5, 5, 1, drawingMM)});
        plot.setLive(livePoint(reported.x(), reported.y(), reportedMM));
        QCOMPARE(plot.livePoint().isMM, drawingMM);
        QVERIFY(std::fabs(plot.livePoint().x - drawn.x()) < 1e-12);
        QVERIFY(std::fabs(plot.livePoint().y - drawn.y()) < 1e-12);

        // A new file in the other unit takes the live point along.
        plot.setRecords({record(0, 0, 0, !drawingMM), record(5, 5, 1, !drawingMM)});
        QCOMPARE(plot.livePoint().isMM, !drawingMM);
        // The drawing has just changed to the other unit, so one in millimetres before now needs
        // its live point divided by 25.4.
        const double factor = drawingMM ? 1 / 25.4 : 25.4;
        QVERIFY(std::fabs(plot.livePoint().x - drawn.x() * factor) < 1e-12);
    }

    void arcRecordsStartAtThePreviousPoint()
    {
        // The centre is offset from the previous record, not from the origin.
        ToolpathPlot plot;
        // The centre is 20 - 10 = 10 on X, and the arc ends where it starts: a whole circle of
        // radius 10, from X 0 to 20 and Y -10 to 10.
        plot.setRecords({record(0, 0, 0), record(20, 0, 1), arcRecord(20, 0, -10, 0, true, 2)});
        QCOMPARE(boxOf(plot), QList<double>({0, -10, 20, 10}));
    }
};

QTEST_MAIN(TestToolpathPlot)
#include "tst_toolpathplot.moc"
