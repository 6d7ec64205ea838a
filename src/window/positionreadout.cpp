/*
 * Formats one coordinate as rounded display text, or as the overflow mark when it cannot be shown.
 */
#include "window/positionreadout.h"

#include <cmath>

PositionReadout PositionReadout::of(double value, int decimals)
{
    PositionReadout readout;
    const double limit = std::pow(10.0, integerDigits);
    QString text = QString::number(value, 'f', decimals);
    // Rounding can add a digit: 99999.9996 at three decimals reads 100000.000, which reaches the
    // limit though value does not.
    const double shown = text.toDouble();
    // NaN compares false with any limit, so it needs its own test.
    if (!std::isfinite(value) || std::fabs(shown) >= limit) {
        readout.text = QLatin1String(overflowMark);
        readout.overflow = true;
        return readout;
    }
    // "-0.000" is a zero that rounding left a sign on.
    if (shown == 0.0 && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    readout.text = text;
    return readout;
}
