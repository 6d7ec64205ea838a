#pragma once

#include "view/toolpath.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QSize>
#include <QVector3D>

// Where the toolpath is seen from: an orthographic view of the job's frame turned
// by yaw about Z and tilted by pitch above the XY plane, centred on a point, at a
// scale in pixels per millimetre, on a viewport of a size. Yaw 0 and pitch 0 look
// along +Y (the front: X to the right, Z up); yaw 90 looks along -X (the side: Y
// to the right); pitch 90 looks down (the top: X to the right, Y up).
class ViewCamera
{
public:
    enum class Preset { Top, Front, Side, Isometric };

    void setViewport(QSize size) { size_ = size; }
    QSize viewport() const { return size_; }
    void setPreset(Preset preset);
    // Centres the box and scales it to fill most of the viewport, seen as now.
    void fit(const PathBox &box);

    // Turns the view by degrees: yaw about Z, pitch up and down (held within
    // straight down and straight up).
    void orbit(double yawDegrees, double pitchDegrees);
    // Moves what is seen by a distance in pixels.
    void pan(QPointF pixels);
    // Scales by factor about a pixel of the viewport, which stays over the same point.
    void zoom(double factor, QPointF about);

    double yaw() const { return yaw_; }
    double pitch() const { return pitch_; }
    double scale() const { return scale_; }
    QVector3D centre() const { return centre_; }
    void setScale(double pixelsPerMm) { scale_ = pixelsPerMm; }
    void setCentre(const QVector3D &centre) { centre_ = centre; }

    // From the job's frame to the viewport's pixels (x to the right, y down) and a
    // depth that grows towards the viewer.
    QMatrix4x4 toScreen() const;
    // From the job's frame to OpenGL's clip space, depth held within depthRange
    // millimetres of the centre.
    QMatrix4x4 toClip(double depthRange) const;
    QPointF project(const QVector3D &point) const;

    // The directions of the viewport's right, up and towards the viewer, in the
    // job's frame.
    QVector3D right() const;
    QVector3D up() const;
    QVector3D towardViewer() const;

    // The box of the job's frame that the viewport shows, across the whole of
    // the given box's depth, clipped to it.
    PathBox visibleBox(const PathBox &within) const;

private:
    QSize size_{1, 1};
    double yaw_ = 0;
    double pitch_ = 90;
    double scale_ = 1;
    QVector3D centre_;
};
