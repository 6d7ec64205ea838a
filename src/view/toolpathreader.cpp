#include "view/toolpathreader.h"

#include "common/arcgeometry.h"
#include "common/gcodelines.h"
#include "common/log.h"
#include "common/units.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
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

// Writes the prepared form of line into out, reusing out's storage so that a
// long file costs no allocation per line.
void cleanLineInto(QStringView raw, QString &out)
{
    // A comment in parentheses is taken out and the line goes on after it, as the
    // board reads it; an unclosed one runs to the end of the line.
    QString uncommented;
    QStringView line = raw;
    if (raw.contains(u'(')) {
        uncommented.reserve(raw.size());
        bool inComment = false;
        for (QChar c : raw) {
            if (inComment) {
                inComment = c != u')';
            } else if (c == u'(') {
                inComment = true;
                uncommented += u' ';
            } else {
                uncommented += c;
            }
        }
        line = uncommented;
    }
    qsizetype cut = line.size();
    for (qsizetype k = 0; k < line.size(); ++k) {
        const char16_t c = line[k].unicode();
        if (c == u';' || c == u'%') {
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

namespace {

// Largest angle (radians) between the points sampled along the plan view of a
// helix turning in the XZ or YZ plane.
constexpr double helixStep = units::pi / 18;

// The words the reader takes values from.
enum Word { X, Y, Z, I, J, K, R, wordCount };

int wordOf(char16_t letter)
{
    switch (letter) {
    case u'X':
        return X;
    case u'Y':
        return Y;
    case u'Z':
        return Z;
    case u'I':
        return I;
    case u'J':
        return J;
    case u'K':
        return K;
    case u'R':
        return R;
    default:
        return -1;
    }
}

// The words of one prepared line.
struct Block
{
    double value[wordCount] = {};
    // The word appeared, whether or not its number could be read.
    bool given[wordCount] = {};
    // Its number could be read.
    bool read[wordCount] = {};
    // The G codes in tenths: G1 is 10, G90.1 is 901.
    QVarLengthArray<int, 8> gCodes;
};

// A letter standing alone takes its value from the next word of no letter the
// reader knows; a letter with a number cancels such a wait, a G word does not.
Block readBlock(QStringView line)
{
    Block block;
    int pending = -1;
    for (QStringView word : line.tokenize(u' ', Qt::SkipEmptyParts)) {
        const char16_t letter = word.front().unicode();
        if (letter == u'G') {
            bool ok = false;
            const double code = decodeNumber(word.mid(1), ok);
            const double tenths = code * 10;
            if (ok && std::fabs(code) < 10000 && std::fabs(tenths - std::round(tenths)) < 1e-6)
                block.gCodes.append(int(std::lround(tenths)));
            continue;
        }
        const int w = wordOf(letter);
        if (w >= 0) {
            block.given[w] = true;
            if (word.size() == 1) {
                block.value[w] = 0;
                pending = w;
                continue;
            }
            pending = -1;
            block.value[w] = decodeNumber(word.mid(1), block.read[w]);
        } else if (pending >= 0) {
            block.value[pending] = decodeNumber(word, block.read[pending]);
            pending = -1;
        }
    }
    return block;
}

// Why the board refuses an arc, each with the note the operator reads.
enum class ArcFault {
    NoAxisInPlane,
    NoOffsetInPlane,
    RadiusEndsAtStart,
    RadiusTooShort,
    EndOffCircle
};

const char *const arcFaultTexts[] = {
    QT_TRANSLATE_NOOP("ToolpathReader", "Line %1: arc without an axis word in its plane; the "
                                        "board refuses it, so it is not drawn."),
    QT_TRANSLATE_NOOP("ToolpathReader", "Line %1: arc without a centre offset in its plane; the "
                                        "board refuses it, so it is not drawn."),
    QT_TRANSLATE_NOOP("ToolpathReader", "Line %1: arc given by R ends where it starts; the "
                                        "board refuses it, so it is not drawn."),
    QT_TRANSLATE_NOOP("ToolpathReader", "Line %1: arc radius R too short to reach the end "
                                        "point; the board refuses it, so it is not drawn."),
    QT_TRANSLATE_NOOP("ToolpathReader", "Line %1: arc end point is not on the arc's circle; the "
                                        "board refuses it, so it is not drawn."),
};

// The modal state the board carries from line to line, as far as the drawing
// needs it.
struct Modes
{
    // 0 to 3 for G0 to G3; -1 after G80, when axis words move nothing.
    int motion = 0;
    // 17, 18 or 19.
    int plane = 17;
    bool absolute = true;
    // G90.1: I, J and K give the centre itself rather than its offset.
    bool absoluteCentre = false;
    bool mm = true;
};

// Turns the lines of one file into toolpath records.
class ToolpathBuilder
{
public:
    ToolpathBuilder(QList<PosItem> &records, QStringList *notes)
        : items(records)
        , faults(notes)
    {}

    void take(QStringView line, int lineNum);

private:
    // A number of the file, given in millimetres or not, in the stored unit.
    double inStoredUnit(double value, bool mm) const
    {
        return mm == storedMM ? value : mm ? value / units::mmPerInch : value * units::mmPerInch;
    }
    void addRecord(PosItem record);
    void addLine(double x, double y, int lineNum);
    void refuse(ArcFault fault, int lineNum);
    // Returns false when the board would refuse the arc.
    bool arc(const Block &block, const Modes &next, const double target[3], int lineNum);

    QList<PosItem> &items;
    QStringList *faults;
    Modes modes;
    // X, Y and Z in the unit of storedMM.
    double position[3] = {0, 0, 0};
    // The unit positions are kept in: the one in force until the first record,
    // then that one for the whole drawing.
    bool storedMM = true;
    bool unitFixed = false;
};

void ToolpathBuilder::addRecord(PosItem record)
{
    if (!unitFixed) {
        // The drawing starts at the origin, in the unit of its first move.
        unitFixed = true;
        PosItem origin;
        origin.isMM = storedMM;
        items.append(origin);
    }
    record.isMM = storedMM;
    items.append(record);
}

void ToolpathBuilder::addLine(double x, double y, int lineNum)
{
    PosItem record;
    record.x = x;
    record.y = y;
    record.lineNum = lineNum;
    addRecord(record);
}

void ToolpathBuilder::refuse(ArcFault fault, int lineNum)
{
    const char *text = arcFaultTexts[int(fault)];
    logWarn("%s", qPrintable(QString::fromLatin1(text).arg(lineNum)));
    if (faults)
        *faults << QCoreApplication::translate("ToolpathReader", text).arg(lineNum);
}

void ToolpathBuilder::take(QStringView line, int lineNum)
{
    // System commands such as $H or $J= jog lines leave the program's state alone.
    if (line.startsWith(u'$'))
        return;
    const Block block = readBlock(line);
    Modes next = modes;
    bool machineFrame = false;
    for (int code : block.gCodes) {
        switch (code) {
        case 0:
        case 10:
        case 20:
        case 30:
            next.motion = code / 10;
            break;
        case 382:
        case 383:
        case 384:
        case 385:
            next.motion = 1; // a probe moves straight
            break;
        case 800:
            next.motion = -1;
            break;
        case 170:
        case 180:
        case 190:
            next.plane = code / 10;
            break;
        case 200:
            next.mm = false;
            break;
        case 210:
            next.mm = true;
            break;
        case 900:
            next.absolute = true;
            break;
        case 910:
            next.absolute = false;
            break;
        case 901:
            next.absoluteCentre = true;
            break;
        case 911:
            next.absoluteCentre = false;
            break;
        case 530:
            machineFrame = true; // numbers are positions, whatever G91 says
            break;
        default:
            break;
        }
    }

    if (!unitFixed && next.mm != storedMM) {
        for (double &p : position)
            p = next.mm ? p * units::mmPerInch : p / units::mmPerInch;
        storedMM = next.mm;
    }
    double target[3];
    bool anyAxis = false;
    for (int a = X; a <= Z; ++a) {
        target[a] = position[a];
        if (!block.given[a])
            continue;
        anyAxis = true;
        const double v = inStoredUnit(block.value[a], next.mm);
        target[a] = next.absolute || machineFrame ? v : position[a] + v;
    }

    const bool arcMode = next.motion == 2 || next.motion == 3;
    if (arcMode &&
        (anyAxis || block.given[I] || block.given[J] || block.given[K] || block.given[R])) {
        // A refused line changes nothing, its modes included.
        if (!arc(block, next, target, lineNum))
            return;
    } else if ((next.motion == 0 || next.motion == 1) && anyAxis) {
        const bool moved = target[X] != position[X] || target[Y] != position[Y];
        if (block.read[X] || block.read[Y] || moved)
            addLine(target[X], target[Y], lineNum);
    } else {
        modes = next;
        return;
    }
    modes = next;
    std::copy(target, target + 3, position);
}

bool ToolpathBuilder::arc(const Block &block, const Modes &next, const double target[3],
                          int lineNum)
{
    // The plane's axes u, v, the axis along it and the offset words of u and v.
    int u = X, v = Y, along = Z, offsetU = I, offsetV = J;
    if (next.plane == 18) {
        u = Z, v = X, along = Y, offsetU = K, offsetV = I;
    } else if (next.plane == 19) {
        u = Y, v = Z, along = X, offsetU = J, offsetV = K;
    }
    const bool cw = next.motion == 2;
    const double su = position[u], sv = position[v];
    const double eu = target[u], ev = target[v];

    if (!block.given[u] && !block.given[v]) {
        refuse(ArcFault::NoAxisInPlane, lineNum);
        return false;
    }
    double cu = 0, cv = 0;
    if (block.given[R]) {
        switch (
            centreFromRadius(su, sv, eu, ev, inStoredUnit(block.value[R], next.mm), cw, cu, cv)) {
        case RadiusFit::NoChord:
            refuse(ArcFault::RadiusEndsAtStart, lineNum);
            return false;
        case RadiusFit::TooShort:
            refuse(ArcFault::RadiusTooShort, lineNum);
            return false;
        case RadiusFit::Fits:
            break;
        }
    } else {
        if (!block.given[offsetU] && !block.given[offsetV]) {
            refuse(ArcFault::NoOffsetInPlane, lineNum);
            return false;
        }
        cu = inStoredUnit(block.value[offsetU], next.mm);
        cv = inStoredUnit(block.value[offsetV], next.mm);
        if (!next.absoluteCentre) {
            cu += su;
            cv += sv;
        }
        const double mmPerStored = storedMM ? 1 : units::mmPerInch;
        if (!endOnCircle(std::hypot(su - cu, sv - cv) * mmPerStored,
                         std::hypot(eu - cu, ev - cv) * mmPerStored)) {
            refuse(ArcFault::EndOffCircle, lineNum);
            return false;
        }
    }

    const ArcGeometry geometry = arcFrom(su, sv, eu, ev, cu, cv, cw);
    if (next.plane == 17) {
        PosItem record;
        record.x = eu;
        record.y = ev;
        record.i = cu - su;
        record.j = cv - sv;
        record.arc = true;
        record.cw = cw;
        record.lineNum = lineNum;
        addRecord(record);
        return true;
    }

    // Seen from above, an arc in XZ swings along X and one in YZ along Y, while
    // the other plan axis moves evenly from start to end (not at all unless it
    // is a helix). The plan path turns back at the arc's extremes along the
    // swinging axis; a helix is followed through points in between as well.
    const bool swingsX = next.plane == 18;
    const unsigned extremes = swingsX ? 0b1010u : 0b0101u;
    int quadrants[4];
    double fractions[4];
    const int turns = quadrantPasses(geometry, extremes, quadrants, fractions);
    const double alongStart = position[along];
    const double alongEnd = target[along];
    auto swingAt = [&](double fraction) {
        const double angle = geometry.startAngle + fraction * geometry.sweep;
        return swingsX ? geometry.vAt(angle) : geometry.uAt(angle);
    };
    auto addPlan = [&](double swing, double fraction) {
        const double other = alongStart + fraction * (alongEnd - alongStart);
        if (swingsX)
            addLine(swing, other, lineNum);
        else
            addLine(other, swing, lineNum);
    };

    const int steps = alongEnd == alongStart
                          ? 1
                          : std::max(1, int(std::ceil(std::fabs(geometry.sweep) / helixStep)));
    int nextTurn = 0;
    for (int k = 1; k <= steps; ++k) {
        const double fraction = double(k) / steps;
        for (; nextTurn < turns && fractions[nextTurn] < fraction; ++nextTurn) {
            const int q = quadrants[nextTurn];
            addPlan(swingsX ? quadrantV(geometry, q) : quadrantU(geometry, q), fractions[nextTurn]);
        }
        // A sample that falls on a turning point would only repeat it.
        const bool onTurn = (nextTurn > 0 && fraction - fractions[nextTurn - 1] < 1e-9) ||
                            (nextTurn < turns && fractions[nextTurn] - fraction < 1e-9);
        if (k < steps && !onTurn)
            addPlan(swingAt(fraction), fraction);
    }
    addPlan(swingsX ? target[X] : target[Y], 1);
    return true;
}

} // namespace

bool readToolpath(const QString &fileName, QList<PosItem> &items, QStringList *notes)
{
    GCodeLines lines;
    if (!lines.open(fileName)) {
        std::fputs("Can't open file\n", stdout);
        std::fflush(stdout);
        return false;
    }
    items.clear();
    ToolpathBuilder builder(items, notes);
    QString raw;
    QString line;
    while (lines.next(raw)) {
        cleanLineInto(raw, line);
        if (!line.isEmpty())
            builder.take(line, lines.lineNumber());
    }
    return true;
}
