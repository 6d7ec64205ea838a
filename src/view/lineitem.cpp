/*
 * Straight moves and extent marks become painter path segments here, placed by the mapping set on
 * the item beforehand.
 */
#include "view/lineitem.h"

LineItem::LineItem(double px, double py, int line)
    : ItemToBase(line)
    , x(px)
    , y(py)
{}

LineItem::LineItem(double px, double py, bool isVertical, double half)
    : ItemToBase(0)
    , x(px)
    , y(py)
    , vertical(isVertical)
    , halfLength(half)
{}

void LineItem::beginPath(QPainterPath &path) const
{
    path.moveTo(screenX(), screenY());
}

void LineItem::addToPath(QPainterPath &path) const
{
    path.lineTo(screenX(), screenY());
}

PosItem LineItem::getExtents()
{
    PosItem box;
    box.setPoint(x, y, true);
    return box;
}

// The half length is added after the conversion to screen coordinates, so a mark keeps its pixel
// size at every scale.
void LineItem::addTickToPath(QPainterPath &path) const
{
    const double sx = screenX();
    const double sy = screenY();
    if (vertical) {
        path.moveTo(sx, sy + halfLength);
        path.lineTo(sx, sy - halfLength);
    } else {
        path.moveTo(sx + halfLength, sy);
        path.lineTo(sx - halfLength, sy);
    }
}
