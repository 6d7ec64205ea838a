#pragma once

#include "common/controlparams.h"
#include "common/gcodeinterpreter.h"
#include "link/grblprotocol.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a limited Z move has left for the next move to give back; the file's own
// modes, feed and Z come from the job's interpreter. A job starts with a fresh one.
struct ZRateMemory
{
    bool feedPending = false;   // the board's feed is the limit, not the file's
    bool motionPending = false; // the board is in G1 where the file is in another mode
};

// A line after the Z-rate limiter: the lines to send in its place, the report of a
// rewrite, or why it cannot be made safe (the job stops before it).
struct ZRateLimited
{
    QStringList lines;
    QString message;
    QString rejection;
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

// What preparation remembers over the lines of one job: the Z-rate limiter's modal
// state, the filter's notes, and the file as the board runs it. A job starts with
// a fresh one.
struct LineMemory
{
    ZRateMemory zRate;
    FilterNotes filterNotes;
    // The job's lines as they went out, read as the board runs them: the file's
    // modes, spindle, coolant, tool and position.
    gcode::Interpreter interpreter;
    // The text of the comment the line before held, when it held nothing else.
    QString commentBefore;
    // The file's motion mode, where the program has left the board in G0 behind the
    // file's back (a tool change's moves): given back to the next line that moves
    // without a motion word of its own.
    std::optional<gcode::Motion> motionToGiveBack;
};

// A tool change the file asks for (M6), for a board that has none of its own.
struct ToolChange
{
    int tool = -1; // the T number in force; -1 when the file has chosen none
    QString name;  // the comment naming it, on its line or alone on the line before
    // The spindle and coolant as the file had them before it: what starts them again.
    QStringList restart;
    // The file's modes before it, from which the moves to the tool-change position
    // start and to which they leave the board.
    gcode::Modes modes;
};

// The board as preparation sees it: its generation, which decides the words it
// reads, and the line buffer it holds.
struct LineBoard
{
    grbl::Generation generation = grbl::Generation::Early;
    // Characters of a line the board's line buffer holds (grbl::lineBufferChars).
    int lineChars = grbl::lineBufferChars(grbl::Firmware::Grbl);
};

// One job-file line prepared for the board.
struct PreparedLine
{
    QStringList lines;    // to send in its place, in order; none when nothing is left
    QString zRateMessage; // the Z-rate limiter's report, when it rewrote the line
    // Why the line is not sent: the job stops before it and counts it as an error.
    QString rejection;
    QStringList filterNotes; // what the filter removed from it
    QStringList shownNotes;  // of those, the ones to show as they happen (the job's first)
    // What shortening a line to the board's line buffer did, one report per line
    // shortened: for the traffic list and the status text alike.
    QStringList precisionReports;
    // The line changes tools: the job pauses for it before sending lines (the rest
    // of the line, without its M6). Unset also for a tool change skipped as the
    // options ask, which sends the rest alone and says so in toolChangeSkipped.
    std::optional<ToolChange> toolChange;
    bool toolChangeSkipped = false;
};

// Preparation of job-file lines for the board: the line-text rule, the word filter,
// the Z-rate limiter and the precision reduction, as the options ask.
namespace lineprep {

// The G and M codes each generation executes (G28.1 is 28.1); the earliest boards
// take the 0.8c tables.
bool executesG(grbl::Generation generation, double code);
bool executesM(grbl::Generation generation, double code);

// The whole preparation of one job-file line: its text made safe for the board,
// filtered, Z-rate limited and shortened as the options ask. The memory is the
// job's; the filter's notes are counted in it, and logged when they are shown.
PreparedLine prepareFileLine(const QString &fileLine, const ControlParams &options,
                             const LineBoard &board, LineMemory &memory);

// What a line starting with "$" does to the board: nothing lasting (homing,
// unlocking, a jog, a query), or a change to its settings, memory or mode.
enum class SystemLine { NotSystem, Harmless, ChangesBoard };
SystemLine classifySystemLine(const QString &line);
// The characters of the line that take room in the board's line buffer: what is
// left once spaces, tabs and comments are left out, as the generation reads them.
int lineBufferUse(const QString &line, grbl::Generation generation);
// The lines that take the machine from where it rests (machineZ, millimetres in
// machine coordinates) to the options' tool-change position, raising the tool
// first, for a file in the modes given; none when it is to stay. They leave the
// file's units and distance mode as they were; whether they leave its motion mode
// is said by toolChangeMovesLeaveG0.
QStringList toolChangeMoves(const ControlParams &options, double machineZ,
                            const gcode::Modes &modes);
bool toolChangeMovesLeaveG0(const ControlParams &options);
// The words of the line the board executes, for the board's generation; a line
// whose meaning would change without a removed word is rejected instead.
FilteredLine filterLineCommands(const QString &line, grbl::Generation generation);
// The line with its Z moves at the limit rate, and the file's feed and motion
// mode given back after them, for a file in the state the interpreter holds
// before the line.
ZRateLimited limitZRate(const QString &line, const ControlParams &options,
                        const gcode::Interpreter &file, ZRateMemory &memory);
// The line without spaces and comments, its decimals cut until it fits
// lineBufferLength; report says what was done, or that it did not fit.
QString reduceLinePrecision(const QString &line, int lineBufferLength, QString &report);
// The job's filter notes as its summary lists them, with their counts.
QStringList filterSummary(const FilterNotes &notes);

} // namespace lineprep
