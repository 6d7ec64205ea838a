#pragma once

#include <QtGlobal>

// A byte channel to the board: a real serial port or the simulated board. The
// serial link holds one and cannot tell which it has. Used on one thread, without
// an event loop: every call pulls in what the system has received meanwhile.
class SerialDevice
{
public:
    virtual ~SerialDevice() = default;

    // False when opening failed, after close, and once the device has failed
    // (unplugged, pseudo-terminal gone).
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // True once the open device has failed: it vanished under the program.
    virtual bool failed() const = 0;

    // Received bytes waiting to be read; negative when the device has just failed.
    virtual qint64 bytesAvailable() = 0;
    // Consumes up to maxCount waiting bytes; negative on failure.
    virtual qint64 read(char *data, qint64 maxCount) = 0;

    // Waits up to ms on the program's clock for received bytes and returns as soon as
    // one is there: true when bytes wait, false on time-out or failure.
    virtual bool waitForReadyRead(int ms) = 0;

    // Sends count bytes in order: the number taken (0 when the outgoing queue took
    // nothing), negative on a device error.
    virtual qint64 write(const char *data, qint64 count) = 0;
};
