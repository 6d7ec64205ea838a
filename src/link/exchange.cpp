#include "link/gcode.h"

void GCode::sendGcode(QString line)
{
    Q_UNUSED(line);
}
