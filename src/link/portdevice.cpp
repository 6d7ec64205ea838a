#include "link/portdevice.h"

#include "common/log.h"
#include "common/platformtime.h"
#include "link/deviceholder.h"

#include <algorithm>

namespace {
// How long one write may take to leave for the system's driver.
constexpr int writeTimeoutMs = 10;
} // namespace

PortDevice::PortDevice(const QString &portName)
{
    port_.setPortName(portName);
}

bool PortDevice::open(qint32 baudRate)
{
    failed_ = false;
    openFailure_ = PortOpenFailure();
    if (!port_.open(QIODevice::ReadWrite)) {
        // The serial port says "permission" for a device held by another program
        // as well as for one this user may not use: the system tells them apart.
        const QSerialPort::SerialPortError error = port_.error();
        const SerialOpenFacts::Refusal refusal =
            error == QSerialPort::DeviceNotFoundError ? SerialOpenFacts::Refusal::NotFound
            : error == QSerialPort::PermissionError   ? SerialOpenFacts::Refusal::Refused
                                                      : SerialOpenFacts::Refusal::Other;
        const QString name = port_.portName();
        const QString path =
            name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
        openFailure_ =
            classifySerialFailure(deviceholder::gather(path, refusal, port_.errorString()));
        return false;
    }
    port_.setBaudRate(baudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

bool PortDevice::isOpen() const
{
    return port_.isOpen() && !failed_;
}

void PortDevice::close()
{
    port_.close();
}

// ReadError, WriteError and ResourceError mean the device is gone: QSerialPort
// keeps saying it is open, and every further wait would fail at once.
bool PortDevice::noteFailure()
{
    const QSerialPort::SerialPortError error = port_.error();
    if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError ||
        error == QSerialPort::WriteError) {
        if (!failed_)
            logError("Serial device failed: %s\n", qPrintable(port_.errorString()));
        failed_ = true;
    } else if (error != QSerialPort::NoError) {
        port_.clearError();
    }
    return failed_;
}

void PortDevice::pull()
{
    // What the port holds already is read first: the system is asked again once it
    // is gone, a call less for every line.
    if (!port_.isOpen() || failed_ || port_.bytesAvailable() > 0)
        return;
    if (!port_.waitForReadyRead(0))
        noteFailure();
}

qint64 PortDevice::bytesAvailable()
{
    if (failed_)
        return -1;
    pull();
    return failed_ ? -1 : port_.bytesAvailable();
}

qint64 PortDevice::read(char *data, qint64 maxCount)
{
    return failed_ ? -1 : port_.read(data, maxCount);
}

bool PortDevice::waitForReadyRead(int ms)
{
    if (failed_ || !port_.isOpen())
        return false;
    if (port_.bytesAvailable() > 0)
        return true;
    // A faster program clock (a simulated board on a pseudo-terminal) shortens the
    // wait in real time as it shortens every pause.
    const double scale = platform::timeScale();
    const int realMs = scale > 0 ? std::max(0, int(ms / scale)) : 0;
    if (!port_.waitForReadyRead(realMs)) {
        noteFailure();
        return false;
    }
    return port_.bytesAvailable() > 0;
}

qint64 PortDevice::write(const char *data, qint64 count)
{
    if (failed_)
        return -1;
    const qint64 written = port_.write(data, count);
    if (written < 0) {
        noteFailure();
        return -1;
    }
    if (written == 0)
        return 0;
    // The bytes go to the driver at once, without a wait for the port to take them;
    // only what it could not take yet is waited for, and a timeout leaves that
    // queued for the next wait to push out.
    if (!port_.flush() && noteFailure())
        return -1;
    if (port_.bytesToWrite() > 0 && !port_.waitForBytesWritten(writeTimeoutMs) && noteFailure())
        return -1;
    return written;
}
