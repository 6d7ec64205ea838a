#pragma once

#include "common/log.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

// What the diagnostics log gains from the moment this is made: the lines of a
// test's own steps, not those of the cases before it in the same process.
class LogTail
{
public:
    LogTail()
        : start_(currentSize())
    {}

    QByteArray text() const
    {
        flushLog();
        QFile log(logFilePath());
        if (!log.open(QIODevice::ReadOnly) || !log.seek(start_))
            return QByteArray();
        return log.readAll();
    }

private:
    static qint64 currentSize()
    {
        flushLog();
        return QFileInfo(logFilePath()).size();
    }

    qint64 start_;
};
