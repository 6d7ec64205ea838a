#pragma once

#include "common/boardsetting.h"
#include "common/workoffsets.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Readers of the board's settings listing ("$$", or "$" on 0.7/0.8a) and of its
// parser state ("$G"), and the checks on a setting value before it is written.

// One listing line: "$13=0 (report inches, bool)" keeps the board's description and
// takes the kind from it ("bool", "mask"); a bare "$13=0" gets the name and units the
// program knows for the number, and their kind. A value that is no number is Text.
// Empty for any other line. Total on any text.
std::optional<BoardSetting> readSettingLine(QStringView line);

// Every listing line of a reply, in order; other lines (help, "ok", noise) are
// skipped, and a listing with only a few settings is as good as a full one.
QList<BoardSetting> readSettingsListing(QStringView reply);

// The modal words of a parser state reply, "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]"
// (1.1) or "[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0. S0.]" (older), in order; empty
// when the line is no parser state. Total on any text.
std::optional<QStringList> readParserState(QStringView line);

// The active work coordinate system among the parser state's words: 0 for G54 to
// 5 for G59; empty when none is named.
std::optional<int> activeWorkSystem(const QStringList &parserState);

// The offsets of a "$#" reply, the last probe's result among them; a line it does
// not know (noise) is skipped, an
// axis it does not list reads 0. Empty when the reply names none of G54 to G59.
// Total on any text.
std::optional<WorkOffsets> readOffsetsListing(QStringView reply);

// The value suits the kind: 0 or 1; a whole number from 0 to 255; a decimal number;
// for text, anything the board can take as a value (see settingValueIsSafe).
bool settingValueFits(SettingKind kind, QStringView value);

// The value can go into a "$N=value" line: not empty, printable ASCII only, and no
// character the board acts on at once as a real-time command.
bool settingValueIsSafe(QStringView value);

// A switch setting is on for any value but zero; a value that is no number counts
// as on.
bool settingIsOn(QStringView value);
