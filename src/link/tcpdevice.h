#pragma once

#include "link/openfailure.h"
#include "link/serialdevice.h"

#include <QHostInfo>
#include <QTcpSocket>

#include <functional>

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
    // How long a host may take to take the connection, its name's lookup included.
    static constexpr int connectWaitMs = 3000;
    // How host names are looked up (the system's resolver by default); a lookup
    // may block, and runs on a thread of its own. For tests of a slow name service.
    using HostLookup = std::function<QHostInfo(const QString &name)>;
    static void setHostLookup(HostLookup lookup);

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
    // The host's addresses, found within waitMs of real time; empty (and the
    // failure noted) when the name does not resolve in time.
    QList<QHostAddress> lookUp(const QString &host, int waitMs);

    QTcpSocket socket_;
    bool connected_ = false; // opened, and not closed since
    bool ended_ = false;     // the connection closed or broke
    PortOpenFailure openFailure_;
};
