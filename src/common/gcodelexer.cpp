#include "common/gcodelexer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace gcode {
namespace {

// Powers of ten a double holds exactly: a whole number below 2^53 divided by one
// of them is the correctly rounded value of the decimal, as a full conversion
// would give it.
constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int mostExactPower = 22;
constexpr unsigned long long exactMantissa = 1ull << 53;
// Significant digits a 64-bit mantissa takes without overflowing.
constexpr int mantissaDigits = 19;

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

// Walks the bytes of a line the way the board reads them.
struct Scanner
{
    const char *begin;
    const char *p;
    const char *end;

    // Moves to the next byte the board keeps: not a blank or control byte, not
    // inside a comment. False at the end of what the board reads.
    bool skip()
    {
        while (p < end) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c <= ' ') {
                ++p;
            } else if (c == '(') {
                const void *close = std::memchr(p + 1, ')', std::size_t(end - p - 1));
                p = close ? static_cast<const char *>(close) + 1 : end;
            } else if (c == ';') {
                p = end;
            } else {
                return true;
            }
        }
        return false;
    }
};

bool isDigit(char c)
{
    return unsigned(static_cast<unsigned char>(c)) - unsigned('0') <= 9;
}

// The board's numbers are single floats: a value beyond their range is no number
// it can use, and keeping it out keeps every sum of positions finite.
constexpr double largestNumber = 3.4e38;

// A number with too many digits for the quick way: its text, without
// blanks, through the full conversion.
bool readLongNumber(bool negative, Scanner start, const char *end, double &value)
{
    std::string text;
    while (start.p < end) {
        if (start.skip() && start.p < end) {
            if (*start.p != '+')
                text += *start.p;
            ++start.p;
        }
    }
    double converted = 0;
    const char *first = text.data();
    const char *last = first + text.size();
    const auto [stop, error] = std::from_chars(first, last, converted, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too small for a double is zero; too large is no number the board can use.
        const std::size_t whole = text.find_first_not_of("-0");
        if (whole != std::string::npos && text[whole] != '.')
            return false;
        converted = negative ? -0.0 : 0.0;
    } else if (error != std::errc() || stop != last) {
        return false;
    }
    value = converted;
    return true;
}

// The number's value from its digits (mantissa, of which the last `fraction`
// follow the point), or from its text from start to end when there are too many
// digits to be exact that way.
bool numberValue(unsigned long long mantissa, int digits, int fraction, bool negative,
                 Scanner start, const char *end, double &value)
{
    if (digits == 0)
        return false;
    if (digits <= mantissaDigits && mantissa <= exactMantissa && fraction <= mostExactPower) {
        value = fraction ? double(mantissa) / exactPowers[fraction] : double(mantissa);
        if (negative)
            value = -value;
        return true;
    }
    if (!readLongNumber(negative, start, end, value))
        return false;
    return std::fabs(value) < largestNumber;
}

// A number whose sign, digits and point are parted by blanks or comments, which
// the board drops: "X 1 0 . 5" is X10.5.
bool readSpacedNumber(Scanner &s, double &value)
{
    const Scanner start = s;
    bool negative = false;
    if (*s.p == '-' || *s.p == '+') {
        negative = *s.p == '-';
        ++s.p;
        if (!s.skip())
            return false;
    }
    unsigned long long mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool point = false;
    for (;;) {
        const char *p = s.p;
        for (; p < s.end && isDigit(*p); ++p)
            mantissa = mantissa * 10 + unsigned(*p - '0');
        digits += int(p - s.p);
        if (point)
            fraction += int(p - s.p);
        s.p = p;
        if (!s.skip())
            break;
        if (*s.p == '.' && !point) {
            point = true;
            ++s.p;
            if (!s.skip())
                break;
        }
        if (!isDigit(*s.p))
            break;
    }
    return numberValue(mantissa, digits, fraction, negative, start, s.p, value);
}

// The number after a letter. False when there is none (no digit) or it is out
// of range. Most numbers are written whole, which is read in one go.
bool readNumber(Scanner &s, double &value)
{
    if (!s.skip())
        return false;
    const Scanner start = s;
    const char *p = s.p;
    const char *const end = s.end;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        if (++p == end || !(isDigit(*p) || *p == '.'))
            return readSpacedNumber(s, value);
    }
    unsigned long long mantissa = 0;
    const char *q = p;
    for (; q < end && isDigit(*q); ++q)
        mantissa = mantissa * 10 + unsigned(*q - '0');
    int digits = int(q - p);
    int fraction = 0;
    const bool point = q < end && *q == '.';
    if (point) {
        const char *const first = ++q;
        for (; q < end && isDigit(*q); ++q)
            mantissa = mantissa * 10 + unsigned(*q - '0');
        fraction = int(q - first);
        digits += fraction;
    }
    s.p = q;
    // More digits (or the point) after a blank or a comment still belong to it.
    if (s.skip() && (isDigit(*s.p) || (*s.p == '.' && !point))) {
        s = start;
        return readSpacedNumber(s, value);
    }
    return numberValue(mantissa, digits, fraction, negative, start, q, value);
}

// Reads letter-number words up to the end of the line into out.
void readWords(Scanner &s, LexedLine &out)
{
    while (s.skip()) {
        const char *at = s.p;
        const char letter = upper(*s.p++);
        const auto fail = [&](LexError error) {
            out.error = error;
            out.errorAt = int(at - s.begin);
        };
        if (letter < 'A' || letter > 'Z') {
            fail(LexError::ExpectedLetter);
            return;
        }
        double value = 0;
        if (!readNumber(s, value)) {
            fail(LexError::BadNumber);
            return;
        }
        if (out.wordCount == LexedLine::maxWords) {
            fail(LexError::TooManyWords);
            return;
        }
        out.words[out.wordCount++] = Word{letter, value};
    }
}

// The next significant bytes upper-cased equal text; moves past them when they do.
bool takeText(Scanner &s, const char *text)
{
    Scanner probe = s;
    for (; *text; ++text) {
        if (!probe.skip() || upper(*probe.p) != *text)
            return false;
        ++probe.p;
    }
    s = probe;
    return true;
}

void readSystem(Scanner &s, LexedLine &out)
{
    out.kind = LineKind::System;
    out.systemText = std::string_view(s.p, std::size_t(s.end - s.p));
    ++s.p; // the "$"
    if (takeText(s, "J=")) {
        out.system = SystemCommand::Jog;
        readWords(s, out);
    } else if (takeText(s, "H")) {
        out.system = SystemCommand::Home;
    } else if (takeText(s, "RST=")) {
        if (takeText(s, "#") || takeText(s, "*"))
            out.system = SystemCommand::ResetOffsets;
    }
}

} // namespace

void lex(std::string_view line, LexedLine &out)
{
    out.kind = LineKind::Empty;
    out.error = LexError::None;
    out.errorAt = 0;
    out.blockDelete = false;
    out.system = SystemCommand::Other;
    out.systemText = {};
    out.wordCount = 0;

    Scanner s{line.data(), line.data(), line.data() + line.size()};
    if (!s.skip())
        return;
    if (*s.p == '$') {
        readSystem(s, out);
        return;
    }
    if (*s.p == '%') {
        Scanner rest{s.begin, s.p + 1, s.end};
        if (!rest.skip()) {
            out.kind = LineKind::Delimiter;
            return;
        }
    }
    if (*s.p == '/') {
        out.blockDelete = true;
        ++s.p;
        if (!s.skip())
            return;
    }
    out.kind = LineKind::Block;
    readWords(s, out);
}

} // namespace gcode
