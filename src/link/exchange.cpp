#include "common/gcodelexer.h"
#include "common/log.h"
#include "common/platformtime.h"
#include "link/boardreplies.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "link/linetext.h"
#include "link/settingslisting.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace {

// How often a wait looks at the request flags and the real-time requests while
// the board says nothing; a byte from the board ends the wait at once.
constexpr int waitSliceMs = 20;

// A line from the board for the diagnostic log, its text converted only when the
// log takes it: this runs for every answer of a job.
void logReceived(const char *label, const QString &text)
{
    if (diagnosticsOn())
        logDiag("%s:%s\n", label, qPrintable(text));
}

// "M" followed by a number that reads as 9: coolant off.
bool isM9Command(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.at(0) != 'M')
        return false;
    bool ok = false;
    const int code = QString::fromLatin1(bytes.mid(1)).trimmed().toInt(&ok, 10);
    return ok && code == 9;
}

// How long the board dwells on a command, idle and silent: a G4's P in seconds.
qint64 dwellMsOf(const QByteArray &bytes)
{
    // Without a P word a line dwells for no time: most lines are not read further.
    if (!bytes.contains('P') && !bytes.contains('p'))
        return 0;
    gcode::LexedLine lexed;
    gcode::lex(std::string_view(bytes.constData(), size_t(bytes.size())), lexed);
    if (lexed.kind != gcode::LineKind::Block || !lexed.readable())
        return 0;
    bool dwell = false;
    double seconds = 0;
    for (int n = 0; n < lexed.wordCount; ++n) {
        const gcode::Word &w = lexed.words[n];
        if (w.letter == 'G' && w.value == 4)
            dwell = true;
        else if (w.letter == 'P')
            seconds = w.value;
    }
    // Longer than a day is no dwell a job waits out on purpose.
    constexpr double longestDwellS = 24 * 3600;
    return dwell ? qint64(std::clamp(seconds, 0.0, longestDwellS) * 1000) : 0;
}

} // namespace

void GCode::sendGcode(QString line)
{
    if (line.isEmpty()) {
        checkPresence();
        return;
    }
    pollUntilIdle(false);
    sendCommand(line);
    pollUntilIdle(false);
}

bool GCode::sendQuietly(const QString &command)
{
    Exchange how;
    how.quiet = true;
    return transmit(command, how);
}

bool GCode::sendJobLine(const QString &line, int lineNumber,
                        const std::function<void()> *whileAnswered)
{
    Exchange how;
    how.preload = controlParams.aggressivePreload;
    how.stoppable = true;
    how.lineNumber = lineNumber;
    how.whileAnswered = whileAnswered;
    return transmit(line, how);
}

bool GCode::query(const QString &command, QString &result, int waitCount, bool quiet)
{
    emit sendMsg(QString());
    Exchange how;
    how.waitCount = waitCount;
    how.quiet = quiet;
    return exchange(command, result, how);
}

bool GCode::transmit(const QString &command, const Exchange &how)
{
    QString result;
    return transmit(command, how, result);
}

bool GCode::transmit(const QString &command, const Exchange &how, QString &result)
{
    emit sendMsg(QString());
    takeResetRequest();

    const bool ok = exchange(command, result, how);

    if (shutdownFlag.isSet())
        return false;

    if ((ok || (how.expectBanner && !resetFlag.isSet())) && checkGrblVersion(result))
        emit boardRecognised();

    takeResetRequest();
    return ok;
}

// One exchange both reads and clears the flag, so a request raised in between
// cannot be lost.
void GCode::takeResetRequest()
{
    if (resetFlag.set(0) != 0)
        resetRequested = true;
}

void GCode::reportFailure(const QString &message, Severity severity)
{
    const QByteArray text = message.toUtf8();
    if (severity == Severity::Warning)
        logWarn("%s", text.constData());
    else
        logError("%s", text.constData());
    emit trafficLine(message);
    emit sendMsg(message);
}

int GCode::waitCountOrDefault(int waitCount) const
{
    return waitCount == -1 ? controlParams.responseWaitTime : waitCount;
}

std::int64_t GCode::silenceLeftMs(int waitCount) const
{
    // A board dwelling on what it was sent says nothing and reports itself idle.
    const std::int64_t allowed = std::int64_t(waitCount) * grbl::silencePerWaitCountMs +
                                 awaitedDwellMs + job.outstandingDwellMs();
    return allowed - (platform::nowMs() - heardAtMs);
}

bool GCode::silentFor(int waitCount) const
{
    return silenceLeftMs(waitCount) <= 0;
}

int GCode::waitSlice(int waitCount) const
{
    return int(std::clamp<std::int64_t>(silenceLeftMs(waitCount), 0, waitSliceMs));
}

bool GCode::exchange(const QString &command, QString &result, const Exchange &given)
{
    result.clear();
    if (!port.isOpen()) {
        if (!noticeLostPort())
            reportFailure(tr("Port not available yet"));
        return false;
    }

    Exchange how = given;
    how.waitCount = waitCountOrDefault(how.waitCount);
    const bool isReset = !command.isEmpty() && command.at(0) == QChar(grbl::resetByte);

    QString cmd = command;
    const bool statusRequest = cmd == QLatin1String(grbl::statusRequest);
    const bool unitsQuery = cmd == QLatin1String(grbl::parserStateQuery);
    const bool settingsQuery = cmd == QLatin1String(grbl::settingsQueryOlder);
    if (settingsQuery) {
        if (facts.newerProtocol())
            cmd = QLatin1String(grbl::settingsQueryNewer);
    } else if (!statusRequest && !unitsQuery) {
        workZero.sentSince = true;
    }

    // Every line but the program's own status request and reset byte keeps to the
    // line-text rule: no real-time or control byte, nothing beyond ASCII.
    QByteArray bytes;
    if (isReset || statusRequest) {
        bytes = cmd.toLatin1();
    } else {
        if (cmd.endsWith(QChar(grbl::lineTerminator)))
            cmd.chop(1);
        const linetext::BoardLine safe = linetext::forBoard(cmd);
        if (!safe.rejection.isEmpty()) {
            reportFailure(tr("Not sent: '%1' %2").arg(cmd.trimmed(), safe.rejection));
            return false;
        }
        bytes = safe.bytes;
    }

    // What the traffic list shows once the bytes are out: the command as it goes.
    QString echo;
    if (isReset)
        echo = realtimeEcho(grbl::resetByte);
    else if (!statusRequest)
        echo = QString::fromLatin1(bytes);

    if (bytes.isEmpty() || (!isReset && !bytes.endsWith(grbl::lineTerminator)))
        bytes += grbl::lineTerminator;

    if (bytes.size() > grbl::maxCommandLength) {
        reportFailure(tr("Buffer size too small"));
        return false;
    }
    how.dwellMs = isReset ? 0 : dwellMsOf(bytes);

    if (how.preload && !queueForRoom(bytes, isReset, how))
        return false;
    // Whatever came before this command is written cannot be its answer.
    if (!how.preload)
        takeWaitingLines(job.running() && how.lineNumber > 0);

    if (statusRequest)
        pollClock.restart(); // the poll that was due is this request
    if (!writeCommand(bytes, echo, how)) {
        if (how.preload)
            job.unqueueLast();
        return false;
    }

    // Only an M9 on its way to the board holds the next command back: the exchange
    // waits for its answer before it returns.
    if (how.preload)
        return !job.lastIsM9() || awaitRoom(how, true);

    if (how.whileAnswered)
        (*how.whileAnswered)();
    awaitedDwellMs = how.dwellMs;
    const bool answered = awaitAnswer(result, QString::fromLatin1(bytes).trimmed(), how,
                                      unitsQuery && !how.pairingCheck);
    awaitedDwellMs = 0;
    if (!answered) {
        // Written and not answered, whatever ended the wait: the line may have run.
        if (job.running() && how.lineNumber > 0)
            job.lineUnanswered(how.lineNumber);
        return failedWait(how);
    }
    job.lineAnswered(how.lineNumber);

    if (settingsQuery)
        scanSettingsReply(result);
    return true;
}

bool GCode::queueForRoom(const QByteArray &bytes, bool isReset, const Exchange &how)
{
    QueuedCommand queued;
    queued.text = isReset ? realtimeEcho(grbl::resetByte) : QString::fromLatin1(bytes);
    queued.length = int(bytes.size());
    queued.lineNumber = how.lineNumber;
    queued.dwellMs = how.dwellMs;
    queued.pairingCheck = how.pairingCheck;
    job.enqueue(queued);

    // Hold the command back until the board has room for it. If room never came
    // (silence, reset, stop, shutdown) it is not written at all: writing it would
    // overrun the board's receive buffer and corrupt the lines there. Answers
    // retire written entries only, so the new one stays queued whatever comes.
    if (!awaitRoom(how) || shutdownFlag.isSet()) {
        job.unqueueLast();
        logDiag("NOT SENT[%d]: %s\n", how.lineNumber, bytes.constData());
        if (shutdownFlag.isSet())
            return false;
        return failedWait(how);
    }
    job.markLastM9(isM9Command(bytes));
    return true;
}

bool GCode::writeCommand(const QByteArray &bytes, const QString &echo, const Exchange &how)
{
    // Preload lines that find room at once go out together at the next wait: one
    // write for several lines, where a pseudo-terminal or a USB adapter would take
    // each write on its own. Paced writes go byte by byte anyway.
    if (how.preload && controlParams.bytePauseMs == 0) {
        writeBatch.append({bytes, echo, how});
        // A board with nothing written outstanding has run dry: the line goes out
        // now rather than at the next wait, so that it does not wait for the lines
        // behind it to be prepared.
        return job.queue().size() > writeBatch.size() || flushWrites();
    }
    if (!flushWrites())
        return false;
    if (!port.write(bytes.constData(), int(bytes.size()), [this] { flushRealtime(); })) {
        logDiag("NOT SENT[%d]: %s\n", how.lineNumber, bytes.constData());
        if (!noticeLostPort())
            reportFailure(tr("Sending to port failed"));
        return false;
    }
    noteWritten(bytes, echo, how);
    return true;
}

bool GCode::flushWrites()
{
    if (writeBatch.isEmpty())
        return true;
    QByteArray all;
    for (const BatchedWrite &w : std::as_const(writeBatch))
        all += w.bytes;
    const QList<BatchedWrite> batch = std::exchange(writeBatch, {});
    if (!port.write(all.constData(), int(all.size()))) {
        for (const BatchedWrite &w : batch) {
            logDiag("NOT SENT[%d]: %s\n", w.how.lineNumber, w.bytes.constData());
            job.batchUnwritten(w.how.lineNumber);
        }
        if (!noticeLostPort())
            reportFailure(tr("Sending to port failed"));
        return false;
    }
    for (const BatchedWrite &w : batch)
        noteWritten(w.bytes, w.echo, w.how);
    return true;
}

void GCode::noteWritten(const QByteArray &bytes, const QString &echo, const Exchange &how)
{
    if (!bytes.isEmpty() && bytes.at(0) == grbl::resetByte)
        logDiag("SENDING[%d]: 0x%02X (CTRL-X)\n", how.lineNumber,
                static_cast<unsigned char>(bytes.at(0)));
    else
        logDiag("SENDING[%d]: %s\n", how.lineNumber, bytes.constData());
    if (!echo.isNull() && !how.quiet)
        emit trafficSent(echo);
    if (how.preload)
        job.markWritten();
    // A job's own command: one of its lines, or of a start's preamble.
    if (job.running() && (how.lineNumber > 0 || how.stoppable))
        job.commandWritten(QString::fromLatin1(bytes), how.lineNumber);
}

bool GCode::failedWait(const Exchange &how)
{
    logDiag("WAITFOROK FAILED\n");
    if (shutdownFlag.isSet() || how.expectBanner || resetFlag.isSet() || link == LinkState::Lost ||
        jobEnding() || haltPending() || (how.stoppable && job.errorHoldPending()) ||
        (how.stoppable && job.answersMissing()))
        return false;
    reportFailure(tr("Wait for ok failed"));
    return false;
}

// ---- Reading the board ----

QString GCode::realtimeEcho(char byte)
{
    for (const grbl::RealtimeName &r : grbl::realtimeNames)
        if (r.byte == byte)
            return QStringLiteral("(%1)").arg(QLatin1String(r.name));
    return QStringLiteral("(0x%1)").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'));
}

void GCode::requestRealtime(char byte)
{
    {
        std::lock_guard<std::mutex> lock(realtimeMutex);
        realtimePending += byte;
    }
    // Picked up at once when the worker waits for the board; otherwise as the next
    // thing it does.
    QMetaObject::invokeMethod(this, &GCode::flushRealtime, Qt::QueuedConnection);
}

void GCode::flushRealtime()
{
    QByteArray bytes;
    {
        std::lock_guard<std::mutex> lock(realtimeMutex);
        bytes.swap(realtimePending);
    }
    if (bytes.isEmpty() || !port.isOpen())
        return;
    for (const char byte : std::as_const(bytes)) {
        if (!port.write(&byte, 1)) {
            logDiag("NOT SENT: 0x%02X (real-time)\n", static_cast<unsigned char>(byte));
            noticeLostPort();
            return;
        }
        logDiag("SENDING: 0x%02X (real-time)\n", static_cast<unsigned char>(byte));
        if (byte == grbl::resetByte) {
            bannerDue = true;
            job.boardResetting();
        }
        emit trafficSent(realtimeEcho(byte));
    }
}

void GCode::sendDueRequests(bool poll)
{
    flushRealtime();
    if (!poll || link != LinkState::Recognised || !port.isOpen() ||
        pollClock.elapsed() < grbl::statusPollIntervalMs)
        return;
    // A bare "?" is taken out of the stream as it arrives: its report comes back
    // without an "ok" and takes no room in the board's buffer.
    const char request = grbl::statusRequest[0];
    if (port.write(&request, 1)) {
        logDiag("SENDING: ? (status poll)\n");
        if (unansweredPollSinceMs < 0)
            unansweredPollSinceMs = platform::nowMs();
    }
    pollClock.restart();
}

GCode::PortRead GCode::nextLine(QString &received, int waitMs, bool poll)
{
    // Before the worker waits for the board, whatever it has batched goes out.
    if (waitMs > 0 && !flushWrites())
        return PortRead::Lost;
    const std::int64_t until = platform::nowMs() + std::max(0, waitMs);
    for (;;) {
        sendDueRequests(poll);
        // The wait returns at once for a line that is there.
        const std::int64_t left = until - platform::nowMs();
        std::int64_t slice = std::clamp<std::int64_t>(left, 0, waitSliceMs);
        if (poll && link == LinkState::Recognised)
            slice = std::min<std::int64_t>(
                slice, std::max<std::int64_t>(1, grbl::statusPollIntervalMs - pollClock.elapsed()));
        // The wait has asked the device: the read takes what the link now holds.
        port.waitForLine(int(slice), grbl::maxReplyLength);
        const PortRead got = readFromPort(received, true);
        if (got != PortRead::Nothing)
            return got;
        if (resetFlag.isSet() || shutdownFlag.isSet() || platform::nowMs() >= until)
            return PortRead::Nothing;
    }
}

bool GCode::awaitAnswer(QString &result, const QString &command, const Exchange &how,
                        bool unitsQuery)
{
    result.clear();
    QStringList shown;
    bool answered = false;
    // The pairing check's own reply has come: the next answer is its.
    bool markerSeen = false;
    noteLife();

    const auto keep = [&](const QString &line, const QString &asShown) {
        if (result.size() + line.size() <= grbl::maxReplyText)
            result += line;
        if (!asShown.isEmpty() && shown.size() < grbl::maxShownLines)
            shown << asShown;
    };

    for (;;) {
        if (resetFlag.isSet() || shutdownFlag.isSet() || (how.stoppable && jobEnding()) ||
            haltPending())
            break;
        // A board that resets answers no status request until its banner is out.
        QString line;
        const PortRead got = nextLine(line, waitSlice(how.waitCount), !how.expectBanner);
        if (got == PortRead::Lost)
            return false;
        if (got != PortRead::Received) {
            if (silentFor(how.waitCount))
                break;
            continue;
        }

        const QString text = withoutLineEnd(line);
        logReceived("GOT", text);
        const ReplyKind kind = classifyReply(text).kind;
        if (kind == ReplyKind::Status) {
            takeStatusReport(text);
            continue;
        }
        if (how.pairingCheck && !markerSeen) {
            if (readParserState(text)) {
                markerSeen = true;
                continue;
            }
            // An answer before the reply of the check belongs to no line; a board
            // that refuses the query altogether answers it with an error at once,
            // which ends the check (there is nothing more to learn from it).
            if (kind == ReplyKind::Ok) {
                noteStrayAnswer(text);
                continue;
            }
            if (kind == ReplyKind::Error) {
                logDiag("The parser-state query was refused: %s\n", text.toUtf8().constData());
                result += line;
                answered = true;
                break;
            }
        }
        if (kind == ReplyKind::Ok || kind == ReplyKind::Error)
            noteLife();
        if (kind == ReplyKind::Ok) {
            keep(line, QString());
            answered = true;
            break;
        }
        if (kind == ReplyKind::Error) {
            const QString shownError = shownReply(text);
            // Only the job's own lines count: an error to the units check after it
            // (a board still busy refuses "$$") is no error of the job.
            if (job.running() && how.lineNumber > 0 && !how.pairingCheck) {
                job.errorAnswered(
                    tr("Line %1: %2 [for %3]").arg(how.lineNumber).arg(shownError, command),
                    isAlarmLock(classifyReply(text)), how.lineNumber);
                holdOnError(how.lineNumber, command, shownError);
            }
            keep(line, shownError);
            answered = true;
            break;
        }
        if (how.expectBanner && kind == ReplyKind::Banner) {
            // What the board prints with its banner (an unlock hint) belongs to it.
            keep(line, text);
            QString after;
            while (nextLine(after, 0, false) == PortRead::Received) {
                const QString more = withoutLineEnd(after);
                keep(after, more.isEmpty() ? QString() : shownReply(more));
            }
            answered = true;
            break;
        }
        if (kind == ReplyKind::Alarm)
            noteAlarm(text);
        if (unitsQuery)
            scanParserState(text);
        if (kind == ReplyKind::Other)
            noteNoise(text);
        keep(line, kind == ReplyKind::Empty ? QString() : shownReply(text));
    }

    if (shutdownFlag.isSet())
        return false;
    if (resetFlag.isSet()) {
        const QString message = tr("Wait interrupted by user");
        logError("%s", message.toUtf8().constData());
        emit trafficLine(message);
    }
    if (!how.quiet)
        emitLines(shown);
    if (resetFlag.isSet())
        return false;
    return answered;
}

bool GCode::awaitRoom(const Exchange &how, bool written)
{
    noteLife();

    for (;;) {
        // Every answer the link holds is taken first; the device is asked for more
        // only by the wait for room, which also writes what was batched, so that
        // a board that keeps up costs no call to the system per line. Counts a
        // little behind the board are on the safe side: they leave less room,
        // never more.
        sendDueRequests(true);
        QString line;
        PortRead got;
        bool answered = false;
        while ((got = readFromPort(line, true)) == PortRead::Received) {
            takeQueuedReply(line);
            answered = true;
        }
        // A board found with nothing written outstanding (and none of it just
        // answered) may have sent answers to lines written behind the queue's back:
        // they are taken now, before the new line goes out, and matched to none.
        if (!written && !answered && job.queue().size() <= 1)
            while (got != PortRead::Lost && (got = nextLine(line, 0)) == PortRead::Received)
                takeQueuedReply(line);
        if (got == PortRead::Lost || job.answersMissing())
            return false;
        // With nothing before it outstanding the board is taking bytes as it reads
        // them, so a command longer than the room goes as in wait-for-ok mode.
        if (job.mayWrite(facts.preloadRoom, written))
            return true;
        if (resetFlag.isSet() || shutdownFlag.isSet() || (how.stoppable && jobEnding()) ||
            job.boardResetSeen() || (how.stoppable && job.errorHoldPending()))
            return false;
        if (silentFor(how.waitCount))
            return false;
        got = nextLine(line, waitSlice(how.waitCount));
        if (got == PortRead::Lost)
            return false;
        if (got == PortRead::Received)
            takeQueuedReply(line);
    }
}

GCode::Drain GCode::drainQueue(int waitCount)
{
    noteLife();
    while (!job.queue().isEmpty()) {
        if (shutdownFlag.isSet() || resetFlag.isSet() || link == LinkState::Lost)
            return Drain::Interrupted;
        if (jobEnding())
            return Drain::Stopped;
        if (job.errorHoldPending())
            return Drain::Held;
        if (job.boardResetSeen() || job.answersMissing() || silentFor(waitCount))
            return Drain::Silent;
        QString line;
        const PortRead got = nextLine(line, waitSlice(waitCount));
        if (got == PortRead::Lost)
            return Drain::Interrupted;
        if (got == PortRead::Received)
            takeQueuedReply(line);
    }
    return Drain::Done;
}

void GCode::takeQueuedReply(const QString &received)
{
    const QString text = withoutLineEnd(received);
    const ReplyKind kind = classifyReply(text).kind;
    if (kind == ReplyKind::Status) {
        logReceived("GOT", text);
        takeStatusReport(text);
        return;
    }
    const bool ok = kind == ReplyKind::Ok;
    const bool error = kind == ReplyKind::Error;
    if (ok || error) {
        // The oldest command written is the one answered; with none outstanding the
        // answer belongs to no line, and is not taken for the next one's.
        const std::optional<QueuedCommand> done = job.takeAnswered(error);
        if (!done) {
            noteStrayAnswer(text);
            return;
        }
        noteLife();
        if (diagnosticsOn())
            logDiag("GOT[%d]:%s for %s\n", done->lineNumber, qPrintable(text),
                    qPrintable(done->text));
        // A board that will not tell its parser state now refuses the check:
        // nothing is learnt from it, and no line of the job was refused.
        if (done->pairingCheck) {
            if (error)
                logDiag("The parser-state query was refused: %s\n", qPrintable(text));
            return;
        }
        if (error) {
            const QString command = done->text.trimmed();
            const QString shownError = shownReply(text);
            const QString entry =
                done->lineNumber > 0
                    ? tr("Line %1: %2 [for %3]").arg(done->lineNumber).arg(shownError, command)
                    : tr("%1 [for %2]").arg(shownError, command);
            job.errorAnswered(entry, isAlarmLock(classifyReply(text)), done->lineNumber);
            emit trafficLine(entry);
            if (done->lineNumber > 0)
                holdOnError(done->lineNumber, command, shownError);
        }
        return;
    }
    logReceived("GOT", text);
    // The reply of a pairing check among the queued lines tells whether the
    // answers so far were as many as the lines.
    if (kind == ReplyKind::Feedback && readParserState(text) && job.parserStateCame())
        return;
    if (kind == ReplyKind::Alarm)
        noteAlarm(text);
    if (kind == ReplyKind::Banner) {
        // The board has reset itself: whatever was queued there is gone.
        job.boardReset();
        checkGrblVersion(text);
    }
    if (kind == ReplyKind::Other)
        noteNoise(text);
    if (kind != ReplyKind::Empty)
        emit trafficLine(shownReply(text));
}

bool GCode::takeLineBesideQueue(const QString &received)
{
    const bool status = classifyReply(withoutLineEnd(received)).kind == ReplyKind::Status;
    if (job.queue().isEmpty() || status)
        takeStrayLine(received);
    else
        takeQueuedReply(received);
    return status;
}

void GCode::takeStrayLine(const QString &received)
{
    const QString text = withoutLineEnd(received);
    logReceived("GOT-TE", text);
    const ReplyKind kind = classifyReply(text).kind;
    if (kind == ReplyKind::Status) {
        takeStatusReport(text);
        return;
    }
    if (kind == ReplyKind::Empty)
        return;
    // An answer nobody waits for: one of a job that was stopped is only shown; any
    // other came doubled or after its wait had ended.
    if ((kind == ReplyKind::Ok || kind == ReplyKind::Error) && !abortFlag.isSet()) {
        noteStrayAnswer(text);
        return;
    }
    if (kind == ReplyKind::Alarm)
        noteAlarm(text);
    if (kind == ReplyKind::Other)
        noteNoise(text);
    emit trafficLine(shownReply(text));
}

void GCode::takeWaitingLines(bool heldOnly)
{
    QString line;
    while (readFromPort(line, heldOnly) == PortRead::Received) {
        if (job.queue().isEmpty())
            takeStrayLine(line);
        else
            takeQueuedReply(line);
    }
}

bool GCode::checkAnswerPairing()
{
    // The earliest boards have no parser-state query.
    if (facts.generation == grbl::Generation::Early)
        return true;
    Exchange how;
    how.quiet = true;
    how.stoppable = true;
    how.pairingCheck = true;
    // In preload mode the check goes out among the job's lines and its reply is
    // taken in its turn, with the answers: the board's buffer stays full.
    if (controlParams.aggressivePreload) {
        how.preload = true;
        QString none;
        return exchange(QLatin1String(grbl::parserStateQuery), none, how);
    }
    QString reply;
    const int strays = job.result().strayAnswers;
    const bool answered = exchange(QLatin1String(grbl::parserStateQuery), reply, how);
    if (answered && job.result().strayAnswers == strays)
        job.pairingChecked();
    return answered;
}

void GCode::noteStrayAnswer(const QString &line)
{
    logWarn("Answer with no line waiting for it: %s", line.toUtf8().constData());
    job.strayAnswer();
    emit trafficLine(tr("The board answered '%1' with no line waiting for an answer (doubled, or "
                        "after its wait had ended): it is taken for no line's.")
                         .arg(line.trimmed()));
    // An error refused some line all the same: the job lists it, with the lines it
    // may belong to.
    const BoardReply reply = classifyReply(line);
    if (reply.kind == ReplyKind::Error && job.running())
        job.errorAnswered(tr("%1 [an answer no line was waiting for: one of lines %2-%3]")
                              .arg(shownReply(line.trimmed()))
                              .arg(job.result().firstUnpaired)
                              .arg(job.result().lastUnpaired),
                          isAlarmLock(reply));
}

void GCode::noteNoise(const QString &line)
{
    logReceived("NOISE", line);
    job.noiseLine();
}

QStringList GCode::splitReceived(const QString &text) const
{
    const QString ending = port.lineEnding();
    if (!ending.isEmpty())
        return text.split(ending, Qt::KeepEmptyParts);
    // No line has been read yet, so the board's ending is unknown: any carriage
    // return or line feed ends a line.
    static const QRegularExpression anyLineEnd(QStringLiteral("[\r\n]"));
    return text.split(anyLineEnd, Qt::KeepEmptyParts);
}

void GCode::emitLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    if (lines.size() == 1)
        emit trafficLine(lines.first());
    else
        emit trafficLines(lines);
}
