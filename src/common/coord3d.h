#pragma once

#include <QMetaType>

// One position of the machine as the board reports it, in the board's reporting units.
struct Coord3D
{
    float x = 0;
    float y = 0;
    float z = 0;
    float c = 0; // fourth (C) axis; 0 on three-axis machines
    // False only while the decoded machine state is "Run" (kept on the work position).
    bool stopped = true;
    // Z-slider count of the latest jog the worker carried out.
    int sliderZCount = 0;

    // Positions compare by their four coordinates only; a NaN never equals anything.
    bool operator==(const Coord3D &other) const
    {
        return x == other.x && y == other.y && z == other.z && c == other.c;
    }
    bool operator!=(const Coord3D &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(Coord3D)
