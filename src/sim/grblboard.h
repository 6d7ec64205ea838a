#pragma once

#include "sim/grblmachine.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace sim {

// A simulated Grbl board as seen from its serial port: a receive buffer that loses
// what overflows it, a parser that takes bytes from it into a line buffer as they
// come (real-time bytes acted on as they arrive), lines run in order by the machine
// model, replies that leave the board in order, optionally at the line's speed, a
// banner after every reset and shortly after the port opens, and faults a test can
// switch on. Time is platform::nowMs(): the board catches up lazily whenever the
// host side touches it, so a virtual clock (time scale 0) makes runs instantaneous
// and deterministic. Thread-safe: the host side and a test may use it from
// different threads.
class GrblBoard
{
public:
    using LineRule = std::function<bool(int lineNumber, const QByteArray &line)>;

    struct Options
    {
        QString version = QStringLiteral("0.9j"); // one of knownGenerations()
        int axes = 3;                             // 3, or 4 with a C axis
        // Opening the port resets an Arduino-based board (DTR); the banner comes
        // after the bootloader's pause, and bytes sent meanwhile are lost.
        int bootDelayMs = 1000;
        // The line's speed in baud: every byte in either direction takes 10 bit
        // times (start bit, 8 data bits, stop bit), as on a UART. 0: bytes cross at
        // once.
        int baud = 0;
        // What the probe input can touch (a workpiece, a tool-length sensor) and
        // the tool in the spindle; nothing by default.
        ProbeSetup probeSetup;
        // Opening the port resets nothing, whatever the firmware: a native USB port
        // or a board whose reset line is cut. Such a board prints no banner on
        // opening and answers whatever it is asked.
        bool noResetOnOpen = false;
        // A block planned while the machine stands starts this much later, the
        // board reporting Idle meanwhile with the block in its planner, as a board
        // does that starts its cycle once the bytes still arriving are taken in.
        int blockStartDelayMs = 0;
    };

    // How a status report comes garbled by noise on the line.
    enum class ReportFault {
        MissingStart, // its "<" lost
        Cut,          // its second half lost, its line end kept
    };
    // The noise setGarbage sends. Without line ends it runs into the board's next
    // line; with them it comes in lines of its own.
    enum class Garbage {
        Printable,      // printable characters, never a line end
        PrintableLines, // printable characters in lines
        Binary,         // any byte but a line end
        BinaryLines,    // any byte, in lines
    };
    // What the host sees when the link to the board drops.
    enum class LinkDrop {
        Close, // the connection closes; a serial device fails as if unplugged
        Stall, // it stays open and carries nothing more (a WiFi link gone silent)
    };

    // Null when the version is unknown or an option is out of range.
    static std::shared_ptr<GrblBoard> create(const Options &options);

    // The board most recently opened through a "sim:" port name (kept alive until
    // the next one), so that a test can reach the board behind a link.
    static std::shared_ptr<GrblBoard> lastOpened();
    static void setLastOpened(const std::shared_ptr<GrblBoard> &board);

    // --- The host's side of the line ---

    // The host opened the port at this rate: the board restarts (see bootDelayMs).
    void portOpened(qint32 baudRate);
    void portClosed();
    // Bytes the host puts on the line, in order. On a modelled line they reach the
    // board one after another at its speed.
    void receive(const char *bytes, qint64 count);
    // Bytes that have reached the host and that it has not read yet.
    qint64 available();
    qint64 read(char *data, qint64 maxCount);
    // Waits up to ms on the program's clock for output: true as soon as a byte
    // waits for the host, false at the deadline or when the device has vanished.
    // It sleeps until the board's next event or until another thread gives the
    // host output; on the virtual clock it takes the pause to the next event itself,
    // so a reply due 3 ms into the wait is there after exactly 3 ms.
    bool waitForOutput(int ms);
    // When the board next has something to do on the program's clock: a reply or
    // motion block falling due, the banner, a byte finishing its way across the
    // line, a vanish; now when bytes that have crossed wait to be read. neverMs when
    // nothing will happen until the host sends.
    TimeMs nextEventMs();
    // Bytes the host has written that are still crossing a modelled line.
    qint64 incomingInTransit();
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
    // The rules below see each line as received (line end and real-time bytes
    // removed) with its number, counted from 1 since the port opened, empty lines
    // included. A null rule switches the fault off.
    //
    // A line the board does not support: answered with the generation's
    // "unsupported" error instead of being run.
    void setErrorRule(LineRule rule);
    // An answer lost on its way to the host (noise on the line): the line runs,
    // but its "ok" or error is never sent.
    void setDropAnswerRule(LineRule rule);
    // A line corrupted in the receive buffer: taken from it, but neither run nor
    // answered.
    void setSwallowRule(LineRule rule);
    // A board that stalls its output, as a USB serial bridge sometimes does: from
    // afterMs on it sends nothing for durationMs, while it keeps running; what it
    // printed meanwhile follows in order afterwards. Replaces an earlier silence.
    void silenceFor(int afterMs, int durationMs);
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

    // --- Faults of the line and of odd firmware, as a soak through a noisy line finds them ---

    // Every nth status report (counted since the port opened) comes garbled; 0
    // switches the fault off. Both kinds may be on at once.
    void setReportFault(ReportFault fault, int everyNth);
    // Every status report carries further fields, as a grblHAL board with many inputs
    // and plug-ins sends, up to at least this many bytes, and reaches the host in two
    // parts 2 ms apart, so that a reader takes it in two reads. 0: off.
    void setLongReports(int bytes);
    // The "o" of the line's "ok" is lost on its way: the host gets "k". The line runs.
    void setOkByteLostRule(LineRule rule);
    // The line's "ok" comes twice.
    void setDuplicateOkRule(LineRule rule);
    // A feedback message with this text, worded as the release words them, comes
    // just before the line's answer, as boards send messages between answers.
    void setMessageRule(LineRule rule, const QByteArray &text);
    // Noise at bytesPerSecond on the board's clock, sent between the lines the board
    // prints (a wrong baud rate, a device that is not Grbl, interference), muted or
    // not. Noise the host does not read is not kept past 64 KB, as a driver's
    // buffer would not keep it. 0 switches it off.
    void setGarbage(int bytesPerSecond, Garbage kind = Garbage::Printable);

    // The settings memory is blank, as on a board's first boot or after a firmware
    // update changed its layout: at the next power-on (the next opening of the port
    // of a board that resets then) the board prints the settings read error, restores
    // its defaults (settings, offsets, startup lines) and lists its settings, all
    // before its banner.
    void setFirstBoot(bool on);

    // The link to the host drops while the board runs on: what has reached the host
    // may still be read, but nothing more the board prints gets there and nothing
    // the host sends arrives, until the host opens the port again (a client
    // connects anew). ms count from now while the port is open, else from its next
    // opening; once.
    void dropLinkAfterMs(int ms, LinkDrop how);
    // The same as the board takes a line the rule picks: that line runs, its answer
    // is lost.
    void setDropLinkRule(LineRule rule, LinkDrop how);
    // How the link dropped since the port last opened, if it did.
    std::optional<LinkDrop> linkDropped();
    // A feedback message line as this release words them ("[MSG:text]" on 1.1).
    QByteArray feedbackMessage(const QByteArray &text) const;

    // --- The machine's surroundings ---

    // Places the workpiece and sensor and the tool (see Options::probeSetup).
    void setProbeSetup(const ProbeSetup &setup);
    // A tool change: another diameter and length, the rest in place.
    void setTool(const Tool &tool);

    // --- Inspection ---

    // The tap: while on, the board records every byte that reaches it and every
    // line it takes (see receivedBytes, linesRun). Off by default, so that a long
    // session keeps nothing per line; turning it off forgets the records.
    void setTap(bool on);
    // Every byte that reached the board while the tap was on, in order, real-time
    // bytes and lost bytes included.
    QByteArray receivedBytes() const;
    // The lines the board took from its buffer while the tap was on (as received,
    // line ends removed), in order, whether run or answered with an error; a
    // swallowed line is not among them.
    QList<QByteArray> linesRun() const;
    // The motion record: while on, every block the machine executes (see
    // ExecutedMove), in order. Off by default; turning it off forgets it.
    void setMotionRecord(bool on);
    QList<ExecutedMove> executedMoves();
    // True once a byte arrived while the receive buffer was full (and was lost).
    bool overflowed() const;
    qint32 baudRate() const;
    int resetCount() const;
    // The machine's state at the current time.
    StatusSnapshot status();
    bool moving();

private:
    explicit GrblBoard(const Options &options, std::unique_ptr<GrblGeneration> generation);

    // A line the parser has finished, waiting to run, and the faults that strike it.
    struct TakenLine
    {
        QByteArray line;         // as the machine gets it
        QByteArray received;     // as it came, for the tap and the motion record
        std::int64_t number = 0; // counted since the port opened
        bool dropAnswer = false; // the answer is lost
        bool okByteLost = false;
        bool okTwice = false;
        bool message = false; // a message before the answer
        bool dropLink = false;
    };
    enum class Comment { None, Parenthesis, Semicolon };

    void advance(); // to platform::nowMsExact()
    void advanceTo(TimeMs t);
    TimeMs nextEventLocked() const;
    // The byte reaches the board at now_.
    void takeByte(char c);
    bool takeRealTimeByte(char c);
    // Moves bytes from the receive buffer through the parser until it blocks.
    void runParser();
    void parseByte(char c);
    void finishLine(QByteArray line, QByteArray received);
    bool runTakenLine();
    void clearReceiving();
    void softReset();
    void printBanner();
    void print(const QByteArray &line);
    // Bytes queued after what was printed before, extraMs later still.
    void queueOutput(QByteArray bytes, double extraMs = 0);
    void printStatusReport();
    void sendGarbage();
    void dropLinkNow(LinkDrop how);
    bool resetsOnOpen() const;
    // Moves printed bytes across the line to the host up to time t.
    void transmitUntil(double t);
    double nextArrivalAtHost() const;
    double afterSilence(double startMs) const;
    void clearSending();
    // Whether the device has gone; the lock is held.
    bool goneLocked() const;
    void setRule(LineRule &field, LineRule rule);
    void updateKeepReceived(); // the lock is held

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
    std::condition_variable outputArrived_;
    Options options_;
    GrblMachine machine_;
    const double byteMs_;             // one byte's time on the line; 0 when unmodelled
    const int lineChars_;             // see GrblGeneration::lineBufferChars
    const bool overflowRestartsLine_; // see GrblGeneration::overflowRestartsLine
    // The board's time: the moment of the event being handled, a byte's arrival
    // on a modelled line included.
    TimeMs now_ = 0;

    // Host to board: bytes written but still crossing the line; the first of them
    // arrives at rxNextArrival_, each next one byteMs_ later.
    QByteArray rxWire_;
    qsizetype rxWirePos_ = 0;
    double rxNextArrival_ = 0;

    // The receive ring (one slot always empty) and the parser reading it.
    std::vector<char> ring_;
    size_t ringHead_ = 0;
    size_t ringSize_ = 0;
    QByteArray line_;     // the line buffer: spaces and comments left out
    QByteArray received_; // the same line as it came, kept for the tap and rules
    Comment comment_ = Comment::None;
    bool lineOverflow_ = false;
    TakenLine blocked_; // a line waiting for room in the planner
    bool haveBlocked_ = false;
    TimeMs bootUntil_ = 0;            // bytes before this are lost to the bootloader
    TimeMs bannerAt_ = -1;            // pending banner of an open
    std::int64_t linesSinceOpen_ = 0; // a long session passes any int
    std::int64_t reportsSinceOpen_ = 0;
    bool portOpen_ = false;

    // Board to host: lines printed but not yet due, the line being sent (its byte
    // txPos_ starts at txNextStart_), and the bytes that have reached the host.
    struct Pending
    {
        double dueMs;
        QByteArray bytes;
    };
    std::deque<Pending> pending_;
    QByteArray txBytes_;
    qsizetype txPos_ = 0;
    double txNextStart_ = 0;
    double txFreeAt_ = 0; // when the last byte sent finished
    QByteArray outBuffer_;

    // Faults.
    bool silentUntilReset_ = false;
    QByteArray foreignBanner_;
    bool mute_ = false;
    LineRule errorRule_;
    LineRule dropAnswerRule_;
    LineRule swallowRule_;
    bool keepReceived_ = false; // a rule, the tap or the motion record reads lines as received
    TimeMs silenceFrom_ = -1;
    TimeMs silenceUntil_ = -1;
    int replyDelayMs_ = 0;
    bool vanished_ = false;
    TimeMs vanishAt_ = -1;
    bool writesRefused_ = false;
    int reportFaultEvery_[2] = {0, 0}; // by ReportFault
    int longReportBytes_ = 0;
    LineRule okByteLostRule_;
    LineRule duplicateOkRule_;
    LineRule messageRule_;
    QByteArray messageText_;
    int garbageRate_ = 0; // bytes a second
    Garbage garbageKind_ = Garbage::Printable;
    TimeMs garbageAt_ = -1; // the next piece of noise
    std::mt19937 garbageRandom_;
    bool firstBoot_ = false;
    bool bootListing_ = false; // the first boot's lines come before the banner
    std::optional<LinkDrop> linkDropped_;
    TimeMs linkDropAt_ = -1;
    int linkDropArmedMs_ = -1; // for the next opening of the port
    LinkDrop linkDropHow_ = LinkDrop::Close;
    LineRule dropLinkRule_;
    LinkDrop dropLinkRuleHow_ = LinkDrop::Close;

    // Records.
    bool tap_ = false;
    bool motionRecord_ = false;
    QByteArray tappedBytes_;
    QList<QByteArray> tappedLines_;
    bool overflowed_ = false;
    qint32 baudRate_ = 0;
    int resetCount_ = 0;
};

} // namespace sim
