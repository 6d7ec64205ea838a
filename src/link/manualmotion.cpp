#include "link/gcode.h"

void GCode::gotoXYZC(QString line)
{
    Q_UNUSED(line);
}

void GCode::axisAdj(char axis, float coord, bool inv, bool absoluteAfterAxisAdj, int sliderZCount)
{
    Q_UNUSED(axis);
    Q_UNUSED(coord);
    Q_UNUSED(inv);
    Q_UNUSED(absoluteAfterAxisAdj);
    Q_UNUSED(sliderZCount);
}

void GCode::grblSetHome() {}

void GCode::goToHome() {}
