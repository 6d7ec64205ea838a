#include "link/seriallink.h"

#include "common/log.h"
#include "common/platformtime.h"
#include "link/grblprotocol.h"
#include "link/portdevice.h"
#include "link/serialdevice.h"
#include "sim/simcatalog.h"
#include "sim/simdevice.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The rates the serial line offers; any other request opens at the fallback.
constexpr std::array<qint32, 11> supportedBaudRates = {110,  300,   600,   1200,  2400,  4800,
                                                       9600, 19200, 38400, 57600, 115200};
constexpr qint32 fallbackBaudRate = 9600;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

qint32 SerialLink::baudRateFor(const QString &baudText)
{
    bool ok = false;
    const int rate = baudText.toInt(&ok, 10);
    if (!ok || std::find(supportedBaudRates.begin(), supportedBaudRates.end(), rate) ==
                   supportedBaudRates.end())
        return fallbackBaudRate;
    return rate;
}

SerialLink::SerialLink() = default;

SerialLink::~SerialLink() = default;

bool SerialLink::open(const QString &portName, const QString &baudRate)
{
    close();
    portName_ = portName;
    openDenied_ = false;
    const qint32 rate = baudRateFor(baudRate);
    if (isSimulatedPortName(portName)) {
        device_ = sim::openSimulatedDevice(portName, rate);
    } else {
        auto port = std::make_unique<PortDevice>(portName);
        openDenied_ = !port->open(rate) && port->openDenied();
        device_ = std::move(port);
    }
    return isOpen();
}

void SerialLink::close()
{
    if (!device_)
        return;
    device_->close();
    device_.reset();
}

bool SerialLink::isOpen() const
{
    return device_ && device_->isOpen();
}

bool SerialLink::lost() const
{
    return device_ && device_->failed();
}

QString SerialLink::portName() const
{
    return portName_;
}

int SerialLink::write(const char *bytes, int count)
{
    if (!isOpen())
        return 0;
    if (count <= 0) {
        logError("Unexpected: Told to send %d bytes\n", count);
        return 1;
    }
    for (int n = 0; n < count; ++n) {
        const qint64 written = device_->write(bytes + n, 1);
        if (written < 0) {
            logError("Error writing to port. Write data lost!");
            return 0;
        }
        if (written == 0) {
            logError("Unable to write bytes to port probably due to outgoing queue full. Write "
                     "data lost!");
            return 0;
        }
        platform::sleepMs(grbl::bytePauseMs);
    }
    return 1;
}

int SerialLink::read(char *buffer, int maxCount)
{
    if (!isOpen() || maxCount <= 0)
        return 0;
    if (device_->bytesAvailable() <= 0)
        return 0;
    return static_cast<int>(std::max<qint64>(0, device_->read(buffer, maxCount)));
}

void SerialLink::learnLineEnding(const char *bytes, int count)
{
    const char *first = std::find_if(bytes, bytes + count, isLineEnd);
    if (first == bytes + count)
        return;
    if (first + 1 < bytes + count && isLineEnd(first[1])) {
        terminator_ = first[1];
        lineEnding_ = QString::fromLatin1(first, 2);
    } else {
        terminator_ = *first;
        lineEnding_ = QString(QLatin1Char(*first));
    }
}

int SerialLink::readLine(char *buffer, int maxCount)
{
    if (!isOpen())
        return 0;
    const qint64 waiting = device_->bytesAvailable();
    if (waiting < 0)
        return -1;
    if (waiting == 0 || maxCount <= 0)
        return 0;
    const qint64 copied = device_->peek(buffer, maxCount);
    if (copied <= 0)
        return static_cast<int>(copied);
    const int count = static_cast<int>(copied);
    if (terminator_ == 0)
        learnLineEnding(buffer, count);
    const void *end =
        terminator_ == 0 ? nullptr : std::memchr(buffer, terminator_, static_cast<size_t>(count));
    // A line that does not fit the buffer can never be completed there: hand it
    // over in pieces rather than leave it blocking everything behind it.
    if (!end && count < maxCount)
        return 0;
    const int lineLength =
        end ? static_cast<int>(static_cast<const char *>(end) - buffer) + 1 : count;
    const qint64 got = device_->read(buffer, lineLength);
    return static_cast<int>(got);
}

int SerialLink::bytesAvailable()
{
    if (!isOpen())
        return 0;
    return static_cast<int>(std::max<qint64>(0, device_->bytesAvailable()));
}

QString SerialLink::lineEnding() const
{
    return lineEnding_;
}
