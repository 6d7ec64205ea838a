#pragma once

// Pixel checks of the toolpath views, shared by the view from above (painter,
// offscreen) and the 3-D view (OpenGL, under Xvfb): small files drawn at a small
// size, and the colours found where the path's points land on the screen. No
// image is compared with a stored one.

#include "support/jobfile.h"
#include "view/paththinning.h"
#include "view/toolpathdisplay.h"
#include "view/toolpathreader.h"
#include "view/toolpathviewer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace toolpathpixels {

// A file shown in a view of the renderer, 400 by 300, fitted.
inline std::unique_ptr<ToolpathViewer> show(const QByteArray &content,
                                            ToolpathViewer::Renderer renderer,
                                            ViewCamera::Preset preset = ViewCamera::Preset::Top)
{
    static QTemporaryDir dir;
    auto path = std::make_shared<Toolpath>();
    if (!readToolpath(jobfile::writeBytes(dir.filePath("view.nc"), content), *path))
        qFatal("cannot read the job");
    auto viewer = std::make_unique<ToolpathViewer>(nullptr, renderer);
    viewer->resize(400, 300);
    viewer->show();
    if (!QTest::qWaitForWindowExposed(viewer.get()))
        qFatal("the view is not shown");
    viewer->setPath(path,
                    std::make_shared<const std::vector<int>>(paththinning::allSegments(*path)));
    viewer->setPreset(preset);
    viewer->fitView();
    return viewer;
}

// The drawing now, every report taken.
inline QImage frame(ToolpathViewer &viewer)
{
    if (!QTest::qWaitFor([&viewer] { return !viewer.changesPending(); }, 10000))
        qFatal("the reports were never drawn");
    return viewer.display().grabImage().convertToFormat(QImage::Format_RGB32);
}

// The pixel a point of the job's frame falls in.
inline QPoint at(ToolpathViewer &viewer, float x, float y, float z)
{
    const QPointF p = viewer.display().camera().project(QVector3D(x, y, z));
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

inline bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
}

// Pixels of a colour within radius of a point.
inline int count(const QImage &image, QPoint p, const QColor &colour, int radius = 1)
{
    int found = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (image.rect().contains(q) && near(image.pixelColor(q), colour))
                ++found;
        }
    return found;
}

// Of 17 points along the segment from a to b (its ends left out), those with a
// pixel of the colour within radius.
inline int countAlong(const QImage &image, QPoint a, QPoint b, const QColor &colour, int radius = 1)
{
    int found = 0;
    for (int k = 2; k <= 18; ++k)
        found += count(image, a + (b - a) * k / 20, colour, radius) > 0 ? 1 : 0;
    return found;
}

// Along the segment from a to b, pixel by pixel: how many steps find the colour
// on the line or a pixel to either side of it, and how many do not.
inline std::pair<int, int> onAndOff(const QImage &image, QPoint a, QPoint b, const QColor &colour)
{
    const QPoint d = b - a;
    const int steps = std::max(std::abs(d.x()), std::abs(d.y()));
    const QPoint across = std::abs(d.x()) > std::abs(d.y()) ? QPoint(0, 1) : QPoint(1, 0);
    int on = 0;
    int off = 0;
    for (int k = steps / 10; k <= steps * 9 / 10; ++k) {
        const QPoint p = a + d * k / steps;
        const bool found = count(image, p, colour, 0) || count(image, p + across, colour, 0) ||
                           count(image, p - across, colour, 0);
        (found ? on : off) += 1;
    }
    return {on, off};
}

inline QString describe(const QImage &image, QPoint p)
{
    return QStringLiteral("at %1,%2: %3")
        .arg(p.x())
        .arg(p.y())
        .arg(image.rect().contains(p) ? image.pixelColor(p).name() : QStringLiteral("outside"));
}

// A rapid is drawn apart from a cut: in its own colour, dashed, never in the
// cut's colour.
inline void rapidApartFromCut(ToolpathViewer::Renderer renderer)
{
    auto v = show("G0 X0 Y0 Z0\nG1 X60 F100\nG0 X60 Y40\n", renderer);
    const QImage image = frame(*v);
    const QPoint a = at(*v, 0, 0, 0), b = at(*v, 60, 0, 0), c = at(*v, 60, 40, 0);
    QVERIFY2(countAlong(image, a, b, viewcolours::feed) >= 15,
             qPrintable(describe(image, (a + b) / 2)));
    const auto [on, off] = onAndOff(image, b, c, viewcolours::rapid);
    QVERIFY2(on > off / 2 && off > on / 4, qPrintable(QString("%1 on, %2 off").arg(on).arg(off)));
    QCOMPARE(countAlong(image, b, c, viewcolours::feed), 0);
}

// A path along X=0 or Y=0 is drawn over the work origin's axes.
inline void pathOnTheAxesVisible(ToolpathViewer::Renderer renderer)
{
    auto v = show("G0 X0 Y0 Z0\nG1 Y40 F100\nG1 X50 Y40\nG1 X50 Y0\nG1 X0 Y0\n", renderer);
    const QImage image = frame(*v);
    const QPoint origin = at(*v, 0, 0, 0);
    for (const QPoint &end : {at(*v, 0, 40, 0), at(*v, 50, 0, 0)})
        for (int k = 1; k <= 9; ++k) {
            const QPoint p = origin + (end - origin) * k / 10;
            QVERIFY2(count(image, p, viewcolours::feed, 0) == 1, qPrintable(describe(image, p)));
        }
}

// The part done takes its own colour once its lines are done; the rest keeps the
// cut's.
inline void donePartColoured(ToolpathViewer::Renderer renderer)
{
    auto v = show("G0 X0 Y0 Z0\nG1 X40 F100\nG1 Y30\nG1 X0\n", renderer);
    const QPoint first = (at(*v, 0, 0, 0) + at(*v, 40, 0, 0)) / 2;
    const QPoint second = (at(*v, 40, 0, 0) + at(*v, 40, 30, 0)) / 2;
    const QPoint third = (at(*v, 40, 30, 0) + at(*v, 0, 30, 0)) / 2;
    QImage image = frame(*v);
    QVERIFY(count(image, first, viewcolours::feed) > 0);
    v->setDoneLine(3);
    image = frame(*v);
    QVERIFY2(count(image, first, viewcolours::done) > 0, qPrintable(describe(image, first)));
    QVERIFY2(count(image, second, viewcolours::done) > 0, qPrintable(describe(image, second)));
    QVERIFY2(count(image, third, viewcolours::feed) > 0, qPrintable(describe(image, third)));
    QCOMPARE(count(image, third, viewcolours::done), 0);
    // A new job from its start: nothing done.
    v->setDoneLine(0);
    image = frame(*v);
    QCOMPARE(count(image, first, viewcolours::done), 0);
}

// A job started from line 3: the line before it greyed and never drawn as done,
// the lines from it done as they finish, the approach over the path; a job from
// its first line again shows the whole path as it is.
inline void startFromALineShown(ToolpathViewer::Renderer renderer)
{
    auto v = show("G0 X0 Y0 Z0\nG1 X40 F100\nG1 Y30\nG1 X0\n", renderer);
    const QPoint skipped = (at(*v, 0, 0, 0) + at(*v, 40, 0, 0)) / 2;
    const QPoint started = (at(*v, 40, 0, 0) + at(*v, 40, 30, 0)) / 2;
    // Up from over the work, across high, down to where line 3 begins.
    const std::vector<QVector3D> approach{{10, 20, 0}, {10, 20, 20}, {40, 0, 20}, {40, 0, 0}};
    const QPoint across = (at(*v, 10, 20, 20) + at(*v, 40, 0, 20)) / 2;
    v->setStart(3, approach);
    v->setDoneLine(3);
    QImage image = frame(*v);
    QVERIFY2(count(image, skipped, viewcolours::skipped) > 0, qPrintable(describe(image, skipped)));
    QCOMPARE(count(image, skipped, viewcolours::done), 0);
    QVERIFY2(count(image, started, viewcolours::done) > 0, qPrintable(describe(image, started)));
    QVERIFY2(count(image, across, viewcolours::approach) > 0, qPrintable(describe(image, across)));

    v->setStart(1, approach);
    v->setDoneLine(0);
    image = frame(*v);
    QVERIFY2(count(image, skipped, viewcolours::feed) > 0, qPrintable(describe(image, skipped)));
    QCOMPARE(count(image, skipped, viewcolours::skipped), 0);
    QCOMPARE(count(image, across, viewcolours::approach), 0);
}

// Fitted, the whole job is in sight, and drawn out to its extremes.
inline void fitHoldsTheExtents(ToolpathViewer::Renderer renderer,
                               ViewCamera::Preset preset = ViewCamera::Preset::Top)
{
    auto v =
        show("G0 X-30 Y10 Z0\nG1 X170 F100\nG1 Y-45\nG2 X-30 Y-45 I-100 J0\n", renderer, preset);
    const QImage image = frame(*v);
    const PathBox box = v->scene().path->extents;
    QCOMPARE(box.min[1], -145.0); // the arc's bulge
    for (int c = 0; c < 8; ++c) {
        const QPoint p =
            at(*v, float(c & 1 ? box.max[0] : box.min[0]), float(c & 2 ? box.max[1] : box.min[1]),
               float(c & 4 ? box.max[2] : box.min[2]));
        QVERIFY2(QRect(0, 0, 400, 300).contains(p), qPrintable(describe(image, p)));
    }
    // The arc's lowest point and the far end of the long line are drawn.
    QVERIFY(count(image, at(*v, 70, -145, 0), viewcolours::feed, 2) > 0);
    QVERIFY(count(image, at(*v, 168, 10, 0), viewcolours::feed, 2) > 0);
}

// A click on a segment picks its line, which stands out.
inline void clickPicksTheLine(ToolpathViewer::Renderer renderer)
{
    auto v = show("G0 X0 Y0 Z0\nG1 X40 F100\n(turn)\nG1 Y30\nG1 X0\n", renderer);
    QSignalSpy picked(v.get(), &ToolpathViewer::linePicked);
    const QPoint onSecond = (at(*v, 40, 0, 0) + at(*v, 40, 30, 0)) / 2 + QPoint(2, 0);
    QWidget *surface = v->display().widget();
    QTest::mouseClick(surface, Qt::LeftButton, {}, onSecond);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.at(0).at(0).toInt(), 4);
    QCOMPARE(v->scene().selectedLine, 4);
    const QImage image = frame(*v);
    QVERIFY2(count(image, onSecond - QPoint(2, 0), viewcolours::selected, 1) > 0,
             qPrintable(describe(image, onSecond - QPoint(2, 0))));
    // Far from every segment, nothing is picked.
    QTest::mouseClick(surface, Qt::LeftButton, {}, (at(*v, 20, 15, 0)));
    QCOMPARE(picked.size(), 1);
    // A line picked in the listing stands out too; one that draws nothing, nothing.
    v->selectLine(3);
    QCOMPARE(v->scene().selectedPoints.first, v->scene().selectedPoints.second);
}

// The travel is drawn and what lies beyond it marked, inside stays as it is.
inline void beyondTheTravelMarked(ToolpathViewer::Renderer renderer)
{
    auto v = show("G0 X0 Y0 Z0\nG1 X80 F100\n", renderer);
    PathBox travel;
    travel.take(-100, -50, -50);
    travel.take(40, 50, 10);
    v->showTravel(travel);
    v->fitView();
    const QImage image = frame(*v);
    const QPoint inside = at(*v, 20, 0, 0), beyond = at(*v, 60, 0, 0);
    QVERIFY2(count(image, inside, viewcolours::feed) > 0, qPrintable(describe(image, inside)));
    QVERIFY2(count(image, beyond, viewcolours::beyondTravel) > 0,
             qPrintable(describe(image, beyond)));
    QVERIFY(count(image, at(*v, 40, 30, 10), viewcolours::travelBox, 2) > 0);
}

// The tool at the position reported.
inline void toolShown(ToolpathViewer::Renderer renderer)
{
    auto v = show("G0 X0 Y0 Z0\nG1 X80 Y60 F100\n", renderer);
    const QPoint p = at(*v, 60, 10, 0);
    QCOMPARE(count(frame(*v), p, viewcolours::tool, 3), 0);
    v->setToolPosition(QVector3D(60, 10, 0));
    QVERIFY(count(frame(*v), p, viewcolours::tool, 3) > 0);
    v->hideTool();
    QCOMPARE(count(frame(*v), p, viewcolours::tool, 3), 0);
}

} // namespace toolpathpixels
