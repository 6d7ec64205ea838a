#pragma once

#include "view/toolpathdisplay.h"

#include <QImage>
#include <QWidget>

// The toolpath seen from above, drawn with a painter: the view where no OpenGL
// can be had. The path is fitted to the widget with the work origin and the
// travel, again whenever either changes or the widget's size; a click picks the
// segment under it.
//
// The path, axes and travel are drawn once into an image at the widget's size,
// from the segments the scene draws; a second image holds that drawing with the
// done part over it, extended as the job moves on. A paint then only copies that
// image and puts the picked line and the tool on top.
class RenderArea : public QWidget, public ToolpathDisplay
{
    Q_OBJECT

public:
    explicit RenderArea(const ToolpathScene &scene, QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void sceneChanged(int changes) override;
    bool turns() const override { return false; }
    void setPreset(ViewCamera::Preset) override {}
    void fitView() override;
    const ViewCamera &camera() const override { return camera_; }
    QImage grabImage() override;
    double lastFrameMs() const override { return frameMs_; }

signals:
    // A click on the segment ending at this point of the path.
    void segmentPicked(int point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawPathLayer(qreal ratio);

    const ToolpathScene &scene_;
    ViewCamera camera_;
    QPoint pressedAt_;

    // Background, travel, axes and path as the last fit placed them.
    QImage pathLayer_;
    // pathLayer_ with the first doneInLayer_ drawn segments done.
    QImage jobLayer_;
    int doneInLayer_ = 0;
    QSize layerSize_;
    qreal layerRatio_ = 0;
    bool layersStale_ = true;
    double frameMs_ = 0;
};
