#pragma once

#include "common/units.h"

#include <QMetaType>

// The options the worker needs, copied by value from the window with every
// setOptions. Field names follow the settings keys that fill them.
struct ControlParams
{
    int responseWaitTime = 100; // wait count of an exchange asked for the default wait
    double zJogRate = 260.0;    // feed rate of Z jogs and of the last move of going to work zero
    double jogRate = 1000.0;    // feed rate of X, Y and C jogs
    bool useMMForManualCommands =
        true;                        // millimetres (else inches) for manual commands and the board
    bool zRateLimit = false;         // limit the Z feed rate of file lines
    double zRateLimitAmount = 100.0; // the Z feed-rate limit
    double xyRateAmount = 2000.0;    // XY feed rate restored after a limited Z move
    bool aggressivePreload = false;  // stream files with the character-counting preload
    bool filterFileCommands = false; // remove unsupported words from file lines
    // Send a job's "$" lines that change the board's settings or state ("$10=1",
    // "$RST=$", "$C"); without it the job stops before such a line.
    bool allowSettingsLines = false;
    // What a job does when the board answers one of its lines with an error: holds
    // the machine at once and waits for the operator to resume or stop it, stops,
    // or goes on with the next line (the error listed in its summary).
    enum class OnError { Hold, Stop, Continue };
    OnError onError = OnError::Hold;
    // A tool change (M6) pauses the job for the operator; without it the job sends
    // neither the M6 nor a pause, as for a dry run in the air.
    bool pauseForToolChange = true;
    // Where the machine goes for a tool change: it stays where it is, goes to the
    // position the board stores for G28 or G30, or to toolChangePoint.
    enum class ToolChangeAt { Here, G28, G30, Point };
    ToolChangeAt toolChangeAt = ToolChangeAt::Here;
    double toolChangePoint[3] = {0, 0, 0}; // X, Y, Z in machine coordinates, millimetres
    // A job started from one of its lines: the pause after the spindle starts,
    // before the tool goes down to the start (none for a laser), and the height the
    // tool crosses to the start at, as a work Z in millimetres, when the operator
    // sets one (otherwise the file's highest Z before the line).
    double spinUpSeconds = 3.0;
    bool ownSafeHeight = false;
    double safeHeight = 10.0;
    // A fixed tool-length sensor, where a new tool's length is measured at a tool
    // change: the point above it where the touch starts (machine coordinates, mm),
    // the feed of the touch (mm/min) and its longest move down (mm). With
    // measureToolAtStart the tool in the spindle is measured as a job starts, as
    // the one the others are measured against.
    bool toolSensor = false;
    double toolSensorPoint[3] = {0, 0, 0};
    double toolSensorFeed = 50;
    double toolSensorTravel = 20;
    bool measureToolAtStart = false;
    bool reducePrecisionForLongLines = false; // shorten long file lines by cutting decimals
    int grblLineBufferLen = 50;               // longest file line the board accepts
    bool fourAxis = false;                    // the machine has a fourth (C) axis
    double spindleSpeed = 1000.0;             // S word sent with the spindle switch
    int bytePauseMs = 0; // pause after each byte written, for adapters that need it (0 to 20)
};

// Rates are options in the units of manual commands, per minute. The jog rate an
// unset option stands for is 1000 mm/min in either unit.
inline double defaultJogRate(bool mm)
{
    return mm ? ControlParams().jogRate : ControlParams().jogRate / units::mmPerInch;
}

Q_DECLARE_METATYPE(ControlParams)
