#pragma once

#include <QHostAddress>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace sim {

class GrblBoard;

// Serves a simulated board on a TCP port, as a FluidNC or grblHAL board on WiFi
// or Ethernet serves its serial protocol as a raw byte stream: one client at a
// time, a second one told so in a message line and closed. A client connecting is
// the port opening (a board that resets then resets; FluidNC, or a board without
// a reset on opening, runs on and answers what it is asked), a client leaving is
// the port closing (the board runs on with what it holds, and the next client
// finds it as it is). The board's faults apply as on any port; a link that drops
// closed closes the connection, one that stalls keeps it open and carries nothing.
class NetworkServer
{
public:
    explicit NetworkServer(std::shared_ptr<GrblBoard> board);
    ~NetworkServer();
    NetworkServer(const NetworkServer &) = delete;
    NetworkServer &operator=(const NetworkServer &) = delete;

    // Listens on address and port (0: any free port, see port()) and serves on a
    // thread of its own. False with errorString() when the port cannot be had.
    bool start(const QHostAddress &address, quint16 port);
    quint16 port() const { return port_; }
    QString errorString() const { return error_; }

    // Safe from any thread and from a signal handler.
    void stop() { stopRequested_.store(true); }
    // Until serving ends: after stop(), or once the board has vanished (the server
    // then closes the connection and stops listening, as an unplugged board would).
    void wait();

private:
    std::shared_ptr<GrblBoard> board_;
    std::thread thread_;
    quint16 port_ = 0;
    QString error_;
    std::atomic<bool> stopRequested_{false};
};

} // namespace sim
