#pragma once

#include "common/gcodeinterpreter.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

// What the program keeps on disk of the job it runs: which file (its path, size,
// modification time and a hash of its bytes), how far the machine got, and the
// state the job started in (the modes, the tool's position and the board's
// offsets). Written as the job runs and when it ends, so that a job cut short by
// a crash or a power cut can be offered for resuming at the next start, and
// refused when the file has changed since.
class JobRecord
{
public:
    enum class State {
        Running, // the job was running when the record was last written
        Ended,   // the job ended while the program ran, however it ended
    };
    // How the file on disk compares with the one the job ran.
    enum class FileCheck { Same, Missing, Changed };

    QString path;
    qint64 size = 0;
    QDateTime modified;
    QByteArray hash; // SHA-1 of the file's bytes
    int fileLines = 0;
    int lastLineFinished = 0;
    State state = State::Running;
    // Modes, feed, spindle, tool, the tool's start and the offsets (machine
    // coordinates) as the board had them when the job started.
    gcode::Setup start;

    // A record of the file as it is now: path, size, time and hash; false when it
    // cannot be read.
    bool takeFile(const QString &filePath);
    // The file at the record's path compared with the one the record was made of.
    FileCheck checkFile() const;
    // The first line the machine had not finished.
    int resumeLine() const { return lastLineFinished + 1; }

    // Written whole or not at all: a power cut mid-write leaves the last record.
    bool save(const QString &recordPath) const;
    // None when there is no record or it cannot be read.
    static std::optional<JobRecord> load(const QString &recordPath);
    // Where the program keeps it: the application's data folder.
    static QString defaultPath();

private:
    static QByteArray hashOf(const QString &filePath);
};

Q_DECLARE_METATYPE(JobRecord)
