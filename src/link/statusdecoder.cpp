#include "link/statusdecoder.h"

#include "link/decimaltext.h"

#include <QList>

#include <cmath>

namespace {

constexpr int maxStateLength = 16;   // longest state word a board sends is "Sleep", "Check"
constexpr int maxNumberLength = 24;  // a coordinate, feed or speed in text
constexpr int maxIntegerDigits = 9;  // counts and line numbers fit an int
constexpr int maxLettersLength = 16; // pins and accessories: a letter each

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A decimal number as boards print it: an optional sign, digits, an optional point
// and decimals. No exponent, no "inf" or "nan"; nothing beyond maxReportedMagnitude.
std::optional<double> readNumber(QStringView text)
{
    if (text.size() > maxNumberLength || !decimaltext::isDecimal(text))
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > grbl::maxReportedMagnitude)
        return std::nullopt;
    return value;
}

std::optional<int> readCount(QStringView text)
{
    if (text.size() > maxIntegerDigits || !decimaltext::isDigits(text))
        return std::nullopt;
    return text.toInt();
}

std::optional<QString> readLetters(QStringView text)
{
    if (text.size() > maxLettersLength)
        return std::nullopt;
    for (QChar c : text)
        if (!isLetter(c))
            return std::nullopt;
    return text.toString();
}

// One field of a report: its name and the comma-separated values after the colon.
struct Field
{
    QStringView name;
    QList<QStringView> values;
};

std::optional<AxisValues> readAxes(const QList<QStringView> &values)
{
    if (values.size() < grbl::minReportedAxes || values.size() > grbl::maxReportedAxes)
        return std::nullopt;
    AxisValues axes;
    for (QStringView v : values) {
        const std::optional<double> n = readNumber(v);
        if (!n)
            return std::nullopt;
        axes.values[axes.count++] = *n;
    }
    return axes;
}

// a + sign * b, axis by axis; both must have the same axes.
std::optional<AxisValues> combine(const AxisValues &a, const AxisValues &b, double sign)
{
    if (a.count != b.count)
        return std::nullopt;
    AxisValues out;
    out.count = a.count;
    for (int n = 0; n < a.count; ++n) {
        out.values[n] = a.values[n] + sign * b.values[n];
        if (std::fabs(out.values[n]) > grbl::maxReportedMagnitude)
            return std::nullopt;
    }
    return out;
}

bool named(const Field &f, const char *name)
{
    return f.name == QLatin1String(name);
}

// The state word, with a sub-state after a colon ("Hold:0"). False when the text is
// no state word: the line is then no report.
bool readState(QStringView text, StatusReport &report)
{
    QStringView word = text;
    const qsizetype colon = text.indexOf(QLatin1Char(grbl::subStateSeparator));
    if (colon >= 0) {
        word = text.left(colon);
        const std::optional<int> sub = readCount(text.mid(colon + 1));
        if (!sub)
            return false;
        report.details.subState = *sub;
    }
    if (word.isEmpty() || word.size() > maxStateLength)
        return false;
    for (QChar c : word)
        if (!isLetter(c))
            return false;
    report.state = word.toString();
    return true;
}

// Takes the fields this program reads; anything else is ignored.
void readFields(const QList<Field> &fields, StatusReport &report, StatusMemory &memory)
{
    MachineStatus &d = report.details;
    bool overridesCame = false;
    bool accessoriesCame = false;
    for (const Field &f : fields) {
        const auto count = [&f](int n) {
            return n < f.values.size() ? readCount(f.values[n]) : std::nullopt;
        };
        if (named(f, grbl::statusMachineField)) {
            report.machine = readAxes(f.values);
        } else if (named(f, grbl::statusWorkField)) {
            report.work = readAxes(f.values);
        } else if (named(f, grbl::statusOffsetField)) {
            if (const std::optional<AxisValues> offset = readAxes(f.values))
                memory.workOffset = offset;
        } else if (named(f, grbl::statusFeedSpeedField) || named(f, grbl::statusFeedField)) {
            const bool withSpeed = named(f, grbl::statusFeedSpeedField);
            if (f.values.size() != (withSpeed ? 2 : 1))
                continue;
            d.feed = readNumber(f.values[0]);
            if (withSpeed)
                d.spindleSpeed = readNumber(f.values[1]);
        } else if (named(f, grbl::statusOverridesField)) {
            const std::optional<int> feed = count(0), rapid = count(1), spindle = count(2);
            if (f.values.size() == 3 && feed && rapid && spindle) {
                memory.overrides = Overrides{*feed, *rapid, *spindle};
                overridesCame = true;
            }
        } else if (named(f, grbl::statusBufferFreeField)) {
            if (f.values.size() >= 2) {
                d.freeBlocks = count(0);
                d.freeBytes = count(1);
            }
        } else if (named(f, grbl::statusBufferUsedField)) {
            d.usedBlocks = count(0);
        } else if (named(f, grbl::statusReceiveUsedField)) {
            d.usedBytes = count(0);
        } else if (named(f, grbl::statusLineNumberField)) {
            d.lineNumber = count(0);
        } else if (named(f, grbl::statusPinsField)) {
            if (f.values.size() == 1)
                d.pins = readLetters(f.values[0]);
        } else if (named(f, grbl::statusAccessoriesField)) {
            if (f.values.size() == 1)
                if (const std::optional<QString> on = readLetters(f.values[0])) {
                    memory.accessories = on;
                    accessoriesCame = true;
                }
        }
    }
    // The board sends the accessories along with the overrides and leaves them out
    // when all are off.
    if (overridesCame && !accessoriesCame)
        memory.accessories = QString();
    d.overrides = memory.overrides;
    d.accessories = memory.accessories;
}

Field splitField(QStringView text)
{
    Field f;
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) {
        f.name = text;
        return f;
    }
    f.name = text.left(colon);
    f.values = text.mid(colon + 1).split(u',');
    return f;
}

// 1.1: "Idle|MPos:1.000,2.000,3.000|FS:0,0", the brackets taken off.
bool readPipeReport(QStringView body, StatusReport &report, StatusMemory &memory)
{
    const QList<QStringView> parts = body.split(grbl::statusFieldSeparator);
    if (!readState(parts.first(), report))
        return false;
    QList<Field> fields;
    for (qsizetype n = 1; n < parts.size(); ++n)
        fields << splitField(parts[n]);
    readFields(fields, report, memory);
    return true;
}

// 0.8c and 0.9: "Idle,MPos:1.000,2.000,3.000,WPos:1.000,2.000,3.000,Buf:0,RX:0": a
// piece with a colon starts a field, the pieces after it are its further values.
bool readCommaReport(QStringView body, StatusReport &report, StatusMemory &memory)
{
    const QList<QStringView> parts = body.split(u',');
    if (!readState(parts.first(), report))
        return false;
    QList<Field> fields;
    for (qsizetype n = 1; n < parts.size(); ++n) {
        if (parts[n].contains(u':'))
            fields << splitField(parts[n]);
        else if (!fields.isEmpty())
            fields.last().values << parts[n];
    }
    readFields(fields, report, memory);
    return true;
}

// 0.7 and 0.8a: "MPos:[1.000,2.000,3.000],WPos:[1.000,2.000,3.000]", from "MPos:[" on.
void readBracketReport(QStringView text, StatusReport &report, StatusMemory &memory)
{
    QList<Field> fields;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1String(":["), at);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u']', open);
        if (close < 0)
            break;
        Field f;
        f.name = text.mid(at, open - at);
        f.values = text.mid(open + 2, close - open - 2).split(u',');
        fields << f;
        at = close + 1;
        if (at < text.size() && text[at] == u',')
            ++at;
    }
    readFields(fields, report, memory);
}

} // namespace

StatusReport readStatusReport(QStringView line, StatusMemory &memory)
{
    StatusReport report;
    StatusMemory next = memory;
    const qsizetype open = line.indexOf(QLatin1Char(grbl::statusReportOpen));
    if (open >= 0) {
        const qsizetype close = line.indexOf(QLatin1Char(grbl::statusReportClose), open + 1);
        if (close < 0)
            return report;
        const QStringView body = line.mid(open + 1, close - open - 1);
        const bool read = body.contains(grbl::statusFieldSeparator)
                              ? readPipeReport(body, report, next)
                              : readCommaReport(body, report, next);
        if (!read)
            return StatusReport();
    } else {
        const qsizetype start = line.indexOf(QLatin1String(grbl::statusOlderLineStart));
        if (start < 0)
            return report;
        readBracketReport(line.mid(start), report, next);
    }
    report.isReport = true;
    memory = next;

    // One position and the kept offset give the other: work = machine - offset.
    if (memory.workOffset) {
        if (report.machine && !report.work)
            report.work = combine(*report.machine, *memory.workOffset, -1);
        else if (report.work && !report.machine)
            report.machine = combine(*report.work, *memory.workOffset, +1);
    }
    return report;
}

grbl::Generation reportGeneration(QStringView report)
{
    if (!report.contains(QLatin1Char(grbl::statusReportOpen)))
        return grbl::Generation::Early;
    return report.contains(grbl::statusFieldSeparator) ? grbl::Generation::V11
                                                       : grbl::Generation::V09;
}
