#pragma once

#include "common/coord3d.h"
#include "common/jobclock.h"
#include "common/jobpause.h"
#include "common/jobresult.h"
#include "common/queuedcommand.h"
#include "link/linepreparation.h"
#include "link/tooltracker.h"

#include <QList>
#include <QString>

#include <optional>

// The books of one file job: the commands written in preload mode and not yet
// answered, the counts, the errors, the line preparation's memory, which line the
// tool is on, the job's clock, the last line after which every answer was in, and
// the first line of a batch whose write failed. It fills the job's JobResult as
// the job goes; the worker decides what happens, the ledger counts it.
class JobLedger
{
public:
    // A new job (checking: in the board's check mode): the last one's books closed.
    void reset(bool checking);
    // Its lines begin to go out, the tool at this work position (reports in inches
    // when reportsInches): the queue empty, the tracker and the clock started.
    void start(int fileLines, double x, double y, double z, bool reportsInches);
    // The same for a job started from a line after the first: the lines before it
    // count as finished, the tool at the start as tracker says (ToolTracker::startAt).
    void startFrom(int fileLines, int firstLine, const gcode::Setup &tracker, bool reportsInches);
    // What the board's last report said as the job begins: at rest or at work.
    void boardSeenIdle(bool idle) { boardIdle_ = idle; }
    // No more lines go out: the clock stops, the run time is the job's.
    void stop();
    // Lines go out and answers are counted for them (from start to stop).
    bool running() const { return running_; }
    const JobResult &result() const { return result_; }
    LineMemory &lineMemory() { return lineMemory_; }

    // The commands written in preload mode and not yet answered, oldest first.
    const QList<QueuedCommand> &queue() const { return queue_; }
    void enqueue(const QueuedCommand &command) { queue_.append(command); }
    // The newest entry, which never went out, taken out again.
    void unqueueLast();
    void markLastM9(bool isM9) { queue_.last().isM9 = isM9; }
    bool lastIsM9() const { return !queue_.isEmpty() && queue_.last().isM9; }
    // The command queued last may go out: nothing before it is outstanding (the
    // board takes bytes as it reads them), or there is room for it and no M9 before
    // it waits for its answer. With written, every entry has gone out already.
    // Unless the board last reported itself idle, the room keeps the length of the
    // line answered last in hand: were that answer one too many (doubled on its
    // way), that line would still be in the board.
    bool mayWrite(int room, bool written) const;
    // The oldest entry not yet on its way has gone out to the board.
    void markWritten();
    // An answer came (an error when error): it retires the oldest entry written;
    // none when nothing written is outstanding, or for an "ok" while the oldest is
    // a pairing check still waiting for its reply (the answer belongs to no line).
    // An error there is the board refusing the query: it retires the check.
    std::optional<QueuedCommand> takeAnswered(bool error);
    // The board's parser state came while lines go out. True when it is the reply
    // of a pairing check written in the queue: every entry written before the check
    // should have been answered by now. Those that were answered leave the pairing
    // checked; any still waiting have lost their answers: they are counted
    // unanswered among the lines since the check before, and taken out of the
    // queue (answersMissing).
    bool parserStateCame();
    // A pairing check's reply came before answers to lines written ahead of it:
    // a line may not have run, so the job writes no more and ends early.
    bool answersMissing() const { return answersMissing_; }
    // Silence the board is allowed beyond the wait while it dwells on lines written
    // and not answered (G4 P...).
    qint64 outstandingDwellMs() const;
    // The board reset itself while commands were queued: they are gone.
    void boardReset()
    {
        boardResetting();
        boardReset_ = true;
    }
    bool boardResetSeen() const { return boardReset_; }
    void dropQueue()
    {
        queue_.clear();
        lastRetiredLength_ = 0;
    }

    // The job's lines: taken from the file, refused, written whole.
    void lineTaken(int lineNumber) { result_.lastLineTaken = lineNumber; }
    void lineRejected(const QString &entry);
    // The job stops before this line, which it would not send, for this reason.
    void stopBefore(int lineNumber, const QString &reason);
    // An error answer held the machine: the job waits for the operator once the
    // wait it is in returns. The first one counts until it is taken.
    void errorHeld(const JobPause &pause);
    bool errorHoldPending() const { return errorHold_.has_value(); }
    JobPause takeErrorHold();
    // The job stops at the error answer to this line, as the options ask.
    void stopOnError(int lineNumber, const QString &error);
    // The job ends before its end for what a line holds or was answered: a
    // refused line, or an error answer with the options' stop.
    bool endsEarly() const { return result_.refusedLine > 0 || result_.errorStopLine > 0; }
    // A line whose commands were all written, or whose answer never came (it was
    // written all the same).
    void lineSent(int lineNumber, bool written);
    // A command of a job line (0: of a start's preamble) went out, and the
    // answers in wait-for-ok mode.
    void commandWritten(const QString &command, int lineNumber);
    void lineAnswered(int lineNumber);
    // A job line written and never acknowledged.
    void lineUnanswered(int lineNumber);
    // The first job line of a batch whose write failed: it and the lines after it
    // never reached the board, although they were queued.
    void batchUnwritten(int lineNumber);
    // The lines that never went out are neither sent nor waited for.
    void forgetUnwrittenLines();
    // The end of the job: whatever is still queued never got its answer.
    void giveUpQueue();
    // The board went on answering, yet answers are missing: somewhere after the last
    // line after which every answer was in, its answers do not say where.
    void answersLostSinceCheckpoint();

    // An answer with no line waiting for it, while lines go out: counted, and every
    // line since the last check of the pairing may have had another line's answer.
    void strayAnswer();
    // Every answer up to the last line sent was checked to belong to its line.
    void pairingChecked();
    // A line from the board that meant nothing (noise, a garbled or cut line).
    void noiseLine();

    // An error answer to one of the job's lines counts towards its errors and is
    // listed. Both go into the result when the books close. A line the board
    // refused for its alarm lock, once the job's alarm came, is counted apart: the
    // alarm is the job's fault, not the line's.
    void errorAnswered(const QString &entry, bool alarmLock = false, int lineNumber = 0);
    // Error answers and refused lines so far, and the entries listed for them.
    int errorCount() const { return errorCount_; }
    const QStringList &errors() const { return errors_; }

    // A reported position: the newly finished line, when the tool moved on to
    // one; machineIdle when nothing moves and nothing waits in the board.
    std::optional<int> toolAt(const Coord3D &work, const Coord3D &machine, bool machineIdle);
    // The offset between the reported positions (machine less work) as the job
    // runs, from its start on.
    void noteWorkOffset(const Coord3D &work, const Coord3D &machine);
    // Where the machine stopped, as the board reports it once the job has ended
    // (a reset while moving stops it between reports; a board whose link was lost
    // runs on with the lines it holds): the lines it had finished by then count as
    // finished. The work position is taken with the offsets the job ran with,
    // which a reset may have cleared.
    void stoppedAt(const Coord3D &machine);
    // The machine held or running again, and the job waiting for the operator or
    // going on: the clock stands still while either holds. True when that changed it.
    bool holdChanged(bool held);
    bool pauseChanged(bool paused);

    // The board raised an alarm while the job's lines went out (the first one, as
    // shown, is the job's); it ends the job. The board resets itself with it.
    void alarmRaised(const QString &shown);
    bool alarmed() const { return !result_.alarm.isEmpty(); }
    // A command of a job line has gone out to the board.
    bool anyWritten() const { return written_; }
    // A reset goes out to the board (or the board reset itself): the lines it held
    // are gone. Where the tool was is kept from here on, and the reports of the
    // reset machine are no longer the job's (nor its alarm).
    void boardResetting();
    void setHalt(JobResult::Halt halt) { result_.halt = halt; }
    void setPositionLost(bool lost) { result_.positionLost = lost; }

    // The stop requests the job acted on (the request count as it ended).
    void takeStops(int count) { stopsTaken_ = count; }
    int stopsTaken() const { return stopsTaken_; }

    // How the job ended: lost with the device, ended by an alarm, stopped (or
    // reset), failed (the board fell silent), otherwise complete unless the board
    // reset itself or left lines unanswered.
    void settleOutcome(bool lost, bool stopped, bool failed);
    void setOutcome(JobResult::Outcome outcome) { result_.outcome = outcome; }
    // The errors and the filter's notes into the result, once the job has ended.
    void closeBooks();

private:
    JobResult result_;
    QList<QueuedCommand> queue_;
    LineMemory lineMemory_;
    ToolTracker tracker_;
    JobClock clock_;
    // Where the tool is as the job ends: the last line finished (as it was when a
    // reset went out, if one did), and the lines sent after it.
    void takeStopPoint();

    bool running_ = false;
    bool boardReset_ = false;
    bool written_ = false;
    bool resetGone_ = false; // a reset went out: the tracker and alarms are no longer followed
    Coord3D workOffset_;     // machine less work position in the job's last report
    bool held_ = false;      // the board reports a hold
    bool boardIdle_ = false; // the board's last report during the job said it was idle
    bool paused_ = false;    // the job waits for the operator
    std::optional<JobPause> errorHold_;
    int errorCount_ = 0; // error answers and refused lines
    QStringList errors_;
    int stopsTaken_ = 0;
    int lastAllAnswered_ = 0;   // the last job line after whose answer nothing was left
    int lastPaired_ = 0;        // the last job line up to which the answers were checked
    int lastRetiredLength_ = 0; // the length of the command answered last
    int lastRetiredLine_ = 0;   // the job line answered last
    bool answersMissing_ = false;
    int firstUnwritten_ = 0; // the first line of a batch whose write failed (0: none)
};
