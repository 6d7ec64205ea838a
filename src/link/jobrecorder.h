#pragma once

#include "common/jobrecord.h"

#include <QString>

#include <cstdint>
#include <optional>

// Keeps the record of the running job on disk: written as the job starts, every
// few seconds while the machine finishes its lines, and as it ends, so that a
// crash or a power cut leaves where the job got. Holds the last job's record for
// a resume, the one found on disk when the recorder was given its path included.
class JobRecorder
{
public:
    // Where the record is kept; empty: none is kept. An existing record there is
    // read as the last job's.
    void setPath(const QString &path);
    bool keeping() const { return !path_.isEmpty(); }

    // A job starts on this file from this line. start is the state its lines are
    // read from: the board's at a first line; the one the lines before it were read
    // from at a later one.
    void jobStarted(const QString &file, int fileLines, int firstLine, const gcode::Setup &start);
    // The machine has finished this line; written once a few seconds have passed.
    void lineFinished(int line);
    // The job has ended, the machine having finished this line.
    void jobEnded(int lastLineFinished);

    // The last job's record, if it ran on this file.
    std::optional<JobRecord> lastFor(const QString &file) const;

private:
    void write();

    QString path_;
    std::optional<JobRecord> record_;
    std::int64_t writtenAtMs_ = 0;
};
