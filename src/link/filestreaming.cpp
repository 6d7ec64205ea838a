#include "link/gcode.h"

void GCode::sendFile(QString path)
{
    Q_UNUSED(path);
}
