#pragma once

#include "common/positem.h"

#include <QPainterPath>

// Full turn in radians for the arc geometry of the plot, kept at the value the
// drawing has always used rather than the exact 2 pi.
inline constexpr double plotTurn = 6.2831852;

// One drawable piece of the toolpath plot. Maps model coordinates (mm or
// inches, Y up) to widget pixels (Y down) with the mapping the view pushes in
// before each use.
class ItemToBase
{
public:
    virtual ~ItemToBase() = default;

    // Starts a path at this item.
    virtual void beginPath(QPainterPath &path) const = 0;
    // Extends a path by this item.
    virtual void addToPath(QPainterPath &path) const = 0;
    // The box the item covers: x, y the smallest corner, i, j the largest.
    virtual PosItem getExtents() = 0;
    // Pixel and model position of the item's end point.
    virtual double screenX() const = 0;
    virtual double screenY() const = 0;
    virtual double getX() const = 0;
    virtual double getY() const = 0;

    void setScaling(double newScale, double newHeight, double newOffsetX, double newOffsetY)
    {
        scale = newScale;
        height = newHeight;
        offsetX = newOffsetX;
        offsetY = newOffsetY;
    }
    double toScreenX(double x) const { return x * scale + offsetX; }
    double toScreenY(double y) const { return height - (y * scale + offsetY); }

    double scale = 1.0;
    double height = 100.0;
    double offsetX = 50.0;
    double offsetY = 50.0;
    // File line the item was made from; 0 for decorations.
    int lineNum = 0;

protected:
    explicit ItemToBase(int line)
        : lineNum(line)
    {}
};
