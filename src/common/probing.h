#pragma once

#include <QMetaType>
#include <QString>

#include <array>

// What the operator asks a probing routine to do. Lengths in the units of manual
// commands (millimetres, or inches where the options say so), feeds per minute
// in them.
struct ProbeRequest
{
    enum class Routine {
        ZTouchOff,  // down onto a plate on the work: the work Z set so its top reads its thickness
        Corner,     // the top and two sides of an outside corner: X, Y and Z set
        HoleCentre, // four touches inside a hole: X and Y set to its centre
    };
    // Which corner of the work the routine finds: front is the low Y side, left the low X.
    enum class Corner { FrontLeft, FrontRight, BackLeft, BackRight };

    Routine routine = Routine::ZTouchOff;
    double plateThickness = 0; // the plate's top above the work's surface (0: the work itself)
    double seekFeed = 100;     // the first touch, and the moves that must touch nothing
    double slowFeed = 20;      // the second touch after backing off; 0: one touch only
    double maxTravel = 10;     // the longest probe move
    double retract = 5;        // the height above the plate the tool rises to
    double toolDiameter = 0;   // corner and hole: the tool or probe tip's diameter
    // Corner: the plate's wall beside each side (0: the sides of the work itself),
    // and how far below the top the sides are touched.
    double plateSide = 0;
    double sideDepth = 3;
    Corner corner = Corner::FrontLeft;
    bool inches = false; // the units of the lengths and feeds above
};

// How a probing routine or a tool measurement ended, and what it found.
struct ProbeOutcome
{
    enum class Kind {
        ZTouchOff,
        Corner,
        HoleCentre,
        ToolReference, // the first tool measured on the tool-length sensor
        ToolMeasure,   // a new tool measured and its difference applied
    };
    enum class End {
        Done,    // what the routine sets was set
        Missed,  // a touch that had to come did not (or the input was closed at the start)
        Touched, // a move that had to touch nothing touched something
        Stopped, // the operator's stop, a reset or a lost port ended it
        Failed,  // the board refused a line or did not answer; or nothing to measure against
    };
    using Point = std::array<double, 3>; // X, Y, Z

    Kind kind = Kind::ZTouchOff;
    End end = End::Failed;
    // What was set, or why nothing was: for the traffic list and the panel.
    QString message;
    // Machine coordinates in the board's report units: the work origin the routine
    // found (the axes it sets), the last contact, and the tool's work position at
    // the end. The tool measurements give the contact's Z and the length offset.
    Point origin{};
    Point contact{};
    Point workAfter{};
    double holeDiameter = 0;
    double toolOffset = 0; // the new tool's length less the first's (G43.1)

    bool succeeded() const { return end == End::Done; }
    // The axes whose work zero the routine set (X 1, Y 2, Z 4): a reference found
    // again for a job that lost its position. Tool lengths set none.
    int axesZeroed() const
    {
        if (!succeeded())
            return 0;
        switch (kind) {
        case Kind::ZTouchOff:
            return 4;
        case Kind::Corner:
            return 1 | 2 | 4;
        case Kind::HoleCentre:
            return 1 | 2;
        case Kind::ToolReference:
        case Kind::ToolMeasure:
            break;
        }
        return 0;
    }
};

Q_DECLARE_METATYPE(ProbeRequest)
Q_DECLARE_METATYPE(ProbeOutcome)
