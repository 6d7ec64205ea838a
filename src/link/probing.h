#pragma once

#include "common/probing.h"

#include <QCoreApplication>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The result line of a probe move, "[PRB:x,y,z:1]": where the probe input changed,
// in machine coordinates and the board's report units, and whether it did.
struct ProbeResult
{
    std::array<double, 3> at{};
    bool touched = false;
};

// The probe result a line holds; empty for any other line. Total on any text.
std::optional<ProbeResult> readProbeResult(QStringView line);

// What a probing routine needs of the machine: one line at a time, each sent with
// the machine at rest and done once it is at rest again, and where the tool stands.
class ProbeMachine
{
public:
    using Point = std::array<double, 3>;
    enum class Ran {
        Answered, // "ok", and whatever the board printed before it
        Refused,  // an error answer, or no answer at all
        Stopped,  // the operator's stop, a reset, a lost port
    };

    virtual ~ProbeMachine() = default;
    // Runs the line; reply holds every line the board answered it with.
    virtual Ran run(const QString &line, QString &reply) = 0;
    // Where the tool stands at rest, in machine and work coordinates and the units
    // of the lines; false when the board did not say.
    virtual bool position(Point &machine, Point &work) = 0;
    // What one report unit is in the units of the lines (1, 25.4 or 1/25.4).
    virtual double reportScale() const = 0;
};

// The probing routines: the lines each sends, one at a time and each waited for,
// and what the board's answers make of them. Every move is absolute in work
// coordinates (G90, worked out from where the tool stands) or in machine
// coordinates (G53), so the routine does not depend on the parser's distance mode;
// the touches are G38.2 (contact or an alarm), the moves that must touch nothing
// G38.3. A routine sets nothing until every touch has come: one that misses, is
// stopped or refused leaves the offsets as they were.
class ProbeRoutine
{
    Q_DECLARE_TR_FUNCTIONS(ProbeRoutine)

public:
    using Point = std::array<double, 3>;

    // The board's parser as the routine finds it: the units of the lines, and the
    // P word of G10 that names the active work coordinate system.
    struct Setup
    {
        bool inches = false;
        int systemP = 0;
    };

    // A fixed tool-length sensor: where the probing starts above it (machine
    // coordinates, mm), the feed of the touch (mm/min) and the longest move down.
    struct Sensor
    {
        Point at{};
        double feedMmPerMin = 50;
        double travelMm = 20;
    };

    ProbeRoutine(ProbeMachine &machine, const Setup &setup);

    // The routine the request names.
    ProbeOutcome run(const ProbeRequest &request);
    // The tool in the spindle touched on the sensor, the machine going there at
    // the height of the sensor's point or higher, and back to that height after.
    // Without a reference: the first tool's measurement (ToolReference). With the
    // machine Z (mm) at which the first tool touched: the difference goes to the
    // tool length offset (ToolMeasure).
    ProbeOutcome measureTool(const Sensor &sensor, std::optional<double> referenceMm);

    // What backing off before the slow touch moves: 1 mm, or its inches.
    static constexpr double backOffMm = 1.0;

private:
    // One probe move and what came of it; point in machine coordinates, the lines'
    // units.
    struct Touch
    {
        // Obstacle: a move that had to touch nothing touched something.
        enum class Kind { Contact, NoContact, ClosedAtStart, Obstacle, Stopped, Refused };
        Kind kind = Kind::Refused;
        Point point{};
        QString reply; // the board's alarm or error line, shown
    };
    Touch probe(int axis, double workTarget, double feed, bool mustTouch);
    // A touch along an axis (direction +1 or -1) from where the tool stands: seek,
    // back off, then slow (when the request has a slow feed).
    Touch touch(int axis, int direction);
    // A move that must end where it is sent; false when it did not.
    bool move(const QString &line);
    // A move in work coordinates along one axis at rapid.
    bool rapidTo(int axis, double work);
    bool where(Point &machine, Point &work);
    ProbeOutcome zTouchOff();
    ProbeOutcome corner();
    ProbeOutcome holeCentre();
    // Touches the side of a corner beside the start: out and down past it with
    // moves that must touch nothing, then in until contact; back above the top at
    // the start. The contact in machine coordinates.
    Touch cornerSide(int axis, int outward, double startWork, double topWork, double safeWork);
    // Makes the current position read what puts the origin (machine coordinates,
    // the axes named) at zero.
    bool setOrigin(const Point &origin, const bool *axes);
    // The outcome of a routine cut short: why, and that nothing was set.
    ProbeOutcome cutShort(ProbeOutcome::Kind kind, const Touch &touch, const QString &what);
    // Machine coordinates from the lines' units to the report units of an outcome.
    Point reported(const Point &p) const;
    QString number(double value) const;
    QString length(double value) const; // with its unit, for messages
    double fromMm(double mm) const { return setup_.inches ? mm / 25.4 : mm; }

    ProbeMachine &machine_;
    Setup setup_;
    ProbeRequest request_;
    QString refusal_; // the board's answer to a move that failed
    bool stopped_ = false;
};
