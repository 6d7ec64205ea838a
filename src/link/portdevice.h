#pragma once

#include "link/openfailure.h"
#include "link/serialdevice.h"

#include <QSerialPort>

// A serial port of the system (USB adapter, built-in port, pseudo-terminal) driven
// without an event loop: reads and writes each push QSerialPort with a waitFor call.
class PortDevice : public SerialDevice
{
public:
    explicit PortDevice(const QString &portName);

    // 8 data bits, no parity, 1 stop bit, no flow control, read and write.
    bool open(qint32 baudRate);
    // Why the last open failed, as far as the system tells.
    const PortOpenFailure &openFailure() const { return openFailure_; }

    bool isOpen() const override;
    void close() override;
    bool failed() const override { return failed_; }
    qint64 bytesAvailable() override;
    qint64 read(char *data, qint64 maxCount) override;
    bool waitForReadyRead(int ms) override;
    qint64 write(const char *data, qint64 count) override;

private:
    // Takes in what the system received; notes a vanished device.
    void pull();
    bool noteFailure();

    QSerialPort port_;
    bool failed_ = false;
    PortOpenFailure openFailure_;
};
