/*
 * Keeps one job record in memory and mirrors it to disk. A job start replaces it, and progress and
 * the end change it only while its state is Running, so calls after the end do nothing.
 */
#include "link/jobrecorder.h"

#include "common/log.h"
#include "common/platformtime.h"

#include <QFileInfo>

namespace {

// How often the record is written while the machine finishes lines.
constexpr std::int64_t recordIntervalMs = 2000;

} // namespace

void JobRecorder::setPath(const QString &path)
{
    path_ = path;
    record_.reset();
    if (!path_.isEmpty())
        record_ = JobRecord::load(path_);
}

void JobRecorder::jobStarted(const QString &file, int fileLines, int firstLine,
                             const gcode::Setup &start)
{
    if (!keeping())
        return;
    JobRecord r;
    if (!r.takeFile(file))
        return;
    r.fileLines = fileLines;
    r.lastLineFinished = firstLine - 1;
    r.start = start;
    record_ = r;
    write();
}

void JobRecorder::lineFinished(int line)
{
    if (!keeping() || !record_ || record_->state != JobRecord::State::Running)
        return;
    // Memory follows every call, but the disk copy may lag until a later call or the job's end.
    record_->lastLineFinished = line;
    if (platform::nowMs() - writtenAtMs_ >= recordIntervalMs)
        write();
}

void JobRecorder::jobEnded(int lastLineFinished)
{
    if (!keeping() || !record_ || record_->state != JobRecord::State::Running)
        return;
    record_->lastLineFinished = lastLineFinished;
    record_->state = JobRecord::State::Ended;
    write();
}

std::optional<JobRecord> JobRecorder::lastFor(const QString &file) const
{
    if (!record_ || record_->path != QFileInfo(file).absoluteFilePath())
        return std::nullopt;
    return record_;
}

void JobRecorder::write()
{
    // Stamped before saving, so a failed save also waits out the interval before lineFinished
    // tries again. Callers make sure record_ is set.
    writtenAtMs_ = platform::nowMs();
    if (!record_->save(path_))
        logWarn("The job record could not be written to %s", qPrintable(path_));
}
