#include "link/gcode.h"

#include "common/gcodelines.h"
#include "common/log.h"
#include "common/platformtime.h"
#include "common/units.h"
#include "link/boardreplies.h"
#include "link/grblprotocol.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace {

// In preload mode the answers carry no line number, so a lost answer (or a line
// the board lost) shows only as one entry too many, and a doubled one as one too
// few. Every so many lines the board is asked a question whose reply is told
// apart from an "ok" ("$G"), queued among the lines: when its reply comes, every
// line written before it must have had its answer, and an "ok" before it while
// nothing else is outstanding is one too many. A loss is found there and pinned
// to the lines since the check before. The board's buffer stays full meanwhile.
// In wait-for-ok mode the question is asked between two lines. The earliest boards
// know no such question: there, in preload, the job lets the board answer
// everything written before it writes on, which finds a lost answer (one round
// trip with the buffer empty). On a bigger buffer the points are as many times
// further apart.
constexpr int checkpointLines = 200;

// How long a pause for the operator waits on the board between looks at the
// operator's answer.
constexpr int operatorPollMs = 20;

// Line numbers as the summary writes them: "20,000".
QString grouped(int n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

// Streams a job file, line by line, on the worker thread; the whole job runs in
// this one slot. The window stops it only through the request flags. A stop asked
// for before the job began ends it before its first line.
void GCode::sendFile(QString path)
{
    runJob(path, false);
}

void GCode::runJob(const QString &path, bool checking, const RestartRequest *from,
                   const QStringList *shownPreamble)
{
    emit trafficLine(tr("Sending file '%1'").arg(path));
    emit setProgress(0);
    resetRequested = false;
    job.reset(checking);

    GCodeLines in;
    if (!in.open(path)) {
        reportFailure(tr("Can't open file '%1'").arg(path));
        job.setOutcome(JobResult::Outcome::FileError);
        job.takeStops(abortFlag.get()); // a stop meant for this job ends with it
        pollUntilIdle(true);
        finishJob();
        return;
    }

    // A carriage return alone ends a line as the board reads it, so the job's
    // lines and the board's agree.
    const int fileLines = std::max(0, in.countLines());
    const bool reportsInches = facts.reportsInches;

    // The tool the others are measured against, before anything of the job runs
    // (a job started from one of its lines has some other tool in the spindle).
    if (!checking && !from && !measureFirstToolForJob()) {
        job.setOutcome(abortFlag.isSet() || haltPending() ? JobResult::Outcome::Stopped
                                                          : JobResult::Outcome::Incomplete);
        job.takeStops(abortFlag.get());
        finishJob();
        return;
    }

    // The state the job starts in, kept with its record for a resume; a start from
    // a line is planned again on the board as it is now, and goes only as shown.
    gcode::Setup start;
    std::optional<RestartPlan> plan;
    if (from) {
        plan = planRestart(path, *from, start);
        if (plan->ok() && shownPreamble && !shownPreamble->isEmpty() &&
            *shownPreamble != plan->preamble)
            plan->refusal = tr("the board's offsets or position changed since its start was "
                               "shown: look at it again");
        if (!plan->ok()) {
            const QString entry =
                tr("Line %1 not started: %2").arg(from->startLine).arg(plan->refusal);
            reportFailure(entry);
            job.start(fileLines, reported.work.x, reported.work.y, reported.work.z, reportsInches);
            job.stopBefore(from->startLine, plan->refusal);
            job.stop();
            job.takeStops(abortFlag.get());
            job.closeBooks();
            announceJobResult(job.result());
            finishJob();
            return;
        }
    } else if (!checking && recorder.keeping()) {
        start = readBoardSetup();
    }

    const bool preload = controlParams.aggressivePreload;
    if (plan) {
        job.startFrom(fileLines, plan->startLine, plan->startSetup(), reportsInches);
        job.lineMemory().interpreter = gcode::Interpreter(plan->startSetup());
        // The lines before the start are read, not sent.
        std::string_view skipped;
        while (in.lineNumber() + 1 < plan->startLine && in.next(skipped)) {}
    } else {
        job.start(fileLines, reported.work.x, reported.work.y, reported.work.z, reportsInches);
        job.lineMemory().interpreter = gcode::Interpreter(jobStart());
    }
    job.noteWorkOffset(reported.work, reported.machine);
    job.boardSeenIdle(!machineAtWork());
    if (!checking)
        recorder.jobStarted(path, fileLines, plan ? plan->startLine : 1, start);
    emit resetTimer(true);
    // A preamble that went nowhere for the board's silence failed the job; one the
    // operator stopped or the board refused ended it.
    bool failed = false;
    if (plan && !sendPreamble(*plan))
        failed = !jobEnding() && !resetFlag.isSet() && !resetRequested && !job.endsEarly();
    else
        failed = streamLines(in, preload);
    if (shutdownFlag.isSet())
        return;
    endJob(preload, failed);
}

gcode::Setup GCode::jobStart() const
{
    const double scale = facts.reportsInches ? units::mmPerInch : 1.0;
    const auto mm = [scale](const auto &axes) {
        return gcode::Point{axes[0] * scale, axes[1] * scale, axes[2] * scale, 0};
    };
    gcode::Setup setup;
    // The units check leaves the board's parser in the units of manual commands.
    setup.modes.inches = !controlParams.useMMForManualCommands;
    setup.modes.workSystem = workSystems.active.value_or(0);
    setup.workPosition = mm(std::array{reported.work.x, reported.work.y, reported.work.z});
    setup.workPositionKnown = gcode::xyzAxes;
    if (workSystems.offsets) {
        const WorkOffsets &o = *workSystems.offsets;
        for (int n = 0; n < gcode::workSystems; ++n) {
            setup.workOffsets[std::size_t(n)] = mm(o.systems[std::size_t(n)]);
            setup.workOffsetsKnown[std::size_t(n)] = gcode::xyzAxes;
        }
        setup.g92 = mm(o.g92);
        setup.toolLength = o.toolLength * scale;
        setup.stored = {mm(o.g28), mm(o.g30)};
        setup.storedKnown = {gcode::xyzAxes, gcode::xyzAxes};
    } else {
        // Unread offsets: the reported positions tell the active system's, G92 taken
        // as none.
        setup.workOffsets[std::size_t(setup.modes.workSystem)] = mm(
            std::array{reported.machine.x - reported.work.x, reported.machine.y - reported.work.y,
                       reported.machine.z - reported.work.z});
        setup.workOffsetsKnown[std::size_t(setup.modes.workSystem)] = gcode::xyzAxes;
    }
    return setup;
}

bool GCode::streamLines(GCodeLines &in, bool preload)
{
    bool failed = false;
    QString fileLine;
    // In preload mode the answers of the lines since the last check are checked
    // once more after the last line: a loss among them is found when the check's
    // reply comes, not after a silence.
    bool checked = true;
    // A line longer than any board takes came without its bytes: refused.
    const auto readLine = [&](QString &line, PreparedLine &prepared) {
        in.next(line);
        if (in.overLong())
            prepared.rejection = tr("longer than %1 bytes, which no board takes")
                                     .arg(qsizetype(GCodeLines::maxLineBytes));
        else
            prepared = prepareJobLine(line);
    };
    // In wait-for-ok mode the next line is read and prepared while the board answers
    // the one before it, so that its preparation is not on the line's round trip.
    std::optional<PreparedLine> ahead;
    QString aheadLine;
    const std::function<void()> prepareAhead = [&] {
        if (!ahead && !in.atEnd()) {
            ahead.emplace();
            readLine(aheadLine, *ahead);
        }
    };
    const std::function<void()> *whileAnswered = preload ? nullptr : &prepareAhead;
    for (int lineNumber = in.lineNumber() + 1; ahead || !in.atEnd(); ++lineNumber) {
        if (jobEnding() || resetFlag.isSet() || shutdownFlag.isSet())
            break;
        PreparedLine prepared;
        if (ahead) {
            fileLine = aheadLine;
            prepared = std::move(*ahead);
            ahead.reset();
        } else {
            readLine(fileLine, prepared);
        }
        emit setVisCurrLine(lineNumber);
        job.lineTaken(lineNumber);
        showPreparation(prepared);
        // A line that preparation refuses is not sent: it is an error of the job,
        // reported with its number. Nothing after it may go out either, since the
        // lines after it count on what it would have done: the job stops before it.
        // A check moves nothing, so it lists the line and reads on.
        if (!prepared.rejection.isEmpty()) {
            const QString entry =
                tr("Line %1 not sent: %2").arg(lineNumber).arg(prepared.rejection);
            logError("%s", qPrintable(entry));
            job.lineRejected(entry);
            emit trafficLine(entry);
            if (!job.result().checkOnly) {
                job.stopBefore(lineNumber, prepared.rejection);
                break;
            }
        }
        if (prepared.toolChangeSkipped)
            emit trafficLine(
                tr("Line %1: the tool change is left out, as the options ask").arg(lineNumber));
        if (prepared.toolChange && !job.result().checkOnly &&
            !changeTools(*prepared.toolChange, lineNumber, fileLine, failed))
            break;
        bool sent = true;
        for (const QString &l : prepared.lines) {
            bool written = sendJobLine(l, lineNumber, whileAnswered);
            // Held by an error answer while it waited for room, the command went
            // nowhere: it goes once the operator resumes.
            while (!written && job.errorHoldPending() && settleErrorHold())
                written = sendJobLine(l, lineNumber, whileAnswered);
            if (!written) {
                sent = false;
                break;
            }
        }
        if (!prepared.zRateMessage.isEmpty())
            emit trafficLine(prepared.zRateMessage);
        // A line written whose answer never came was sent all the same.
        if (!prepared.lines.isEmpty())
            job.lineSent(lineNumber, sent);
        if (!sent || job.boardResetSeen()) {
            failed = !jobEnding() && !resetFlag.isSet() && !resetRequested && !job.endsEarly();
            break;
        }
        if (!settleErrorHold())
            break;
        checked = lineNumber % checkpointInterval() == 0;
        if (checked) {
            if (preload && facts.generation == grbl::Generation::Early) {
                const Drain drained = drainUnlessStopped();
                if (drained == Drain::Silent)
                    failed = true;
                if (drained != Drain::Done)
                    break;
            }
            // An answer too many (doubled on its way) is found here, in both modes;
            // in preload an answer too few, too.
            if (!checkAnswerPairing()) {
                failed = !jobEnding() && !resetFlag.isSet() && !resetRequested && !job.endsEarly();
                break;
            }
        }
    }
    if (preload && !checked && in.atEnd() && !failed && !jobEnding() && !resetFlag.isSet() &&
        !job.endsEarly() && facts.generation != grbl::Generation::Early)
        failed = !checkAnswerPairing() && !jobEnding() && !resetFlag.isSet() && !resetRequested &&
                 !job.endsEarly();
    return failed;
}

int GCode::checkpointInterval() const
{
    return checkpointLines * std::max(1, facts.preloadRoom / grbl::preloadRoom);
}

GCode::Drain GCode::drainUnlessStopped()
{
    Drain drained;
    while ((drained = drainQueue(controlParams.responseWaitTime)) == Drain::Held &&
           settleErrorHold()) {}
    return drained;
}

void GCode::holdOnError(int lineNumber, const QString &command, const QString &error)
{
    if (!job.running() || job.result().checkOnly || jobEnding() || job.endsEarly() ||
        controlParams.onError == ControlParams::OnError::Continue || job.errorHoldPending())
        return;
    JobPause pause;
    pause.reason = JobPause::Reason::ErrorReply;
    pause.lineNumber = lineNumber;
    pause.line = command;
    pause.error = error;
    job.errorHeld(pause);
    // Before anything else: the board runs on with what it holds, an error or not.
    requestRealtime(grbl::feedHold);
    flushRealtime();
}

bool GCode::settleErrorHold()
{
    if (!job.errorHoldPending())
        return true;
    const JobPause pause = job.takeErrorHold();
    if (controlParams.onError == ControlParams::OnError::Stop) {
        job.stopOnError(pause.lineNumber, pause.error);
        return false;
    }
    emit trafficLine(tr("Job held at the board's error on line %1: %2. Resume, or stop the job.")
                         .arg(grouped(pause.lineNumber), pause.error));
    if (!awaitOperator(pause))
        return false;
    requestRealtime(grbl::cycleStart);
    flushRealtime();
    return true;
}

bool GCode::changeTools(const ToolChange &change, int lineNumber, const QString &fileLine,
                        bool &failed)
{
    // Ends the job here; failed unless a stop, a reset or an alarm ended the wait.
    const auto end = [&] {
        failed = !jobEnding() && !resetFlag.isSet() && !resetRequested && !shutdownFlag.isSet() &&
                 !job.endsEarly();
        return false;
    };
    // Everything before it runs to its end.
    if (controlParams.aggressivePreload) {
        const Drain drained = drainUnlessStopped();
        if (drained != Drain::Done) {
            failed = drained == Drain::Silent;
            return false;
        }
    }
    if (waitForRest(true) != Rest::AtRest)
        return end();
    // The program's own lines of the job's line, each answered before the next.
    const auto send = [&](const QStringList &commands) {
        for (const QString &command : commands) {
            Exchange how;
            how.stoppable = true;
            how.lineNumber = lineNumber;
            if (!transmit(command, how) || !settleErrorHold())
                return false;
        }
        return true;
    };
    if (!send({QLatin1String(grbl::spindleOff), QLatin1String(grbl::coolantOff)}))
        return end();
    const double machineZ = reported.machine.z * (facts.reportsInches ? units::mmPerInch : 1.0);
    const QStringList moves = lineprep::toolChangeMoves(controlParams, machineZ, change.modes);
    if (!send(moves) || (!moves.isEmpty() && waitForRest(true) != Rest::AtRest))
        return end();
    if (lineprep::toolChangeMovesLeaveG0(controlParams) &&
        change.modes.motion != gcode::Motion::Rapid)
        job.lineMemory().motionToGiveBack = change.modes.motion;

    JobPause pause;
    pause.reason = JobPause::Reason::ToolChange;
    pause.lineNumber = lineNumber;
    pause.line = fileLine;
    pause.tool = change.tool;
    pause.toolName = change.name;
    const QString tool = change.tool < 0 ? tr("the next tool") : tr("tool T%1").arg(change.tool);
    emit trafficLine(
        change.name.isEmpty()
            ? tr("Line %1 changes tools: put in %2, then resume the job.").arg(lineNumber).arg(tool)
            : tr("Line %1 changes tools: put in %2 (%3), then resume the job.")
                  .arg(lineNumber)
                  .arg(tool, change.name));
    if (!awaitOperator(pause))
        return end();
    return send(change.restart) || end();
}

bool GCode::awaitOperator(const JobPause &pause)
{
    resumeFlag.set(0);
    measureToolFlag.set(0);
    if (job.pauseChanged(true))
        emit pauseTimer(true);
    emit jobPaused(pause);
    bool resumed = false;
    while (!shutdownFlag.isSet() && !resetFlag.isSet() && !jobEnding() && link != LinkState::Lost) {
        if (resumeFlag.set(0) != 0) {
            resumed = true;
            break;
        }
        if (measureToolFlag.set(0) != 0 && pause.reason == JobPause::Reason::ToolChange) {
            measureToolInPause(pause.lineNumber);
            continue;
        }
        // The board goes on answering the lines it holds and reporting its state.
        QString line;
        const PortRead got = nextLine(line, operatorPollMs);
        if (got == PortRead::Lost)
            break;
        if (got != PortRead::Received)
            continue;
        takeLineBesideQueue(line);
    }
    if (job.pauseChanged(false))
        emit pauseTimer(false);
    if (resumed)
        emit jobResumed();
    return resumed;
}

void GCode::endJob(bool preload, bool failed)
{
    // Lines batched for one write count as sent: they go out now, however the job
    // ended, rather than ahead of whatever is sent next.
    flushWrites();

    const auto portLost = [this] {
        return link == LinkState::Lost;
    };
    bool resetAsked = resetRequested || resetFlag.isSet();
    // The operator's Stop or a halt asked for.
    const auto stopAsked = [this] {
        return abortFlag.isSet() || haltPending();
    };
    // A line the job would not send, or an error answer with the options' stop, ends
    // it as the operator's Stop does.
    bool stopped = (stopAsked() || job.endsEarly()) && !portLost();
    // A reset or close asked for while the queue drains or the machine runs out its
    // lines ends those waits: the job ends there, stopped, like one asked for while
    // lines were still going out.
    const auto takeLateReset = [&] {
        if (resetAsked || !(resetRequested || resetFlag.isSet()))
            return;
        resetAsked = true;
        stopped = (stopAsked() || job.endsEarly()) && !portLost();
    };
    if (preload && !failed && !stopped && !resetAsked && !portLost() && !job.alarmed()) {
        switch (drainUnlessStopped()) {
        case Drain::Done:
        case Drain::Interrupted:
            break;
        case Drain::Silent:
            failed = true;
            break;
        case Drain::Stopped:
            stopped = stopAsked();
            break;
        case Drain::Held:
            stopped = stopAsked() || job.endsEarly();
            break;
        }
    }
    if (shutdownFlag.isSet())
        return;
    takeLateReset();
    // The machine runs out what it holds, and the run time includes that. After a
    // reset or close request the board is not waited for: the reset (or the close)
    // is next in the queue and must not wait until the machine has run out its
    // lines. A board that fell silent is not waited for either.
    bool boardAnswers = !resetAsked && !portLost() && !failed;
    if (boardAnswers && !stopped && !job.alarmed() && waitForRest(true) == Rest::Stopped)
        stopped = stopAsked();
    takeLateReset();
    boardAnswers = boardAnswers && !resetAsked;
    if (stopped)
        job.takeStops(abortFlag.get());

    // Whatever ended the job early (a stop, an alarm, a silent board, a lost
    // answer, a lost link), what the board still holds must not run on: it is held
    // and reset. Not after the operator's own reset or a board that reset itself,
    // nor in check mode, where nothing moves (and a reset would end it); on a lost
    // link nothing can be sent, and the operator is told so.
    const bool early = stopped || failed || job.alarmed() || haltPending() || portLost();
    if (early && job.anyWritten() && !job.boardResetSeen() && !job.result().checkOnly &&
        (!resetAsked || portLost())) {
        if (haltFlag.isSet())
            halted = true;
        const JobResult::Halt halt = haltMachine();
        job.setHalt(halt);
        boardAnswers = halt != JobResult::Halt::NoAnswer && halt != JobResult::Halt::NothingSent;
    }

    job.forgetUnwrittenLines();
    // A stopped job's lines still queued went with the reset (the summary names
    // them as lines that were in the board), as did those of a job whose answers
    // were found lost while the board went on answering; a job that failed
    // otherwise has them unanswered.
    if ((!failed || job.answersMissing()) && job.result().halt != JobResult::Halt::None &&
        job.result().halt != JobResult::Halt::NothingSent)
        job.dropQueue();
    job.giveUpQueue();
    // A board that fell silent or vanished took the lines still queued with it. One
    // that kept talking has lost answers (or lines) somewhere after the last moment
    // every answer was in: which ones, its answers do not say.
    if (preload && job.result().unanswered > 0 && !portLost() &&
        platform::nowMs() - heardAnythingAtMs < grbl::silencePerWaitCountMs)
        job.answersLostSinceCheckpoint();

    job.settleOutcome(portLost(), stopped || resetAsked, failed);
    job.stop();
    if (!job.result().checkOnly)
        recorder.jobEnded(job.result().lastLineFinished);
    emit resetTimer(false);
    if (shutdownFlag.isSet())
        return;

    // The books close before the units check, whose answers are not the job's; the
    // check reads the state the halt left, and the summary is the last thing shown.
    job.closeBooks();
    if (boardAnswers && !portLost()) {
        pollUntilIdle(true);
        job.stoppedAt(reported.machine);
    }
    // Where the machine is cannot be trusted after a lost link, a reset while it
    // moved, or an alarm that says so; a board left locked after the halt's reset
    // was reset while moving. A board stays locked through the reset after an
    // alarm of its own, whose code alone tells whether the position was kept.
    const JobResult::Halt halt = job.result().halt;
    const bool lockedByTheHalt = job.result().alarm.isEmpty() && halt != JobResult::Halt::None &&
                                 reported.state.startsWith(QLatin1String(grbl::stateAlarm));
    job.setPositionLost(portLost() || halt == JobResult::Halt::WhileMoving ||
                        halt == JobResult::Halt::WhileHoming ||
                        alarmLosesPosition(classifyReply(job.result().alarm)) || lockedByTheHalt);
    announceJobResult(job.result());
    finishJob();
}

PreparedLine GCode::prepareJobLine(const QString &fileLine)
{
    LineBoard board;
    board.generation = facts.generation;
    board.lineChars = grbl::lineBufferChars(facts.firmware);
    return lineprep::prepareFileLine(fileLine, controlParams, board, job.lineMemory());
}

void GCode::showPreparation(const PreparedLine &prepared)
{
    for (const QString &note : prepared.shownNotes)
        emit trafficLine(note);
    for (const QString &report : prepared.precisionReports) {
        emit trafficLine(report);
        emit sendMsg(report);
    }
}

void GCode::finishJob()
{
    // The stop requests this job acted on are done with; one that came while it was
    // stopping stands for the next job.
    if (job.stopsTaken() > 0)
        abortFlag.clearIf(job.stopsTaken());
    job.takeStops(0);
    emit jobFinished(job.result());
}

QString GCode::jobProgressText(const JobResult &r)
{
    const bool partial = r.lastLineSent < r.fileLines || r.outcome == JobResult::Outcome::Stopped ||
                         r.outcome == JobResult::Outcome::Alarm ||
                         r.outcome == JobResult::Outcome::Lost;
    const QString last = grouped(r.lastLineSent);
    const QString all = grouped(r.fileLines);
    const QString first = grouped(r.firstUnanswered);
    const QString lastUnconfirmed = grouped(r.lastUnanswered);
    if (!r.unansweredExact) {
        const QString count = grouped(r.unanswered);
        return partial ? tr("Stopped after line %1 of %2; %3 of lines %4-%5 were sent but not "
                            "confirmed, and the board's answers do not say which.")
                             .arg(last, all, count, first, lastUnconfirmed)
                       : tr("%1 of lines %2-%3 were sent but not confirmed, and the board's "
                            "answers do not say which.")
                             .arg(count, first, lastUnconfirmed);
    }
    if (r.unanswered == 0) {
        if (!partial)
            return QString();
        return r.lastLineSent == 0 ? tr("Stopped before line 1 of %1.").arg(all)
                                   : tr("Stopped after line %1 of %2.").arg(last, all);
    }
    if (r.firstUnanswered == r.lastUnanswered)
        return partial ? tr("Stopped after line %1 of %2; line %3 was sent but not confirmed.")
                             .arg(last, all, first)
                       : tr("Line %1 was sent but not confirmed.").arg(first);
    return partial ? tr("Stopped after line %1 of %2; lines %3-%4 were sent but not confirmed.")
                         .arg(last, all, first, lastUnconfirmed)
                   : tr("Lines %1-%2 were sent but not confirmed.").arg(first, lastUnconfirmed);
}

QString GCode::stopPointText(const JobResult &r)
{
    if (r.firstInBoard <= 0)
        return QString();
    const QString first = grouped(r.firstInBoard);
    const QString last = grouped(r.lastInBoard);
    const bool mayRun = r.halt == JobResult::Halt::NothingSent || r.halt == JobResult::Halt::None;
    // A line the board refused with an error never ran at all: it is named apart
    // from the lines it took.
    QStringList refused;
    for (const int line : r.refusedByBoard)
        if (line >= r.firstInBoard && line <= r.lastInBoard)
            refused << grouped(line);
    if (!refused.isEmpty()) {
        const QString never =
            refused.size() == 1
                ? tr("The board refused line %1 with an error: it never ran.").arg(refused.first())
                : tr("The board refused lines %1 with an error: they never ran.")
                      .arg(refused.join(QStringLiteral(", ")));
        if (refused.size() == r.lastInBoard - r.firstInBoard + 1)
            return tr("The tool was on line %1. %2").arg(first, never);
        return (mayRun ? tr("The tool was on line %1 when the board was last heard; of lines "
                            "%1-%2, those the board took may still run. %3")
                       : tr("The tool was on line %1; of lines %1-%2, those the board took did "
                            "not run to their end. %3"))
            .arg(first, last, never);
    }
    if (mayRun)
        return r.firstInBoard == r.lastInBoard
                   ? tr("The tool was on line %1 when the board was last heard; that line was "
                        "in the board and may still run.")
                         .arg(first)
                   : tr("The tool was on line %1 when the board was last heard; lines %1-%2 "
                        "were in the board and may still run.")
                         .arg(first, last);
    return r.firstInBoard == r.lastInBoard
               ? tr("The tool was on line %1, the last line in the board, and did not finish it.")
                     .arg(first)
               : tr("The tool was on line %1; lines %1-%2 were in the board and did not run to "
                    "their end.")
                     .arg(first, last);
}

void GCode::announceJobResult(const JobResult &r)
{
    const auto announce = [this](const QString &message) {
        if (message.isEmpty())
            return;
        emit sendMsg(message);
        emit trafficLine(message);
    };
    const auto announceList = [this](const QStringList &entries) {
        for (const QString &entry : entries)
            emit sendMsg(entry);
        emit trafficLines(entries);
    };
    const int errors = r.errorReplies + r.rejectedLines;
    // What the board sent that was no answer to any line.
    const auto announceUnpaired = [&] {
        if (r.strayAnswers > 0)
            announce(tr("The board sent %1 answer(s) that no line was waiting for (doubled, or "
                        "after their wait had ended); none was taken for another line's. Which "
                        "of lines %2-%3 each of its answers belonged to cannot be told: an error "
                        "listed for one of them may belong to a line next to it.")
                         .arg(r.strayAnswers)
                         .arg(grouped(r.firstUnpaired), grouped(r.lastUnpaired)));
        if (r.noiseLines > 0)
            announce(tr("The board sent %1 line(s) that were neither answers nor reports (noise "
                        "on the line, or garbled lines); none was taken for an answer.")
                         .arg(r.noiseLines));
    };

    // Why the job ended, what was done to the board, how far it got and where the
    // tool was.
    const auto announceEnd = [&] {
        announce(haltText(r.halt));
        announce(jobProgressText(r));
        announce(stopPointText(r));
    };
    switch (r.outcome) {
    case JobResult::Outcome::Stopped:
    case JobResult::Outcome::Lost:
        if (r.refusedLine > 0 && r.outcome == JobResult::Outcome::Stopped)
            announce(tr("Job stopped before line %1, which was not sent: %2")
                         .arg(grouped(r.refusedLine), r.refusal));
        else if (r.errorStopLine > 0 && r.outcome == JobResult::Outcome::Stopped)
            announce(tr("Job stopped at the board's error on line %1: %2")
                         .arg(grouped(r.errorStopLine), r.errorStop));
        else
            announce(tr("Process interrupted."));
        announceEnd();
        if (errors > 0) {
            announce(tr("%1 error(s):").arg(errors));
            announceList(r.errors);
        }
        announceUnpaired();
        return;
    case JobResult::Outcome::Alarm:
        announce(tr("Job failed: the board raised an alarm: %1").arg(r.alarm));
        announceEnd();
        if (r.refusedInAlarm > 0)
            announce(
                tr("The board refused %1 line(s) because of the alarm.").arg(r.refusedInAlarm));
        if (errors > 0) {
            announce(tr("%1 error(s):").arg(errors));
            announceList(r.errors);
        }
        break;
    case JobResult::Outcome::Incomplete:
        // Lines the board never answered may never have run: not a success. A job
        // that failed with every line answered says so without a count of none.
        announce(r.unanswered > 0
                     ? tr("Job incomplete: %1 line(s) were never acknowledged by the board.")
                           .arg(r.unanswered)
                     : tr("Job incomplete."));
        announceEnd();
        if (errors > 0) {
            announce(tr("%1 error(s):").arg(errors));
            announceList(r.errors);
        }
        break;
    case JobResult::Outcome::Completed:
        emit setProgress(100);
        if (r.checkOnly) {
            if (errors > 0) {
                announce(tr("Check finished: the board refused %1 line(s):").arg(errors));
                announceList(r.errors);
            } else {
                announce(tr("Check finished: the board accepted every line."));
            }
        } else if (errors > 0) {
            // Refused and failed lines did not run: such a job is no success.
            announce(tr("Job finished with %1 error(s); these lines did not run:").arg(errors));
            announceList(r.errors);
        } else {
            announce(tr("Code sent successfully with no errors."));
        }
        break;
    case JobResult::Outcome::FileError:
        return;
    }
    announceUnpaired();
    if (!r.filterNotes.isEmpty()) {
        announce(tr("Filtered %1 commands:").arg(r.filteredCount));
        announceList(r.filterNotes);
    }
}
