#include "sim/grblboard.h"

#include "common/platformtime.h"
#include "link/grblprotocol.h"

#include <algorithm>

namespace sim {
namespace {

// One slot of the board's receive ring always stays empty.
constexpr int receiveCapacity = grbl::receiveBufferSize - 1;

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
    if (!generation || options.axes < 3 || options.axes > 4)
        return nullptr;
    return std::shared_ptr<GrblBoard>(new GrblBoard(options, std::move(generation)));
}

GrblBoard::GrblBoard(const Options &options, std::unique_ptr<GrblGeneration> generation)
    : options_(options)
    , machine_(std::move(generation), options.axes)
    , now_(platform::nowMs())
{}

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
    advanceTo(platform::nowMs());
}

void GrblBoard::advanceTo(std::int64_t t)
{
    for (;;) {
        const std::int64_t next =
            std::min(machine_.nextCompletion(), bannerAt_ >= 0 ? bannerAt_ : INT64_MAX);
        if (next > t)
            break;
        now_ = std::max(now_, next);
        if (bannerAt_ >= 0 && bannerAt_ <= now_) {
            bannerAt_ = -1;
            printBanner();
        }
        if (machine_.advance(now_))
            runPendingLines();
    }
    now_ = std::max(now_, t);
    releaseOutput();
}

// --- Receiving ---

void GrblBoard::portOpened(qint32 baudRate)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    baudRate_ = baudRate;
    linesSinceOpen_ = 0;
    pending_.clear();
    outBuffer_.clear();
    if (silentUntilReset_)
        return; // no reset on opening: the board just keeps running
    rxBuffer_.clear();
    haveBlockedLine_ = false;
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
    for (qint64 n = 0; n < count; ++n) {
        received_ += bytes[n];
        takeByte(bytes[n]);
    }
    releaseOutput();
}

void GrblBoard::takeByte(char c)
{
    if (goneLocked() || now_ < bootUntil_)
        return;
    if (c == grbl::resetByte) {
        softReset();
        return;
    }
    if (c == grbl::statusRequest[0]) {
        print(machine_.statusReport(now_, static_cast<int>(rxBuffer_.size())));
        return;
    }
    // Feed hold, cycle start and (1.1) the bytes above 0x7F act at once.
    if (machine_.realtime(static_cast<unsigned char>(c), now_)) {
        if (machine_.resetRequested())
            softReset();
        return;
    }
    if (rxBuffer_.size() >= receiveCapacity) {
        overflowed_ = true;
        return;
    }
    rxBuffer_ += c;
    if (isLineEnd(c))
        runPendingLines();
}

void GrblBoard::runPendingLines()
{
    for (;;) {
        if (!haveBlockedLine_) {
            const auto end = std::find_if(rxBuffer_.begin(), rxBuffer_.end(), isLineEnd);
            if (end == rxBuffer_.end())
                return;
            const int length = static_cast<int>(end - rxBuffer_.begin());
            const QByteArray line = rxBuffer_.left(length);
            rxBuffer_.remove(0, length + 1);
            ++linesSinceOpen_;
            if (errorRule_ && errorRule_(linesSinceOpen_, line)) {
                linesRun_ << line;
                print(machine_.generation().errorText(BoardError::UnsupportedCommand));
                continue;
            }
            blockedLine_ = line;
            haveBlockedLine_ = true;
        }
        QList<QByteArray> reply;
        if (!machine_.runLine(blockedLine_, now_, reply))
            return; // planner full: the line waits, and so does everything after it
        haveBlockedLine_ = false;
        linesRun_ << blockedLine_;
        for (const QByteArray &line : reply)
            print(line);
        if (machine_.resetRequested()) {
            softReset(); // leaving check mode on 1.1
            return;
        }
    }
}

void GrblBoard::softReset()
{
    ++resetCount_;
    rxBuffer_.clear();
    haveBlockedLine_ = false;
    bannerAt_ = -1;
    silentUntilReset_ = false;
    QList<QByteArray> after;
    const QList<QByteArray> before = machine_.reset(now_, after);
    for (const QByteArray &line : before)
        print(line);
    printBanner();
    for (const QByteArray &line : after)
        print(line);
}

// --- Sending ---

void GrblBoard::printBanner()
{
    print(QByteArray());
    print(foreignBanner_.isEmpty() ? machine_.generation().banner() : foreignBanner_);
}

void GrblBoard::print(const QByteArray &line)
{
    if (mute_ || silentUntilReset_)
        return;
    std::int64_t due = now_ + replyDelayMs_;
    if (!pending_.empty())
        due = std::max(due, pending_.back().dueMs);
    pending_.push_back({due, line + "\r\n"});
    releaseOutput();
}

void GrblBoard::releaseOutput()
{
    while (!pending_.empty() && pending_.front().dueMs <= now_) {
        outBuffer_ += pending_.front().bytes;
        pending_.pop_front();
    }
}

qint64 GrblBoard::available()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (goneLocked())
        return -1;
    advance();
    return outBuffer_.size();
}

qint64 GrblBoard::peek(char *data, qint64 maxCount)
{
    return copyOutput(data, maxCount, false);
}

qint64 GrblBoard::read(char *data, qint64 maxCount)
{
    return copyOutput(data, maxCount, true);
}

qint64 GrblBoard::copyOutput(char *data, qint64 maxCount, bool consume)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (goneLocked())
        return -1;
    advance();
    const qint64 n = std::min<qint64>(maxCount, outBuffer_.size());
    std::copy(outBuffer_.constData(), outBuffer_.constData() + n, data);
    if (consume)
        outBuffer_.remove(0, static_cast<int>(n));
    return n;
}

bool GrblBoard::vanished() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return goneLocked();
}

bool GrblBoard::goneLocked() const
{
    return vanished_ || (vanishAt_ >= 0 && platform::nowMs() >= vanishAt_);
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
        pending_.clear();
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
        pending_.clear();
}

void GrblBoard::setErrorRule(std::function<bool(int, const QByteArray &)> rule)
{
    setLocked(errorRule_, std::move(rule));
}

void GrblBoard::setReplyDelayMs(int ms)
{
    setLocked(replyDelayMs_, std::max(0, ms));
}

void GrblBoard::vanish()
{
    setLocked(vanished_, true);
}

void GrblBoard::vanishAfterMs(int ms)
{
    setLocked(vanishAt_, platform::nowMs() + std::max(0, ms));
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

QByteArray GrblBoard::receivedBytes() const
{
    return locked(received_);
}

bool GrblBoard::overflowed() const
{
    return locked(overflowed_);
}

QList<QByteArray> GrblBoard::linesRun() const
{
    return locked(linesRun_);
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

QString GrblBoard::version() const
{
    return options_.version;
}

int GrblBoard::axes() const
{
    return options_.axes;
}

} // namespace sim
