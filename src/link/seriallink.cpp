#include "link/seriallink.h"

#include "common/log.h"
#include "common/platformtime.h"
#include "link/networkport.h"
#include "link/portdevice.h"
#include "link/serialdevice.h"
#include "link/tcpdevice.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The rates the serial line offers, up to those of 32-bit boards' native USB and
// fast UARTs; any other request opens at the fallback.
constexpr std::array<qint32, 19> supportedBaudRates = {
    110,    300,    600,    1200,   2400,   4800,   9600,    19200,   38400,  57600,
    115200, 230400, 250000, 460800, 500000, 921600, 1000000, 1500000, 2000000};
constexpr qint32 fallbackBaudRate = 9600;
// Received bytes the link holds at most; more stay with the device until the lines
// before them are read.
constexpr qsizetype maxBufferedBytes = 64 * 1024;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

SerialLink::DeviceFactory &deviceFactory()
{
    static SerialLink::DeviceFactory factory;
    return factory;
}

QStringList &factoryNames()
{
    static QStringList names;
    return names;
}

} // namespace

void SerialLink::setDeviceFactory(DeviceFactory factory, QStringList names)
{
    deviceFactory() = std::move(factory);
    factoryNames() = std::move(names);
}

QStringList SerialLink::factoryPortNames()
{
    return factoryNames();
}

qint32 SerialLink::baudRateFor(const QString &baudText)
{
    bool ok = false;
    const int rate = baudText.toInt(&ok, 10);
    if (!ok || std::find(supportedBaudRates.begin(), supportedBaudRates.end(), rate) ==
                   supportedBaudRates.end())
        return fallbackBaudRate;
    return rate;
}

QList<qint32> SerialLink::baudRates()
{
    return QList<qint32>(supportedBaudRates.begin(), supportedBaudRates.end());
}

SerialLink::SerialLink() = default;

SerialLink::~SerialLink() = default;

bool SerialLink::open(const QString &portName, const QString &baudRate)
{
    close();
    portName_ = portName;
    openFailure_ = PortOpenFailure();
    onNetwork_ = false;
    const qint32 rate = baudRateFor(baudRate);
    if (deviceFactory())
        device_ = deviceFactory()(portName, rate);
    if (!device_ && NetworkPort::isNetworkName(portName)) {
        onNetwork_ = true;
        const std::optional<NetworkPort> address = NetworkPort::parse(portName);
        if (!address) {
            openFailure_.kind = PortOpenFailure::Kind::BadAddress;
            return false;
        }
        auto connection = std::make_unique<TcpDevice>();
        if (!connection->open(address->host, address->port))
            openFailure_ = connection->openFailure();
        device_ = std::move(connection);
    } else if (!device_) {
        auto port = std::make_unique<PortDevice>(portName);
        if (!port->open(rate))
            openFailure_ = port->openFailure();
        device_ = std::move(port);
    }
    if (!isOpen() && openFailure_.kind == PortOpenFailure::Kind::None)
        openFailure_.kind = PortOpenFailure::Kind::NoSuchPort;
    return isOpen();
}

void SerialLink::close()
{
    received_.clear();
    lineFeedDue_ = false;
    droppingCutLine_ = false;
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

int SerialLink::write(const char *bytes, int count, const std::function<void()> &betweenBytes)
{
    if (!isOpen())
        return 0;
    if (count <= 0) {
        logError("Unexpected: Told to send %d bytes\n", count);
        return 1;
    }
    // Without a pause the whole command goes in one write; the driver may take
    // it in parts.
    const int step = bytePauseMs_ > 0 ? 1 : count;
    for (int n = 0; n < count;) {
        if (n > 0 && bytePauseMs_ > 0 && betweenBytes)
            betweenBytes();
        const qint64 written = device_->write(bytes + n, std::min(step, count - n));
        if (written < 0) {
            logError("Error writing to port. Write data lost!");
            return 0;
        }
        if (written == 0) {
            logError("Unable to write bytes to port probably due to outgoing queue full. Write "
                     "data lost!");
            return 0;
        }
        n += int(written);
        if (bytePauseMs_ > 0)
            platform::sleepMs(bytePauseMs_);
    }
    return 1;
}

bool SerialLink::pull()
{
    if (!isOpen())
        return true;
    const qint64 waiting = device_->bytesAvailable();
    if (waiting < 0)
        return false;
    if (waiting == 0)
        return true;
    // What is not taken now stays with the device; the lines in the buffer are read
    // (or cut) first.
    const qsizetype had = received_.size();
    const qint64 taken = std::min<qint64>(waiting, maxBufferedBytes - had);
    if (taken <= 0)
        return true;
    received_.resize(had + taken);
    const qint64 got = device_->read(received_.data() + had, taken);
    received_.resize(had + std::max<qint64>(0, got));
    return got >= 0;
}

int SerialLink::read(char *buffer, int maxCount)
{
    if (!isOpen() || maxCount <= 0)
        return 0;
    pull();
    const int n = int(std::min<qsizetype>(maxCount, received_.size()));
    std::copy(received_.constData(), received_.constData() + n, buffer);
    received_.remove(0, n);
    return n;
}

void SerialLink::learnLineEnding(const char *bytes, int count)
{
    if (!lineEnding_.isEmpty() && lineEnding_ != QLatin1String("\r"))
        return;
    const char *first = std::find_if(bytes, bytes + count, isLineEnd);
    if (first == bytes + count)
        return;
    // Only a carriage return and a line feed make a pair; a carriage return seen
    // alone so far may still turn out to be the start of one.
    if (*first == '\r' && first + 1 < bytes + count && first[1] == '\n')
        lineEnding_ = QStringLiteral("\r\n");
    else
        lineEnding_ = QString(QLatin1Char(*first));
}

void SerialLink::dropRestOfCutLine()
{
    const qsizetype end =
        std::find_if(received_.cbegin(), received_.cend(), isLineEnd) - received_.cbegin();
    if (end == received_.size()) {
        received_.clear();
        return;
    }
    droppingCutLine_ = false;
    qsizetype length = end + 1;
    if (received_.at(end) == '\r') {
        if (length < received_.size() && received_.at(length) == '\n')
            ++length;
        else if (length == received_.size())
            lineFeedDue_ = true;
    }
    received_.remove(0, length);
}

int SerialLink::completeLineLength(int maxCount)
{
    if (droppingCutLine_)
        dropRestOfCutLine();
    // A line feed that belongs to the carriage return which ended the last line,
    // arriving after it (a slow line can split the pair between two reads).
    if (lineFeedDue_ && !received_.isEmpty()) {
        if (received_.at(0) == '\n') {
            received_.remove(0, 1);
            lineEnding_ = QStringLiteral("\r\n");
        }
        lineFeedDue_ = false;
    }
    const int count = int(std::min<qsizetype>(received_.size(), maxCount));
    if (count <= 0)
        return 0;
    const char *begin = received_.constData();
    const char *end = std::find_if(begin, begin + count, isLineEnd);
    if (end != begin + count) {
        learnLineEnding(begin, int(received_.size()));
        // A carriage return, a line feed, or the pair: each ends a line. A line
        // feed that would not fit the reader's buffer is dropped at the next read.
        int length = int(end - begin) + 1;
        if (*end == '\r') {
            if (length < received_.size() && received_.at(length) == '\n' && length < maxCount)
                ++length;
            else if (length == received_.size() || length == maxCount)
                lineFeedDue_ = true;
        }
        return length;
    }
    // A line that does not fit the buffer can never be completed there: it is cut
    // rather than left blocking everything behind it.
    return count == maxCount ? count : 0;
}

int SerialLink::readLine(char *buffer, int maxCount, bool *cut)
{
    if (cut)
        *cut = false;
    if (!isOpen())
        return 0;
    if (maxCount <= 0)
        return pull() ? 0 : -1;
    // A line the link holds already is handed over without asking the device.
    const int held = readHeldLine(buffer, maxCount, cut);
    if (held > 0)
        return held;
    if (!pull())
        return -1;
    return readHeldLine(buffer, maxCount, cut);
}

int SerialLink::readHeldLine(char *buffer, int maxCount, bool *cut)
{
    if (cut)
        *cut = false;
    if (!isOpen() || maxCount <= 0)
        return 0;
    const int length = completeLineLength(maxCount);
    if (length == 0)
        return 0;
    const char *begin = received_.constData();
    std::copy(begin, begin + length, buffer);
    const bool overlong = !isLineEnd(begin[length - 1]);
    received_.remove(0, length);
    if (overlong) {
        droppingCutLine_ = true;
        if (cut)
            *cut = true;
    }
    return length;
}

bool SerialLink::waitForLine(int ms, int maxCount)
{
    if (!isOpen())
        return false;
    const std::int64_t until = platform::nowMs() + std::max(0, ms);
    for (;;) {
        if (completeLineLength(maxCount) > 0)
            return true;
        // The device's wait returns at once for bytes it holds or that arrived: no
        // look at the system before it.
        const std::int64_t left = until - platform::nowMs();
        if (!device_->waitForReadyRead(int(std::max<std::int64_t>(0, left))) || !pull())
            return false;
        if (left <= 0)
            return completeLineLength(maxCount) > 0;
    }
}

int SerialLink::bytesAvailable()
{
    if (!isOpen())
        return 0;
    pull();
    return int(received_.size());
}

QString SerialLink::lineEnding() const
{
    return lineEnding_;
}
