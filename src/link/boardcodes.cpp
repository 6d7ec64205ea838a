/*
 * Turns the bare numbers of a board's replies into text through three constant tables of English
 * source strings. A query scans its table for the number, and only the row found goes through Qt's
 * translation, so the tables can exist before any application object does. Nothing is cached or
 * changed, and an unknown number comes back as an empty result for the caller to deal with. A new
 * code needs only a new row, because the searches take each table's length from its type.
 */
#include "link/boardcodes.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace boardcodes {
namespace {

// Must equal the context written out in every QT_TRANSLATE_NOOP here: the macro only marks a
// literal for the extraction tool, and at run time a translation is found by context and source
// text together. With another name here the lookups would miss and show the English text.
constexpr char context[] = "BoardCodes";

// A row holds a code and a pointer to a string literal, which is also the key of its translation:
// after a change of wording the English text is shown until the translation files follow.
struct CodeText
{
    int code;
    const char *text;
};

// Written from the texts older boards printed for the same conditions.
constexpr CodeText errors[] = {
    {1, QT_TRANSLATE_NOOP("BoardCodes", "expected a command letter: a word lacks its letter")},
    {2, QT_TRANSLATE_NOOP("BoardCodes", "bad number format: a value is missing or unreadable")},
    {3,
     QT_TRANSLATE_NOOP("BoardCodes", "invalid statement: a '$' command the board does not know")},
    {4, QT_TRANSLATE_NOOP("BoardCodes", "negative value where only a positive one is allowed")},
    {5, QT_TRANSLATE_NOOP("BoardCodes", "setting disabled: homing is not enabled in the settings")},
    {6, QT_TRANSLATE_NOOP("BoardCodes", "step pulse time must be longer than 3 microseconds")},
    {7, QT_TRANSLATE_NOOP("BoardCodes", "settings memory could not be read: defaults restored")},
    {8, QT_TRANSLATE_NOOP("BoardCodes", "not idle: this '$' command needs an idle machine")},
    {9, QT_TRANSLATE_NOOP("BoardCodes", "G-code locked out during an alarm or a jog")},
    {10, QT_TRANSLATE_NOOP("BoardCodes", "soft limits need homing to be enabled first")},
    {11, QT_TRANSLATE_NOOP("BoardCodes", "line overflow: the line was too long and did not run")},
    {12, QT_TRANSLATE_NOOP("BoardCodes",
                           "the value asks for a step rate above what the board can make")},
    {13, QT_TRANSLATE_NOOP("BoardCodes", "safety door opened")},
    {14, QT_TRANSLATE_NOOP("BoardCodes", "line too long to be stored on the board")},
    {15, QT_TRANSLATE_NOOP("BoardCodes",
                           "jog target beyond the machine's travel: the jog was ignored")},
    {16,
     QT_TRANSLATE_NOOP("BoardCodes", "invalid jog command: no '=' or a word a jog cannot take")},
    {17, QT_TRANSLATE_NOOP("BoardCodes", "laser mode needs the spindle's PWM output")},
    {20, QT_TRANSLATE_NOOP("BoardCodes", "unsupported G-code command")},
    {21, QT_TRANSLATE_NOOP("BoardCodes", "two commands of the same modal group in one line")},
    {22, QT_TRANSLATE_NOOP("BoardCodes", "feed rate not set")},
    {23, QT_TRANSLATE_NOOP("BoardCodes", "the command needs a whole number")},
    {24, QT_TRANSLATE_NOOP("BoardCodes", "two commands in one line both need the axis words")},
    {25, QT_TRANSLATE_NOOP("BoardCodes", "a word repeated in one line")},
    {26, QT_TRANSLATE_NOOP("BoardCodes", "the command needs axis words and the line has none")},
    {27, QT_TRANSLATE_NOOP("BoardCodes", "line number out of range")},
    {28, QT_TRANSLATE_NOOP("BoardCodes", "the command lacks a P or L value it needs")},
    {29,
     QT_TRANSLATE_NOOP("BoardCodes", "unsupported work coordinate system: only G54 to G59 exist")},
    {30, QT_TRANSLATE_NOOP("BoardCodes", "G53 needs the G0 or G1 motion mode")},
    {31, QT_TRANSLATE_NOOP("BoardCodes", "axis words left over while motion is cancelled (G80)")},
    {32, QT_TRANSLATE_NOOP("BoardCodes", "arc without axis words in the selected plane")},
    {33,
     QT_TRANSLATE_NOOP("BoardCodes", "invalid motion target: an impossible arc or a probe target "
                                     "at the current position")},
    {34, QT_TRANSLATE_NOOP("BoardCodes", "arc radius that does not fit its end points")},
    {35, QT_TRANSLATE_NOOP("BoardCodes", "arc offset (I, J or K) missing in the selected plane")},
    {36, QT_TRANSLATE_NOOP("BoardCodes", "unused words left over in the line")},
    {37, QT_TRANSLATE_NOOP("BoardCodes",
                           "tool length offset on an axis other than the configured one")},
    {38, QT_TRANSLATE_NOOP("BoardCodes", "tool number above the supported maximum")},
};

// Alarm numbers are a series of their own and cannot share the error table: 2 is a soft limit here
// and a bad number format there. The texts also tell the operator whether the position still
// holds: 1 and 3 say to home again, 2 says the position is kept. Keep that advice when rewording.
constexpr CodeText alarms[] = {
    {1, QT_TRANSLATE_NOOP("BoardCodes",
                          "hard limit switch hit: the position is lost, home the machine again")},
    {2,
     QT_TRANSLATE_NOOP("BoardCodes", "soft limit: the target lies beyond the machine's travel, the "
                                     "position is kept")},
    {3, QT_TRANSLATE_NOOP("BoardCodes",
                          "reset while in motion: the position may be lost, home the machine "
                          "again")},
    {4, QT_TRANSLATE_NOOP("BoardCodes",
                          "probe fail: the probe was not in its expected state before the cycle")},
    {5, QT_TRANSLATE_NOOP("BoardCodes", "probe fail: no contact within the programmed travel")},
    {6, QT_TRANSLATE_NOOP("BoardCodes", "homing fail: reset during the homing cycle")},
    {7, QT_TRANSLATE_NOOP("BoardCodes", "homing fail: safety door opened during homing")},
    {8, QT_TRANSLATE_NOOP("BoardCodes", "homing fail: pulling off did not clear the limit switch")},
    {9, QT_TRANSLATE_NOOP("BoardCodes",
                          "homing fail: no limit switch found within the search distance")},
    {10, QT_TRANSLATE_NOOP("BoardCodes",
                           "homing fail: the second switch of a dual-motor axis was not found")},
};

// The units words, shared by the rows below.
constexpr char microseconds[] = QT_TRANSLATE_NOOP("BoardCodes", "microseconds");
constexpr char milliseconds[] = QT_TRANSLATE_NOOP("BoardCodes", "milliseconds");
constexpr char mask[] = QT_TRANSLATE_NOOP("BoardCodes", "mask");
constexpr char boolean[] = QT_TRANSLATE_NOOP("BoardCodes", "boolean");
constexpr char millimeters[] = QT_TRANSLATE_NOOP("BoardCodes", "millimeters");
constexpr char mmPerMin[] = QT_TRANSLATE_NOOP("BoardCodes", "mm/min");
constexpr char rpm[] = QT_TRANSLATE_NOOP("BoardCodes", "RPM");
constexpr char stepsPerMm[] = QT_TRANSLATE_NOOP("BoardCodes", "step/mm");
constexpr char mmPerSec2[] = QT_TRANSLATE_NOOP("BoardCodes", "mm/sec^2");

struct SettingRow
{
    int number;
    const char *name;
    const char *units;
    // Chosen apart from units, and nothing checks that the two agree: in the table "boolean" goes
    // with yesNo, "mask" with bits and the other units with num.
    SettingKind kind;
};

constexpr SettingKind num = SettingKind::Number;
constexpr SettingKind yesNo = SettingKind::Boolean;
constexpr SettingKind bits = SettingKind::Mask;

// The numbers have gaps, so a row is searched for and its position means nothing: $10 is the
// eighth row. From 100 on, the last digit picks the axis: 110, 111 and 112 are the X, Y and Z
// maximum rates. 103 has no row, so settingInfo(103) is empty.
constexpr SettingRow settings[] = {
    {0, QT_TRANSLATE_NOOP("BoardCodes", "Step pulse time"), microseconds, num},
    {1, QT_TRANSLATE_NOOP("BoardCodes", "Step idle delay"), milliseconds, num},
    {2, QT_TRANSLATE_NOOP("BoardCodes", "Step pulse invert"), mask, bits},
    {3, QT_TRANSLATE_NOOP("BoardCodes", "Step direction invert"), mask, bits},
    {4, QT_TRANSLATE_NOOP("BoardCodes", "Invert step enable pin"), boolean, yesNo},
    {5, QT_TRANSLATE_NOOP("BoardCodes", "Invert limit pins"), boolean, yesNo},
    {6, QT_TRANSLATE_NOOP("BoardCodes", "Invert probe pin"), boolean, yesNo},
    {10, QT_TRANSLATE_NOOP("BoardCodes", "Status report options"), mask, bits},
    {11, QT_TRANSLATE_NOOP("BoardCodes", "Junction deviation"), millimeters, num},
    {12, QT_TRANSLATE_NOOP("BoardCodes", "Arc tolerance"), millimeters, num},
    {13, QT_TRANSLATE_NOOP("BoardCodes", "Report in inches"), boolean, yesNo},
    {20, QT_TRANSLATE_NOOP("BoardCodes", "Soft limits enable"), boolean, yesNo},
    {21, QT_TRANSLATE_NOOP("BoardCodes", "Hard limits enable"), boolean, yesNo},
    {22, QT_TRANSLATE_NOOP("BoardCodes", "Homing cycle enable"), boolean, yesNo},
    {23, QT_TRANSLATE_NOOP("BoardCodes", "Homing direction invert"), mask, bits},
    {24, QT_TRANSLATE_NOOP("BoardCodes", "Homing locate feed rate"), mmPerMin, num},
    {25, QT_TRANSLATE_NOOP("BoardCodes", "Homing search seek rate"), mmPerMin, num},
    {26, QT_TRANSLATE_NOOP("BoardCodes", "Homing switch debounce delay"), milliseconds, num},
    {27, QT_TRANSLATE_NOOP("BoardCodes", "Homing switch pull-off distance"), millimeters, num},
    {30, QT_TRANSLATE_NOOP("BoardCodes", "Maximum spindle speed"), rpm, num},
    {31, QT_TRANSLATE_NOOP("BoardCodes", "Minimum spindle speed"), rpm, num},
    {32, QT_TRANSLATE_NOOP("BoardCodes", "Laser-mode enable"), boolean, yesNo},
    {100, QT_TRANSLATE_NOOP("BoardCodes", "X-axis travel resolution"), stepsPerMm, num},
    {101, QT_TRANSLATE_NOOP("BoardCodes", "Y-axis travel resolution"), stepsPerMm, num},
    {102, QT_TRANSLATE_NOOP("BoardCodes", "Z-axis travel resolution"), stepsPerMm, num},
    {110, QT_TRANSLATE_NOOP("BoardCodes", "X-axis maximum rate"), mmPerMin, num},
    {111, QT_TRANSLATE_NOOP("BoardCodes", "Y-axis maximum rate"), mmPerMin, num},
    {112, QT_TRANSLATE_NOOP("BoardCodes", "Z-axis maximum rate"), mmPerMin, num},
    {120, QT_TRANSLATE_NOOP("BoardCodes", "X-axis acceleration"), mmPerSec2, num},
    {121, QT_TRANSLATE_NOOP("BoardCodes", "Y-axis acceleration"), mmPerSec2, num},
    {122, QT_TRANSLATE_NOOP("BoardCodes", "Z-axis acceleration"), mmPerSec2, num},
    {130, QT_TRANSLATE_NOOP("BoardCodes", "X-axis maximum travel"), millimeters, num},
    {131, QT_TRANSLATE_NOOP("BoardCodes", "Y-axis maximum travel"), millimeters, num},
    {132, QT_TRANSLATE_NOOP("BoardCodes", "Z-axis maximum travel"), millimeters, num},
};

// Asks Qt on each call, so a language switched at run time shows at the next query. When Qt finds
// no translation it returns the source text, so a known code still gets its English explanation.
QString translated(const char *text)
{
    return QCoreApplication::translate(context, text);
}

// Takes the array by reference, which lets the compiler deduce its length N; a pointer parameter
// would lose it and need a separate count.
template <std::size_t N>
QString lookUp(const CodeText (&table)[N], int code)
{
    // Scans from the first row, so the order of rows does not matter, but of two rows with the
    // same code only the first is found. Code 20 in errors is met at the eighteenth row, because
    // 18 and 19 have none.
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [code](const CodeText &row) { return row.code == code; });
    // The end check must come before it->text: for error 18 the search runs off the table and
    // there is no row to read.
    return it == std::end(table) ? QString() : translated(it->text);
}

} // namespace

// Code 0, which classifyReply gives an error that carries text instead of a number, has no row and
// yields an empty string.
QString errorExplanation(int code)
{
    return lookUp(errors, code);
}

QString alarmExplanation(int code)
{
    return lookUp(alarms, code);
}

std::optional<SettingInfo> settingInfo(int number)
{
    const auto it = std::find_if(std::begin(settings), std::end(settings),
                                 [number](const SettingRow &row) { return row.number == number; });
    if (it == std::end(settings))
        return std::nullopt;
    // The values go in by position and must follow the order of SettingInfo's members: name and
    // units are both QString and would swap without a compile error. For 13 they are "Report in
    // inches", "boolean" and SettingKind::Boolean, before translation.
    return SettingInfo{translated(it->name), translated(it->units), it->kind};
}

} // namespace boardcodes
