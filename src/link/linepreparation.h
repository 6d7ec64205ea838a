#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the Z-rate limiter remembers over the lines of one job: the file's own modal
// feed, motion mode and Z, and what a limited Z move has left for the next move to
// give back. A job starts with a fresh one.
struct ZRateMemory
{
    std::optional<double> fileFeed;   // the last F the file set
    std::optional<double> fileMotion; // the file's motion mode: 0 to 3, or 38.x / 80
    std::optional<double> fileZ;      // the Z the file last commanded, in absolute terms
    std::optional<bool> fileInches;   // G20 (true) or G21 as the file last set them
    bool relative = false;            // G91 in force
    bool feedPending = false;         // the board's feed is the limit, not the file's
    bool motionPending = false;       // the board is in G1 where the file is in another mode
};

// The filter's notes over one job, bounded whatever the file's size: counted per
// text, the first kinds kept with their counts, the rest only counted.
class FilterNotes
{
public:
    static constexpr int keptKinds = 100;  // distinct notes listed with their counts
    static constexpr int shownNotes = 100; // notes shown as they happen

    struct Kind
    {
        QString text;
        int count = 0;
    };

    // Counts one note; true while it is one of the first shownNotes of the job.
    bool add(const QString &note);
    void clear();
    bool isEmpty() const { return total_ == 0; }
    int total() const { return total_; }
    // The first keptKinds kinds in the order they first came.
    const QList<Kind> &kinds() const { return kinds_; }
    // Notes of the kinds beyond those.
    int unlisted() const { return unlisted_; }

private:
    QList<Kind> kinds_;
    QHash<QString, int> index_; // text to its place in kinds_
    int total_ = 0;
    int unlisted_ = 0;
};

// A line after the filter: what is left of it to send, the notes on what was
// removed, or why it must not be sent at all.
struct FilteredLine
{
    QString line;
    QStringList notes;
    QString rejection;
};

// One job-file line prepared for the board.
struct PreparedLine
{
    QStringList lines;       // to send in its place, in order; none when nothing is left
    QString zRateMessage;    // the Z-rate limiter's report, when it rewrote the line
    QString rejection;       // why the line is not sent; the job counts it as an error
    QStringList filterNotes; // what the filter removed from it
};
