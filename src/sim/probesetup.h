#pragma once

#include <QString>

#include <optional>

namespace sim {

// A hole bored straight through the workpiece: its centre in machine coordinates
// and its diameter, in millimetres.
struct Hole
{
    double x = 0;
    double y = 0;
    double diameter = 0;
};

// A block of material on the table: its corner at machine X,Y, width along X,
// depth along Y, its top at machine Z top, reaching down below any travel; an
// optional hole through it. Millimetres.
struct Workpiece
{
    double x = 0;
    double y = 0;
    double width = 0;
    double depth = 0;
    double top = 0;
    std::optional<Hole> hole;
};

// A fixed tool-length sensor: a round button of the given diameter centred on
// machine X,Y, its top at machine Z top.
struct ToolSensor
{
    static constexpr double defaultDiameter = 10;
    double x = 0;
    double y = 0;
    double top = 0;
    double diameter = defaultDiameter;
};

// The tool in the spindle: a flat-ended cylinder of the given diameter (0: a point)
// whose tip is lengthMm below the machine Z (0: at the machine position). A tool
// change in a test is a new Tool with another length.
struct Tool
{
    double diameter = 0;
    double lengthMm = 0;
};

// What the probe input can touch, and the tool that touches it. The input closes
// while the tool's solid meets the workpiece or the sensor (touching counts).
struct ProbeSetup
{
    std::optional<Workpiece> workpiece;
    std::optional<ToolSensor> sensor;
    Tool tool;

    // The input is closed with the machine at `at` (machine mm, X Y Z first).
    bool touches(const double *at) const;
    // Along the straight move from `from` to `to`, the distance from `from` at
    // which the input first becomes `closed`; none when it never does. Found to
    // well under a micrometre; a contact shorter than 0.01 mm along the move (a
    // corner grazed) may be missed.
    std::optional<double> firstChange(const double *from, const double *to, bool closed) const;
};

// The texts of vantrel-sim's options and the window's "Simulated workpiece"
// option, numbers in millimetres and machine coordinates, separated by commas.
// Each returns nothing and sets error (a sentence naming what is wrong) when the
// text does not fit.
//   workpiece: "X,Y,W,D,TOP" (W and D above 0)
//   hole:      "X,Y,DIAMETER" (above 0)
//   sensor:    "X,Y,TOP" or "X,Y,TOP,DIAMETER"
//   tool:      "DIAMETER" or "DIAMETER,LENGTH"
std::optional<Workpiece> parseWorkpiece(const QString &text, QString &error);
std::optional<Hole> parseHole(const QString &text, QString &error);
std::optional<ToolSensor> parseToolSensor(const QString &text, QString &error);
std::optional<Tool> parseTool(const QString &text, QString &error);

// The whole set-up in one line, parts separated by ';': the workpiece's numbers
// (bare, or after "workpiece"), "hole ...", "sensor ...", "tool ...", for example
// "0,0,100,80,-20; hole 50,40,20; sensor 150,10,-30". A hole needs a workpiece.
// Empty text: nothing to touch.
std::optional<ProbeSetup> parseProbeSetup(const QString &text, QString &error);

} // namespace sim
