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
    if (!generation || options.axes < 3 || options.axes > 4 || options.baud < 0 ||
        options.blockStartDelayMs < 0)
        return nullptr;
    return std::shared_ptr<GrblBoard>(new GrblBoard(options, std::move(generation)));
}

GrblBoard::GrblBoard(const Options &options, std::unique_ptr<GrblGeneration> generation)
    : options_(options)
    , machine_(std::move(generation), options.axes)
    , byteMs_(options.baud > 0 ? bitsPerByte * 1000.0 / options.baud : 0)
    , lineChars_(machine_.generation().lineBufferChars())
    , overflowRestartsLine_(machine_.generation().overflowRestartsLine())
    , now_(platform::nowMsExact())
    , ring_(static_cast<size_t>(std::max(2, machine_.generation().receiveBufferBytes()) - 1))
{
    machine_.setProbeSetup(options.probeSetup);
    machine_.setBlockStartDelayMs(options.blockStartDelayMs);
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
    // Noise older than the host's driver would keep is never looked at.
    if (garbageAt_ >= 0)
        garbageAt_ = std::max(garbageAt_, t - 100);
    for (;;) {
        const TimeMs machineAt = machine_.nextCompletion();
        const TimeMs bannerAt = bannerAt_ >= 0 ? bannerAt_ : neverMs;
        const bool incoming = rxWirePos_ < rxWire_.size();
        const TimeMs byteAt = incoming ? rxNextArrival_ : neverMs;
        const TimeMs noiseAt = garbageAt_ >= 0 ? garbageAt_ : neverMs;
        const TimeMs dropAt = linkDropAt_ >= 0 ? linkDropAt_ : neverMs;
        const TimeMs next = std::min({machineAt, bannerAt, byteAt, noiseAt, dropAt});
        if (next > t)
            break;
        now_ = std::max(now_, next);
        if (dropAt <= now_) {
            linkDropAt_ = -1;
            dropLinkNow(linkDropHow_);
        }
        if (noiseAt <= now_)
            sendGarbage();
        if (bannerAt <= now_) {
            bannerAt_ = -1;
            if (bootListing_) {
                bootListing_ = false;
                const GrblGeneration &generation = machine_.generation();
                print(generation.errorText(BoardError::SettingsReadFail));
                for (const SettingDefault &setting : generation.defaultSettings())
                    print(generation.settingLine(setting));
            }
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
    if (garbageAt_ >= 0)
        next = std::min(next, garbageAt_);
    if (linkDropAt_ >= 0)
        next = std::min(next, linkDropAt_);
    if (rxWirePos_ < rxWire_.size())
        next = std::min(next, rxNextArrival_);
    return std::min(next, nextArrivalAtHost());
}

TimeMs GrblBoard::nextEventMs()
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    // The advance may just have brought bytes across the line: they wait for the
    // host now, or a server that read before would sleep with them undelivered.
    if (!outBuffer_.isEmpty())
        return now_;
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
        if (linkDropped_ == LinkDrop::Close)
            return false;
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
    portOpen_ = true;
    linesSinceOpen_ = 0;
    reportsSinceOpen_ = 0;
    rxWire_.clear();
    rxWirePos_ = 0;
    rxNextArrival_ = 0;
    clearSending();
    outBuffer_.clear();
    linkDropped_.reset();
    if (linkDropArmedMs_ >= 0) {
        linkDropAt_ = now_ + linkDropArmedMs_;
        linkDropArmedMs_ = -1;
    }
    if (silentUntilReset_)
        return; // no reset on opening: the board just keeps running
    if (!resetsOnOpen()) {
        // No reset line: the board has been up since it was powered and says
        // nothing until it is asked.
        return;
    }
    clearReceiving();
    if (firstBoot_) {
        firstBoot_ = false;
        machine_.restoreDefaults(true, true, true);
        bootListing_ = true;
    }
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
    portOpen_ = false;
}

bool GrblBoard::resetsOnOpen() const
{
    return machine_.generation().resetsOnOpen() && !options_.noResetOnOpen;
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
    if (linkDropped_)
        return; // the byte never gets to the board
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
        printStatusReport();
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
// only fills while a line waits for room in the planner.
void GrblBoard::runParser()
{
    for (;;) {
        if (haveBlocked_ && !runTakenLine())
            return;
        if (ringSize_ == 0)
            return;
        const char c = ring_[ringHead_];
        ringHead_ = (ringHead_ + 1) % ring_.size();
        --ringSize_;
        parseByte(c);
    }
}

// Spaces and comments are left out as they arrive and do not count against the
// line buffer. What does not fit either ends the line there with the overflow
// error, the byte lost, so that the rest runs as a line of its own (0.8, 0.9), or
// marks the line to be refused at its end (1.1).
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
        if (overflowRestartsLine_) {
            QByteArray line;
            QByteArray received;
            line.swap(line_);
            received.swap(received_);
            finishLine(std::move(line), std::move(received));
        }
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
    const auto picks = [&](const LineRule &rule) {
        return rule && rule(number, received);
    };
    TakenLine taken;
    taken.dropAnswer = picks(dropAnswerRule_);
    taken.okByteLost = picks(okByteLostRule_);
    taken.okTwice = picks(duplicateOkRule_);
    taken.message = picks(messageRule_);
    taken.dropLink = picks(dropLinkRule_);
    taken.line = std::move(line);
    taken.received = std::move(received);
    taken.number = linesSinceOpen_;
    blocked_ = std::move(taken);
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
    if (blocked_.dropLink)
        dropLinkNow(dropLinkRuleHow_);
    // The answer is the "ok" or error; a message may follow it ("$SLP").
    qsizetype answer = reply.size() - 1;
    while (answer >= 0 && reply.at(answer) != grbl::replyOk &&
           !reply.at(answer).startsWith(grbl::replyError))
        --answer;
    if (answer >= 0 && blocked_.dropAnswer) {
        reply.removeAt(answer);
    } else if (answer >= 0) {
        if (reply.at(answer) == grbl::replyOk && blocked_.okTwice)
            reply.insert(answer + 1, grbl::replyOk);
        if (reply.at(answer) == grbl::replyOk && blocked_.okByteLost)
            reply[answer] = QByteArray(grbl::replyOk).mid(1);
        if (blocked_.message)
            reply.insert(answer, feedbackMessage(messageText_));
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
    queueOutput(line + "\r\n");
}

void GrblBoard::queueOutput(QByteArray bytes, double extraMs)
{
    if (linkDropped_)
        return;
    double due = now_ + replyDelayMs_;
    if (!pending_.empty())
        due = std::max(due, pending_.back().dueMs);
    pending_.push_back({due + extraMs, std::move(bytes)});
}

void GrblBoard::printStatusReport()
{
    QByteArray report = machine_.statusReport(now_, static_cast<int>(ringSize_));
    ++reportsSinceOpen_;
    const auto strikes = [this](ReportFault fault) {
        const int every = reportFaultEvery_[static_cast<int>(fault)];
        return every > 0 && reportsSinceOpen_ % every == 0;
    };
    if (longReportBytes_ > 0 && report.endsWith('>')) {
        // Fields no reader knows, each to be skipped, in the report's own separator.
        const char separator = report.contains('|') ? '|' : ',';
        report.chop(1);
        for (int n = 0; report.size() + 1 < longReportBytes_; ++n)
            report += separator + QByteArray("Ex") + QByteArray::number(n) + ":0.000,0.000,0.000";
        report += '>';
    }
    if (strikes(ReportFault::MissingStart) && report.startsWith('<'))
        report.remove(0, 1);
    if (strikes(ReportFault::Cut))
        report.truncate(report.size() / 2);
    if (mute_ || silentUntilReset_)
        return;
    report += "\r\n";
    if (longReportBytes_ > 0) {
        const qsizetype half = report.size() / 2;
        queueOutput(report.left(half));
        queueOutput(report.mid(half), 2);
    } else {
        queueOutput(report);
    }
}

// One piece of noise a millisecond, or one byte at a time below 1,000 bytes a
// second, the first when the noise is switched on.
void GrblBoard::sendGarbage()
{
    constexpr qsizetype keptBytes = 64 * 1024;
    const double periodMs = std::max(1.0, 1000.0 / garbageRate_);
    garbageAt_ += periodMs;
    transmitUntil(now_);
    if (goneLocked() || outBuffer_.size() > keptBytes || pending_.size() > 256)
        return;
    const int count = std::max(1, static_cast<int>(std::lround(garbageRate_ * periodMs / 1000)));
    const bool printable =
        garbageKind_ == Garbage::Printable || garbageKind_ == Garbage::PrintableLines;
    const bool lines =
        garbageKind_ == Garbage::PrintableLines || garbageKind_ == Garbage::BinaryLines;
    std::uniform_int_distribution<int> byte(printable ? 0x20 : 0x00, printable ? 0x7e : 0xff);
    QByteArray noise;
    noise.reserve(count + 2);
    while (noise.size() < count) {
        const char c = static_cast<char>(byte(garbageRandom_));
        if (!isLineEnd(c))
            noise += c;
    }
    if (lines)
        noise += "\r\n";
    queueOutput(std::move(noise));
}

// What has crossed the line by now has reached the host; the rest is lost.
void GrblBoard::dropLinkNow(LinkDrop how)
{
    transmitUntil(now_);
    linkDropped_ = how;
    clearSending();
    outputArrived_.notify_all();
}

QByteArray GrblBoard::feedbackMessage(const QByteArray &text) const
{
    return machine_.generation().message(text);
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
    keepReceived_ = tap_ || motionRecord_ || errorRule_ || dropAnswerRule_ || swallowRule_ ||
                    okByteLostRule_ || duplicateOkRule_ || messageRule_ || dropLinkRule_;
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

void GrblBoard::setReportFault(ReportFault fault, int everyNth)
{
    setLocked(reportFaultEvery_[static_cast<int>(fault)], std::max(0, everyNth));
}

void GrblBoard::setLongReports(int bytes)
{
    setLocked(longReportBytes_, std::max(0, bytes));
}

void GrblBoard::setOkByteLostRule(LineRule rule)
{
    setRule(okByteLostRule_, std::move(rule));
}

void GrblBoard::setDuplicateOkRule(LineRule rule)
{
    setRule(duplicateOkRule_, std::move(rule));
}

void GrblBoard::setMessageRule(LineRule rule, const QByteArray &text)
{
    setLocked(messageText_, text);
    setRule(messageRule_, std::move(rule));
}

void GrblBoard::setGarbage(int bytesPerSecond, Garbage kind)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    garbageRate_ = std::max(0, bytesPerSecond);
    garbageKind_ = kind;
    garbageAt_ = garbageRate_ > 0 ? now_ : -1;
    outputArrived_.notify_all();
}

void GrblBoard::setFirstBoot(bool on)
{
    setLocked(firstBoot_, on);
}

void GrblBoard::dropLinkAfterMs(int ms, LinkDrop how)
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    linkDropHow_ = how;
    if (portOpen_) {
        linkDropAt_ = now_ + std::max(0, ms);
    } else {
        linkDropArmedMs_ = std::max(0, ms);
    }
    outputArrived_.notify_all();
}

void GrblBoard::setDropLinkRule(LineRule rule, LinkDrop how)
{
    setLocked(dropLinkRuleHow_, how);
    setRule(dropLinkRule_, std::move(rule));
}

std::optional<GrblBoard::LinkDrop> GrblBoard::linkDropped()
{
    std::lock_guard<std::mutex> lock(mutex_);
    advance();
    return linkDropped_;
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
