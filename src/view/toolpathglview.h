#pragma once

#include "view/toolpathdisplay.h"

#include <QElapsedTimer>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class QThread;

// The toolpath in 3-D with OpenGL, as Mesa's software renderer draws it too:
// orbited with the left button, panned with the right or middle one (or Shift and
// the left), zoomed about the pointer with the wheel; a click picks the segment
// under it. The grid (in the machine's units), the work origin's axes and the
// travel go first and leave the depth alone, so the path is drawn over them and a
// path along X=0 or Y=0 stays in sight. Cuts and rapids (dashed) in their own
// colours, the done part in its own, what lies beyond the travel marked where it
// does, the picked line and the tool on top of everything.
//
// The segments drawn are held in the GPU: the scene's overview, which a repaint
// draws from its buffer without walking the path, and, once the view has come to
// rest zoomed in past the overview's detail, the segments thinned afresh for what
// the view shows, worked out on a thread of their own.
class ToolpathGLView : public QOpenGLWidget, protected QOpenGLFunctions, public ToolpathDisplay
{
    Q_OBJECT

public:
    explicit ToolpathGLView(const ToolpathScene &scene, QWidget *parent = nullptr);
    ~ToolpathGLView() override;

    QWidget *widget() override { return this; }
    void sceneChanged(int changes) override;
    bool turns() const override { return true; }
    void setPreset(ViewCamera::Preset preset) override;
    void fitView() override;
    const ViewCamera &camera() const override { return camera_; }
    QImage grabImage() override;
    double lastFrameMs() const override { return frameMs_; }

    // Turns the view as a drag of the left button by pixels would.
    void orbitBy(QPointF pixels);
    // Segments of the path the view draws now, from the overview or the detail.
    int drawnSegments() const;
    // The view draws segments thinned for what it shows now.
    bool showsDetail() const;

signals:
    // A click on the segment ending at this point of the path.
    void segmentPicked(int point);
    // The detail for the view at rest has been worked out and is drawn.
    void detailShown();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct SegmentBuffer
    {
        QOpenGLBuffer buffer{QOpenGLBuffer::VertexBuffer};
        std::shared_ptr<const std::vector<int>> ends;
        int count = 0;
    };
    struct DetailRun;

    void cameraMoved();
    void upload(SegmentBuffer &into, std::shared_ptr<const std::vector<int>> ends);
    void startDetail();
    void takeDetail(const std::shared_ptr<DetailRun> &run);
    void drawSegments(SegmentBuffer &segments, const QMatrix4x4 &clip);
    void drawLines(const std::vector<float> &xyz, const QColor &colour, float width,
                   const QMatrix4x4 &clip);
    double depthRange() const;
    double gridStep() const;
    void addGrid(std::vector<float> &xyz) const;

    const ToolpathScene &scene_;
    ViewCamera camera_;
    QOpenGLShaderProgram pathProgram_;
    QOpenGLShaderProgram lineProgram_;
    QOpenGLBuffer lines_{QOpenGLBuffer::VertexBuffer};
    SegmentBuffer overview_;
    SegmentBuffer detail_;
    bool overviewStale_ = true;
    bool detailValid_ = false;
    std::shared_ptr<const std::vector<int>> pendingDetail_;

    // A view at rest a while asks for detail.
    QTimer restTimer_;
    std::shared_ptr<DetailRun> detailRun_;
    QList<QThread *> detailThreads_;

    // A frame's time: from the start of its drawing until it is on the screen.
    QElapsedTimer frameTimer_;
    double frameMs_ = 0;

    QPoint pressedAt_;
    QPoint lastMouse_;
    bool dragged_ = false;
};
