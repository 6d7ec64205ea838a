#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// The board's overrides of the programmed feed, rapid and spindle speed, in percent.
struct Overrides
{
    int feed = 100;
    int rapid = 100;
    int spindle = 100;

    bool operator==(const Overrides &o) const
    {
        return feed == o.feed && rapid == o.rapid && spindle == o.spindle;
    }
};

// What a status report tells beyond the state word and the positions. A value the
// board has not reported (older boards, or a field it left out) is empty.
struct MachineStatus
{
    int subState = -1;                  // "Hold:0" gives 0, "Door:1" 1; -1 when none
    std::optional<double> feed;         // live feed, report units per minute ("FS:", "F:")
    std::optional<double> spindleSpeed; // live spindle speed, RPM ("FS:")
    // Reported every few reports only; the last one known is kept in between.
    std::optional<Overrides> overrides; // "Ov:"
    // Letters of the triggered inputs ("Pn:XZP"); empty when the report named none,
    // which on 1.1 boards means that no input is triggered.
    std::optional<QString> pins;
    std::optional<int> freeBlocks; // free planner blocks ("Bf:" of 1.1)
    std::optional<int> freeBytes;  // free receive buffer bytes ("Bf:" of 1.1)
    std::optional<int> usedBlocks; // planner blocks in use ("Buf:" of 0.9)
    std::optional<int> usedBytes;  // receive buffer bytes in use ("RX:" of 0.9)
    std::optional<int> lineNumber; // the "N" number of the block executing ("Ln:")
    // Spindle and coolant outputs that are on ("A:SFM": S clockwise, C counter-clockwise,
    // F flood, M mist); "" when all are off. Reported with the overrides and kept with them.
    std::optional<QString> accessories;
};

// The spindle and coolant as the board's parser state names them ("$G"): the
// spindle's direction (M3, M4; M5 stopped) and speed (S), flood (M8) and mist
// (M7) coolant. What the machine runs at the moment is MachineStatus's accessories.
struct SpindleState
{
    int direction = 0; // 1 clockwise (M3), -1 counter-clockwise (M4), 0 stopped (M5)
    double speed = 0;  // S, RPM (a laser's power in laser mode)
    bool flood = false;
    bool mist = false;

    bool operator==(const SpindleState &o) const
    {
        return direction == o.direction && speed == o.speed && flood == o.flood && mist == o.mist;
    }
};

Q_DECLARE_METATYPE(MachineStatus)
Q_DECLARE_METATYPE(SpindleState)
