#include "view/renderarea.h"
#include "view/toolpathpixels.h"

// The view from above drawn with a painter, where no OpenGL context can be had:
// the offscreen platform these tests run on.
class TestRenderArea : public QObject
{
    Q_OBJECT

    static constexpr ToolpathViewer::Renderer painter = ToolpathViewer::Renderer::Painter;

private slots:
    void initTestCase()
    {
        // Said, so that a run shows which view it checked.
        qInfo("OpenGL here: %s; the automatic choice: %s",
              ToolpathViewer::openGLAvailable() ? "yes" : "no",
              ToolpathViewer().usesOpenGL() ? "3-D view" : "view from above");
        QVERIFY(!ToolpathViewer(nullptr, painter).usesOpenGL());
        QVERIFY(!ToolpathViewer(nullptr, painter).display().turns());
        // Without a context the automatic choice is the painter.
        if (!ToolpathViewer::openGLAvailable())
            QVERIFY(!ToolpathViewer().usesOpenGL());
    }

    void rapidApartFromCut() { toolpathpixels::rapidApartFromCut(painter); }
    void pathOnTheAxesVisible() { toolpathpixels::pathOnTheAxesVisible(painter); }
    void donePartColoured() { toolpathpixels::donePartColoured(painter); }
    void startFromALineShown() { toolpathpixels::startFromALineShown(painter); }
    void fitHoldsTheExtents() { toolpathpixels::fitHoldsTheExtents(painter); }
    void clickPicksTheLine() { toolpathpixels::clickPicksTheLine(painter); }
    void beyondTheTravelMarked() { toolpathpixels::beyondTheTravelMarked(painter); }
    void toolShown() { toolpathpixels::toolShown(painter); }

    // The path is drawn once for a size: a paint with nothing new copies it, and
    // the done part grows over it line by line to the same drawing as at once.
    void donePartGrownStepByStepMatchesOneDrawing()
    {
        QByteArray job = "G0 X0 Y0 Z0\n";
        for (int n = 1; n <= 40; ++n)
            job += "G1 X" + QByteArray::number(n * 3) + " Y" + QByteArray::number(n % 2 * 20) +
                   " F100\n";
        auto stepped = toolpathpixels::show(job, painter);
        for (int line = 1; line <= 30; ++line) {
            stepped->setDoneLine(line);
            toolpathpixels::frame(*stepped);
        }
        auto once = toolpathpixels::show(job, painter);
        once->setDoneLine(30);
        QCOMPARE(toolpathpixels::frame(*stepped), toolpathpixels::frame(*once));
    }
};

QTEST_MAIN(TestRenderArea)
#include "tst_renderarea.moc"
