#include "support/jobfile.h"
#include "view/renderarea.h"
#include "view/toolpathreader.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

const QColor pathColour(Qt::blue);
const QColor doneColour(60, 196, 70);
const QColor axesColour(193, 97, 0);
const QColor liveColour(Qt::red);
const QColor labelColour(244, 237, 187);

// The widget as shown, its own background included.
QImage grabArea(RenderArea &area)
{
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    area.render(&image);
    return image;
}

// The widget's drawing over a white background, where the label fill stands out.
QImage paint(RenderArea &area)
{
    QPalette white = area.palette();
    white.setColor(QPalette::Window, Qt::white);
    area.setPalette(white);
    return grabArea(area);
}

bool hasColour(const QImage &image, const QRect &area, const QColor &colour)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

bool allOf(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

// Leftmost column of the colour within the rows, -1 when absent.
int leftmost(const QImage &image, int top, int bottom, const QColor &colour)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = top; y <= bottom; ++y)
            if (image.pixelColor(x, y) == colour)
                return x;
    return -1;
}

QList<PosItem> records(const QList<QPoint> &points, bool mm = true)
{
    QList<PosItem> list;
    for (const QPoint &p : points) {
        PosItem r;
        r.x = p.x();
        r.y = p.y();
        r.isMM = mm;
        r.lineNum = list.isEmpty() ? 0 : int(list.size()) * 2;
        list << r;
    }
    return list;
}

// From the origin to (10, 5) in the given number of short moves, one a line.
QList<PosItem> diagonal(int moves)
{
    QList<PosItem> job = records({{0, 0}});
    for (int k = 1; k <= moves; ++k) {
        PosItem r;
        r.x = 10.0 * k / moves;
        r.y = 5.0 * k / moves;
        r.lineNum = k;
        job << r;
    }
    return job;
}

// Origin, a diagonal to (10, 5) from line 2 and a drop to (10, 0) from line 4.
// At 200 x 100 the scale is 17 and the origin lands on (15, 92.5): the diagonal
// crosses (100, 50) and the drop runs down x = 185.
QList<PosItem> sampleJob(bool mm = true)
{
    return records({{0, 0}, {10, 5}, {10, 0}}, mm);
}

const QRect diagonalMiddle(99, 49, 3, 3);
const QRect dropMiddle(184, 49, 3, 3);

// The view's repaint spacing for line and position reports.
constexpr int repaintMs = 33;

// The records of a job file with the given content.
QList<PosItem> readJob(const QByteArray &content)
{
    QTemporaryDir dir;
    QList<PosItem> items;
    if (!readToolpath(jobfile::writeBytes(dir.filePath("job.nc"), content), items))
        qFatal("cannot read the job file");
    return items;
}

// Counts the paints the widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Shows a 200 x 100 view of the job and starts counting its paints from the
// first one that follows. False when the window never came up.
bool showCountingPaints(RenderArea &area, const QList<PosItem> &job, PaintCounter &counter)
{
    area.resize(200, 100);
    area.setItems(job);
    area.show();
    if (!QTest::qWaitForWindowExposed(&area))
        return false;
    area.installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.paints = 0;
    return true;
}

} // namespace

class TestRenderArea : public QObject
{
    Q_OBJECT

private slots:
    void drawsPathAxesAndDonePart()
    {
        RenderArea area;
        area.resize(200, 100);
        area.setItems(sampleJob());

        QImage image = paint(area);
        QVERIFY(hasColour(image, diagonalMiddle, pathColour));
        QVERIFY(hasColour(image, dropMiddle, pathColour));
        QVERIFY(!hasColour(image, image.rect(), doneColour));
        QVERIFY(hasColour(image, QRect(14, 40, 3, 1), axesColour));  // Y axis at x 15
        QVERIFY(hasColour(image, QRect(100, 91, 1, 3), axesColour)); // X axis at y 92.5

        area.setVisCurrLine(2);
        image = paint(area);
        QVERIFY(hasColour(image, diagonalMiddle, doneColour));
        QVERIFY(!hasColour(image, dropMiddle, doneColour));
        QVERIFY(hasColour(image, dropMiddle, pathColour));

        area.setVisCurrLine(3); // no item of its own: the green part stays
        image = paint(area);
        QVERIFY(!hasColour(image, dropMiddle, doneColour));

        area.setVisCurrLine(4);
        image = paint(area);
        QVERIFY(hasColour(image, dropMiddle, doneColour));

        area.setItems(sampleJob()); // a new file starts with nothing done
        image = paint(area);
        QVERIFY(!hasColour(image, image.rect(), doneColour));
    }

    void longToolpathHasNoGaps()
    {
        // The diagonal of the sample job in 2500 short moves.
        const QList<PosItem> job = diagonal(2500);
        RenderArea area;
        area.resize(200, 100);
        area.setItems(job);
        for (const QColor &colour : {pathColour, doneColour}) {
            if (colour == doneColour)
                area.setVisCurrLine(2500);
            const QImage image = paint(area);
            // The labels cover the ends of the diagonal.
            for (int x = 40; x <= 160; ++x) {
                const int y = int(92.5 - (x - 15) * 0.5);
                QVERIFY2(hasColour(image, QRect(x, y - 2, 1, 5), colour),
                         qPrintable(QString::number(x)));
            }
            QVERIFY(!hasColour(image, QRect(0, 20, 10, 40), colour));
            QVERIFY(!hasColour(image, QRect(20, 0, 60, 40), colour));
        }
    }

    void drawsLivePointInTheFilesUnit_data()
    {
        QTest::addColumn<bool>("fileMM");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("reportedMM");

        // Each lands on the drawing's (5, 1): pixel (100, 75.5).
        QTest::newRow("mm on mm") << true << 5.0 << 1.0 << true;
        QTest::newRow("mm on inches") << false << 127.0 << 25.4 << true;
        QTest::newRow("inches on mm") << true << 5 / 25.4 << 1 / 25.4 << false;
    }

    void drawsLivePointInTheFilesUnit()
    {
        QFETCH(bool, fileMM);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, reportedMM);

        RenderArea area;
        area.resize(200, 100);
        area.setItems(sampleJob(fileMM));
        area.setLivePoint(x, y, reportedMM);
        const QImage image = paint(area);
        QCOMPARE(image.pixelColor(100, 75), liveColour);
        QVERIFY(hasColour(image, QRect(97, 72, 7, 7), liveColour));
        QVERIFY(!hasColour(image, QRect(0, 0, 90, 65), liveColour));
        QVERIFY(!hasColour(image, QRect(110, 0, 90, 100), liveColour));
    }

    void liveOutsideThePathWidensTheFit()
    {
        RenderArea area;
        area.resize(200, 100);
        area.setItems(sampleJob());
        area.setLivePoint(20, 5, true); // scale 8.5: (10, 0) now lands on x 100
        const QImage image = paint(area);
        QVERIFY(hasColour(image, QRect(99, 60, 3, 3), pathColour));
        QVERIFY(!hasColour(image, dropMiddle, pathColour));
        QCOMPARE(image.pixelColor(184, 28), liveColour); // (20, 5) on (185, 28.75)
    }

    void topLabelPlacement_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fromLeftEdge");
        // At 200 pixels the summary does not fit right of the Y axis (x 15).
        QTest::newRow("narrow widget") << 200 << true;
        // At 1000 pixels the origin lands on x 415, with room to its right.
        QTest::newRow("wide widget") << 1000 << false;
    }

    void topLabelPlacement()
    {
        QFETCH(int, width);
        QFETCH(bool, fromLeftEdge);
        RenderArea area;
        area.resize(width, 100);
        area.setItems(sampleJob());
        const QImage image = paint(area);
        const int start = leftmost(image, 0, 6, labelColour);
        QVERIFY(start >= 0);
        const int sx0 = width == 200 ? 15 : 415;
        if (fromLeftEdge)
            QVERIFY2(start > 0 && start < sx0, qPrintable(QString::number(start)));
        else
            QVERIFY2(start > sx0, qPrintable(QString::number(start)));
        // Labels for the right and left ends of X sit on the X axis line.
        QVERIFY(hasColour(image, QRect(width - 12, 80, 12, 12), labelColour));
        QVERIFY(hasColour(image, QRect(0, 80, 12, 12), labelColour));
    }

    void drawsNothingWithoutAToolpath_data()
    {
        QTest::addColumn<QList<QList<PosItem>>>("loads");
        QTest::newRow("never loaded") << QList<QList<PosItem>>{};
        QTest::newRow("empty after a file") << QList<QList<PosItem>>{sampleJob(), {}};
        QTest::newRow("all at the origin") << QList<QList<PosItem>>{records({{0, 0}, {0, 0}})};
    }

    void drawsNothingWithoutAToolpath()
    {
        QFETCH(QList<QList<PosItem>>, loads);
        RenderArea area;
        area.resize(200, 100);
        for (const QList<PosItem> &list : loads)
            area.setItems(list);
        QVERIFY(allOf(grabArea(area), labelColour)); // the background alone
        QVERIFY(allOf(paint(area), Qt::white));
    }

    void drawsFilesRight_data()
    {
        QTest::addColumn<QByteArray>("job");
        QTest::addColumn<QList<QPointF>>("on");  // model points the path must cross
        QTest::addColumn<QList<QPointF>>("off"); // where a wrong drawing would be

        // Over the plan an arc in XZ is a stroke along X, one in YZ a stroke along
        // Y, turning back at the arc's extreme: not a loop in the XY plane.
        const QByteArray towardsX("F100\nG0 X-5 Y2\nG0 X0 Y5\nG18 ");
        QTest::newRow("XZ arc counter-clockwise")
            << towardsX + "G3 X0 Z-10 I0 K-5\n"
            << QList<QPointF>{{2.5, 5}, {4.5, 5}}
            << QList<QPointF>{{-2.5, 5}, {2.5, 2.5}, {2.5, 7.5}};
        QTest::newRow("XZ arc clockwise") << towardsX + "G2 X0 Z-10 I0 K-5\n"
                                          << QList<QPointF>{{-2.5, 5}, {-4.5, 5}}
                                          << QList<QPointF>{{2.5, 5}, {-2.5, 2.5}, {-2.5, 7.5}};
        const QByteArray towardsY("F100\nG0 X2 Y-5\nG0 X5 Y0\nG19 ");
        QTest::newRow("YZ arc clockwise") << towardsY + "G2 Y0 Z-10 J0 K-5\n"
                                          << QList<QPointF>{{5, 2.5}, {5, 4.5}}
                                          << QList<QPointF>{{5, -2.5}, {2.5, 2.5}, {7.5, 2.5}};
        QTest::newRow("YZ arc counter-clockwise")
            << towardsY + "G3 Y0 Z-10 J0 K-5\n"
            << QList<QPointF>{{5, -2.5}, {5, -4.5}} << QList<QPointF>{{5, 2.5}, {7.5, -2.5}};

        // From (0, 10) to (10, 10) with a radius of 10: the centre sits 8.66 under
        // or over the chord's middle, the short way bulges 1.34 past the chord,
        // the long way runs round the far side of the circle.
        const double below = 10 - std::sqrt(75.0);
        const double above = 10 + std::sqrt(75.0);
        const QByteArray fromLeft("F100\nG0 Y10\n");
        const QList<QPointF> chordAndNear{{5, 10}, {5, below + 10}, {5, above - 10}};
        QTest::newRow("R clockwise, short way")
            << fromLeft + "G2 X10 Y10 R10\n"
            << QList<QPointF>{{5, below + 10}} << QList<QPointF>{{5, 10}, {5, above - 10}};
        QTest::newRow("R clockwise, negative: long way")
            << fromLeft + "G2 X10 Y10 R-10\n"
            << QList<QPointF>{{5, above + 10}, {-5, above}} << chordAndNear;
        QTest::newRow("R counter-clockwise, short way")
            << fromLeft + "G3 X10 Y10 R10\n"
            << QList<QPointF>{{5, above - 10}} << QList<QPointF>{{5, 10}, {5, below + 10}};
        QTest::newRow("R counter-clockwise, negative: long way")
            << fromLeft + "G3 X10 Y10 R-10\n"
            << QList<QPointF>{{5, below - 10}, {15, below}} << chordAndNear;

        const double d = 5 / std::sqrt(2.0);
        QTest::newRow("full circle, end on the start")
            << QByteArray("G0 X10 Y10\nG2 X10 Y10 I5 J0 F100\n")
            << QList<QPointF>{{15, 15}, {20, 10}, {15, 5}, {15 + d, 10 + d}, {15 - d, 10 - d}}
            << QList<QPointF>{{15, 10}, {12, 12}};
    }

    void drawsFilesRight()
    {
        QFETCH(QByteArray, job);
        QFETCH(QList<QPointF>, on);
        QFETCH(QList<QPointF>, off);

        const QList<PosItem> items = readJob(job);
        RenderArea area;
        area.resize(300, 300);
        area.setItems(items);
        const QImage image = paint(area);

        ToolpathPlot plot;
        plot.setRecords(items);
        plot.fit(300, 300);
        auto pixel = [&](const QPointF &p) {
            return QPoint(int(plot.toScreenX(p.x())), int(plot.toScreenY(p.y())));
        };
        for (const QPointF &p : on) {
            const QPoint at = pixel(p);
            QVERIFY2(hasColour(image, QRect(at - QPoint(1, 1), QSize(3, 3)), pathColour),
                     qPrintable(QString("(%1, %2) not drawn").arg(p.x()).arg(p.y())));
        }
        for (const QPointF &p : off) {
            const QPoint at = pixel(p);
            QVERIFY2(!hasColour(image, QRect(at - QPoint(2, 2), QSize(5, 5)), pathColour),
                     qPrintable(QString("(%1, %2) drawn").arg(p.x()).arg(p.y())));
        }
    }

    void lineEndsDrawAlike()
    {
        const QByteArray job("G21\n(part)\nG0 X1 Y1\n\nG2 X3 Y1 R1 F100\nG1 Y4\nG3 X1 I-1\n");
        RenderArea area;
        area.resize(200, 200);
        area.setItems(readJob(job));
        area.setVisCurrLine(5);
        const QImage lf = paint(area);
        QVERIFY(hasColour(lf, lf.rect(), pathColour));
        QVERIFY(hasColour(lf, lf.rect(), doneColour));
        for (const char *ending : {"\r", "\r\n"}) {
            QByteArray other = job;
            other.replace("\n", ending);
            RenderArea again;
            again.resize(200, 200);
            again.setItems(readJob(other));
            again.setVisCurrLine(5);
            QVERIFY(paint(again) == lf);
        }
    }

    void donePartGrownStepByStepMatchesOneDrawing()
    {
        // Lines, arcs both ways and a plan view of an XZ arc, sent a few lines at
        // a time: the green grown paint by paint is the green drawn at once.
        QByteArray job("G21 G90 F100\n");
        for (int k = 0; k < 12; ++k) {
            const double x = 10 + 7 * k;
            job += QByteArray("G1 X") + QByteArray::number(x) + " Y" +
                   QByteArray::number(10 + (k % 3) * 9) + "\n";
            job += QByteArray(k % 2 ? "G2" : "G3") + " X" + QByteArray::number(x + 5) + " R3\n";
            if (k % 4 == 0)
                job += "G18 G2 X" + QByteArray::number(x + 5) + " Z-4 I0 K-2\nG17\n";
        }
        const QList<PosItem> items = readJob(job);
        const int lastLine = items.last().lineNum;

        RenderArea stepped;
        stepped.resize(320, 240);
        stepped.setItems(items);
        paint(stepped);
        for (int line = 1; line <= lastLine; line += 3) {
            stepped.setVisCurrLine(line);
            paint(stepped);
        }
        stepped.setVisCurrLine(lastLine);

        RenderArea once;
        once.resize(320, 240);
        once.setItems(items);
        once.setVisCurrLine(lastLine);
        const QImage whole = paint(once);
        QVERIFY(hasColour(whole, whole.rect(), doneColour));
        QVERIFY(paint(stepped) == whole);

        // A jump back starts the green again.
        stepped.setVisCurrLine(lastLine / 2);
        once.setItems(items);
        once.setVisCurrLine(lastLine / 2);
        const QImage half = paint(once);
        QVERIFY(half != whole);
        QVERIFY(paint(stepped) == half);
    }

    void refitsOnResizeAndNewPalette()
    {
        RenderArea area;
        area.resize(200, 100);
        area.setItems(sampleJob());
        QImage image = grabArea(area);
        QCOMPARE(image.pixelColor(5, 5), labelColour);
        QVERIFY(hasColour(image, diagonalMiddle, pathColour));

        // At 400 x 200 the diagonal runs from (30, 185) to (370, 15).
        area.resize(400, 200);
        image = paint(area);
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
        QVERIFY(hasColour(image, QRect(199, 99, 3, 3), pathColour));
        QVERIFY(!hasColour(image, diagonalMiddle, pathColour));
    }

    void repaintsOnlyWhenTheDonePartMoves()
    {
        RenderArea area;
        PaintCounter counter;
        QVERIFY(showCountingPaints(area, sampleJob(), counter));

        area.setVisCurrLine(2);
        QTRY_COMPARE(counter.paints, 1);
        area.setVisCurrLine(3);        // a line that made no record
        area.setLivePoint(0, 0, true); // where the dot already is
        QTest::qWait(3 * repaintMs);
        QCOMPARE(counter.paints, 1);

        area.setVisCurrLine(4);
        QTRY_COMPARE(counter.paints, 2);
        area.setLivePoint(1, 1, true);
        QTRY_COMPARE(counter.paints, 3);
    }

    void manyReportsInOneFrameRepaintOnce()
    {
        const QList<PosItem> job = diagonal(500);
        RenderArea area;
        PaintCounter counter;
        QVERIFY(showCountingPaints(area, job, counter));

        for (int line = 1; line <= 500; ++line) {
            area.setVisCurrLine(line);
            area.setLivePoint(line * 0.02, line * 0.01, true);
        }
        QTRY_COMPARE(counter.paints, 1);
        QTest::qWait(3 * repaintMs);
        QCOMPARE(counter.paints, 1);
        // That one repaint showed the last line: the whole diagonal is green.
        const QImage image = grabArea(area);
        QVERIFY(hasColour(image, QRect(160, 20, 20, 20), doneColour));
        QVERIFY(!hasColour(image, image.rect(), pathColour));
    }

    void steadyReportsRepaintAtAFrameRate()
    {
        RenderArea area;
        const QList<PosItem> job = diagonal(100000);
        PaintCounter counter;
        QVERIFY(showCountingPaints(area, job, counter));

        // A line report every millisecond or so for a third of a second.
        QElapsedTimer clock;
        clock.start();
        int line = 0;
        while (clock.elapsed() < 10 * repaintMs) {
            area.setVisCurrLine(++line);
            QCoreApplication::processEvents();
            QTest::qSleep(1);
        }
        QVERIFY2(line > 100, qPrintable(QString::number(line)));
        QVERIFY(counter.paints >= 1);
        QVERIFY2(counter.paints <= 11, qPrintable(QString::number(counter.paints)));
    }
};

QTEST_MAIN(TestRenderArea)
#include "tst_renderarea.moc"
