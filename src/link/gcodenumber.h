#pragma once

#include <QString>

// A number as the program writes it into G-code: up to six significant digits, in
// the shorter of fixed and exponent notation (0.1, -2.5, 260, 0.19685).
inline QString gcodeNumber(double value)
{
    return QString::number(value, 'g', 6);
}
