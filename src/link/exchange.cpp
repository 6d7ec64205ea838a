#include "link/gcode.h"

void GCode::sendGcode(QString line)
{
    if (line.isEmpty()) {
        checkPresence();
        return;
    }
}

void GCode::emitLines(const QStringList &lines)
{
    if (lines.size() == 1)
        emit addList(lines.first());
    else if (lines.size() > 1)
        emit addListFull(lines);
}
