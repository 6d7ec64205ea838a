#include "view/renderarea.h"

#include <QImage>
#include <QTest>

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

// Origin, a diagonal to (10, 5) from line 2 and a drop to (10, 0) from line 4.
// At 200 x 100 the scale is 17 and the origin lands on (15, 92.5): the diagonal
// crosses (100, 50) and the drop runs down x = 185.
QList<PosItem> sampleJob(bool mm = true)
{
    return records({{0, 0}, {10, 5}, {10, 0}}, mm);
}

const QRect diagonalMiddle(99, 49, 3, 3);
const QRect dropMiddle(184, 49, 3, 3);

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
        QList<PosItem> job = records({{0, 0}});
        for (int k = 1; k <= 2500; ++k) {
            PosItem r;
            r.x = k * 0.004;
            r.y = k * 0.002;
            r.lineNum = k;
            job << r;
        }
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

    void repaintsOnlyForLinesThatDrew()
    {
        RenderArea area;
        area.resize(200, 100);
        area.setItems(sampleJob());
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        PaintCounter counter;
        area.installEventFilter(&counter);
        QCoreApplication::processEvents();
        counter.paints = 0;

        area.setVisCurrLine(3); // a line that made no item
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);

        area.setVisCurrLine(4);
        QTRY_VERIFY(counter.paints > 0);

        counter.paints = 0;
        area.setLivePoint(1, 1, true); // every position report repaints
        QTRY_VERIFY(counter.paints > 0);
    }
};

QTEST_MAIN(TestRenderArea)
#include "tst_renderarea.moc"
