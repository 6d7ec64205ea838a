#pragma once

#include "common/boardsetting.h"

#include <QString>

#include <optional>

// The program's own explanations of the codes Grbl 1.1 and its descendants send
// instead of text ("error:20", "ALARM:3"), and the names and units of the numbered
// settings they list bare ("$13=0"). One table for each, translated on reading.
namespace boardcodes {

// One line on what "error:code" means; empty for a code the program does not know.
QString errorExplanation(int code);
// One line on what "ALARM:code" means; empty for a code the program does not know.
QString alarmExplanation(int code);

// A numbered setting of the 1.1 protocol.
struct SettingInfo
{
    QString name;  // "Report in inches"
    QString units; // "boolean", "millimeters", "mm/min"
    SettingKind kind = SettingKind::Number;
};

// The setting's name, units and kind; empty for a number outside the table.
std::optional<SettingInfo> settingInfo(int number);

} // namespace boardcodes
