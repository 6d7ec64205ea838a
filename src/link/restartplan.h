#pragma once

#include "common/gcodeinterpreter.h"
#include "link/grblprotocol.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

class GCodeLines;

// What a start from a line of a job file is asked to do.
struct RestartRequest
{
    int startLine = 1;
    // The height to cross over to the start at, as a work Z (mm) of the system the
    // start line runs in; none: the file's highest Z before the start line.
    std::optional<double> safeZ;
    // The pause after the spindle starts, before the tool goes down.
    double spinUpSeconds = 3;
    // The feed of the last move down to the start, mm/min.
    double zRateMmPerMin = 100;
    // The tool the operator says is in the spindle; -1 when not said.
    int toolInSpindle = -1;
    // The job ran up to the start line itself, tool changes included (a resume).
    bool resume = false;
};

// The board a start from a line is planned for.
struct RestartBoard
{
    grbl::Generation generation = grbl::Generation::V11;
    // Laser mode ($32=1): the spindle words switch the laser, which fires only
    // while the machine moves; it needs no time to spin up.
    bool laserMode = false;
    // What the interpreter starts the file with: the modes, feed, offsets (in
    // machine coordinates) and, when the job that ran before is known, where it
    // started from. A file whose start position is not given cannot be followed
    // through its incremental moves.
    gcode::Setup setup;
    // The machine's position now (mm), when reported: a tool above the safe height
    // stays there until it is over the start.
    std::optional<gcode::Point> machine;
    // The letter the board names its fourth axis by.
    char fourthAxis = 'C';
};

// The preamble that rebuilds the state a job file is in at the end of the line
// before the start line and brings the tool there safely, or why that cannot be
// done.
struct RestartPlan
{
    int startLine = 1;
    int fileLines = 0;
    // Empty when a safe start can be built; then the preamble's lines go out
    // before the start line.
    QString refusal;
    QStringList preamble;
    // The file's first lines from the start line on, as the file has them.
    QStringList firstLines;
    // The state at the end of the line before the start line.
    gcode::State state;
    // The height the tool crosses at, as a work Z of the start line's system (mm),
    // and whether the retract to it goes in machine coordinates.
    double safeZ = 0;
    bool machineRetract = false;
    // The approach as it moves, in the job's frame: from the tool's position (when
    // known), up, across, down to the start.
    QList<gcode::Point> approach;
    // The last tool change before the start line (0: none) and its tool.
    int toolChangeLine = 0;
    int tool = 0;

    bool ok() const { return refusal.isEmpty(); }
    // The state at the start line as the preamble leaves the board: the modes,
    // feed, spindle and tool, the tool where the start line begins, in the work
    // coordinates of its system, no offsets. What the readers of the job's lines
    // from there on start from.
    gcode::Setup startSetup() const;
};

Q_DECLARE_METATYPE(RestartRequest)
Q_DECLARE_METATYPE(RestartPlan)

// Builds the start of a job file from a line: reads the lines before it through
// the interpreter without sending them, then writes the preamble. The preamble
// sets the modes, work system, G92 offsets, tool length, feed and tool the file
// has in force before the start line; retracts to a safe height (in machine
// coordinates where the offsets are known), crosses to where the start line
// begins, starts the spindle and coolant as the file had them (with a pause to
// spin up), then feeds down to the start at the Z rate. It refuses a start whose
// position the file does not give (an incremental block from an unknown start,
// offsets set after a probe), one past a tool change whose tool is not in the
// spindle, and one past the end of the file.
class RestartPlanner
{
    Q_DECLARE_TR_FUNCTIONS(RestartPlanner)

public:
    RestartPlanner(const RestartRequest &request, const RestartBoard &board);

    // Reads the file from its first line (the lines are rewound first).
    RestartPlan plan(GCodeLines &lines);

private:
    // Follows one line before the start line.
    void follow(int lineNumber, std::string_view text);
    // Reads on from the start line: its first lines kept, and the first line
    // whose axis words move in the motion mode of the lines before it found (0:
    // the next motion is named first).
    void readAhead(GCodeLines &lines);
    // What a line does with the motion mode: nothing, a motion (or a command
    // that takes the axis words) of its own, or a move in the mode in force.
    enum class MotionUse { None, Named, Modal };
    MotionUse motionUse(std::string_view text);
    QString refusal() const;
    // The file gives Z before the start line: the tool is taken up and down. A
    // file that never does (a laser's) leaves the tool at its height.
    bool zKnown() const;
    void writePreamble();

    RestartRequest request_;
    RestartBoard board_;
    gcode::Interpreter interpreter_;
    RestartPlan plan_;
    gcode::LexedLine lexed_;
    // The highest Z the tool reached in the job's frame; none while no Z is known.
    std::optional<double> highestZ_;
    // The line after which the position was last lost (homing, probing, a move to
    // a place only the board knows), and the last line that set G92 or G10 where
    // the interpreter could not follow it.
    int positionLostLine_ = 0;
    int offsetsLostLine_ = 0;
    // The last probe move's line, while the file is still in its mode.
    int probeLine_ = 0;
    int readsModalMotion_ = 0;
};
