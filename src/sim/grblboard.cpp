#include "sim/grblboard.h"

#include "common/platformtime.h"
#include "link/grblprotocol.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace sim {
namespace {

// Bits per byte on the line: start bit, 8 data bits, stop bit.
constexpr double bitsPerByte = 10;
// Byte times are summed one after another: a byte due "now" must not miss it by
// the rounding of that sum.
constexpr double slackMs = 1e-6;

std::mutex registryMutex;
std::shared_ptr<GrblBoard> lastBoard;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

std::shared_ptr<GrblBoard> GrblBoard::create(const Options &options)
{
    std::unique_ptr<GrblGeneration> generation = makeGeneration(options.version);
    if (!generation || options.axes < 3 || options.axes > 4 || options.baud < 0)
        return nullptr;
    return std::shared_ptr<GrblBoard>(new GrblBoard(options, std::move(generation)));
}

GrblBoard::GrblBoard(const Options &options, std::unique_ptr<GrblGeneration> generation)
    : options_(options)
    , machine_(std::move(generation), options.axes)
    , byteMs_(options.baud > 0 ? bitsPerByte * 1000.0 / options.baud : 0)
    , lineChars_(machine_.generation().lineBufferChars())
    , now_(platform::nowMsExact())
    , ring_(static_cast<size_t>(std::max(2, machine_.generation().receiveBufferBytes()) - 1))
{
    machine_.setProbeSetup(options.probeSetup);
}

std::shared_ptr<GrblBoard> GrblBoard::lastOpened()
{
    std::lock_guard<std::mutex> lock(registryMutex);
    return lastBoard;
}

void GrblBoard::setLastOpened(const std::shared_ptr<GrblBoard> &board)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    lastBoard = board;
}

// --- Time ---

void GrblBoard::advance()
{
    advanceTo(platform::nowMsExact());
}

// Handles every event up to t in the order of its time: the banner, motion blocks
// completing (which may let a blocked line run), bytes arriving from the host.
// Output crosses the line independently of all that, so it is moved last.
void GrblBoard::advanceTo(TimeMs t)
{
    for (;;) {
        const TimeMs machineAt = machine_.nextCompletion();
        const TimeMs bannerAt = bannerAt_ >= 0 ? bannerAt_ : neverMs;
        const bool incoming = rxWirePos_ < rxWire_.size();
        const TimeMs byteAt = incoming ? rxNextArrival_ : neverMs;
        const TimeMs next = std::min({machineAt, bannerAt, byteAt});
        if (next > t)
            break;
        now_ = std::max(now_, next);
        if (bannerAt <= now_) {
            bannerAt_ = -1;
            printBanner();
        }
        if (machineAt <= now_ && machine_.advance(now_))
            runParser();
        while (rxWirePos_ < rxWire_.size() && rxNextArrival_ <= now_) {
            rxNextArrival_ += byteMs_;
            takeByte(rxWire_.at(rxWirePos_++));
        }
    }
    now_ = std::max(now_, t);
    transmitUntil(now_);
}

TimeMs GrblBoard::nextEventLocked() const
{
    TimeMs next = std::min(machine_.nextCompletion(), bannerAt_ >= 0 ? bannerAt_ : neverMs);
    if (!vanished_ && vanishAt_ >= 0)
        next = std::min(next, vanishAt_);
    if (rxWirePos_ < rxWire_.size())
        next = std::min(next, rxNextArrival_);
    return std::min(next, nextArrivalAtHost());
}

TimeMs GrblBoard::nextEventMs()
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    return nextEventLocked();
}

bool GrblBoard::waitForOutput(int ms)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const TimeMs deadline = platform::nowMsExact() + std::max(0, ms);
    for (;;) {
        if (goneLocked())
            return false;
        advance();
        if (!outBuffer_.isEmpty())
            return true;
        const TimeMs now = platform::nowMsExact();
        if (now >= deadline)
            return false;
        const TimeMs step = std::min(nextEventLocked(), deadline) - now;
        const double scale = platform::timeScale();
        if (scale <= 0) {
            // The virtual clock moves only by the pauses taken, in whole
            // milliseconds: take this one.
            lock.unlock();
            platform::sleepMs(static_cast<int>(std::clamp(std::ceil(step), 1.0, double(INT_MAX))));
            lock.lock();
        } else {
            outputArrived_.wait_for(
                lock, std::chrono::duration<double, std::milli>(std::max(step, 1e-3) / scale));
        }
    }
}

// --- Receiving ---

void GrblBoard::portOpened(qint32 baudRate)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    baudRate_ = baudRate;
    linesSinceOpen_ = 0;
    rxWire_.clear();
    rxWirePos_ = 0;
    rxNextArrival_ = 0;
    clearSending();
    outBuffer_.clear();
    if (silentUntilReset_)
        return; // no reset on opening: the board just keeps running
    if (!machine_.generation().resetsOnOpen()) {
        // A native USB port has no reset line: the board has been up since it was
        // made and says nothing until it is asked.
        return;
    }
    clearReceiving();
    machine_.powerOn();
    bootUntil_ = now_ + options_.bootDelayMs;
    bannerAt_ = bootUntil_;
    advanceTo(now_);
}

void GrblBoard::portClosed()
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    bannerAt_ = -1;
}

void GrblBoard::receive(const char *bytes, qint64 count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    if (count <= 0)
        return;
    if (byteMs_ <= 0) {
        for (qint64 n = 0; n < count; ++n)
            takeByte(bytes[n]);
    } else {
        if (rxWirePos_ >= rxWire_.size()) {
            // An idle line: the first byte starts now.
            rxWire_.clear();
            rxWirePos_ = 0;
            rxNextArrival_ = std::max(rxNextArrival_, now_ + byteMs_);
        } else if (rxWirePos_ > 4096 && rxWirePos_ > rxWire_.size() / 2) {
            rxWire_.remove(0, rxWirePos_);
            rxWirePos_ = 0;
        }
        rxWire_.append(bytes, static_cast<qsizetype>(count));
    }
    transmitUntil(now_);
    // A waiter on another thread reckons with the events this adds.
    outputArrived_.notify_all();
}

qint64 GrblBoard::incomingInTransit()
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    return rxWire_.size() - rxWirePos_;
}

void GrblBoard::takeByte(char c)
{
    if (tap_)
        tappedBytes_ += c;
    if (goneLocked() || now_ < bootUntil_)
        return;
    if (takeRealTimeByte(c))
        return;
    if (ringSize_ >= ring_.size()) {
        overflowed_ = true;
        return;
    }
    ring_[(ringHead_ + ringSize_++) % ring_.size()] = c;
    if (isLineEnd(c))
        ++ringLineEnds_;
    runParser();
}

// Real-time bytes act the moment they arrive, even inside a comment or while the
// receive buffer is full, and never enter it. Each goes to the part of the board
// it concerns, with the board's time.
bool GrblBoard::takeRealTimeByte(char c)
{
    if (c == grbl::resetByte) {
        softReset();
        return true;
    }
    if (c == grbl::statusRequest[0]) {
        print(machine_.statusReport(now_, static_cast<int>(ringSize_)));
        return true;
    }
    // Feed hold, cycle start and (1.1) the bytes above 0x7F go to the machine.
    if (machine_.realtime(c, now_)) {
        if (machine_.resetRequested())
            softReset(); // the safety door opened during homing
        return true;
    }
    return false;
}

// The parser reads the receive buffer whenever it is not blocked, so the buffer
// only fills while a line waits for room in the planner. Boards without a line
// buffer of their own (lineChars_ 0) take a line only once its end has arrived.
void GrblBoard::runParser()
{
    for (;;) {
        if (haveBlocked_ && !runTakenLine())
            return;
        if (ringSize_ == 0)
            return;
        if (lineChars_ > 0) {
            const char c = ring_[ringHead_];
            ringHead_ = (ringHead_ + 1) % ring_.size();
            --ringSize_;
            if (isLineEnd(c))
                --ringLineEnds_;
            parseByte(c);
            continue;
        }
        if (ringLineEnds_ == 0)
            return;
        QByteArray line;
        for (;;) {
            const char c = ring_[ringHead_];
            ringHead_ = (ringHead_ + 1) % ring_.size();
            --ringSize_;
            if (isLineEnd(c))
                break;
            line += c;
        }
        --ringLineEnds_;
        finishLine(line, line);
    }
}

// Spaces and comments are left out as they arrive and do not count against the
// line buffer; what does not fit marks the line as overflowed.
void GrblBoard::parseByte(char c)
{
    if (isLineEnd(c)) {
        QByteArray line;
        QByteArray received;
        line.swap(line_);
        received.swap(received_);
        finishLine(std::move(line), std::move(received));
        return;
    }
    if (keepReceived_)
        received_ += c;
    if (comment_ == Comment::Parenthesis) {
        if (c == ')')
            comment_ = Comment::None;
        return;
    }
    if (comment_ == Comment::Semicolon)
        return;
    if (c == '(') {
        comment_ = Comment::Parenthesis;
    } else if (c == ';' && machine_.generation().acceptsSemicolonComments()) {
        comment_ = Comment::Semicolon;
    } else if (c == ' ' || c == '\t') {
        // not kept
    } else if (line_.size() >= lineChars_) {
        lineOverflow_ = true;
    } else {
        line_ += c;
    }
}

void GrblBoard::finishLine(QByteArray line, QByteArray received)
{
    const bool overflow = lineOverflow_;
    lineOverflow_ = false;
    comment_ = Comment::None;
    const int number = static_cast<int>(std::min<std::int64_t>(++linesSinceOpen_, INT_MAX));
    if (swallowRule_ && swallowRule_(number, received))
        return;
    const auto answerNow = [&](BoardError error) {
        if (tap_)
            tappedLines_ << received;
        print(machine_.generation().errorText(error));
    };
    if (overflow)
        return answerNow(BoardError::LineOverflow);
    if (errorRule_ && errorRule_(number, received))
        return answerNow(BoardError::UnsupportedCommand);
    const bool drop = dropAnswerRule_ && dropAnswerRule_(number, received);
    blocked_ = TakenLine{std::move(line), std::move(received), linesSinceOpen_, drop};
    haveBlocked_ = true;
}

bool GrblBoard::runTakenLine()
{
    QList<QByteArray> reply;
    machine_.setLineSource(blocked_.number, blocked_.received);
    if (!machine_.runLine(blocked_.line, now_, reply)) {
        // Planner full, or waiting for the motion: the line waits, and so does
        // everything after it; what it printed meanwhile (an alarm) goes out.
        for (const QByteArray &line : reply)
            print(line);
        return false;
    }
    haveBlocked_ = false;
    if (tap_)
        tappedLines_ << blocked_.received;
    if (blocked_.dropAnswer) {
        // The answer is the "ok" or error; a message may follow it ("$SLP").
        for (qsizetype i = reply.size() - 1; i >= 0; --i) {
            if (reply.at(i) == grbl::replyOk || reply.at(i).startsWith(grbl::replyError)) {
                reply.removeAt(i);
                break;
            }
        }
    }
    for (const QByteArray &line : reply)
        print(line);
    if (machine_.resetRequested()) {
        softReset(); // leaving check mode on 1.1
        return false;
    }
    return true;
}

void GrblBoard::clearReceiving()
{
    ringHead_ = ringSize_ = 0;
    ringLineEnds_ = 0;
    line_.clear();
    received_.clear();
    comment_ = Comment::None;
    lineOverflow_ = false;
    haveBlocked_ = false;
}

void GrblBoard::softReset()
{
    ++resetCount_;
    const bool lineWaiting = haveBlocked_;
    const TakenLine aborted = blocked_;
    clearReceiving();
    bannerAt_ = -1;
    silentUntilReset_ = false;
    const GrblMachine::ResetOutput out = machine_.reset(now_);
    for (const QByteArray &line : out.beforeBanner)
        print(line);
    if (lineWaiting && out.answersLine) {
        if (tap_)
            tappedLines_ << aborted.received;
        if (!aborted.dropAnswer)
            print(grbl::replyOk);
    }
    if (out.bannerDelayMs > 0) {
        bootUntil_ = now_ + out.bannerDelayMs;
        bannerAt_ = bootUntil_;
    } else {
        printBanner();
    }
}

// --- Sending ---

void GrblBoard::printBanner()
{
    print(QByteArray());
    print(foreignBanner_.isEmpty() ? machine_.generation().banner() : foreignBanner_);
    for (const QByteArray &line : machine_.afterBanner())
        print(line);
}

void GrblBoard::print(const QByteArray &line)
{
    if (mute_ || silentUntilReset_)
        return;
    double due = now_ + replyDelayMs_;
    if (!pending_.empty())
        due = std::max(due, pending_.back().dueMs);
    pending_.push_back({due, line + "\r\n"});
}

double GrblBoard::afterSilence(double startMs) const
{
    if (silenceUntil_ >= 0 && startMs >= silenceFrom_ && startMs < silenceUntil_)
        return silenceUntil_;
    return startMs;
}

// Each byte leaves when the one before has finished and arrives one byte time
// later; a byte that would start during a silence waits for its end. Unmodelled,
// a whole printed line arrives when it falls due.
void GrblBoard::transmitUntil(double t)
{
    const qsizetype before = outBuffer_.size();
    t += slackMs;
    for (;;) {
        if (txPos_ >= txBytes_.size()) {
            if (pending_.empty())
                break;
            const double start = afterSilence(std::max(pending_.front().dueMs, txFreeAt_));
            if (start + byteMs_ > t)
                break;
            if (byteMs_ <= 0) {
                outBuffer_ += pending_.front().bytes;
                txFreeAt_ = start;
                pending_.pop_front();
                continue;
            }
            txBytes_ = std::move(pending_.front().bytes);
            txPos_ = 0;
            txNextStart_ = start;
            pending_.pop_front();
        }
        while (txPos_ < txBytes_.size()) {
            const double arrival = afterSilence(txNextStart_) + byteMs_;
            if (arrival > t)
                break;
            outBuffer_ += txBytes_.at(txPos_++);
            txNextStart_ = txFreeAt_ = arrival;
        }
        if (txPos_ < txBytes_.size())
            break;
        txBytes_.clear();
        txPos_ = 0;
    }
    if (outBuffer_.size() > before)
        outputArrived_.notify_all();
}

double GrblBoard::nextArrivalAtHost() const
{
    if (txPos_ < txBytes_.size())
        return afterSilence(txNextStart_) + byteMs_;
    if (!pending_.empty())
        return afterSilence(std::max(pending_.front().dueMs, txFreeAt_)) + byteMs_;
    return neverMs;
}

void GrblBoard::clearSending()
{
    pending_.clear();
    txBytes_.clear();
    txPos_ = 0;
}

qint64 GrblBoard::available()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (goneLocked())
        return -1;
    advance();
    return outBuffer_.size();
}

qint64 GrblBoard::read(char *data, qint64 maxCount)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (goneLocked())
        return -1;
    advance();
    const qint64 n = std::min<qint64>(maxCount, outBuffer_.size());
    std::copy(outBuffer_.constData(), outBuffer_.constData() + n, data);
    outBuffer_.remove(0, static_cast<qsizetype>(n));
    return n;
}

bool GrblBoard::vanished() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return goneLocked();
}

bool GrblBoard::goneLocked() const
{
    return vanished_ || (vanishAt_ >= 0 && platform::nowMsExact() >= vanishAt_);
}

// --- Faults ---

void GrblBoard::setSilentUntilReset(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    silentUntilReset_ = on;
    if (on) {
        bannerAt_ = -1;
        bootUntil_ = 0;
        clearSending();
        outBuffer_.clear();
    }
}

void GrblBoard::setForeignBanner(const QByteArray &line)
{
    setLocked(foreignBanner_, line);
}

void GrblBoard::setMute(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    mute_ = on;
    if (on)
        clearSending();
}

void GrblBoard::updateKeepReceived()
{
    keepReceived_ = tap_ || motionRecord_ || errorRule_ || dropAnswerRule_ || swallowRule_;
}

void GrblBoard::setRule(LineRule &field, LineRule rule)
{
    std::lock_guard<std::mutex> lock(mutex_);
    field = std::move(rule);
    updateKeepReceived();
}

void GrblBoard::setErrorRule(LineRule rule)
{
    setRule(errorRule_, std::move(rule));
}

void GrblBoard::setDropAnswerRule(LineRule rule)
{
    setRule(dropAnswerRule_, std::move(rule));
}

void GrblBoard::setSwallowRule(LineRule rule)
{
    setRule(swallowRule_, std::move(rule));
}

void GrblBoard::silenceFor(int afterMs, int durationMs)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    silenceFrom_ = now_ + std::max(0, afterMs);
    silenceUntil_ = silenceFrom_ + std::max(0, durationMs);
    outputArrived_.notify_all();
}

void GrblBoard::setReplyDelayMs(int ms)
{
    setLocked(replyDelayMs_, std::max(0, ms));
}

void GrblBoard::vanish()
{
    setLocked(vanished_, true);
    outputArrived_.notify_all();
}

void GrblBoard::vanishAfterMs(int ms)
{
    setLocked(vanishAt_, platform::nowMsExact() + std::max(0, ms));
    outputArrived_.notify_all();
}

void GrblBoard::setWritesRefused(bool on)
{
    setLocked(writesRefused_, on);
}

bool GrblBoard::writesRefused() const
{
    return locked(writesRefused_);
}

// --- Inspection ---

void GrblBoard::setTap(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    tap_ = on;
    updateKeepReceived();
    if (!on) {
        tappedBytes_.clear();
        tappedLines_.clear();
    }
}

void GrblBoard::setMotionRecord(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    motionRecord_ = on;
    updateKeepReceived();
    machine_.setRecording(on);
}

QList<ExecutedMove> GrblBoard::executedMoves()
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    return machine_.executedMoves();
}

void GrblBoard::setProbeSetup(const ProbeSetup &setup)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    machine_.setProbeSetup(setup);
}

void GrblBoard::setTool(const Tool &tool)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    machine_.setTool(tool);
}

QByteArray GrblBoard::receivedBytes() const
{
    return locked(tappedBytes_);
}

bool GrblBoard::overflowed() const
{
    return locked(overflowed_);
}

QList<QByteArray> GrblBoard::linesRun() const
{
    return locked(tappedLines_);
}

qint32 GrblBoard::baudRate() const
{
    return locked(baudRate_);
}

int GrblBoard::resetCount() const
{
    return locked(resetCount_);
}

StatusSnapshot GrblBoard::status()
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    return machine_.status(now_);
}

bool GrblBoard::moving()
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    return machine_.moving();
}

} // namespace sim
