#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace sim {

class GrblBoard;

// Puts a simulated board on a pseudo-terminal, so that any program, the real
// serial path of this one included, can open it like a serial port. The server
// keeps the terminal's other side open itself, so clients may come and go.
class PtyServer
{
public:
    explicit PtyServer(std::shared_ptr<GrblBoard> board);
    ~PtyServer();
    PtyServer(const PtyServer &) = delete;
    PtyServer &operator=(const PtyServer &) = delete;

    // Creates the terminal and, when a path is given, a symbolic link to it
    // (replacing an old link, never another kind of file). False with
    // errorString() on failure.
    bool open(const QString &symlinkPath = QString());
    QString devicePath() const { return devicePath_; }
    QString errorString() const { return error_; }

    // Moves bytes between the terminal and the board until stop() or until the
    // board vanishes or its link drops closed (the terminal then closes, as an
    // unplugged device would).
    void serve();
    // Safe from any thread and from a signal handler.
    void stop() { stopRequested_.store(true); }

    // serve() on a thread of its own; the destructor stops and joins it.
    void start();

private:
    void closeAll();

    std::shared_ptr<GrblBoard> board_;
    int master_ = -1;
    int slave_ = -1;
    QString devicePath_;
    QString symlinkPath_;
    QString error_;
    std::atomic<bool> stopRequested_{false};
    std::thread thread_;
};

} // namespace sim
