#pragma once

#include "view/itemtobase.h"

// A circular move from start to end around the centre, clockwise for G2.
// getExtents must run once before the arc is drawn: it finds the radius and
// the angles the drawing uses.
class ArcItem : public ItemToBase
{
public:
    ArcItem(double startX, double startY, double endX, double endY, double centreX, double centreY,
            bool cw, int lineNum);

    void beginPath(QPainterPath &) const override {}
    void addToPath(QPainterPath &path) const override;
    PosItem getExtents() override;
    double screenX() const override { return toScreenX(endX); }
    double screenY() const override { return toScreenY(endY); }
    double getX() const override { return endX; }
    double getY() const override { return endY; }

    double startX;
    double startY;
    double endX;
    double endY;
    double centreX;
    double centreY;
    bool cw;
    double radius = 0;
    // Angles in radians, model orientation (counter-clockwise positive).
    double startAngle = 0;
    double sweepAngle = 0;
};
