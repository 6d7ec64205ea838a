#pragma once

#include <QChar>
#include <QStringView>

// The plain numbers boards print and take: codes and counts in digits, positions
// and setting values as decimals. No exponent, no "inf" or "nan", ASCII digits only.
namespace decimaltext {

inline bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits only, at least one.
inline bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

// An optional sign, digits, an optional point and decimals; at least one digit.
inline bool isDecimal(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == u'.')
        ++i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    return digits > 0 && i == text.size();
}

} // namespace decimaltext
