#include "link/gcode.h"

void GCode::sendGcodeAndGetResult(int id, QString line)
{
    Q_UNUSED(id);
    Q_UNUSED(line);
}

void GCode::setResponseWait(ControlParams params)
{
    Q_UNUSED(params);
}

void GCode::sendGrblReset() {}

void GCode::sendGrblUnlock() {}
