/*
 * Takes G-code and system lines one at a time, checks each against the rules of the controller
 * board, and turns an accepted one into moves, a dwell and a program flow while keeping the modal
 * state up to date. Both take() overloads end in runBlock(), runSystem() or runJog(), which share
 * one state and one outcome that the next line overwrites. A block is read into a local Block and
 * checked completely before the state changes, so a refused line leaves the state as it was.
 * Positions are kept in millimetres from the work zero the job starts with, and offsets, stored
 * positions and machine targets are shifted into that frame. Separate masks tell, axis by axis,
 * whether the position in that frame and the work reading are known, because either can be known
 * without the other.
 */
#include "common/gcodeinterpreter.h"

#include "common/units.h"

#include <cmath>
#include <cstdint>

namespace gcode {
namespace {

// The largest line number the board takes.
constexpr double mostLineNumber = 9999999;

// Maps A to bit 0 and Z to bit 25, so X is bit 23. The letter must be a capital, since anything
// outside A to Z would shift by a wrong or invalid amount.
constexpr std::uint32_t letterBit(char letter)
{
    return 1u << unsigned(letter - 'A');
}

// The letters that carry a value (not a command), and the axis letters among
// them. A, B and C all name the fourth axis; its value is kept under 'A'.
constexpr std::uint32_t valueLetters =
    letterBit('F') | letterBit('I') | letterBit('J') | letterBit('K') | letterBit('L') |
    letterBit('N') | letterBit('P') | letterBit('R') | letterBit('S') | letterBit('T') |
    letterBit('X') | letterBit('Y') | letterBit('Z') | letterBit('A');
// The axis words are taken together: a command that uses axis words marks this whole set as used,
// whichever of them the line names.
constexpr std::uint32_t axisLetters =
    letterBit('X') | letterBit('Y') | letterBit('Z') | letterBit('A');
// Values that may not be negative.
constexpr std::uint32_t positiveLetters =
    letterBit('F') | letterBit('N') | letterBit('P') | letterBit('S') | letterBit('T');
// Words of one meaning, which no command leaves unused.
constexpr std::uint32_t alwaysUsed =
    letterBit('F') | letterBit('N') | letterBit('S') | letterBit('T');
constexpr char axisLetter[axisCount] = {'X', 'Y', 'Z', 'A'};
// The centre offset word of each of X, Y and Z.
constexpr char offsetLetter[3] = {'I', 'J', 'K'};

// The modal groups of the G codes, one bit each; two of a group in a line clash.
enum GGroup : std::uint32_t {
    GroupMotion = 1u << 0,
    GroupNonModal = 1u << 1,
    GroupPlane = 1u << 2,
    GroupUnits = 1u << 3,
    GroupDistance = 1u << 4,
    GroupArcDistance = 1u << 5,
    GroupFeedMode = 1u << 6,
    GroupCutterComp = 1u << 7,
    GroupToolLength = 1u << 8,
    GroupWorkSystem = 1u << 9,
    GroupPathMode = 1u << 10,
};

// And of the M codes.
enum MGroup : std::uint32_t {
    GroupStop = 1u << 0,
    GroupSpindle = 1u << 1,
    GroupCoolant = 1u << 2,
    GroupOverride = 1u << 3,
};

// A command number split the way the board splits it: the whole part and
// hundredths. False for a value the board takes for no command at all.
bool split(double value, int &whole, int &hundredths)
{
    // Written as a negated test so that a NaN fails it too; converting a NaN or a huge value to
    // int would be undefined.
    if (!(value >= 0 && value < 1000))
        return false;
    whole = int(value);
    hundredths = int(std::lround((value - whole) * 100));
    return true;
}

// Non-modal commands in tenths, as the board names them.
enum NonModal : int {
    // The values are the whole number times ten plus the first decimal, which is how runBlock()
    // builds them: G28.1 becomes 28 * 10 + 10 / 10 = 281.
    NoNonModal = 0,
    Dwell = 40,
    SetOffsets = 100,
    GoHome = 280,
    StoreHome = 281,
    GoSecondHome = 300,
    StoreSecondHome = 301,
    MachineFrame = 530,
    SetG92 = 920,
    ClearG92 = 921,
};

bool isProbe(Motion m)
{
    return m == Motion::ProbeToward || m == Motion::ProbeTowardNoError || m == Motion::ProbeAway ||
           m == Motion::ProbeAwayNoError;
}

bool isArc(Motion m)
{
    return m == Motion::Clockwise || m == Motion::CounterClockwise;
}

// Millimetres in one unit of the line's numbers. Lengths are multiplied by it as they are read, so
// the state and the moves hold millimetres whichever units the program uses.
double unitOf(const Modes &modes)
{
    return modes.inches ? units::mmPerInch : 1;
}

} // namespace

// The mapping cannot be reversed: an arc ending on its start, a probe with no way to go and an end
// off the circle all give 33. Keep the Refusal itself wherever the exact cause matters.
int boardErrorCode(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return 0;
    case Refusal::ExpectedLetter:
        return 1;
    case Refusal::BadNumber:
        return 2;
    case Refusal::NegativeValue:
        return 4;
    case Refusal::InvalidJog:
        return 16;
    case Refusal::Unsupported:
        return 20;
    case Refusal::ModalGroupClash:
        return 21;
    case Refusal::NoFeedRate:
        return 22;
    case Refusal::NotInteger:
        return 23;
    case Refusal::AxisCommandClash:
        return 24;
    case Refusal::RepeatedWord:
        return 25;
    case Refusal::NoAxisWords:
        return 26;
    case Refusal::LineNumberRange:
        return 27;
    case Refusal::MissingValue:
        return 28;
    case Refusal::NoSuchWorkSystem:
        return 29;
    case Refusal::MachineMoveNotLinear:
        return 30;
    case Refusal::AxisWordsCancelled:
        return 31;
    case Refusal::NoAxisInPlane:
        return 32;
    case Refusal::ArcEndsAtStart:
    case Refusal::ProbeAtTarget:
    case Refusal::EndOffCircle:
        return 33;
    case Refusal::RadiusTooShort:
        return 34;
    case Refusal::NoOffsetInPlane:
        return 35;
    case Refusal::UnusedWords:
        return 36;
    case Refusal::ToolLengthAxis:
        return 37;
    case Refusal::ToolNumberRange:
        return 38;
    }
    return 0;
}

// The words of one block sorted into what they command.
struct Interpreter::Block
{
    // The modes the line leaves, and the unit of its numbers (mm per unit).
    Modes modes;
    double unit = 1;
    std::uint32_t given = 0; // letter bits of the value words
    // Left uninitialised: an entry means something only while its bit in given is set, so test
    // has() before reading a value through operator[] or axis().
    double value[26];
    AxisMask axes = noAxes; // axes named
    int nonModal = NoNonModal;
    bool motionGiven = false;
    int toolLength = 0; // 431 for G43.1, 490 for G49
    int stop = -1;      // M0, M1, M2 or M30
    std::uint32_t gGroups = 0;
    std::uint32_t mGroups = 0;

    double feed = 0;
    bool feedKnown = true;
    // The offsets the line's axis words are read with: its work system's, G92 and
    // its tool length.
    Point offset{};
    AxisMask offsetKnown = noAxes;

    bool has(char letter) const { return given & letterBit(letter); }
    double operator[](char letter) const { return value[letter - 'A']; }
    // Needs unit to be settled first, which is why runBlock() applies G20 and G21 before it reads
    // any axis word as a length.
    double axis(int a) const { return value[axisLetter[a] - 'A'] * unit; }
};

// The offsets of the active system as a line found them.
struct Interpreter::Offsets
{
    int system = 0;
    Point offset;
    AxisMask offsetKnown;
    Point g92;
    AxisMask g92Known;
    double toolLength;
    bool toolLengthKnown;

    Offsets() = default;
    // Reads the active system out of the modes, so the snapshot has to be taken before new modes
    // are stored in the state. Afterwards it would describe the new system and followOffsets()
    // would see no change.
    explicit Offsets(const State &s)
        : system(s.modes.workSystem)
        , offset(s.workOffsets[std::size_t(s.modes.workSystem)])
        , offsetKnown(s.workOffsetsKnown[std::size_t(s.modes.workSystem)])
        , g92(s.g92)
        , g92Known(s.g92Known)
        , toolLength(s.toolLength)
        , toolLengthKnown(s.toolLengthKnown)
    {}
};

Interpreter::Interpreter(const Setup &setup)
{
    State &s = state_;
    s.modes = setup.modes;
    s.feed = setup.feed;
    s.feedKnown = setup.feedKnown;
    s.spindleSpeed = setup.spindleSpeed;
    s.tool = setup.tool;
    s.toolLength = setup.toolLength;
    s.toolLengthKnown = setup.toolLengthKnown;
    s.g92 = setup.g92;
    s.g92Known = setup.g92Known;

    // The job's origin is where the work coordinates of its starting system are
    // zero: that system's offset, G92 and the tool length.
    const std::size_t start = std::size_t(setup.modes.workSystem);
    // The tool length acts on Z alone, so an unknown length casts doubt on Z and leaves the other
    // axes as they are.
    const AxisMask lengthKnown = setup.toolLengthKnown ? allAxes : AxisMask(~axisBit(AxisZ));
    const AxisMask startOffsetKnown = setup.g92Known & lengthKnown;
    for (std::size_t a = 0; a < axisCount; ++a) {
        const double length = a == AxisZ ? setup.toolLength : 0;
        // With a starting offset of 100 and a G92 of 5 on X, the origin is machine X105.
        // Subtracting it turns a machine coordinate into the job's frame.
        s.origin[a] = setup.workOffsets[start][a] + setup.g92[a] + length;
        // The starting system gets minus G92 and length, so that adding those two again gives
        // zero. With the origin at 105 and G92 at 5, the starting offset becomes -5, and a second
        // system at machine X300 becomes 195; its work zero then lies at 195 + 5 = 200.
        for (std::size_t k = 0; k < std::size_t(workSystems); ++k)
            s.workOffsets[k][a] =
                k == start ? -(setup.g92[a] + length) : setup.workOffsets[k][a] - s.origin[a];
        for (std::size_t i = 0; i < 2; ++i)
            s.stored[i][a] = setup.stored[i][a] - s.origin[a];
    }
    // The origin's machine coordinate needs all its parts, the starting system's own offset
    // included.
    s.originKnown = setup.workOffsetsKnown[start] & startOffsetKnown;
    // The starting system's offset in the job's frame does not depend on its machine value, so it
    // can be known when the origin is not. Any other system needs the origin as well, because its
    // offset is a difference from it.
    for (std::size_t k = 0; k < std::size_t(workSystems); ++k)
        s.workOffsetsKnown[k] =
            k == start ? startOffsetKnown : setup.workOffsetsKnown[k] & s.originKnown;
    for (std::size_t i = 0; i < 2; ++i)
        s.storedKnown[i] = setup.storedKnown[i] & s.originKnown;
    // At the start the job's frame and the work coordinates coincide, so the work position serves
    // as the position unchanged, and one mask answers for both.
    s.position = setup.workPosition;
    s.positionKnown = setup.workPositionKnown;
    s.workKnown = setup.workPositionKnown;
}

const LineOutcome &Interpreter::take(std::string_view line)
{
    lex(line, lexed_);
    return take(lexed_);
}

const LineOutcome &Interpreter::take(const LexedLine &line)
{
    // The outcome is one reused object: the returned reference shows the next line's result after
    // the next call. Entries in moves beyond moveCount are leftovers of earlier lines.
    LineOutcome &o = outcome_;
    o.kind = line.kind;
    o.refusal = Refusal::None;
    o.system = line.system;
    o.blockDelete = line.blockDelete;
    o.moveCount = 0;
    o.dwell = false;
    o.dwellSeconds = 0;
    o.flow = ProgramFlow::None;
    o.positionLost = false;
    switch (line.kind) {
    case LineKind::Block:
        return runBlock(line);
    case LineKind::System:
        return runSystem(line);
    case LineKind::Empty:
    case LineKind::Delimiter:
    case LineKind::OverLong:
        // Blank, delimiter and over-long lines are reported by their kind, without a refusal, and
        // change nothing in the state.
        break;
    }
    return o;
}

const LineOutcome &Interpreter::takeOverLong()
{
    LexedLine line;
    line.kind = LineKind::OverLong;
    return take(line);
}

// Clears whatever the line had put in the outcome but keeps its kind, system command and
// block-delete mark. The callers use it before they touch the state, so nothing there needs
// undoing.
const LineOutcome &Interpreter::refuse(Refusal refusal)
{
    outcome_.refusal = refusal;
    outcome_.moveCount = 0;
    outcome_.dwell = false;
    outcome_.dwellSeconds = 0;
    outcome_.flow = ProgramFlow::None;
    outcome_.positionLost = false;
    return outcome_;
}

// Appends a move from the current position and advances the state to its end. It records the
// offset and plane from the state, so a block's modes and offsets must be in force before the
// call. The caller fills in feed and arc through the returned reference. A line adds at most two
// moves, the two of a G28 or G30 with axis words.
Move &Interpreter::addMove(MoveKind kind, const Point &to, AxisMask toKnown, AxisMask toWorkKnown,
                           AxisMask named)
{
    Move &m = outcome_.moves[outcome_.moveCount++];
    m.kind = kind;
    m.from = state_.position;
    m.fromKnown = state_.positionKnown;
    m.fromWorkKnown = state_.workKnown;
    m.to = to;
    m.named = named;
    m.feed = 0;
    m.inverseTime = 0;
    m.workOffset = state_.workOffset();
    m.plane = state_.modes.plane;
    m.clockwise = false;
    m.arc = ArcGeometry();
    state_.position = to;
    state_.positionKnown = toKnown;
    state_.workKnown = toWorkKnown;
    // Has to come before the end masks are copied, so that the move also reports what follows from
    // a known offset.
    reconcile();
    m.toKnown = state_.positionKnown;
    m.toWorkKnown = state_.workKnown;
    return m;
}

// Where the active offset is known, position and work reading follow from each other, so knowing
// one makes the other known. It only adds bits to the two masks; it alters no coordinate and
// clears no bit.
void Interpreter::reconcile()
{
    State &s = state_;
    const AxisMask offsetKnown = s.workOffsetKnown();
    s.positionKnown |= AxisMask(s.workKnown & offsetKnown);
    s.workKnown |= AxisMask(s.positionKnown & offsetKnown);
}

// Corrects what is known about the work reading after an offset changed while the machine stood
// still. A reading survives only on axes where the size of the shift is known; the axes in set
// were given a reading by the line itself. reconcile() then restores any axis whose position and
// new offset are both known.
void Interpreter::followOffsets(const Offsets &before, AxisMask set)
{
    State &s = state_;
    const std::size_t system = std::size_t(s.modes.workSystem);
    // The axes on which the active offset moved by an amount that is known.
    AxisMask shiftKnown = noAxes;
    // Between two systems the shift is a difference of whole offsets, so every part on both sides
    // must be known. For Z that includes the tool length before and after.
    if (before.system != s.modes.workSystem) {
        shiftKnown = AxisMask(before.offsetKnown & before.g92Known & s.workOffsetsKnown[system] &
                              s.g92Known);
        if (!(before.toolLengthKnown && s.toolLengthKnown))
            shiftKnown &= AxisMask(~axisBit(AxisZ));
    } else {
        for (int a = 0; a < axisCount; ++a) {
            const std::size_t n = std::size_t(a);
            const AxisMask bit = axisBit(a);
            const auto same = [bit](double v0, AxisMask k0, double v1, AxisMask k1) {
                return v0 == v1 && (k0 & bit) == (k1 & bit);
            };
            // Within one system a part that did not change shifts the reading by nothing, even if
            // its value is unknown. A part that did change needs both its old and new value known.
            // So setting G92 on X while the tool length is unknown does not cost the Z reading.
            bool known = same(before.offset[n], before.offsetKnown, s.workOffsets[system][n],
                              s.workOffsetsKnown[system]) ||
                         (before.offsetKnown & s.workOffsetsKnown[system] & bit);
            known = known && (same(before.g92[n], before.g92Known, s.g92[n], s.g92Known) ||
                              (before.g92Known & s.g92Known & bit));
            if (a == AxisZ)
                known = known && ((before.toolLength == s.toolLength &&
                                   before.toolLengthKnown == s.toolLengthKnown) ||
                                  (before.toolLengthKnown && s.toolLengthKnown));
            if (known)
                shiftKnown |= bit;
        }
    }
    // The axes in set are added after the filter, since the line fixes their reading even when the
    // shift is unknown.
    s.workKnown = AxisMask((s.workKnown & shiftKnown) | set);
    reconcile();
}

// Starts from the current position, so axes that are not named keep their place and their known
// bit. An incremental word leaves the known bit alone too: a distance from an unknown place ends
// at an unknown place.
void Interpreter::target(const Block &b, bool machineFrame, bool incremental, Point &to,
                         AxisMask &known) const
{
    to = state_.position;
    known = state_.positionKnown;
    for (int a = 0; a < axisCount; ++a) {
        const AxisMask bit = axisBit(a);
        if (!(b.axes & bit))
            continue;
        const std::size_t n = std::size_t(a);
        const double v = b.axis(a);
        AxisMask from = known;
        // Tested before incremental, so a machine coordinate stays absolute under G91. With the
        // origin at machine X105, G53 X100 gives -5 in the job's frame.
        if (machineFrame) {
            to[n] = v - state_.origin[n];
            from = state_.originKnown;
        } else if (incremental) {
            to[n] += v;
        } else {
            // The offset here already sums work offset, G92 and tool length: work X10 with a total
            // offset of 200 lands at 210.
            to[n] = v + b.offset[n];
            from = b.offsetKnown;
        }
        known = AxisMask((known & ~bit) | (from & bit));
    }
}

AxisMask Interpreter::workTargetKnown(const Block &b, bool machineFrame, bool incremental) const
{
    // Absolute words give the work position itself; machine positions give it
    // only through the offsets, which reconcile() adds where they are known.
    const AxisMask known = state_.workKnown;
    if (machineFrame)
        return AxisMask(known & ~b.axes);
    return incremental ? known : AxisMask(known | b.axes);
}

// Checks an arc and works out its geometry without touching the state. Everything is in the job's
// frame in millimetres, which the tolerances of endOnCircle() need.
Refusal Interpreter::arc(const Block &b, const Point &to, bool &clockwise,
                         ArcGeometry &geometry) const
{
    const PlaneAxes plane = axesOf(b.modes.plane);
    const std::size_t u = std::size_t(plane.u);
    const std::size_t v = std::size_t(plane.v);
    if (!(b.axes & (axisBit(plane.u) | axisBit(plane.v))))
        return Refusal::NoAxisInPlane;
    const bool cw = b.modes.motion == Motion::Clockwise;
    const double su = state_.position[u], sv = state_.position[v];
    const double eu = to[u], ev = to[v];
    double cu = 0, cv = 0;
    // R takes precedence here. An I, J or K beside it is caught later by runBlock() as an unused
    // word. The sign of R is passed on, as it chooses between the shorter and the longer way
    // round.
    if (b.has('R')) {
        switch (centreFromRadius(su, sv, eu, ev, b['R'] * b.unit, cw, cu, cv)) {
        case RadiusFit::NoChord:
            return Refusal::ArcEndsAtStart;
        case RadiusFit::TooShort:
            return Refusal::RadiusTooShort;
        case RadiusFit::Fits:
            break;
        }
    } else {
        const char letterU = offsetLetter[u];
        const char letterV = offsetLetter[v];
        if (!b.has(letterU) && !b.has(letterV))
            return Refusal::NoOffsetInPlane;
        // One centre word is enough and the other counts as zero. From X0 Y0, G2 X10 Y10 I10 puts
        // the centre at 10, 0, and both ends are 10 mm from it.
        const double ou = b.has(letterU) ? b[letterU] * b.unit : 0;
        const double ov = b.has(letterV) ? b[letterV] * b.unit : 0;
        // With absolute centres a missing word means the work zero of that axis, not the start
        // point, because the offset is added to zero.
        if (b.modes.absoluteArcCentres) {
            cu = ou + b.offset[u];
            cv = ov + b.offset[v];
        } else {
            cu = su + ou;
            cv = sv + ov;
        }
        if (!endOnCircle(std::hypot(su - cu, sv - cv), std::hypot(eu - cu, ev - cv)))
            return Refusal::EndOffCircle;
    }
    clockwise = cw;
    geometry = arcFrom(su, sv, eu, ev, cu, cv, cw);
    return Refusal::None;
}

const LineOutcome &Interpreter::runBlock(const LexedLine &line)
{
    switch (line.error) {
    case LexError::None:
        break;
    case LexError::ExpectedLetter:
        return refuse(Refusal::ExpectedLetter);
    case LexError::BadNumber:
        return refuse(Refusal::BadNumber);
    case LexError::TooManyWords:
        return refuse(Refusal::RepeatedWord);
    }

    // The words, checked one by one as the board reads them.
    Block b;
    // All words are applied to this copy of the modes. The order of words within the line
    // therefore does not matter, and a refusal further down costs the state nothing.
    b.modes = state_.modes;
    Motion motion = b.modes.motion;
    int plane = -1, units = -1, distance = -1, arcDistance = -1, feedMode = -1, system = -1;
    int spindle = -1, coolant = -1;
    for (int k = 0; k < line.wordCount; ++k) {
        const Word &w = line.words[k];
        if (w.letter == 'G' || w.letter == 'M') {
            int whole = 0, hundredths = 0;
            if (!split(w.value, whole, hundredths))
                return refuse(Refusal::Unsupported);
            std::uint32_t group = 0;
            bool fractionTaken = false;
            if (w.letter == 'G') {
                switch (whole) {
                case 0:
                case 1:
                case 2:
                case 3:
                    // Relies on the first four Motion values being numbered 0 to 3 like their G
                    // codes.
                    motion = Motion(whole);
                    b.motionGiven = true;
                    group = GroupMotion;
                    break;
                case 38:
                    if (hundredths < 20 || hundredths > 50 || hundredths % 10 != 0)
                        return refuse(Refusal::Unsupported);
                    // G38.2 to G38.5 give steps 0 to 3 from ProbeToward, so the four probe motions
                    // must stay consecutive and in this order.
                    motion = Motion(int(Motion::ProbeToward) + hundredths / 10 - 2);
                    b.motionGiven = true;
                    group = GroupMotion;
                    fractionTaken = true;
                    break;
                case 80:
                    motion = Motion::Cancelled;
                    group = GroupMotion;
                    // motionGiven stays false, as G80 starts no motion and makes no claim on the
                    // axis words.
                    break;
                case 4:
                case 10:
                case 53:
                    // The fraction is not marked as taken, so G4.1 or G53.1 is refused below as
                    // not an integer.
                    b.nonModal = whole * 10;
                    group = GroupNonModal;
                    break;
                case 28:
                case 30:
                case 92:
                    if (hundredths != 0 && hundredths != 10)
                        return refuse(Refusal::Unsupported);
                    b.nonModal = whole * 10 + hundredths / 10;
                    group = GroupNonModal;
                    fractionTaken = true;
                    break;
                case 17:
                case 18:
                case 19:
                    plane = whole - 17;
                    group = GroupPlane;
                    break;
                case 20:
                case 21:
                    units = whole - 20;
                    group = GroupUnits;
                    break;
                case 90:
                case 91:
                    if (hundredths == 0) {
                        distance = whole - 90;
                        group = GroupDistance;
                    } else if (hundredths == 10) {
                        arcDistance = whole - 90;
                        group = GroupArcDistance;
                    } else {
                        return refuse(Refusal::Unsupported);
                    }
                    fractionTaken = true;
                    break;
                case 93:
                case 94:
                    feedMode = whole - 93;
                    group = GroupFeedMode;
                    break;
                case 40:
                    group = GroupCutterComp; // compensation off: nothing to do
                    break;
                case 43:
                    if (hundredths != 10)
                        return refuse(Refusal::Unsupported);
                    b.toolLength = 431;
                    group = GroupToolLength;
                    fractionTaken = true;
                    break;
                case 49:
                    b.toolLength = 490;
                    group = GroupToolLength;
                    break;
                case 54:
                case 55:
                case 56:
                case 57:
                case 58:
                case 59:
                    system = whole - 54;
                    group = GroupWorkSystem;
                    break;
                case 61:
                    group = GroupPathMode; // exact path: the board's only mode
                    break;
                default:
                    return refuse(Refusal::Unsupported);
                }
                // Catches a fraction on a code that has no decimal forms, such as G1.5; the cases
                // that checked their own fraction set fractionTaken.
                if (hundredths != 0 && !fractionTaken)
                    return refuse(Refusal::NotInteger);
                // Tested per group, so G0 with G1, or G54 with G55, clash, while G90 with G90.1 do
                // not, since those belong to different groups.
                if (b.gGroups & group)
                    return refuse(Refusal::ModalGroupClash);
                b.gGroups |= group;
            } else {
                if (hundredths != 0)
                    return refuse(Refusal::NotInteger);
                switch (whole) {
                case 0:
                case 1:
                case 2:
                case 30:
                    b.stop = whole;
                    group = GroupStop;
                    break;
                case 3:
                case 4:
                case 5:
                    spindle = whole;
                    group = GroupSpindle;
                    break;
                case 7:
                case 8:
                case 9:
                    coolant = whole;
                    group = GroupCoolant;
                    break;
                case 56:
                    group = GroupOverride; // parking override: its P is taken, nothing more
                    break;
                default:
                    return refuse(Refusal::Unsupported);
                }
                if (b.mGroups & group)
                    return refuse(Refusal::ModalGroupClash);
                b.mGroups |= group;
            }
            continue;
        }
        char letter = w.letter;
        // Folding B and C into A before the repeat test makes a line that names two of them fail
        // as a repeated word.
        if (letter == 'B' || letter == 'C')
            letter = 'A';
        const std::uint32_t bit = letterBit(letter);
        if (!(valueLetters & bit))
            return refuse(Refusal::Unsupported);
        if (b.given & bit)
            return refuse(Refusal::RepeatedWord);
        if ((positiveLetters & bit) && w.value < 0)
            return refuse(Refusal::NegativeValue);
        b.given |= bit;
        b.value[letter - 'A'] = w.value;
    }
    if (b.has('N') && b['N'] > mostLineNumber)
        return refuse(Refusal::LineNumberRange);
    if (b.has('T') && b['T'] > mostToolNumber)
        return refuse(Refusal::ToolNumberRange);
    for (int a = 0; a < axisCount; ++a)
        if (b.has(axisLetter[a]))
            b.axes |= axisBit(a);

    // The modes the line leaves, which its own words are read in.
    Modes &next = b.modes;
    next.motion = motion;
    if (plane >= 0)
        next.plane = Plane(plane);
    if (units >= 0)
        next.inches = units == 0;
    if (distance >= 0)
        next.incremental = distance == 1;
    if (arcDistance >= 0)
        next.absoluteArcCentres = arcDistance == 0;
    if (feedMode >= 0)
        next.inverseTime = feedMode == 0;
    if (system >= 0)
        next.workSystem = system;
    if (spindle >= 0)
        next.spindle = spindle == 3   ? Spindle::Clockwise
                       : spindle == 4 ? Spindle::CounterClockwise
                                      : Spindle::Off;
    // M9 switches both coolants off, while M7 and M8 each add one and leave the other running. The
    // three share a group, so a line holds only one of them.
    if (coolant == 9) {
        next.mist = next.flood = false;
    } else if (coolant >= 0) {
        (coolant == 7 ? next.mist : next.flood) = true;
    }
    // Taken from the modes the line leaves, so X1 on a line with G20 means 25.4 mm, even if G20
    // stands after it.
    b.unit = unitOf(next);

    // Under G93 the feed is the line's own; back under G94 it must be given anew.
    b.feed = state_.feed;
    b.feedKnown = state_.feedKnown;
    if (next.inverseTime) {
        // An inverse-time F is not a length, so it is not converted to millimetres. Without an F
        // it becomes 0 and does not carry over from the line before.
        b.feed = b.has('F') ? b['F'] : 0;
        b.feedKnown = true;
    } else if (b.has('F')) {
        // Stored in millimetres per minute: F100 under G20 is kept as 2540.
        b.feed = b['F'] * b.unit;
        b.feedKnown = true;
    } else if (state_.modes.inverseTime) {
        // The inverse-time number must not be mistaken for a speed. A known feed of 0 makes the
        // check below refuse the next feed move that brings no F.
        b.feed = 0;
        b.feedKnown = true;
    }

    // The offsets in force for the line's axis words.
    double toolLength = state_.toolLength;
    bool toolLengthKnown = state_.toolLengthKnown;
    if (b.toolLength == 431) {
        // Z must be there and must be alone: a line with no axis word is refused just like one
        // that also names X.
        if (b.axes != axisBit(AxisZ))
            return refuse(Refusal::ToolLengthAxis);
        toolLength = b.axis(AxisZ);
        toolLengthKnown = true;
    } else if (b.toolLength == 490) {
        toolLength = 0;
        toolLengthKnown = true;
    }
    // The system after the line's own G54 to G59 counts, so G55 X0 goes to the zero of G55 rather
    // than that of the system before.
    const std::size_t systemIndex = std::size_t(next.workSystem);
    b.offset = state_.workOffsets[systemIndex];
    b.offsetKnown = state_.workOffsetsKnown[systemIndex] & state_.g92Known;
    for (std::size_t a = 0; a < axisCount; ++a)
        b.offset[a] += state_.g92[a];
    b.offset[AxisZ] += toolLength;
    if (!toolLengthKnown)
        b.offsetKnown &= AxisMask(~axisBit(AxisZ));

    // Which command the axis words belong to.
    enum class AxisUse { None, NonModal, ToolLength, Motion } use = AxisUse::None;
    // Only commands that consume axis words are listed. G53, G4, G28.1, G30.1 and G92.1 are
    // absent, so axis words beside them still belong to the motion.
    if (b.nonModal == SetOffsets || b.nonModal == GoHome || b.nonModal == GoSecondHome ||
        b.nonModal == SetG92)
        use = AxisUse::NonModal;
    if (b.toolLength != 0) {
        if (use != AxisUse::None)
            return refuse(Refusal::AxisCommandClash);
        use = AxisUse::ToolLength;
    }
    if (b.motionGiven) {
        if (use != AxisUse::None)
            return refuse(Refusal::AxisCommandClash);
        use = AxisUse::Motion;
    }
    // Bare axis words repeat the modal motion, so X20 after a G1 line is another feed move.
    if (b.axes && use == AxisUse::None)
        use = AxisUse::Motion;

    // Collects the letters that some command on the line accounts for. Each accepted command adds
    // its own, and whatever is given beyond them refuses the line at the end of the checks.
    std::uint32_t used = alwaysUsed;
    if (use != AxisUse::None)
        used |= axisLetters;
    if (b.mGroups & GroupOverride)
        used |= letterBit('P');

    const bool moving = use == AxisUse::Motion && next.motion != Motion::Cancelled;
    // True also for a G1 with no axis words. Such a line makes no move but still needs a feed
    // rate.
    const bool feedMotion = moving && next.motion != Motion::Rapid;
    if (next.inverseTime && feedMotion && !b.has('F'))
        return refuse(Refusal::NoFeedRate);
    if (b.nonModal == Dwell) {
        if (!b.has('P'))
            return refuse(Refusal::MissingValue);
        used |= letterBit('P');
    }
    int offsetSystem = 0; // G10: 0 to 5
    if (b.nonModal == SetOffsets) {
        if (!b.axes)
            return refuse(Refusal::NoAxisWords);
        if (!b.has('P') || !b.has('L'))
            return refuse(Refusal::MissingValue);
        const double p = std::trunc(b['P']);
        // P counts from 1, so P equal to the number of systems is the last valid one. A negative P
        // was already refused when the word was read.
        if (p > workSystems)
            return refuse(Refusal::NoSuchWorkSystem);
        const double l = std::trunc(b['L']);
        // R beside L2 is refused as unsupported; beside L20 it falls through to the unused-word
        // check.
        if ((l != 2 && l != 20) || (l == 2 && b.has('R')))
            return refuse(Refusal::Unsupported);
        // P0 means the active system, taken after any G54 to G59 on this line, and P1 is index 0.
        offsetSystem = p == 0 ? next.workSystem : int(p) - 1;
        used |= letterBit('P') | letterBit('L');
    }
    if (b.nonModal == SetG92 && !b.axes)
        return refuse(Refusal::NoAxisWords);
    if (b.nonModal == MachineFrame && next.motion != Motion::Rapid && next.motion != Motion::Linear)
        return refuse(Refusal::MachineMoveNotLinear);
    if (next.motion == Motion::Cancelled && b.axes)
        return refuse(Refusal::AxisWordsCancelled);

    Point to{};
    AxisMask toKnown = noAxes;
    // Computed for every block, though a line whose axis words are offsets or a tool length never
    // uses the result. It is done before the offsets change, so a move beside G92.1 still aims
    // with the old G92.
    target(b, b.nonModal == MachineFrame, next.incremental, to, toKnown);
    bool clockwise = false;
    ArcGeometry arcGeometry;
    if (feedMotion) {
        // An unknown feed is let through: the line is refused only when the feed is known to be
        // missing.
        if (b.feedKnown && !(b.feed > 0))
            return refuse(Refusal::NoFeedRate);
        if (isArc(next.motion)) {
            if (!b.axes)
                return refuse(Refusal::NoAxisWords);
            const Refusal r = arc(b, to, clockwise, arcGeometry);
            if (r != Refusal::None)
                return refuse(r);
            used |= b.has('R') ? letterBit('R') : letterBit('I') | letterBit('J') | letterBit('K');
        } else if (isProbe(next.motion)) {
            if (!b.axes)
                return refuse(Refusal::NoAxisWords);
            if (to == state_.position)
                return refuse(Refusal::ProbeAtTarget);
        }
    }
    if (b.given & ~used)
        return refuse(Refusal::UnusedWords);

    // Accepted: carried out in the board's order.
    State &s = state_;
    // Covers what can alter the active offset. The snapshot must come before the modes and the
    // tool length are stored below, or followOffsets() would compare the new offsets with
    // themselves.
    const bool offsetsChange = b.nonModal == SetOffsets || b.nonModal == SetG92 ||
                               b.nonModal == ClearG92 || b.toolLength != 0 ||
                               s.modes.workSystem != next.workSystem;
    Offsets before;
    if (offsetsChange)
        before = Offsets(s);
    s.modes = next;
    s.feed = b.feed;
    s.feedKnown = b.feedKnown;
    if (b.has('S'))
        s.spindleSpeed = b['S'];
    if (b.has('T'))
        s.tool = int(b['T']);
    if (b.nonModal == Dwell) {
        outcome_.dwell = true;
        outcome_.dwellSeconds = b['P'];
    }
    s.toolLength = toolLength;
    s.toolLengthKnown = toolLengthKnown;

    // Axes whose work position the line sets outright.
    AxisMask workSet = noAxes;
    const AxisMask lengthKnown = toolLengthKnown ? allAxes : AxisMask(~axisBit(AxisZ));
    switch (b.nonModal) {
    case SetOffsets: {
        // This may be a system that is not active; the position itself stays put either way.
        Point &offset = s.workOffsets[std::size_t(offsetSystem)];
        AxisMask &known = s.workOffsetsKnown[std::size_t(offsetSystem)];
        const bool makeReading = std::trunc(b['L']) == 20;
        for (int a = 0; a < axisCount; ++a) {
            const AxisMask bit = axisBit(a);
            if (!(b.axes & bit))
                continue;
            const std::size_t n = std::size_t(a);
            const double length = a == AxisZ ? toolLength : 0;
            AxisMask from = s.originKnown;
            if (makeReading) {
                // The current position reads the given value.
                offset[n] = s.position[n] - s.g92[n] - length - b.axis(a);
                from = s.positionKnown & s.g92Known & lengthKnown;
            } else {
                // L2 gives the offset in machine coordinates, so it moves into the job's frame:
                // X100 with the origin at 105 is stored as -5.
                offset[n] = b.axis(a) - s.origin[n];
            }
            known = AxisMask((known & ~bit) | (from & bit));
        }
        // Only the active system decides the current reading. That reading is known from the words
        // themselves, even when the position, and so the new offset, is not.
        if (makeReading && offsetSystem == next.workSystem)
            workSet = b.axes;
        break;
    }
    case StoreHome:
    case StoreSecondHome: {
        const std::size_t i = b.nonModal == StoreHome ? 0 : 1;
        // Runs before any move of the same line, so G28.1 beside a motion stores the place the
        // motion starts from.
        s.stored[i] = s.position;
        s.storedKnown[i] = s.positionKnown;
        break;
    }
    case SetG92: {
        const Point &offset = s.workOffsets[systemIndex];
        const AxisMask offsetKnown = s.workOffsetsKnown[systemIndex];
        for (int a = 0; a < axisCount; ++a) {
            const AxisMask bit = axisBit(a);
            if (!(b.axes & bit))
                continue;
            const std::size_t n = std::size_t(a);
            const double length = a == AxisZ ? toolLength : 0;
            // The same relation solved for G92: at position X30 with an offset of 10, G92 X0
            // stores 20. G92 is kept once and not per system, so it shifts the others too.
            s.g92[n] = s.position[n] - offset[n] - length - b.axis(a);
            const AxisMask from = s.positionKnown & offsetKnown & lengthKnown;
            s.g92Known = AxisMask((s.g92Known & ~bit) | (from & bit));
        }
        workSet = b.axes;
        break;
    }
    case ClearG92:
        s.g92 = Point{};
        // Zero is certain whatever G92 held before, so clearing it also ends any doubt about it.
        s.g92Known = allAxes;
        break;
    default:
        break;
    }
    if (offsetsChange)
        followOffsets(before, workSet);

    const bool machineFrame = b.nonModal == MachineFrame;
    if (b.nonModal == GoHome || b.nonModal == GoSecondHome) {
        // Through the given point, then the named axes (or all) to the stored
        // position, both at the rapid rate.
        if (b.axes)
            addMove(MoveKind::Rapid, to, toKnown, workTargetKnown(b, false, next.incremental),
                    b.axes);
        // The first move has already advanced the state, so the second starts at the intermediate
        // point. After G28 Z5 only Z goes on to its stored position; a bare G28 sends all axes.
        const std::size_t i = b.nonModal == GoHome ? 0 : 1;
        Point home = s.position;
        AxisMask homeKnown = s.positionKnown;
        const AxisMask homing = b.axes ? b.axes : allAxes;
        for (int a = 0; a < axisCount; ++a) {
            const AxisMask bit = axisBit(a);
            if (!(homing & bit))
                continue;
            home[std::size_t(a)] = s.stored[i][std::size_t(a)];
            homeKnown = AxisMask((homeKnown & ~bit) | (s.storedKnown[i] & bit));
        }
        // The homed axes lose their work reading here because a stored position says nothing of it
        // by itself. addMove() restores it where the offset is known.
        addMove(MoveKind::Rapid, home, homeKnown, AxisMask(s.workKnown & ~homing), homing);
    } else if (moving && b.axes) {
        const MoveKind kind = next.motion == Motion::Rapid    ? MoveKind::Rapid
                              : next.motion == Motion::Linear ? MoveKind::Feed
                              : isArc(next.motion)            ? MoveKind::Arc
                                                              : MoveKind::Probe;
        // Saved because addMove() advances the state to the target, and the probe handling below
        // still compares against the start.
        const Point from = s.position;
        Move &m =
            addMove(kind, to, toKnown, workTargetKnown(b, machineFrame, next.incremental), b.axes);
        if (kind == MoveKind::Arc) {
            m.clockwise = clockwise;
            m.arc = arcGeometry;
        }
        if (kind != MoveKind::Rapid) {
            // Only one of the two fields is filled, according to the feed mode; a rapid keeps the
            // zeros that addMove() set in both.
            m.feed = next.inverseTime ? 0 : b.feed;
            m.inverseTime = next.inverseTime ? b.feed : 0;
        }
        if (kind == MoveKind::Probe) {
            // The probe stops where it touches, somewhere on the way.
            for (int a = 0; a < axisCount; ++a) {
                // Only axes the probe really moves become unknown. The move already holds its own
                // copy of the end masks, so it still describes the full programmed stroke.
                if (to[std::size_t(a)] != from[std::size_t(a)]) {
                    s.positionKnown &= AxisMask(~axisBit(a));
                    s.workKnown &= AxisMask(~axisBit(a));
                }
            }
            outcome_.positionLost = true;
        }
    }

    if (b.stop >= 0) {
        outcome_.flow = b.stop == 0   ? ProgramFlow::Pause
                        : b.stop == 1 ? ProgramFlow::OptionalPause
                                      : ProgramFlow::End;
        // Done after the moves, so the last line's motion still runs in its own modes and work
        // system.
        if (outcome_.flow == ProgramFlow::End) {
            // The modes a new program expects; units, arc centres, the tool
            // length, G92, F, S and T stay.
            const Offsets ending(s);
            Modes &m = s.modes;
            // Axis words after the end of the program are therefore feed moves, whatever motion
            // was active.
            m.motion = Motion::Linear;
            m.plane = Plane::XY;
            m.incremental = false;
            m.inverseTime = false;
            m.workSystem = 0;
            m.spindle = Spindle::Off;
            m.mist = m.flood = false;
            // Ending in G55 makes G54 active without a move, so the reading shifts just as it
            // would after a G54 line.
            followOffsets(ending, noAxes);
        }
    }
    return outcome_;
}

const LineOutcome &Interpreter::runSystem(const LexedLine &line)
{
    State &s = state_;
    switch (line.system) {
    case SystemCommand::Home:
        // The line does not tell where homing leaves the machine, so both readings become unknown
        // until absolute words set them again. Offsets and stored positions are kept.
        s.positionKnown = noAxes;
        s.workKnown = noAxes;
        outcome_.positionLost = true;
        break;
    case SystemCommand::Jog:
        return runJog(line);
    case SystemCommand::ResetOffsets: {
        // Every work offset and stored position back to the machine's zero.
        const Offsets before(s);
        for (std::size_t a = 0; a < axisCount; ++a) {
            // Machine zero lies at minus the origin in the job's frame, so with the origin at 105
            // the offset becomes -105. G92 and the tool length are not touched.
            for (Point &offset : s.workOffsets)
                offset[a] = -s.origin[a];
            for (Point &stored : s.stored)
                stored[a] = -s.origin[a];
        }
        // A zero machine offset is certain, but its place in the job's frame is only as well known
        // as the origin.
        s.workOffsetsKnown.fill(s.originKnown);
        s.storedKnown.fill(s.originKnown);
        followOffsets(before, noAxes);
        break;
    }
    case SystemCommand::Other:
        break;
    }
    return outcome_;
}

// Works like a small runBlock() on a Block of its own. Units and distance mode stay in that copy,
// and of the state only the position and its masks change, through addMove().
const LineOutcome &Interpreter::runJog(const LexedLine &line)
{
    if (!line.readable())
        return refuse(line.error == LexError::ExpectedLetter ? Refusal::ExpectedLetter
                                                             : Refusal::BadNumber);
    // A jog takes axis words, a feed, units, distance mode and G53, and leaves
    // the modal state as it was.
    Block b;
    b.modes = state_.modes;
    bool machineFrame = false;
    for (int k = 0; k < line.wordCount; ++k) {
        const Word &w = line.words[k];
        if (w.letter == 'G') {
            if (w.value == 20 || w.value == 21)
                b.modes.inches = w.value == 20;
            else if (w.value == 90 || w.value == 91)
                b.modes.incremental = w.value == 91;
            else if (w.value == 53)
                machineFrame = true;
            else
                return refuse(Refusal::InvalidJog);
            continue;
        }
        char letter = w.letter;
        if (letter == 'B' || letter == 'C')
            letter = 'A';
        const std::uint32_t bit = letterBit(letter);
        // M is not among these letters, so a spindle or coolant word makes the whole jog invalid,
        // as do arc, dwell and tool words.
        if (!((axisLetters | letterBit('F') | letterBit('N')) & bit))
            return refuse(Refusal::InvalidJog);
        if (b.given & bit)
            return refuse(Refusal::RepeatedWord);
        if ((positiveLetters & bit) && w.value < 0)
            return refuse(Refusal::NegativeValue);
        b.given |= bit;
        b.value[letter - 'A'] = w.value;
    }
    // The modal feed is no substitute: each jog must bring its own F, and that F does not become
    // the modal feed either.
    if (!b.has('F'))
        return refuse(Refusal::NoFeedRate);
    for (int a = 0; a < axisCount; ++a)
        if (b.has(axisLetter[a]))
            b.axes |= axisBit(a);
    b.unit = unitOf(b.modes);
    // A jog cannot change system, G92 or tool length, so the offsets of the state apply as they
    // are.
    b.offset = state_.workOffset();
    b.offsetKnown = state_.workOffsetKnown();
    // A jog with a feed but no axis words is accepted and makes no move.
    if (!b.axes)
        return outcome_;
    Point to{};
    AxisMask toKnown = noAxes;
    target(b, machineFrame, b.modes.incremental, to, toKnown);
    Move &m = addMove(MoveKind::Jog, to, toKnown,
                      workTargetKnown(b, machineFrame, b.modes.incremental), b.axes);
    // Converted with the jog's own units: F10 with G20 is 254 mm per minute, even if the program
    // runs in millimetres.
    m.feed = b['F'] * b.unit;
    return outcome_;
}

} // namespace gcode
