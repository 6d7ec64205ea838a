#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSettings;

// One of the operator's macro buttons: its name, the lines it sends as typed
// commands, one after the other, and whether it asks before it sends them.
struct Macro
{
    QString name;
    QStringList lines;
    bool confirm = false;

    bool operator==(const Macro &o) const
    {
        return name == o.name && lines == o.lines && confirm == o.confirm;
    }
};

// The macros as the settings store keeps them ("macros", an array); none until the
// operator makes some. A macro without a name or a line is not kept. Reading an
// array positions the settings in it, so they are taken as they are.
QList<Macro> readMacros(QSettings &settings);
void writeMacros(QSettings &settings, const QList<Macro> &macros);
