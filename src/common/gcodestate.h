#pragma once

#include <array>
#include <cstdint>

// The machine's state as a G-code program leaves it after each line: the modal
// groups, the values that stay from line to line, the offsets and the position.
//
// Positions are millimetres in the job's frame: the work coordinates of the work
// system in force when the job started, with the offsets it had then. The frame
// follows the machine's own motion however the file changes its offsets later
// (G92, G10, G54 to G59), so a drawing or a timing in it is true to the motion.
// The work coordinates of the active system and the machine coordinates follow
// from it through the offsets. What the file does not say (where the tool was
// before the first move, the offsets the board holds, the stored G28 and G30
// positions) is known only when the caller tells it; every value carries a mask
// of the axes on which it is known, and an unknown value stands in as zero
// offset (or the last known position) so that every figure stays finite.
namespace gcode {

// The largest tool number Grbl takes in a T word.
inline constexpr double mostToolNumber = 255;

// X, Y, Z and a fourth axis, whichever of A, B or C names it.
inline constexpr int axisCount = 4;
enum Axis : int { AxisX = 0, AxisY = 1, AxisZ = 2, AxisFourth = 3 };
using Point = std::array<double, axisCount>;

// One bit per axis: on which axes a value is known.
using AxisMask = std::uint8_t;
inline constexpr AxisMask noAxes = 0;
inline constexpr AxisMask allAxes = 0xf;
inline constexpr AxisMask xyzAxes = 0x7;
inline constexpr AxisMask axisBit(int axis)
{
    return AxisMask(1u << axis);
}

// Work coordinate systems G54 to G59.
inline constexpr int workSystems = 6;

// Group 1: the motion axis words make.
enum class Motion : std::uint8_t {
    Rapid,              // G0
    Linear,             // G1
    Clockwise,          // G2
    CounterClockwise,   // G3
    ProbeToward,        // G38.2: an alarm without contact
    ProbeTowardNoError, // G38.3
    ProbeAway,          // G38.4
    ProbeAwayNoError,   // G38.5
    Cancelled,          // G80: axis words move nothing
};

// G17, G18, G19.
enum class Plane : std::uint8_t { XY, ZX, YZ };

// The two axes a plane's arcs turn in, in the board's order (counter-clockwise
// turns from u towards v: X, Y for G17; Z, X for G18; Y, Z for G19), and the
// axis across it.
struct PlaneAxes
{
    int u;
    int v;
    int across;
};

constexpr PlaneAxes axesOf(Plane plane)
{
    return plane == Plane::ZX   ? PlaneAxes{AxisZ, AxisX, AxisY}
           : plane == Plane::YZ ? PlaneAxes{AxisY, AxisZ, AxisX}
                                : PlaneAxes{AxisX, AxisY, AxisZ};
}

enum class Spindle : std::uint8_t { Off, Clockwise, CounterClockwise }; // M5, M3, M4

// The modal groups, as the board starts them after a reset.
struct Modes
{
    Motion motion = Motion::Rapid;
    Plane plane = Plane::XY;
    bool inches = false;             // G20; G21 otherwise
    bool incremental = false;        // G91; G90 otherwise
    bool absoluteArcCentres = false; // G90.1: I, J, K name the centre itself; G91.1 otherwise
    bool inverseTime = false;        // G93: F is the inverse of the move's minutes; G94 otherwise
    int workSystem = 0;              // 0 to 5: G54 to G59
    Spindle spindle = Spindle::Off;
    bool mist = false;  // M7
    bool flood = false; // M8

    bool operator==(const Modes &o) const
    {
        return motion == o.motion && plane == o.plane && inches == o.inches &&
               incremental == o.incremental && absoluteArcCentres == o.absoluteArcCentres &&
               inverseTime == o.inverseTime && workSystem == o.workSystem && spindle == o.spindle &&
               mist == o.mist && flood == o.flood;
    }
    bool operator!=(const Modes &o) const { return !(*this == o); }
};

struct State
{
    Modes modes;
    // Under G94 the feed in mm/min, 0 while none is set (the board refuses feed
    // moves then); under G93 the F of the last line.
    double feed = 0;
    // False while the feed the board holds cannot be told (a job joined midway).
    bool feedKnown = true;
    double spindleSpeed = 0; // S, as written
    int tool = 0;            // T
    double toolLength = 0;   // G43.1's offset along Z, mm; 0 after G49
    bool toolLengthKnown = true;

    Point position{};
    AxisMask positionKnown = noAxes;
    // The axes on which work() is known. It may be known where the position in
    // the job's frame is not: after "G55 G0 X0" with G55's offset unknown, X is 0
    // in G55 wherever that lies.
    AxisMask workKnown = noAxes;
    // G54 to G59, each relative to the job's origin.
    std::array<Point, workSystems> workOffsets{};
    std::array<AxisMask, workSystems> workOffsetsKnown{};
    Point g92{};
    AxisMask g92Known = allAxes;
    // G28 and G30, in the job's frame.
    std::array<Point, 2> stored{};
    std::array<AxisMask, 2> storedKnown{};
    // Where the job's origin lies in machine coordinates.
    Point origin{};
    AxisMask originKnown = noAxes;

    // What work coordinates of the active system add to make the job's frame: its
    // offset, G92 and the tool length.
    Point workOffset() const
    {
        Point o = workOffsets[std::size_t(modes.workSystem)];
        for (int a = 0; a < axisCount; ++a)
            o[std::size_t(a)] += g92[std::size_t(a)];
        o[AxisZ] += toolLength;
        return o;
    }
    AxisMask workOffsetKnown() const
    {
        AxisMask known = workOffsetsKnown[std::size_t(modes.workSystem)] & g92Known;
        return toolLengthKnown ? known : AxisMask(known & ~axisBit(AxisZ));
    }

    // The position in the active work system, as the board reports it.
    Point work() const
    {
        Point p = position;
        const Point o = workOffset();
        for (std::size_t a = 0; a < axisCount; ++a)
            p[a] -= o[a];
        return p;
    }

    // The position in machine coordinates.
    Point machine() const
    {
        Point p = position;
        for (std::size_t a = 0; a < axisCount; ++a)
            p[a] += origin[a];
        return p;
    }
    AxisMask machineKnown() const { return positionKnown & originKnown; }
};

} // namespace gcode
