/*
 * Carries a serial link's calls straight to a board object in the same process, with no
 * operating-system port between them. Reading, waiting and writing go through check() first, which
 * latches the failure once the board is gone, so a failed device stays failed.
 * openSimulatedDevice() builds the board from the port name and wraps the result even when the
 * name describes none.
 */
#include "sim/simdevice.h"

#include "sim/grblboard.h"
#include "sim/simcatalog.h"

#include <atomic>

namespace sim {
namespace {

std::atomic<bool> lineSpeedModelled{false};

} // namespace

SimDevice::SimDevice(std::shared_ptr<GrblBoard> board, qint32 baudRate)
    : board_(std::move(board))
{
    // Without a board open_ stays false, and check() then returns before it would use the null
    // pointer.
    if (!board_)
        return;
    board_->portOpened(baudRate);
    open_ = true;
}

SimDevice::~SimDevice()
{
    close();
}

bool SimDevice::isOpen() const
{
    return open_ && !failed_;
}

void SimDevice::close()
{
    if (open_ && board_)
        board_->portClosed();
    open_ = false;
}

bool SimDevice::check()
{
    if (!open_ || failed_)
        return false;
    // A link that dropped closed fails the device once what came before is read.
    if (board_->vanished() ||
        (board_->linkDropped() == GrblBoard::LinkDrop::Close && board_->available() <= 0))
        failed_ = true;
    return !failed_;
}

qint64 SimDevice::bytesAvailable()
{
    return check() ? board_->available() : -1;
}

qint64 SimDevice::read(char *data, qint64 maxCount)
{
    return check() ? board_->read(data, maxCount) : -1;
}

bool SimDevice::waitForReadyRead(int ms)
{
    if (!check())
        return false;
    const bool ready = board_->waitForOutput(ms);
    // Checked again because the board may have vanished during the wait.
    return check() && ready;
}

qint64 SimDevice::write(const char *data, qint64 count)
{
    if (!check())
        return -1;
    // A refusal is reported as zero bytes taken, not -1: the device has not failed and the caller
    // may try again.
    if (board_->writesRefused())
        return 0;
    board_->receive(data, count);
    return count;
}

std::unique_ptr<SerialDevice> openSimulatedDevice(const QString &portName, qint32 baudRate,
                                                  const ProbeSetup &probeSetup)
{
    GrblBoard::Options options;
    options.probeSetup = probeSetup;
    std::shared_ptr<GrblBoard> board;
    if (lineSpeedModelled.load())
        options.baud = baudRate;
    if (boardOptionsFor(portName, options))
        board = GrblBoard::create(options);
    if (board)
        GrblBoard::setLastOpened(board);
    return std::make_unique<SimDevice>(board, baudRate);
}

void setSimulatedLineSpeedModelled(bool on)
{
    lineSpeedModelled.store(on);
}

} // namespace sim
