#include "link/jobledger.h"

#include <QSet>

#include <algorithm>
#include <numeric>

void JobLedger::reset(bool checking)
{
    *this = JobLedger();
    result_.checkOnly = checking;
}

void JobLedger::start(int fileLines, double x, double y, double z, bool reportsInches)
{
    result_.fileLines = fileLines;
    queue_.clear();
    tracker_.start(x, y, z, reportsInches);
    running_ = true;
    clock_.start();
}

void JobLedger::startFrom(int fileLines, int firstLine, const gcode::Setup &tracker,
                          bool reportsInches)
{
    start(fileLines, 0, 0, 0, reportsInches);
    tracker_.startAt(tracker, reportsInches, firstLine - 1);
    result_.firstLine = firstLine;
    result_.lastLineFinished = firstLine - 1;
    result_.lastLineSent = firstLine - 1;
    lastAllAnswered_ = firstLine - 1;
    lastRetiredLine_ = firstLine - 1;
}

void JobLedger::stop()
{
    takeStopPoint();
    running_ = false;
    // The run time counts the machine at work, not the time it stood held.
    clock_.stop();
    result_.runMs = clock_.runMs();
}

void JobLedger::unqueueLast()
{
    if (!queue_.isEmpty())
        queue_.removeLast();
}

bool JobLedger::mayWrite(int room, bool written) const
{
    if (queue_.size() <= (written ? 0 : 1))
        return true;
    const int outstanding =
        std::accumulate(queue_.cbegin(), queue_.cend(), 0,
                        [](int sum, const QueuedCommand &c) { return sum + c.length; });
    // Before its write, the command waiting for room is the last entry and only the
    // ones before it have been written; after it, every entry has.
    const bool m9Outstanding = std::any_of(queue_.cbegin(), queue_.cend() - (written ? 0 : 1),
                                           [](const QueuedCommand &c) { return c.isM9; });
    // A board that last reported itself idle reads its receive buffer as fast as
    // the bytes come (nothing holds its parser back), so an answer too many cannot
    // make the buffer overrun there: the length is kept in hand only while it may
    // be at work, a full planner holding its parser.
    const int reserve = boardIdle_ ? 0 : lastRetiredLength_;
    return outstanding + reserve <= room && !m9Outstanding;
}

void JobLedger::markWritten()
{
    const auto waiting = std::find_if(queue_.begin(), queue_.end(),
                                      [](const QueuedCommand &c) { return !c.written; });
    if (waiting != queue_.end())
        waiting->written = true;
}

std::optional<QueuedCommand> JobLedger::takeAnswered(bool error)
{
    if (queue_.isEmpty() || !queue_.first().written)
        return std::nullopt;
    const QueuedCommand &first = queue_.first();
    if (first.pairingCheck && !first.checkReplied && !error)
        return std::nullopt;
    const QueuedCommand done = queue_.takeFirst();
    lastRetiredLength_ = done.length;
    if (running_ && done.lineNumber > 0) {
        tracker_.lineAnswered(done.lineNumber);
        lastRetiredLine_ = done.lineNumber;
        if (queue_.isEmpty())
            lastAllAnswered_ = done.lineNumber;
    }
    return done;
}

bool JobLedger::parserStateCame()
{
    const auto check = std::find_if(queue_.begin(), queue_.end(), [](const QueuedCommand &c) {
        return c.pairingCheck && !c.checkReplied;
    });
    if (check == queue_.end() || !check->written)
        return false;
    check->checkReplied = true;
    if (check != queue_.begin()) {
        // The entries still before it will get no answer: they are taken out, so
        // that the answers to come stay with the entries written after the check.
        // Which of the lines since the last check lost theirs, the answers do not
        // say.
        int lostLines = 0;
        int lastBefore = lastRetiredLine_;
        for (auto c = queue_.cbegin(); c != check; ++c) {
            if (c->lineNumber > 0) {
                ++lostLines;
                lastBefore = std::max(lastBefore, c->lineNumber);
            } else {
                ++result_.unansweredQueries;
            }
        }
        if (lostLines > 0) {
            if (result_.unanswered == 0)
                result_.firstUnanswered = lastAllAnswered_ + 1;
            result_.firstUnanswered = std::min(result_.firstUnanswered, lastAllAnswered_ + 1);
            result_.lastUnanswered = std::max(result_.lastUnanswered, lastBefore);
            result_.unanswered += lostLines;
            result_.unansweredExact = false;
        }
        queue_.erase(queue_.begin(), check);
        lastRetiredLine_ = lastBefore;
        answersMissing_ = true;
    }
    // Every line before the check has had its answer (or is counted without one),
    // and no more answers than lines came before its reply unless they were
    // counted as strays.
    lastAllAnswered_ = lastRetiredLine_;
    lastPaired_ = lastRetiredLine_;
    return true;
}

qint64 JobLedger::outstandingDwellMs() const
{
    qint64 sum = 0;
    for (const QueuedCommand &c : queue_)
        if (c.written)
            sum += c.dwellMs;
    return sum;
}

void JobLedger::strayAnswer()
{
    if (!running_)
        return;
    if (result_.strayAnswers++ == 0)
        result_.firstUnpaired = lastPaired_ + 1;
    result_.firstUnpaired = std::min(result_.firstUnpaired, lastPaired_ + 1);
    result_.lastUnpaired = std::max(result_.lastUnpaired, result_.lastLineTaken);
}

void JobLedger::pairingChecked()
{
    lastPaired_ = result_.lastLineSent;
    // Every answer is in and none was one too many: the board holds nothing.
    if (queue_.isEmpty())
        lastRetiredLength_ = 0;
}

void JobLedger::noiseLine()
{
    if (running_)
        ++result_.noiseLines;
}

void JobLedger::lineRejected(const QString &entry)
{
    ++result_.rejectedLines;
    ++errorCount_;
    errors_.append(entry);
}

void JobLedger::stopBefore(int lineNumber, const QString &reason)
{
    result_.refusedLine = lineNumber;
    result_.refusal = reason;
}

void JobLedger::errorHeld(const JobPause &pause)
{
    if (!errorHold_)
        errorHold_ = pause;
}

JobPause JobLedger::takeErrorHold()
{
    const JobPause pause = errorHold_.value_or(JobPause());
    errorHold_.reset();
    return pause;
}

void JobLedger::stopOnError(int lineNumber, const QString &error)
{
    result_.errorStopLine = lineNumber;
    result_.errorStop = error;
}

void JobLedger::lineSent(int lineNumber, bool written)
{
    if (!written && result_.lastUnanswered != lineNumber)
        return;
    ++result_.linesSent;
    result_.lastLineSent = lineNumber;
}

void JobLedger::commandWritten(const QString &command, int lineNumber)
{
    // A start's preamble (no file line) moves the machine too.
    if (running_)
        written_ = true;
    if (running_ && lineNumber > 0)
        tracker_.commandSent(command, lineNumber);
}

void JobLedger::lineAnswered(int lineNumber)
{
    if (running_ && lineNumber > 0)
        tracker_.lineAnswered(lineNumber);
}

void JobLedger::lineUnanswered(int lineNumber)
{
    if (result_.unanswered == 0 || lineNumber < result_.firstUnanswered)
        result_.firstUnanswered = lineNumber;
    result_.lastUnanswered = std::max(result_.lastUnanswered, lineNumber);
    ++result_.unanswered;
}

void JobLedger::batchUnwritten(int lineNumber)
{
    if (running_ && lineNumber > 0 && firstUnwritten_ == 0)
        firstUnwritten_ = lineNumber;
}

void JobLedger::forgetUnwrittenLines()
{
    if (firstUnwritten_ == 0)
        return;
    // Lines were counted as sent when they were queued; the ones of the batch that
    // never went out were not sent, and neither was any line queued after them.
    QSet<int> counted;
    queue_.removeIf([&](const QueuedCommand &c) {
        if (c.lineNumber < firstUnwritten_)
            return false;
        if (c.lineNumber <= result_.lastLineSent)
            counted.insert(c.lineNumber);
        return true;
    });
    result_.linesSent -= int(counted.size());
    result_.lastLineSent = std::min(result_.lastLineSent, firstUnwritten_ - 1);
}

void JobLedger::giveUpQueue()
{
    for (const QueuedCommand &c : std::as_const(queue_)) {
        if (c.lineNumber > 0)
            lineUnanswered(c.lineNumber);
        else
            ++result_.unansweredQueries;
    }
    queue_.clear();
}

void JobLedger::answersLostSinceCheckpoint()
{
    // A pairing check found the loss and pinned it already.
    if (answersMissing_)
        return;
    result_.unansweredExact = false;
    result_.firstUnanswered = lastAllAnswered_ + 1;
    result_.lastUnanswered = result_.lastLineSent;
}

void JobLedger::errorAnswered(const QString &entry, bool alarmLock, int lineNumber)
{
    if (alarmLock && alarmed()) {
        ++result_.refusedInAlarm;
        return;
    }
    ++errorCount_;
    errors_.append(entry);
    if (lineNumber > 0 && !result_.refusedByBoard.contains(lineNumber))
        result_.refusedByBoard.append(lineNumber);
}

void JobLedger::alarmRaised(const QString &shown)
{
    if (!running_ || resetGone_ || alarmed())
        return;
    result_.alarm = shown;
    // The board resets itself with its alarm: the lines it held are gone, and the
    // machine at rest in alarm has not finished them.
    boardResetting();
}

void JobLedger::boardResetting()
{
    if (!running_ || resetGone_)
        return;
    result_.lastLineFinished = tracker_.finishedLine();
    resetGone_ = true;
}

void JobLedger::takeStopPoint()
{
    if (!resetGone_)
        result_.lastLineFinished = tracker_.finishedLine();
    const bool held = result_.lastLineFinished < result_.lastLineSent;
    result_.firstInBoard = held ? result_.lastLineFinished + 1 : 0;
    result_.lastInBoard = held ? result_.lastLineSent : 0;
}

std::optional<int> JobLedger::toolAt(const Coord3D &work, const Coord3D &machine, bool machineIdle)
{
    // The reset machine reports where it stopped, idle: not lines it finished.
    if (resetGone_)
        return std::nullopt;
    boardIdle_ = machineIdle;
    noteWorkOffset(work, machine);
    const int before = tracker_.finishedLine();
    const int done = tracker_.positionReported(work.x, work.y, work.z, machineIdle);
    if (done == before)
        return std::nullopt;
    return done;
}

void JobLedger::noteWorkOffset(const Coord3D &work, const Coord3D &machine)
{
    workOffset_.x = machine.x - work.x;
    workOffset_.y = machine.y - work.y;
    workOffset_.z = machine.z - work.z;
}

void JobLedger::stoppedAt(const Coord3D &machine)
{
    if (running_ || result_.lastInBoard == 0)
        return;
    const int done = tracker_.restingAt(machine.x - workOffset_.x, machine.y - workOffset_.y,
                                        machine.z - workOffset_.z);
    if (done <= result_.lastLineFinished)
        return;
    result_.lastLineFinished = done;
    const bool held = done < result_.lastLineSent;
    result_.firstInBoard = held ? done + 1 : 0;
    result_.lastInBoard = held ? result_.lastLineSent : 0;
}

bool JobLedger::holdChanged(bool held)
{
    held_ = held;
    const bool standing = held_ || paused_;
    if (!running_ || standing == clock_.held())
        return false;
    clock_.hold(standing);
    return true;
}

bool JobLedger::pauseChanged(bool paused)
{
    paused_ = paused;
    return holdChanged(held_);
}

void JobLedger::settleOutcome(bool lost, bool stopped, bool failed)
{
    if (lost)
        result_.outcome = JobResult::Outcome::Lost;
    else if (alarmed())
        result_.outcome = JobResult::Outcome::Alarm;
    else if (stopped)
        result_.outcome = JobResult::Outcome::Stopped;
    else if (failed || boardReset_ || result_.unanswered > 0)
        result_.outcome = JobResult::Outcome::Incomplete;
}

void JobLedger::closeBooks()
{
    result_.errorReplies = errorCount_ - result_.rejectedLines;
    result_.errors = errors_;
    result_.filterNotes = lineprep::filterSummary(lineMemory_.filterNotes);
    result_.filteredCount = lineMemory_.filterNotes.total();
}
