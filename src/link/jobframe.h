#pragma once

#include "common/gcodeinterpreter.h"

#include <QString>

// What tracing a job's frame needs of its file: the box its cuts cover in X and
// Y, the highest Z it reaches, and the lowest power (S) it cuts at with the
// spindle or laser on. Millimetres in the job's frame: the work coordinates of the
// system the job starts in.
struct JobFrame
{
    bool found = false; // the file cuts somewhere on X and Y both
    double min[2] = {0, 0};
    double max[2] = {0, 0};
    bool topKnown = false; // the file names a Z
    double top = 0;
    double lowestPower = 0; // 0: it never cuts with the spindle on at a power
};

// Reads the file through the interpreter, from the setup given; the frame is not
// found where the file cannot be read or cuts nowhere.
JobFrame readJobFrame(const QString &path, const gcode::Setup &setup);
