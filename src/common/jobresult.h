#pragma once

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
        Lost,       // the device vanished under the job
        FileError,  // the file could not be read
    };

    Outcome outcome = Outcome::Completed;
    bool checkOnly = false; // run in the board's check mode: parsed, nothing moved
    int fileLines = 0;      // lines in the file
    int lastLineTaken = 0;  // the last file line taken for sending (0: none)
    int lastLineSent = 0;   // the last file line written whole: a resume starts after it
    int linesSent = 0;      // file lines whose commands were all written
    int errorReplies = 0;   // error answers to the job's commands
    int rejectedLines = 0;  // file lines not sent because of what they hold
    // The line the job stopped before because it would not send it, and why (0:
    // none). The lines before it went out; the job may start again from it once
    // its cause is mended.
    int refusedLine = 0;
    QString refusal;
    int unanswered = 0;      // file lines written but never acknowledged
    int firstUnanswered = 0; // the first and last of them (line numbers)
    int lastUnanswered = 0;
    // False when the board went on answering while some answers never came: they
    // belong to some of the lines from first to last, but its answers do not say
    // which (in preload mode answers carry no line number).
    bool unansweredExact = true;
    int unansweredQueries = 0; // status requests never answered (not file lines)
    QStringList errors;        // one entry per error answer or rejected line
    QStringList filterNotes;   // what the filter removed, listed per kind with counts
    int filteredCount = 0;     // every note the filter made
    qint64 runMs = 0;          // from the first line to the machine at rest

    // Sent whole and answered, with no error answer and no line left out.
    bool succeeded() const
    {
        return outcome == Outcome::Completed && errorReplies == 0 && rejectedLines == 0;
    }
};

Q_DECLARE_METATYPE(JobResult)
