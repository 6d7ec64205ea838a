#pragma once

#include <QString>

// What a position display shows for one coordinate: the sign, up to five integer
// digits and the decimals the board reports, never cut to fit. A value with more
// integer digits (or no number at all) shows the overflow mark instead.
struct PositionReadout
{
    // Digit places of a display; the decimal point is drawn between two places.
    static constexpr int digitPlaces = 10;
    static constexpr int integerDigits = 5;
    // Seven-segment letters for "overflow", as panel meters show it.
    static constexpr char overflowMark[] = "OFL";
    // What a display shows while no position is known: dashes, as panel meters
    // show a reading they do not have.
    static constexpr char unknownMark[] = "-----";

    // The value rounded to that many decimals (a zero without its sign), or the
    // overflow mark.
    static PositionReadout of(double value, int decimals);

    QString text;
    bool overflow = false;
};
