#pragma once

#include <QList>
#include <QSignalSpy>
#include <QStringList>

// The first argument of every emission a spy recorded, in order: as text, for the
// message signals, and as numbers, for line and progress signals.
inline QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

inline QList<int> ints(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}
