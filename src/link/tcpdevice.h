#pragma once

#include "link/openfailure.h"
#include "link/serialdevice.h"

#include <QTcpSocket>

// A board on the network: a TCP connection that carries the serial protocol byte
// for byte, driven without an event loop as the serial port is. Nagle's delay is
// off, so that a short command or a real-time byte leaves at once, and the
// connection asks for keepalives where the system has them, so that a link gone
// without a word fails instead of leaving the program waiting.
class TcpDevice : public SerialDevice
{
public:
    TcpDevice();

    // Connects to the host, waiting for it up to connectWaitMs of real time.
    bool open(const QString &host, quint16 port);
    // Why the last open failed.
    const PortOpenFailure &openFailure() const { return openFailure_; }
    // How long a host may take to take the connection.
    static constexpr int connectWaitMs = 3000;

    bool isOpen() const override;
    void close() override;
    // The connection closed or broke: reads and writes fail from then on.
    bool failed() const override;
    qint64 bytesAvailable() override;
    qint64 read(char *data, qint64 maxCount) override;
    bool waitForReadyRead(int ms) override;
    qint64 write(const char *data, qint64 count) override;

private:
    // Takes in what the system received; notes a connection that ended.
    void pull();
    QByteArray received_; // taken in from the system, not read yet
    void noteEnd();
    void askForKeepalive();

    QTcpSocket socket_;
    bool connected_ = false; // opened, and not closed since
    bool ended_ = false;     // the connection closed or broke
    PortOpenFailure openFailure_;
};
