#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// How a file job ended, as the worker counted it. The window's summary and
// vantrel-send's exit status both read it, rather than the summary's wording.
struct JobResult
{
    enum class Outcome {
        Completed,  // every line taken, sent and answered
        Stopped,    // the operator stopped it, or asked for a reset or a close
        Incomplete, // the board fell silent, reset itself, or left lines unanswered
        Alarm,      // the board raised an alarm during the job
        Lost,       // the device vanished under the job
        FileError,  // the file could not be read
    };
    // What was done to the machine as the job ended before its end, so that the
    // lines still in the board do not run on.
    enum class Halt {
        None,          // nothing was needed: no line had gone out, or every one had run
        AtRest,        // held until it came to rest, then reset: the machine position is kept
        WhileMoving,   // reset while still moving after the longest wait: the position may be lost
        WhileHoming,   // reset during homing, which a hold does not stop: the board wants homing
        OperatorReset, // the operator's soft reset went out at once, without a hold
        NoAnswer,      // held and reset, but the board said nothing afterwards
        NothingSent,   // the link to the board was lost: nothing could be sent
    };

    Outcome outcome = Outcome::Completed;
    Halt halt = Halt::None;
    bool checkOnly = false; // run in the board's check mode: parsed, nothing moved
    int fileLines = 0;      // lines in the file
    int firstLine = 1;      // the line the job started at; those before it were not sent
    int lastLineTaken = 0;  // the last file line taken for sending (0: none)
    int lastLineSent = 0;   // the last file line written (whole, or waiting for its answer)
    int linesSent = 0;      // file lines whose commands were all written
    int errorReplies = 0;   // error answers to the job's commands
    int rejectedLines = 0;  // file lines not sent because of what they hold
    // The line the job stopped before because it would not send it, and why (0:
    // none). The lines before it went out; the job may start again from it once
    // its cause is mended.
    int refusedLine = 0;
    QString refusal;
    // The line whose error answer stopped the job, as the options ask, and the
    // answer (0: none). The line did not run; the lines before it may have.
    int errorStopLine = 0;
    QString errorStop;
    int unanswered = 0;      // file lines written but never acknowledged
    int firstUnanswered = 0; // the first and last of them (line numbers)
    int lastUnanswered = 0;
    // False when the board went on answering while some answers never came: they
    // belong to some of the lines from first to last, but its answers do not say
    // which (in preload mode answers carry no line number).
    bool unansweredExact = true;
    int unansweredQueries = 0; // status requests never answered (not file lines)
    // Where the machine was when the job ended: the last line it had finished, as
    // the tool tracker followed the reported position, and the lines after it that
    // were in the board (sent, answered or not; 0: none), which a halt's reset
    // dropped. A job resumed after an interruption starts at resumeLine().
    int lastLineFinished = 0;
    int firstInBoard = 0;
    int lastInBoard = 0;
    // The job's lines the board answered with an error, in order: none of them ran.
    QList<int> refusedByBoard;
    // The alarm that ended the job, as shown with its explanation, and the lines
    // the board refused because of it (its lock), which are not the job's errors.
    QString alarm;
    int refusedInAlarm = 0;
    // The machine's position is not to be trusted after the job: the link was
    // lost, the board was reset while moving, or an alarm says so. The machine
    // must be homed or its work zero set again before the job is resumed.
    bool positionLost = false;
    // Answers that came with no line waiting for one (doubled, or come after their
    // wait had ended), never taken for another line's; from first to last
    // unpaired, which line each answer of the board belonged to cannot be told.
    int strayAnswers = 0;
    int firstUnpaired = 0;
    int lastUnpaired = 0;
    // Lines from the board that were no answer, report or anything else it prints
    // (noise, garbled or cut lines): logged, and never taken for an answer.
    int noiseLines = 0;
    QStringList errors;      // one entry per error answer or rejected line
    QStringList filterNotes; // what the filter removed, listed per kind with counts
    int filteredCount = 0;   // every note the filter made
    qint64 runMs = 0;        // from the first line to the machine at rest

    // Sent whole and answered, with no error answer and no line left out.
    bool succeeded() const
    {
        return outcome == Outcome::Completed && errorReplies == 0 && rejectedLines == 0;
    }
    // The first line the machine had not finished.
    int resumeLine() const { return lastLineFinished + 1; }
};

Q_DECLARE_METATYPE(JobResult)
