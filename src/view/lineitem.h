#pragma once

#include "view/itemtobase.h"

// A straight move to (x, y) from wherever the path stands, or, in its tick
// form, a short mark centred on (x, y) for the extents on the axes.
class LineItem : public ItemToBase
{
public:
    LineItem(double x, double y, int lineNum);
    LineItem(double x, double y, bool vertical, double halfLength);

    void beginPath(QPainterPath &path) const override;
    void addToPath(QPainterPath &path) const override;
    PosItem getExtents() override;
    double screenX() const override { return toScreenX(x); }
    double screenY() const override { return toScreenY(y); }
    double getX() const override { return x; }
    double getY() const override { return y; }

    // Adds the tick mark, halfLength pixels either side of the point.
    void addTickToPath(QPainterPath &path) const;

    double x;
    double y;
    bool vertical = false;
    double halfLength = 0;
};
