#pragma once

#include <QMetaType>

// What the connected board can do, as its generation and its settings tell: the
// window offers the controls that work on it and greys out the others.
struct BoardFeatures
{
    bool known = false;      // a board has been recognised
    bool overrides = false;  // real-time feed, rapid and spindle overrides (1.1)
    bool jogCommand = false; // "$J=" jogs that a jog cancel stops (1.1)
    bool homing = false;     // homing is enabled in its settings ($22, or $17 on 0.8c)
    bool softLimits = false; // a move beyond the travel alarms ($20, 0.9 on)
    // The travel of X, Y and Z in millimetres ($130 to $132, 0.9 on); 0 where not known.
    double travelMm[3] = {0, 0, 0};
    bool probing = false;   // G38.2 probing and G43.1 tool lengths (0.9 on)
    bool mist = false;      // mist coolant, M7 (1.1)
    bool laserMode = false; // 1.1's laser mode is on ($32=1)

    bool operator==(const BoardFeatures &o) const
    {
        return known == o.known && overrides == o.overrides && jogCommand == o.jogCommand &&
               homing == o.homing && softLimits == o.softLimits && travelMm[0] == o.travelMm[0] &&
               travelMm[1] == o.travelMm[1] && travelMm[2] == o.travelMm[2] &&
               probing == o.probing && mist == o.mist && laserMode == o.laserMode;
    }
};

Q_DECLARE_METATYPE(BoardFeatures)
