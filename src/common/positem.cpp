#include "common/positem.h"

namespace {
constexpr double mmPerInch = 25.4;
}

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

void PosItem::toMm()
{
    x *= mmPerInch;
    y *= mmPerInch;
    i *= mmPerInch;
    j *= mmPerInch;
    isMM = true;
}

void PosItem::toInches()
{
    x /= mmPerInch;
    y /= mmPerInch;
    i /= mmPerInch;
    j /= mmPerInch;
    isMM = false;
}
