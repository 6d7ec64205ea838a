#pragma once

#include "common/arcgeometry.h"
#include "common/gcodelexer.h"
#include "common/gcodestate.h"

#include <string_view>

// Follows a G-code program line by line as a Grbl board runs it: which lines the
// board refuses (and leaves every state alone for), the modal groups, F, S, T,
// spindle and coolant, the offsets set by G10, G92 and G43.1, G28 and G30 through
// their intermediate point to the stored position, G53 moves, dwells, program
// stops and ends, and the moves every line makes, arcs with their centre and
// plane. It holds no memory per line, so it reads a file of any length, and the
// state after any line is there to read before the next one is taken.
//
// The rules are those of Grbl 1.1, which its descendants keep; where the versions
// differ the caller says (a default feed for 0.8). G90.1 is read as G-code
// defines it, although 1.1 refuses it.
namespace gcode {

// Why the board refuses a line. Each has the number Grbl 1.1 answers it with.
enum class Refusal : std::uint8_t {
    None,
    ExpectedLetter,       // 1: a word that does not start with a letter
    BadNumber,            // 2: a letter without its number
    NegativeValue,        // 4: F, N, P, S or T below zero
    InvalidJog,           // 16: a jog with a word a jog cannot take
    Unsupported,          // 20: a G or M code, or a letter, the board does not know
    ModalGroupClash,      // 21: two commands of one modal group
    NoFeedRate,           // 22: a feed move with no feed rate set
    NotInteger,           // 23: a fraction on a code that has none
    AxisCommandClash,     // 24: two commands that both want the axis words
    RepeatedWord,         // 25: a word given twice
    NoAxisWords,          // 26: a command that needs axis words has none
    LineNumberRange,      // 27: N beyond 9,999,999
    MissingValue,         // 28: G4 without P, G10 without L or P
    NoSuchWorkSystem,     // 29: G10 with P beyond 6
    MachineMoveNotLinear, // 30: G53 under a motion other than G0 or G1
    AxisWordsCancelled,   // 31: axis words under G80
    NoAxisInPlane,        // 32: an arc without an axis of its plane
    ArcEndsAtStart,       // 33: an arc by R whose end is its start
    ProbeAtTarget,        // 33: a probe already where it is sent
    EndOffCircle,         // 33: an arc's end off its circle
    RadiusTooShort,       // 34: R too short to reach the end
    NoOffsetInPlane,      // 35: an arc without a centre offset in its plane
    UnusedWords,          // 36: words no command of the line uses
    ToolLengthAxis,       // 37: G43.1 without Z, or with other axes
    ToolNumberRange,      // 38: T beyond 255
};

// The error number a Grbl 1.1 board answers the refusal with ("error:N").
int boardErrorCode(Refusal refusal);

enum class MoveKind : std::uint8_t {
    Rapid, // G0, and G28 and G30 on their way
    Feed,  // G1
    Arc,   // G2, G3, in their plane, a helix when the axis across it moves too
    Probe, // G38.x, to the target at most
    Jog,   // "$J=", at its own feed
};

// One move a line makes.
struct Move
{
    MoveKind kind = MoveKind::Rapid;
    Point from{};
    Point to{};
    // Axes on which the ends are known in the job's frame, and in the active work
    // system (the point less workOffset).
    AxisMask fromKnown = noAxes;
    AxisMask toKnown = noAxes;
    AxisMask fromWorkKnown = noAxes;
    AxisMask toWorkKnown = noAxes;
    // Axes the line names, moving or not.
    AxisMask named = noAxes;
    // mm/min; 0 for rapids.
    double feed = 0;
    // Under G93: the F of the line, the move taking 1/F minutes; 0 otherwise.
    double inverseTime = 0;
    // Work coordinates of the active system while the move runs: a point less this.
    Point workOffset{};
    // Arcs: the plane, the direction and the circle in the plane's u and v.
    Plane plane = Plane::XY;
    bool clockwise = false;
    ArcGeometry arc;
};

// What a program stop asks for.
enum class ProgramFlow : std::uint8_t {
    None,
    Pause,         // M0: waits for the operator's cycle start
    OptionalPause, // M1: pauses only where the board has the optional stop
    End,           // M2, M30: the modes a new program expects, spindle and coolant off
};

// What one line did.
struct LineOutcome
{
    LineKind kind = LineKind::Empty;
    Refusal refusal = Refusal::None;
    SystemCommand system = SystemCommand::Other;
    bool blockDelete = false;
    int moveCount = 0;
    Move moves[2];
    // G4: seconds; 0 for no dwell.
    bool dwell = false;
    double dwellSeconds = 0;
    ProgramFlow flow = ProgramFlow::None;
    // Homing or probing: where the machine stopped is the board's to know.
    bool positionLost = false;

    bool refused() const { return refusal != Refusal::None; }
};

// What the interpreter knows before the first line: by default the state of a
// board after its reset (G0 G54 G17 G21 G90 G94 M5 M9, no feed, no G92 and no
// tool length), the tool at the job's origin on no axis known, the work offsets
// and stored positions not known.
struct Setup
{
    Modes modes;
    // mm/min; 0 for none. A 0.8 board moves at its default feed until one is given.
    double feed = 0;
    bool feedKnown = true;
    double spindleSpeed = 0;
    int tool = 0;
    // The tool's start in work coordinates of modes.workSystem.
    Point workPosition{};
    AxisMask workPositionKnown = noAxes;
    // In machine coordinates, as "$#" lists them.
    std::array<Point, workSystems> workOffsets{};
    std::array<AxisMask, workSystems> workOffsetsKnown{};
    Point g92{};
    AxisMask g92Known = allAxes;
    double toolLength = 0;
    bool toolLengthKnown = true;
    std::array<Point, 2> stored{}; // G28, G30
    std::array<AxisMask, 2> storedKnown{};
};

// Reads a program line by line, as the board would run it.
class Interpreter
{
public:
    explicit Interpreter(const Setup &setup = Setup());

    // Takes the next line, without its line end. The outcome stays valid until the
    // next line is taken.
    const LineOutcome &take(std::string_view line);
    const LineOutcome &take(const LexedLine &line);
    // A line too long to be read: the board would not run it, nothing changes.
    const LineOutcome &takeOverLong();

    const State &state() const { return state_; }

private:
    struct Block;
    struct Offsets;

    const LineOutcome &refuse(Refusal refusal);
    const LineOutcome &runBlock(const LexedLine &line);
    const LineOutcome &runSystem(const LexedLine &line);
    const LineOutcome &runJog(const LexedLine &line);
    // Where the block's axis words point in the job's frame, and on which axes
    // that is known.
    void target(const Block &b, bool machineFrame, bool incremental, Point &to,
                AxisMask &known) const;
    // On which axes the same target is known in the work system, once the
    // line's offsets are in place.
    AxisMask workTargetKnown(const Block &b, bool machineFrame, bool incremental) const;
    // Checks the block's arc as the board does and works out its circle.
    Refusal arc(const Block &b, const Point &to, bool &clockwise, ArcGeometry &geometry) const;
    Move &addMove(MoveKind kind, const Point &to, AxisMask toKnown, AxisMask toWorkKnown,
                  AxisMask named);
    // The offsets of the active system changed from before: what stays known of
    // the work position. Axes in set were set by the line itself.
    void followOffsets(const Offsets &before, AxisMask set);
    // What is known in one frame and of the offset between them is known in the other.
    void reconcile();

    State state_;
    LineOutcome outcome_;
    LexedLine lexed_;
};

} // namespace gcode
