#include "link/gcode.h"

void GCode::openPort(QString commPortStr, QString baudRate)
{
    Q_UNUSED(commPortStr);
    Q_UNUSED(baudRate);
}

void GCode::closePort(bool reopen)
{
    Q_UNUSED(reopen);
}
