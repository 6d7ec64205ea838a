#include "view/arcitem.h"

#include <cmath>

namespace {
// Spacing of the points sampled along an arc to widen its extents.
constexpr double sampleStep = 0.4;
} // namespace

ArcItem::ArcItem(double sx, double sy, double ex, double ey, double cx, double cy, bool clockwise,
                 int line)
    : ItemToBase(line)
    , startX(sx)
    , startY(sy)
    , endX(ex)
    , endY(ey)
    , centreX(cx)
    , centreY(cy)
    , cw(clockwise)
{}

PosItem ArcItem::getExtents()
{
    // The start point seeds only the low corner and the end point only the high
    // one; the samples along the circle do the rest.
    PosItem box;
    box.x = startX;
    box.y = startY;
    box.i = endX;
    box.j = endY;

    radius = std::sqrt((startX - centreX) * (startX - centreX) +
                       (startY - centreY) * (startY - centreY));
    const double startAt = std::atan2(startY - centreY, startX - centreX);
    const double endAt = std::atan2(endY - centreY, endX - centreX);

    // Trace clockwise (negative sweep) from b to a: from the start point for G2,
    // from the end point back to the start for G3. b is moved up by a turn
    // whenever it lies below a, so the sweep never runs the wrong way round.
    const double a = cw ? endAt : startAt;
    double b = cw ? startAt : endAt;
    if (a > b)
        b += plotTurn;
    startAngle = b;
    sweepAngle = a - b;

    const double limit = startAngle + sweepAngle;
    const double step = sweepAngle < 0 ? -sampleStep : sampleStep;
    for (double t = startAngle; sweepAngle < 0 ? t > limit : t < limit; t += step) {
        PosItem p;
        p.setPoint(centreX + radius * std::cos(t), centreY + radius * std::sin(t), true);
        box.expand(p);
    }
    return box;
}

void ArcItem::addToPath(QPainterPath &path) const
{
    if (cw)
        path.moveTo(toScreenX(startX), toScreenY(startY));
    else
        path.moveTo(toScreenX(endX), toScreenY(endY));

    // Y is turned over on the screen, so a positive sweep still runs
    // counter-clockwise as it does in the model.
    const QRectF circle(toScreenX(centreX - radius), toScreenY(centreY + radius),
                        2 * radius * scale, 2 * radius * scale);
    path.arcTo(circle, startAngle * 360 / plotTurn, sweepAngle * 360 / plotTurn);
    path.moveTo(toScreenX(endX), toScreenY(endY));
}
