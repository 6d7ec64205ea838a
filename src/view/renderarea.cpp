/*
 * Paints the toolpath from above out of two cached images and turns clicks into picked segments.
 * Scene changes and resizes refit the camera or mark the images stale, and the next paintEvent()
 * rebuilds them before extending the done part. Mouse release uses the same camera, so a pick
 * matches what is on screen.
 */
#include "view/renderarea.h"

#include "view/pathpicking.h"
#include "view/toolpathplot.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

namespace {
// A press and release this close (pixels) are a click, not a drag.
constexpr int clickSlack = 4;
// How far from a segment a click still picks it, in pixels.
constexpr double pickRadius = 6;
} // namespace

RenderArea::RenderArea(const ToolpathScene &scene, QWidget *parent)
    : QWidget(parent)
    , scene_(scene)
{
    camera_.setPreset(ViewCamera::Preset::Top);
    // Qt then skips erasing the background, which holds because each paint covers the whole widget
    // with jobLayer_.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RenderArea::sceneChanged(int changes)
{
    if (changes & (PathChanged | TravelChanged))
        fitView();
    // A changed start moves nothing in the fit, so only the images are redrawn.
    if (changes & StartChanged)
        layersStale_ = true;
    update();
}

void RenderArea::fitView()
{
    camera_.setViewport(size());
    camera_.fit(scene_.fitBox());
    layersStale_ = true;
    update();
}

void RenderArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitView();
}

void RenderArea::drawPathLayer(qreal ratio)
{
    // Sized in device pixels: 400 x 300 at ratio 2 gives 800 x 600, while painting stays in widget
    // coordinates.
    pathLayer_ = QImage(size() * ratio, QImage::Format_RGB32);
    pathLayer_.setDevicePixelRatio(ratio);
    {
        QPainter painter(&pathLayer_);
        toolpathplot::drawPath(painter, scene_, camera_);
    }
    // The images share their pixels until paintEvent() draws on jobLayer_, which detaches it and
    // leaves pathLayer_ bare.
    jobLayer_ = pathLayer_;
    doneInLayer_ = 0;
    layerSize_ = size();
    layerRatio_ = ratio;
    layersStale_ = false;
}

void RenderArea::paintEvent(QPaintEvent *)
{
    QElapsedTimer timer;
    timer.start();
    const qreal ratio = devicePixelRatioF();
    if (layersStale_ || size() != layerSize_ || ratio != layerRatio_)
        drawPathLayer(ratio);

    // Lines only move forward during a job; a new job or a jump back starts the
    // done part again from the bare path.
    const int done = toolpathplot::doneInOverview(scene_);
    if (done < doneInLayer_) {
        jobLayer_ = pathLayer_;
        doneInLayer_ = 0;
    }
    if (done > doneInLayer_) {
        QPainter layer(&jobLayer_);
        // Going from 100 to 130 done draws just that stretch over the image.
        toolpathplot::drawDone(layer, scene_, camera_, doneInLayer_, done);
        doneInLayer_ = done;
    }

    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), jobLayer_);
    toolpathplot::drawOverlay(painter, scene_, camera_);
    frameMs_ = timer.nsecsElapsed() / 1e6;
}

QImage RenderArea::grabImage()
{
    return grab().toImage();
}

void RenderArea::mousePressEvent(QMouseEvent *event)
{
    pressedAt_ = event->position().toPoint();
}

void RenderArea::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The distance is horizontal plus vertical: 2 and 2 is still a click, 3 and 2 a drag.
    if (event->button() != Qt::LeftButton || (at - pressedAt_).manhattanLength() > clickSlack ||
        !scene_.hasPath())
        return;
    const int point = pickSegment(*scene_.path, camera_.toScreen(), at, pickRadius);
    // A segment is named by its end point, so the lowest valid index is 1; -1 means nothing was
    // near.
    if (point > 0)
        emit segmentPicked(point);
}
