#pragma once

#include <QString>

// A number as the program writes it into G-code: up to six significant digits, in
// the shorter of fixed and exponent notation (0.1, -2.5, 260, 0.19685). Grbl reads
// plain decimals only, so a number that would come out in exponent form ("1e-05",
// a block the board rejects) is written in fixed notation with up to six decimals.
inline QString gcodeNumber(double value)
{
    const QString shortest = QString::number(value, 'g', 6);
    if (!shortest.contains(QLatin1Char('e')))
        return shortest;
    QString fixed = QString::number(value, 'f', 6);
    while (fixed.endsWith(QLatin1Char('0')))
        fixed.chop(1);
    if (fixed.endsWith(QLatin1Char('.')))
        fixed.chop(1);
    return fixed == QLatin1String("-0") ? QStringLiteral("0") : fixed;
}
