/*
 * Grows, collapses and rescales a toolpath record in place, working directly on its coordinates.
 */
#include "common/positem.h"

#include "common/units.h"

// Compares raw numbers without looking at isMM, so both boxes must already be in the same unit.
void PosItem::expand(const PosItem &other)
{
    if (other.x < x)
        x = other.x;
    if (other.y < y)
        y = other.y;
    if (other.i > i)
        i = other.i;
    if (other.j > j)
        j = other.j;
}

void PosItem::setPoint(double px, double py, bool mm)
{
    x = px;
    y = py;
    i = px;
    j = py;
    isMM = mm;
}

// The record must be in inches: a second call would turn 25.4 into 645.16.
void PosItem::toMm()
{
    x *= units::mmPerInch;
    y *= units::mmPerInch;
    i *= units::mmPerInch;
    j *= units::mmPerInch;
    isMM = true;
}

void PosItem::toInches()
{
    x /= units::mmPerInch;
    y /= units::mmPerInch;
    i /= units::mmPerInch;
    j /= units::mmPerInch;
    isMM = false;
}
