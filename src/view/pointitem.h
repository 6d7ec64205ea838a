#pragma once

#include "view/itemtobase.h"

// A single point of the plot, the tool's live position. It adds nothing to a
// path and covers no area.
class PointItem : public ItemToBase
{
public:
    PointItem(double px, double py)
        : ItemToBase(0)
        , x(px)
        , y(py)
    {}

    void beginPath(QPainterPath &) const override {}
    void addToPath(QPainterPath &) const override {}
    PosItem getExtents() override { return PosItem(); }
    double screenX() const override { return toScreenX(x); }
    double screenY() const override { return toScreenY(y); }
    double getX() const override { return x; }
    double getY() const override { return y; }

    double x;
    double y;
};
