#include "link/linetext.h"

#include "link/grblprotocol.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace linetext {
namespace {

bool isRealTime(char32_t code)
{
    // Without the unsigned step, a signed char above 0x7F would widen to a huge value and never
    // match.
    return std::any_of(std::begin(grbl::realTimeInLine), std::end(grbl::realTimeInLine),
                       [code](char c) { return char32_t(static_cast<unsigned char>(c)) == code; });
}

bool isControl(char32_t code)
{
    return (code < grbl::firstTextChar && code != char32_t(grbl::textTab)) ||
           code == grbl::highestTextChar + 1u;
}

// "'!'" for a printable ASCII character, "U+0018" for a control one, and
// "U+00B0 '°'" for one beyond ASCII that can be shown.
QString describe(char32_t code)
{
    // Four hex digits, or six above U+FFFF: 0xB0 gives U+00B0, 0x1F600 gives U+01F600.
    const QString number = QStringLiteral("U+%1")
                               .arg(uint(code), code > 0xFFFF ? 6 : 4, 16, QLatin1Char('0'))
                               .toUpper();
    const QString glyph = QString::fromUcs4(&code, 1);
    if (code >= grbl::firstTextChar && code <= grbl::highestTextChar)
        return QLatin1Char('\'') + glyph + QLatin1Char('\'');
    if (code <= grbl::highestTextChar + 1u || !QChar::isPrint(code))
        return number;
    return number + QStringLiteral(" '") + glyph + QLatin1Char('\'');
}

QString reasonFor(char32_t code)
{
    // Tested first, so a code that is both real-time and control is reported as real-time.
    if (isRealTime(code))
        return QCoreApplication::translate("LineText",
                                           "contains the real-time character %1 outside a comment")
            .arg(describe(code));
    if (isControl(code))
        return QCoreApplication::translate("LineText",
                                           "contains the control character %1 outside a comment")
            .arg(describe(code));
    return QCoreApplication::translate("LineText", "contains the character %1 outside a comment")
        .arg(describe(code));
}

} // namespace

BoardLine forBoard(const QString &line)
{
    BoardLine out;
    // The common line, printable ASCII without a real-time character, goes as it
    // is: this runs twice for every line of a job.
    if (std::all_of(line.cbegin(), line.cend(), [](QChar c) {
            return c.unicode() >= grbl::firstTextChar && c.unicode() <= grbl::highestTextChar &&
                   !isRealTime(c.unicode());
        })) {
        out.bytes = line.toLatin1();
        return out;
    }
    out.bytes.reserve(line.size());
    // Where the board would be while reading the line: in its text, in a
    // parenthesised comment (ended by the first ')'), or in a ';' comment, which
    // runs to the line's end.
    enum class Place { Text, Parenthesis, Semicolon } place = Place::Text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        char32_t code = line.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < line.size() &&
            line.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
            ++i;
        }
        const bool text = code <= grbl::highestTextChar && !isControl(code) && !isRealTime(code);
        if (!text) {
            if (place != Place::Text)
                continue;
            out.bytes.clear();
            out.rejection = reasonFor(code);
            return out;
        }
        const char c = static_cast<char>(code);
        out.bytes += c;
        if (place == Place::Text && c == '(')
            place = Place::Parenthesis;
        else if (place == Place::Parenthesis && c == ')')
            place = Place::Text;
        else if (place == Place::Text && c == ';')
            place = Place::Semicolon;
    }
    return out;
}

bool isRealTimeRequest(const QString &typed)
{
    const QString text = typed.trimmed();
    // The size test comes first, so at(0) is never reached on empty text.
    return text.size() == 1 && text.at(0) != QChar(grbl::resetByte) &&
           isRealTime(text.at(0).unicode());
}

} // namespace linetext
