#pragma once

// A byte channel to the board: a real serial port or the simulated board. The
// serial link opens one and cannot tell which it has.
class SerialDevice
{
public:
    virtual ~SerialDevice() = default;
};
