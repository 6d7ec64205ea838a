#pragma once

#include "link/serialdevice.h"
#include "sim/probesetup.h"

#include <QString>

#include <memory>

namespace sim {

class GrblBoard;

// The serial device of a simulated board: what the link writes arrives at the
// board, what the board sends is read back, and a vanished board fails like an
// unplugged port, a link that dropped closed once what came before it is read.
class SimDevice : public SerialDevice
{
public:
    SimDevice(std::shared_ptr<GrblBoard> board, qint32 baudRate);
    ~SimDevice() override;

    bool isOpen() const override;
    void close() override;
    bool failed() const override { return failed_; }
    qint64 bytesAvailable() override;
    qint64 read(char *data, qint64 maxCount) override;
    bool waitForReadyRead(int ms) override;
    qint64 write(const char *data, qint64 count) override;

private:
    bool check();

    std::shared_ptr<GrblBoard> board_;
    bool open_ = false;
    bool failed_ = false;
};

// Opens the board a "sim:" port name describes, at the baud rate, with what it
// can touch, and makes it the last opened board. The device is not open when the
// name describes no board.
std::unique_ptr<SerialDevice> openSimulatedDevice(const QString &portName, qint32 baudRate,
                                                  const ProbeSetup &probeSetup = ProbeSetup());

// Whether boards opened through "sim:" names from now on carry their bytes at the
// baud rate the port opens at (see GrblBoard::Options::baud) rather than at once,
// the default. For benchmarks and tests of the line's speed.
void setSimulatedLineSpeedModelled(bool on);

} // namespace sim
