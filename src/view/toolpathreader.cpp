#include "view/toolpathreader.h"

#include <QFile>
#include <QTextStream>

#include <charconv>
#include <cstdio>

namespace {

// The white space that collapses between words: the ASCII blanks and line
// controls (tab, line feed, vertical tab, form feed, carriage return, space).
bool isBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Texts up to this length convert without Qt's locale machinery: they can
// neither overflow nor underflow a double, and both conversions round
// correctly, so the results are the same.
constexpr qsizetype shortNumber = 18;

// The double of a text already known to be a sign, digits, a point and digits;
// 0 where that does not convert (an empty text, a lone sign or point).
double convertDecimal(QStringView text)
{
    if (text.size() > shortNumber) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? value : 0;
    }
    char ascii[shortNumber];
    qsizetype n = 0;
    for (QChar c : text) {
        if (n == 0 && c == u'+')
            continue;
        ascii[n++] = char(c.unicode());
    }
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + n, value);
    return error == std::errc() && end == ascii + n ? value : 0;
}

// The number of a G word's rest in base 10, 0 where it is none.
int convertCode(QStringView text)
{
    if (text.isEmpty() || text.size() > 9)
        return text.toInt();
    int value = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c.unicode()))
            return text.toInt();
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Writes the prepared form of line into out, reusing out's storage so that a
// long file costs no allocation per line.
void cleanLineInto(QStringView line, QString &out)
{
    qsizetype cut = line.size();
    for (qsizetype k = 0; k < line.size(); ++k) {
        const char16_t c = line[k].unicode();
        if (c == u'(' || c == u';' || c == u'%') {
            cut = k;
            break;
        }
    }
    QStringView text = line.first(cut).trimmed();
    out.resize(0);
    if (text.isEmpty())
        return;

    // ASCII text upper-cases in the loop below; anything else takes the full
    // Unicode case mapping first.
    QString upper;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            upper = text.toString().toUpper();
            text = upper;
            break;
        }
    }

    out.resize(text.size() * 2);
    QChar *const begin = out.data();
    QChar *d = begin;
    for (QChar qc : text) {
        char16_t c = qc.unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        const bool afterBlank = d != begin && d[-1] == u' ';
        if (isBlank(c)) {
            if (!afterBlank)
                *d++ = u' ';
            continue;
        }
        if (c >= u'A' && c <= u'Z' && !afterBlank)
            *d++ = u' ';
        *d++ = QChar(c);
    }
    out.truncate(d - begin);
}

} // namespace

QString cleanLine(QStringView line)
{
    QString out;
    cleanLineInto(line, out);
    return out;
}

double decodeNumber(QStringView text, bool &found)
{
    const qsizetype n = text.size();
    qsizetype k = 0;
    if (k < n && (text[k] == u'+' || text[k] == u'-'))
        ++k;
    while (k < n && isAsciiDigit(text[k].unicode()))
        ++k;
    if (k < n && text[k] == u'.')
        ++k;
    while (k < n && isAsciiDigit(text[k].unicode()))
        ++k;
    if (k != n)
        return 0;
    found = true;
    return convertDecimal(text);
}

bool parseLine(const QString &line, double &x, double &y, double &i, double &j, bool &arc, bool &cw,
               bool &isMM, int &mode)
{
    enum Coordinate { None, X, Y, I, J };

    arc = false;
    bool xyFound = false;
    Coordinate pending = None;

    auto valueOf = [&](Coordinate c) -> double & {
        switch (c) {
        case X:
            return x;
        case Y:
            return y;
        case I:
            return i;
        default:
            return j;
        }
    };
    auto flagOf = [&](Coordinate c) -> bool & {
        return c == X || c == Y ? xyFound : arc;
    };

    // A letter standing alone takes its value from the next word of no
    // recognised letter; a letter with a number cancels such a wait.
    auto readCoordinate = [&](Coordinate c, QStringView word) {
        if (word.size() == 1) {
            valueOf(c) = 0;
            pending = c;
            return;
        }
        pending = None;
        valueOf(c) = decodeNumber(word.mid(1), flagOf(c));
    };

    const QString upper = line.toUpper();
    for (QStringView word : QStringView(upper).tokenize(u' ', Qt::SkipEmptyParts)) {
        const char16_t letter = word.front().unicode();
        const bool arcMode = mode == 2 || mode == 3;
        if (letter == u'G') {
            const int code = convertCode(word.mid(1));
            if (code >= 0 && code <= 3) {
                mode = code;
                if (code == 2)
                    cw = true;
                else if (code == 3)
                    cw = false;
            } else if (code == 20) {
                isMM = false;
            } else if (code == 21) {
                isMM = true;
            }
        } else if (letter == u'X') {
            readCoordinate(X, word);
        } else if (letter == u'Y') {
            readCoordinate(Y, word);
        } else if (arcMode && letter == u'I') {
            readCoordinate(I, word);
        } else if (arcMode && letter == u'J') {
            readCoordinate(J, word);
        } else if (pending != None) {
            valueOf(pending) = decodeNumber(word, flagOf(pending));
            pending = None;
        }
    }
    return xyFound;
}

bool readToolpath(const QString &fileName, QList<PosItem> &items)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fputs("Can't open file\n", stdout);
        std::fflush(stdout);
        return false;
    }
    items.clear();

    double x = 0, y = 0, i = 0, j = 0;
    int mode = 0;
    bool cw = false;
    bool isMM = true;
    bool arc = false;
    int lineCount = 0;
    bool originAdded = false;

    QTextStream in(&file);
    QString raw;
    QString line;
    while (in.readLineInto(&raw)) {
        ++lineCount;
        cleanLineInto(raw, line);
        if (line.isEmpty())
            continue;
        if (!parseLine(line, x, y, i, j, arc, cw, isMM, mode))
            continue;
        if (!originAdded) {
            PosItem origin;
            origin.isMM = isMM;
            items.append(origin);
            originAdded = true;
        }
        PosItem record;
        record.x = x;
        record.y = y;
        record.i = i;
        record.j = j;
        record.arc = arc;
        record.cw = cw;
        record.isMM = isMM;
        record.lineNum = lineCount;
        items.append(record);
    }
    return true;
}
