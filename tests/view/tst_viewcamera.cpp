#include "view/viewcamera.h"

#include <QTest>

Q_DECLARE_METATYPE(ViewCamera::Preset)

namespace {
QPointF project(const ViewCamera &camera, float x, float y, float z)
{
    return camera.project(QVector3D(x, y, z));
}
} // namespace

// Where the toolpath is seen from.
class TestViewCamera : public QObject
{
    Q_OBJECT

private slots:
    // Which way each axis runs on the screen (y grows downwards) in each view.
    void presetsTurnTheAxes_data()
    {
        QTest::addColumn<ViewCamera::Preset>("preset");
        QTest::addColumn<QPointF>("alongX");
        QTest::addColumn<QPointF>("alongY");
        QTest::addColumn<QPointF>("alongZ");
        using P = ViewCamera::Preset;
        QTest::newRow("top") << P::Top << QPointF(1, 0) << QPointF(0, -1) << QPointF(0, 0);
        QTest::newRow("front") << P::Front << QPointF(1, 0) << QPointF(0, 0) << QPointF(0, -1);
        QTest::newRow("side") << P::Side << QPointF(0, 0) << QPointF(1, 0) << QPointF(0, -1);
    }

    void presetsTurnTheAxes()
    {
        QFETCH(ViewCamera::Preset, preset);
        QFETCH(QPointF, alongX);
        QFETCH(QPointF, alongY);
        QFETCH(QPointF, alongZ);
        ViewCamera camera;
        camera.setViewport(QSize(200, 100));
        camera.setPreset(preset);
        const QPointF o = project(camera, 0, 0, 0);
        QCOMPARE(o, QPointF(100, 50));
        const auto rounded = [](QPointF p) {
            return QPointF(qRound(p.x()), qRound(p.y()));
        };
        QCOMPARE(rounded(project(camera, 1, 0, 0) - o), alongX);
        QCOMPARE(rounded(project(camera, 0, 1, 0) - o), alongY);
        QCOMPARE(rounded(project(camera, 0, 0, 1) - o), alongZ);
    }

    // A fitted box lies within the viewport seen from any side, and fills it in
    // one direction.
    void fitHoldsTheBox_data()
    {
        QTest::addColumn<double>("yaw");
        QTest::addColumn<double>("pitch");
        QTest::newRow("top") << 0.0 << 90.0;
        QTest::newRow("isometric") << 45.0 << 35.26;
        QTest::newRow("from below") << 200.0 << -60.0;
    }

    void fitHoldsTheBox()
    {
        QFETCH(double, yaw);
        QFETCH(double, pitch);
        ViewCamera camera;
        camera.setViewport(QSize(400, 300));
        camera.setPreset(ViewCamera::Preset::Top);
        camera.orbit(yaw, pitch - 90);
        PathBox box;
        box.take(-20, 5, -3);
        box.take(130, 60, 25);
        camera.fit(box);
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (int c = 0; c < 8; ++c) {
            const QPointF p = project(camera, float(c & 1 ? box.max[0] : box.min[0]),
                                      float(c & 2 ? box.max[1] : box.min[1]),
                                      float(c & 4 ? box.max[2] : box.min[2]));
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        QVERIFY(left >= 0 && right <= 400 && top >= 0 && bottom <= 300);
        QVERIFY(right - left > 0.8 * 400 || bottom - top > 0.8 * 300);
        // The box's middle in the viewport's.
        QVERIFY(std::abs((left + right) / 2 - 200) < 1 && std::abs((top + bottom) / 2 - 150) < 1);
    }

    // Zooming keeps the point under the pointer where it is; panning moves what
    // is seen by as many pixels.
    void zoomAndPan()
    {
        ViewCamera camera;
        camera.setViewport(QSize(400, 300));
        camera.setPreset(ViewCamera::Preset::Isometric);
        camera.setScale(2);
        const QVector3D at(30, -10, 5);
        const QPointF before = camera.project(at);
        camera.zoom(3, before);
        QVERIFY((camera.project(at) - before).manhattanLength() < 1e-3);
        QCOMPARE(camera.scale(), 6.0);
        camera.pan(QPointF(25, -10));
        QVERIFY((camera.project(at) - before - QPointF(25, -10)).manhattanLength() < 1e-3);
        // Orbiting turns about the centre, which stays in the middle.
        camera.orbit(33, -20);
        QVERIFY((camera.project(camera.centre()) - QPointF(200, 150)).manhattanLength() < 1e-3);
    }

    // What the viewport shows, as a box of the job's frame: a corner of the
    // viewport's point is in it, one far outside is not.
    void visibleBox()
    {
        ViewCamera camera;
        camera.setViewport(QSize(100, 100));
        camera.setPreset(ViewCamera::Preset::Top);
        camera.setScale(1);
        camera.setCentre(QVector3D(500, 500, 0));
        PathBox all;
        all.take(0, 0, -10);
        all.take(1000, 1000, 10);
        const PathBox seen = camera.visibleBox(all);
        QCOMPARE(seen.min[0], 450.0);
        QCOMPARE(seen.max[1], 550.0);
        QCOMPARE(seen.min[2], -10.0);
        QCOMPARE(seen.max[2], 10.0);
    }
};

QTEST_GUILESS_MAIN(TestViewCamera)
#include "tst_viewcamera.moc"
