#include "view/toolpathglview.h"
#include "view/toolpathpixels.h"

#include <QWheelEvent>

// The 3-D view with OpenGL, run under Xvfb with Mesa's software renderer. Where
// no OpenGL context can be had the tests are skipped, and say so.
class TestToolpathViewDisplay : public QObject
{
    Q_OBJECT

    static constexpr ToolpathViewer::Renderer gl = ToolpathViewer::Renderer::OpenGL;

private slots:
    void init()
    {
        if (!ToolpathViewer::openGLAvailable())
            QSKIP("No OpenGL context here: the 3-D view is not checked (the view from above "
                  "is, by tst_renderarea).");
    }

    void choosesTheOpenGLView()
    {
        QVERIFY(ToolpathViewer().usesOpenGL());
        QVERIFY(ToolpathViewer().display().turns());
    }

    void rapidApartFromCut() { toolpathpixels::rapidApartFromCut(gl); }
    void pathOnTheAxesVisible() { toolpathpixels::pathOnTheAxesVisible(gl); }
    void donePartColoured() { toolpathpixels::donePartColoured(gl); }
    void startFromALineShown() { toolpathpixels::startFromALineShown(gl); }
    void fitHoldsTheExtents_data()
    {
        QTest::addColumn<ViewCamera::Preset>("preset");
        QTest::newRow("top") << ViewCamera::Preset::Top;
        QTest::newRow("isometric") << ViewCamera::Preset::Isometric;
    }
    void fitHoldsTheExtents()
    {
        QFETCH(ViewCamera::Preset, preset);
        toolpathpixels::fitHoldsTheExtents(gl, preset);
    }
    void clickPicksTheLine() { toolpathpixels::clickPicksTheLine(gl); }
    void beyondTheTravelMarked() { toolpathpixels::beyondTheTravelMarked(gl); }
    void toolShown() { toolpathpixels::toolShown(gl); }

    // Arcs in the XZ and YZ planes seen from the front and the side: they bulge
    // below the work zero where the file turns them, not above; from above they
    // are a straight line.
    void arcsInTheirPlanesFromTheSide_data()
    {
        QTest::addColumn<QByteArray>("job");
        QTest::addColumn<ViewCamera::Preset>("preset");
        QTest::addColumn<QVector3D>("bulge");
        QTest::newRow("G18 from the front")
            << QByteArray("G0 X0 Y0 Z0\nG18 G2 X40 Z0 I20 K0 F100\n") << ViewCamera::Preset::Front
            << QVector3D(20, 0, -20);
        QTest::newRow("G19 from the side") << QByteArray("G0 X0 Y0 Z0\nG19 G2 Y40 Z0 J20 K0 F100\n")
                                           << ViewCamera::Preset::Side << QVector3D(0, 20, 20);
    }

    void arcsInTheirPlanesFromTheSide()
    {
        QFETCH(QByteArray, job);
        QFETCH(ViewCamera::Preset, preset);
        QFETCH(QVector3D, bulge);
        auto v = toolpathpixels::show(job, gl, preset);
        QImage image = toolpathpixels::frame(*v);
        const QPoint at = toolpathpixels::at(*v, bulge.x(), bulge.y(), bulge.z());
        const QPoint mirrored = toolpathpixels::at(*v, bulge.x(), bulge.y(), -bulge.z());
        QVERIFY2(toolpathpixels::count(image, at, viewcolours::feed, 2) > 0,
                 qPrintable(toolpathpixels::describe(image, at)));
        QCOMPARE(toolpathpixels::count(image, mirrored, viewcolours::feed, 2), 0);
        // From above, the arc lies on the line between its ends.
        v->setPreset(ViewCamera::Preset::Top);
        image = toolpathpixels::frame(*v);
        const QPoint above = toolpathpixels::at(*v, bulge.x(), bulge.y(), 0);
        QVERIFY2(toolpathpixels::count(image, above, viewcolours::feed, 1) > 0,
                 qPrintable(toolpathpixels::describe(image, above)));
    }

    // Dragging turns the view, the wheel zooms about the pointer and a right drag
    // pans; the buttons' views put it back.
    void mouseTurnsZoomsAndPans()
    {
        auto v = toolpathpixels::show("G0 X0 Y0 Z0\nG1 X40 Y20 Z-5 F100\n", gl);
        auto &view = static_cast<ToolpathGLView &>(v->display());
        QWidget *surface = view.widget();
        const double yaw = view.camera().yaw();
        // Up and to the right: turned about Z, and tilted down from straight above.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(200, 150));
        QTest::mouseMove(surface, QPoint(240, 120));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(240, 120));
        QVERIFY(view.camera().yaw() != yaw);
        QVERIFY(view.camera().pitch() < 90);

        const double scale = view.camera().scale();
        const QPoint pointer(150, 120);
        QWheelEvent wheel(pointer, surface->mapToGlobal(pointer), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(surface, &wheel);
        QVERIFY(view.camera().scale() > scale);

        const QVector3D centre = view.camera().centre();
        QTest::mousePress(surface, Qt::RightButton, {}, QPoint(100, 100));
        QTest::mouseMove(surface, QPoint(130, 100));
        QTest::mouseRelease(surface, Qt::RightButton, {}, QPoint(130, 100));
        QVERIFY(view.camera().centre() != centre);

        v->setPreset(ViewCamera::Preset::Top);
        QCOMPARE(view.camera().pitch(), 90.0);
    }

    // A big job is drawn from its overview; zoomed in and at rest, from segments
    // thinned for what is in sight, which the GPU holds until the view moves.
    void zoomedInAtRestShowsDetail()
    {
        auto path = std::make_shared<Toolpath>();
        path->points.push_back({0, 0, 0});
        path->kinds.push_back(SegmentKind::Gap);
        path->lines.push_back(1);
        for (int k = 1; k <= paththinning::keepAllPoints + 1000; ++k) {
            const float t = float(k) * 0.01f;
            path->points.push_back({100 * std::cos(t) * t / 2000, 100 * std::sin(t) * t / 2000, 0});
            path->kinds.push_back(SegmentKind::Feed);
            path->lines.push_back(k + 1);
            path->extents.take(path->points.back().x, path->points.back().y, 0);
        }
        path->knownAxes = 7;
        auto overview = std::make_shared<const std::vector<int>>(
            paththinning::thin(*path, path->extents, paththinning::overviewCells));
        ToolpathViewer v(nullptr, gl);
        v.resize(400, 300);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.setPath(path, overview);
        auto &view = static_cast<ToolpathGLView &>(v.display());
        QSignalSpy detail(&view, &ToolpathGLView::detailShown);
        v.setPreset(ViewCamera::Preset::Top);
        toolpathpixels::frame(v);
        QCOMPARE(view.drawnSegments(), int(overview->size()));
        view.orbitBy(QPointF(0, 0)); // at rest from here
        QWheelEvent wheel(QPointF(200, 150), view.mapToGlobal(QPointF(200, 150)), QPoint(),
                          QPoint(0, 120 * 8), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&view, &wheel);
        QVERIFY(detail.wait(10000));
        QVERIFY(view.showsDetail());
        QVERIFY(view.drawnSegments() > 0);
        view.orbitBy(QPointF(5, 0));
        QVERIFY(!view.showsDetail());
    }
};

QTEST_MAIN(TestToolpathViewDisplay)
#include "tst_toolpathview_display.moc"
