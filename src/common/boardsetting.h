#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// What values one of the board's numbered settings takes; the settings dialog checks
// an edited value against it before anything is written.
enum class SettingKind {
    Number,  // a decimal number
    Boolean, // 0 or 1
    Mask,    // one bit per axis or signal: a whole number from 0 to 255
    Text,    // listed with a value that is not a number; any safe text
};

// One "$N=value" line of the board's settings listing, with the description shown
// beside it: the board's own where it lists one, else the setting's name and units.
struct BoardSetting
{
    int number = 0;
    QString value;
    QString description;
    SettingKind kind = SettingKind::Number;
};

Q_DECLARE_METATYPE(BoardSetting)
Q_DECLARE_METATYPE(QList<BoardSetting>)
