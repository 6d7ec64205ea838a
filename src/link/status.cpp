#include "link/gcode.h"

#include <QTimerEvent>

void GCode::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event);
}
