/*
 * Turns the text a board sends about its settings, modal state and stored offsets into values, and
 * checks setting values in the other direction. The functions share no state: each takes text and
 * returns its result, with an empty optional for input it does not recognise. A settings reply is
 * split into lines that go one by one through the single-line reader, so noise between them costs
 * nothing. The parser state is stricter, since one odd word refuses the line, and its word list is
 * what the search for the active work system takes.
 */
#include "link/settingslisting.h"

#include "link/boardcodes.h"
#include "link/decimaltext.h"
#include "link/grblprotocol.h"
#include "link/probing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using decimaltext::isDecimal;
using decimaltext::isDigit;

// Six digits at most (999999) keep the conversion to int from overflowing.
constexpr int maxSettingDigits = 6;
constexpr int maxMaskValue = 255;

SettingKind kindFromDescription(const QString &description, const QString &value)
{
    // The value outranks the description: a text value stays Text even when the description has
    // the boolean or mask word.
    if (!isDecimal(value))
        return SettingKind::Text;
    if (description.contains(QLatin1String(grbl::settingBooleanWord)))
        return SettingKind::Boolean;
    if (description.contains(QLatin1String(grbl::settingMaskWord)))
        return SettingKind::Mask;
    return SettingKind::Number;
}

// A word of the parser state: a letter and a number ("G54", "F250.000", "F0.").
bool isModalWord(QStringView word)
{
    if (word.size() < 2 || !word[0].isLetter() || word[0].unicode() > 0x7f)
        return false;
    return isDecimal(word.mid(1));
}

} // namespace

std::optional<BoardSetting> readSettingLine(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty() || t[0] != grbl::settingPrefix)
        return std::nullopt;
    qsizetype i = 1;
    // For "$13=0 (report inches, bool)" this stops at i = 3, so digits is 2 and the number is 13.
    while (i < t.size() && isDigit(t[i]))
        ++i;
    const qsizetype digits = i - 1;
    if (digits == 0 || digits > maxSettingDigits)
        return std::nullopt;
    BoardSetting setting;
    setting.number = t.mid(1, digits).toInt();

    QStringView rest = t.mid(i).trimmed();
    if (!rest.startsWith(grbl::settingAssign))
        return std::nullopt;
    rest = rest.mid(1).trimmed();
    qsizetype end = 0;
    // The value ends at a space or an opening bracket, so "0(report inches)" splits like "0
    // (report inches)". A value with a space in it leaves a remainder that does not start with a
    // bracket, and the line is refused below.
    while (end < rest.size() && !rest[end].isSpace() && rest[end] != u'(')
        ++end;
    setting.value = rest.left(end).toString();
    if (setting.value.isEmpty())
        return std::nullopt;
    rest = rest.mid(end).trimmed();

    if (rest.isEmpty()) {
        // Bare, as 1.1 boards list: the program's own name and units.
        if (const std::optional<boardcodes::SettingInfo> info =
                boardcodes::settingInfo(setting.number)) {
            setting.description = QStringLiteral("%1 (%2)").arg(info->name, info->units);
            // The known kind holds only for a decimal value; otherwise a Boolean or Mask could
            // carry text.
            setting.kind = isDecimal(setting.value) ? info->kind : SettingKind::Text;
        } else {
            setting.kind = isDecimal(setting.value) ? SettingKind::Number : SettingKind::Text;
        }
        return setting;
    }
    if (!rest.startsWith(u'(') || !rest.endsWith(u')'))
        return std::nullopt;
    // Both brackets matched, so rest has at least two characters and the length cannot go
    // negative. Only the outer pair is removed; inner brackets stay in the description.
    setting.description = rest.mid(1, rest.size() - 2).trimmed().toString();
    setting.kind = kindFromDescription(setting.description, setting.value);
    return setting;
}

QList<BoardSetting> readSettingsListing(QStringView reply)
{
    QList<BoardSetting> settings;
    qsizetype start = 0;
    // At start == size the slice is empty and gets refused, as is the empty piece between the two
    // characters of a "\r\n" pair. An empty reply therefore makes one pass and yields an empty
    // list.
    while (start <= reply.size()) {
        qsizetype end = start;
        while (end < reply.size() && reply[end] != u'\n' && reply[end] != u'\r')
            ++end;
        if (const std::optional<BoardSetting> s = readSettingLine(reply.mid(start, end - start)))
            settings << *s;
        start = end + 1;
    }
    return settings;
}

std::optional<QStringList> readParserState(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'[') || !t.endsWith(u']'))
        return std::nullopt;
    QStringView inside = t.mid(1, t.size() - 2);
    const QLatin1String prefix(grbl::replyParserStatePrefix + 1); // "GC:" inside the bracket
    if (inside.startsWith(prefix))
        inside = inside.mid(prefix.size());
    QStringList words;
    for (QStringView word : inside.split(u' ', Qt::SkipEmptyParts)) {
        // One word of another shape refuses the whole line, which keeps other bracketed messages
        // from passing as a parser state.
        if (!isModalWord(word))
            return std::nullopt;
        words << word.toString();
    }
    if (words.isEmpty())
        return std::nullopt;
    return words;
}

std::optional<int> activeWorkSystem(const QStringList &parserState)
{
    // The whole word must match, and the first match in the reply's order wins: "G55" gives 1.
    for (const QString &word : parserState)
        for (int n = 0; n < grbl::workSystemCount; ++n)
            if (word ==
                QLatin1String(grbl::workSystemPrefix) + QString::number(grbl::firstWorkSystem + n))
                return n;
    return std::nullopt;
}

std::optional<WorkOffsets> readOffsetsListing(QStringView reply)
{
    WorkOffsets offsets;
    bool anySystem = false;
    // Splitting at line feeds is enough, as the trim takes off a carriage return left at the end.
    for (QStringView line : reply.split(u'\n')) {
        line = line.trimmed();
        if (!line.startsWith(u'[') || !line.endsWith(u']'))
            continue;
        // Tried first, because a probe line is bracketed too and would otherwise go on to the name
        // and number reading below.
        if (const std::optional<ProbeResult> probe = readProbeResult(line)) {
            std::copy(probe->at.begin(), probe->at.end(), offsets.probe.begin());
            offsets.probeTouched = probe->touched;
            continue;
        }
        const QStringView inside = line.mid(1, line.size() - 2);
        const qsizetype colon = inside.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView name = inside.left(colon);
        // Starts at zero so that axes missing from a shorter list read 0.
        WorkOffsets::Axes values{};
        const QList<QStringView> numbers = inside.mid(colon + 1).split(u',');
        // Keeps the index below within the array; a line with too many numbers is skipped whole,
        // not shortened.
        if (numbers.size() > int(values.size()))
            continue;
        bool readable = true;
        for (qsizetype n = 0; n < numbers.size() && readable; ++n) {
            values[std::size_t(n)] = numbers[n].toDouble(&readable);
            readable = readable && std::isfinite(values[std::size_t(n)]);
        }
        if (!readable)
            continue;
        if (name == QLatin1String(grbl::toolLengthName)) {
            offsets.toolLength = values[0];
            continue;
        }
        WorkOffsets::Axes *target = nullptr;
        if (name == QLatin1String(grbl::g28Name))
            target = &offsets.g28;
        else if (name == QLatin1String(grbl::g30Name))
            target = &offsets.g30;
        else if (name == QLatin1String(grbl::g92Name))
            target = &offsets.g92;
        // Skipped when a name above has matched, and ends at the first system found. An unknown
        // name leaves target null and its values are dropped; a name listed twice keeps the later
        // values.
        for (int n = 0; n < grbl::workSystemCount && !target; ++n)
            if (name == QLatin1String(grbl::workSystemPrefix) +
                            QString::number(grbl::firstWorkSystem + n)) {
                target = &offsets.systems[std::size_t(n)];
                // Set only after the numbers proved readable, so a garbled G54 line does not count
                // as a system. A reply with G28 or a probe result alone comes back empty.
                anySystem = true;
            }
        if (target)
            *target = values;
    }
    if (!anySystem)
        return std::nullopt;
    return offsets;
}

bool settingValueIsSafe(QStringView value)
{
    if (value.isEmpty())
        return false;
    for (QChar c : value) {
        if (c.unicode() < grbl::firstTextChar || c.unicode() > grbl::highestTextChar)
            return false;
        if (std::find(std::begin(grbl::realTimeInLine), std::end(grbl::realTimeInLine),
                      c.unicode()) != std::end(grbl::realTimeInLine))
            return false;
    }
    return true;
}

bool settingValueFits(SettingKind kind, QStringView value)
{
    switch (kind) {
    case SettingKind::Boolean:
        // Compared as text: "01" and "1.0" are refused.
        return value == u"0" || value == u"1";
    case SettingKind::Mask:
        // The length test comes before the conversion, so at most 999 reaches the comparison:
        // "255" fits, "256" does not, and neither does "0255".
        return value.size() <= 3 && decimaltext::isDigits(value) && value.toInt() <= maxMaskValue;
    case SettingKind::Number:
        return isDecimal(value);
    case SettingKind::Text:
        return settingValueIsSafe(value);
    }
    return false;
}

bool settingIsOn(QStringView value)
{
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    // A failed conversion also gives 0, so numeric has to be tested too, or text would count as
    // off. "0.000" is off, "-1" is on.
    return !numeric || number != 0;
}
