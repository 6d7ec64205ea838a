#pragma once

#include "sim/grblmachine.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace sim {

// A simulated Grbl board as seen from its serial port: a 128-byte receive buffer
// that loses what overflows it, real-time bytes acted on as they arrive, lines run
// in order by the machine model, replies that leave the board in order, a banner
// after every reset and shortly after the port opens, and faults a test can switch
// on. Time is platform::nowMs(): the board catches up lazily whenever the host
// side touches it, so a virtual clock (time scale 0) makes runs instantaneous and
// deterministic. Thread-safe: the host side and a test may use it from different
// threads.
class GrblBoard
{
public:
    struct Options
    {
        QString version = QStringLiteral("0.9j"); // "0.8a", "0.8c" or "0.9j"
        int axes = 3;                             // 3, or 4 with a C axis
        // Opening the port resets an Arduino-based board (DTR); the banner comes
        // after the bootloader's pause, and bytes sent meanwhile are lost.
        int bootDelayMs = 1000;
    };

    // Null when the version is unknown.
    static std::shared_ptr<GrblBoard> create(const Options &options);

    // The board most recently opened through a "sim:" port name (kept alive until
    // the next one), so that a test can reach the board behind a link.
    static std::shared_ptr<GrblBoard> lastOpened();
    static void setLastOpened(const std::shared_ptr<GrblBoard> &board);

    // --- The host's side of the line ---

    // The host opened the port at this rate: the board restarts (see bootDelayMs).
    void portOpened(qint32 baudRate);
    void portClosed();
    // Bytes arriving at the board, in order.
    void receive(const char *bytes, qint64 count);
    // Bytes the board has sent that the host has not read yet.
    qint64 available();
    qint64 peek(char *data, qint64 maxCount);
    qint64 read(char *data, qint64 maxCount);
    // True once the device has vanished; every access then fails.
    bool vanished() const;

    // --- Faults ---

    // The board is already running and prints nothing, not even a banner, until
    // it receives a reset (CTRL-X).
    void setSilentUntilReset(bool on);
    // Every banner (on opening and after a reset) is replaced by this line: a
    // device that is not Grbl. Empty restores the banner.
    void setForeignBanner(const QByteArray &line);
    // The board never sends anything.
    void setMute(bool on);
    // Lines for which the rule is true (numbered from 1 since the port opened,
    // empty lines included; the line end removed) are answered with the generation's "unsupported"
    // error instead of being run.
    void setErrorRule(std::function<bool(int lineNumber, const QByteArray &line)> rule);
    // Every reply leaves the board this much later (its order is kept).
    void setReplyDelayMs(int ms);
    // The device disappears (cable pulled): reads and writes fail from now on.
    void vanish();
    // The device disappears once this much of the board's time has passed.
    void vanishAfterMs(int ms);
    // The port's outgoing queue takes nothing: every write of a byte sends nothing,
    // while the device itself stays present.
    void setWritesRefused(bool on);
    bool writesRefused() const;

    // --- Inspection ---

    // Every byte that reached the board since it was created, in order, real-time
    // bytes and lost bytes included.
    QByteArray receivedBytes() const;
    // True once a byte arrived while the receive buffer was full (and was lost).
    bool overflowed() const;
    // The lines the board ran (line ends removed), in order.
    QList<QByteArray> linesRun() const;
    qint32 baudRate() const;
    int resetCount() const;
    // The machine's state at the current time.
    StatusSnapshot status();
    bool moving();
    QString version() const;
    int axes() const;

private:
    explicit GrblBoard(const Options &options, std::unique_ptr<GrblGeneration> generation);

    void advance(); // to platform::nowMs()
    void advanceTo(std::int64_t t);
    void runPendingLines();
    void takeByte(char c);
    void softReset();
    void printBanner();
    void print(const QByteArray &line);
    void releaseOutput();
    // What peek and read share; consume takes the bytes off the outgoing buffer.
    qint64 copyOutput(char *data, qint64 maxCount, bool consume);
    // Whether the device has gone; the lock is held.
    bool goneLocked() const;

    // One field read or written under the board's lock.
    template <typename T>
    T locked(const T &field) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return field;
    }
    template <typename T, typename V>
    void setLocked(T &field, V &&value)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        field = std::forward<V>(value);
    }

    mutable std::mutex mutex_;
    Options options_;
    GrblMachine machine_;
    std::int64_t now_ = 0;

    // Receive side.
    QByteArray rxBuffer_;    // bytes waiting to be parsed
    QByteArray blockedLine_; // a line taken in, waiting for room in the planner
    bool haveBlockedLine_ = false;
    std::int64_t bootUntil_ = 0; // bytes before this are lost to the bootloader
    std::int64_t bannerAt_ = -1; // pending banner of an open
    int linesSinceOpen_ = 0;

    // Send side: lines printed but not yet due, and bytes due for the host.
    struct Pending
    {
        std::int64_t dueMs;
        QByteArray bytes;
    };
    std::deque<Pending> pending_;
    QByteArray outBuffer_;

    // Faults.
    bool silentUntilReset_ = false;
    QByteArray foreignBanner_;
    bool mute_ = false;
    std::function<bool(int, const QByteArray &)> errorRule_;
    int replyDelayMs_ = 0;
    bool vanished_ = false;
    std::int64_t vanishAt_ = -1;
    bool writesRefused_ = false;

    // Records.
    QByteArray received_;
    bool overflowed_ = false;
    QList<QByteArray> linesRun_;
    qint32 baudRate_ = 0;
    int resetCount_ = 0;
};

} // namespace sim
