/*
 * Turns two angles, a centre and a scale into three perpendicular unit directions, and builds
 * everything else from those. The matrices, panning, zooming, fitting and the visible box all use
 * right, up and towardViewer, so they agree on signs. Screen y runs down while up points up, which
 * is why the up part is subtracted or negated throughout. The viewport size has to be set before
 * fitting or projecting, as both measure from its middle or its extent.
 */
#include "view/viewcamera.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {
// Share of the viewport a fitted box fills in its tighter direction.
constexpr double fillShare = 0.85;
// The isometric view's tilt: the cube's diagonal points at the viewer.
const double isometricPitch = qRadiansToDegrees(std::atan(1 / std::sqrt(2.0)));
} // namespace

// Only the angles change; the centre and scale stay, so a caller that wants the whole job in sight
// calls fit afterwards, which measures the box along the new directions.
void ViewCamera::setPreset(Preset preset)
{
    switch (preset) {
    case Preset::Top:
        yaw_ = 0;
        pitch_ = 90;
        break;
    case Preset::Front:
        yaw_ = 0;
        pitch_ = 0;
        break;
    case Preset::Side:
        yaw_ = 90;
        pitch_ = 0;
        break;
    case Preset::Isometric:
        yaw_ = 45;
        pitch_ = isometricPitch;
        break;
    }
}

// Yaw 0 and pitch 0 give (0, -1, 0), the front; pitch 90 gives (0, 0, 1), from above.
QVector3D ViewCamera::towardViewer() const
{
    const double y = qDegreesToRadians(yaw_);
    const double p = qDegreesToRadians(pitch_);
    return QVector3D(float(std::cos(p) * std::sin(y)), float(-std::cos(p) * std::cos(y)),
                     float(std::sin(p)));
}

// This is towardViewer differentiated by pitch, so it stays defined when looking straight down,
// where a cross product with Z would vanish: yaw 0 and pitch 90 give (0, 1, 0).
QVector3D ViewCamera::up() const
{
    const double y = qDegreesToRadians(yaw_);
    const double p = qDegreesToRadians(pitch_);
    return QVector3D(float(-std::sin(p) * std::sin(y)), float(std::sin(p) * std::cos(y)),
                     float(std::cos(p)));
}

QVector3D ViewCamera::right() const
{
    // The order of the factors matters: swapped, the view would be mirrored. At yaw 0 it gives +X.
    return QVector3D::crossProduct(up(), towardViewer());
}

void ViewCamera::orbit(double yawDegrees, double pitchDegrees)
{
    yaw_ = std::fmod(yaw_ + yawDegrees, 360.0);
    pitch_ = std::clamp(pitch_ + pitchDegrees, -90.0, 90.0);
}

void ViewCamera::pan(QPointF pixels)
{
    // The centre moves against the drag so that the job follows it: 10 pixels to the right at
    // scale 2 move the centre 5 mm to the left.
    centre_ -= (right() * float(pixels.x()) - up() * float(pixels.y())) / float(scale_);
}

void ViewCamera::zoom(double factor, QPointF about)
{
    const QPointF fromMiddle = about - QPointF(size_.width() / 2.0, size_.height() / 2.0);
    // The point under about stays there: the centre moves toward it by the share
    // the scale takes away.
    const QVector3D under =
        centre_ + (right() * float(fromMiddle.x()) - up() * float(fromMiddle.y())) / float(scale_);
    // A pixel 100 to the right of the middle at scale 2 lies 50 mm from the centre. With factor 2
    // it lies 25 mm away, so the centre moves 25 mm towards it. The factor has to be above zero,
    // since the scale is a divisor.
    scale_ *= factor;
    centre_ =
        under - (right() * float(fromMiddle.x()) - up() * float(fromMiddle.y())) / float(scale_);
}

void ViewCamera::fit(const PathBox &box)
{
    if (box.empty)
        return;
    centre_ = QVector3D(float((box.min[0] + box.max[0]) / 2), float((box.min[1] + box.max[1]) / 2),
                        float((box.min[2] + box.max[2]) / 2));
    // The box's corners as the view turns them, from its centre.
    double halfWidth = 0;
    double halfHeight = 0;
    const QVector3D r = right();
    const QVector3D u = up();
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose the maximum or minimum per axis: corner 5 is maximum X,
        // minimum Y, maximum Z.
        const QVector3D at(float(corner & 1 ? box.max[0] : box.min[0]),
                           float(corner & 2 ? box.max[1] : box.min[1]),
                           float(corner & 4 ? box.max[2] : box.min[2]));
        const QVector3D off = at - centre_;
        halfWidth = std::max(halfWidth, std::fabs(double(QVector3D::dotProduct(off, r))));
        halfHeight = std::max(halfHeight, std::fabs(double(QVector3D::dotProduct(off, u))));
    }
    const double w = std::max(1, size_.width()) * fillShare / 2;
    const double h = std::max(1, size_.height()) * fillShare / 2;
    // Zero marks a direction in which the box has no extent and so sets no limit. Seen from the
    // top in 800 by 600 pixels, a box of 200 by 100 mm gives sx = 340 / 100 = 3.4 and sy = 255 /
    // 50 = 5.1; the smaller fits both ways.
    const double sx = halfWidth > 0 ? w / halfWidth : 0;
    const double sy = halfHeight > 0 ? h / halfHeight : 0;
    if (sx > 0 && sy > 0)
        scale_ = std::min(sx, sy);
    else if (sx > 0 || sy > 0)
        scale_ = std::max(sx, sy);
    // A single point keeps the scale it had.
}

QMatrix4x4 ViewCamera::toScreen() const
{
    const QVector3D r = right() * float(scale_);
    const QVector3D u = up() * float(-scale_);
    const QVector3D d = towardViewer();
    // The rows are right, down and towards the viewer. The last is not scaled, so depth stays in
    // millimetres while x and y become pixels.
    QMatrix4x4 m(r.x(), r.y(), r.z(), 0, u.x(), u.y(), u.z(), 0, d.x(), d.y(), d.z(), 0, 0, 0, 0,
                 1);
    QMatrix4x4 shift;
    shift.translate(float(size_.width() / 2.0), float(size_.height() / 2.0));
    QMatrix4x4 toCentre;
    toCentre.translate(-centre_);
    // Applied from right to left: the centre goes to the origin, is turned and scaled there, then
    // moves to the middle of the viewport.
    return shift * m * toCentre;
}

QMatrix4x4 ViewCamera::toClip(double depthRange) const
{
    // Pixels to clip space: x and y to -1..1 (y up), the depth nearer the viewer
    // smaller.
    const float w = float(std::max(1, size_.width()));
    const float h = float(std::max(1, size_.height()));
    const float range = float(std::max(depthRange, 1e-3));
    // In 800 pixels of width, x = 0 becomes -1 and x = 800 becomes 1. A depth of 50 mm towards the
    // viewer with a range of 100 becomes -0.5.
    QMatrix4x4 fromPixels(2 / w, 0, 0, -1, 0, -2 / h, 0, 1, 0, 0, -1 / range, 0, 0, 0, 0, 1);
    return fromPixels * toScreen();
}

QPointF ViewCamera::project(const QVector3D &point) const
{
    return toScreen().map(point).toPointF();
}

PathBox ViewCamera::visibleBox(const PathBox &within) const
{
    PathBox box;
    if (within.empty)
        return box;
    // The viewport's rectangle swept along the view through the whole box: its
    // corners at the box's nearest and farthest depth.
    const QVector3D r = right();
    const QVector3D u = up();
    const QVector3D d = towardViewer();
    double nearest = 0;
    double farthest = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D at(float(corner & 1 ? within.max[0] : within.min[0]),
                           float(corner & 2 ? within.max[1] : within.min[1]),
                           float(corner & 4 ? within.max[2] : within.min[2]));
        const double depth = QVector3D::dotProduct(at - centre_, d);
        // The first corner sets both values, since all depths can lie on one side of the centre
        // and a start at 0 would then stretch the range.
        nearest = corner == 0 ? depth : std::max(nearest, depth);
        farthest = corner == 0 ? depth : std::min(farthest, depth);
    }
    const float halfW = float(size_.width() / 2.0 / scale_);
    const float halfH = float(size_.height() / 2.0 / scale_);
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D at = centre_ + r * (corner & 1 ? halfW : -halfW) +
                             u * (corner & 2 ? halfH : -halfH) +
                             d * float(corner & 4 ? nearest : farthest);
        // The box grows around the turned rectangle along the job's axes, so in an oblique view it
        // can be larger than what is seen.
        box.take(at.x(), at.y(), at.z());
    }
    for (int a = 0; a < 3; ++a) {
        box.min[a] = std::max(box.min[a], within.min[a]);
        box.max[a] = std::min(box.max[a], within.max[a]);
        // No overlap on a single axis is enough for the viewport to show nothing of the box.
        if (box.min[a] > box.max[a])
            box.empty = true;
    }
    return box;
}
