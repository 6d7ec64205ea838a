#pragma once

#include "common/atomicflag.h"
#include "common/boardfeatures.h"
#include "common/boardsetting.h"
#include "common/controlparams.h"
#include "common/coord3d.h"
#include "common/jobpause.h"
#include "common/jobresult.h"
#include "common/machinestatus.h"
#include "common/probing.h"
#include "common/stopwatch.h"
#include "common/workoffsets.h"
#include "link/boardfacts.h"
#include "link/grblprotocol.h"
#include "link/jobledger.h"
#include "link/jobrecorder.h"
#include "link/linepreparation.h"
#include "link/probing.h"
#include "link/restartplan.h"
#include "link/seriallink.h"
#include "link/statusdecoder.h"
#include "motion/motiontime.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

class GCodeLines;
class QTimerEvent;

// The controller worker: owns the serial link and performs every exchange with
// the Grbl board on a thread of its own. The window reaches it only through
// queued signals, the request flags and the real-time request queue, which the
// worker's wait loops read.
//
// Its steps are split by concern: gcode.cpp (construction), connection.cpp (open,
// close, banner, presence, "$I"), exchange.cpp (writing commands, the waits for
// answers and for room, real-time requests), status.cpp (status reports, polling,
// the idle timer, the wait for rest, halting the machine), unitsettings.cpp (units
// check, settings listing and writes, unlock and reset), manualmotion.cpp (jogs,
// typed moves, zeroing, go to work zero, spindle), boardcommands.cpp (homing, check
// mode, the held jog, what the board can do, alarms) and filestreaming.cpp (jobs and
// their result). Its state is kept in rooms of its own: boardfacts (what the board
// told of itself), jobledger (one job's books) and the structs below. Helpers beside
// it: linepreparation (filter, Z-rate limiter, precision), linetext (what may go out
// in a line), gcodenumber (numbers as the program writes them), tooltracker (which
// line the tool is on), boardreplies (classification, banner, "$I"), statusdecoder,
// settingslisting (listing, parser state) and boardcodes (explanations, setting
// names).
class GCode : public QObject
{
    Q_OBJECT

public:
    explicit GCode(QObject *parent = nullptr);
    ~GCode() override;

    // Called directly from the window thread; each is one atomic operation.
    // A stop counts: one raised while a job is already stopping is kept for the
    // next job, which then ends before its first line.
    void raiseAbort() { abortFlag.add(); }
    void raiseReset() { resetFlag.set(1); }
    void raiseShutdown() { shutdownFlag.set(1); }
    // Stop outside a job: the wait of whatever runs ends, the machine is held until
    // it has come to rest and then reset, once, and every request the worker was
    // given before the endHalt that follows is dropped. The count goes to endHalt.
    int raiseHalt() { return haltFlag.add(); }
    // Soft reset: CTRL-X goes out at once as a real-time byte, then as raiseHalt,
    // without the hold.
    int raiseSoftReset();
    // The operator resumes a job paused for him (jobPaused); Stop (raiseAbort) ends it.
    void resumeJob() { resumeFlag.set(1); }
    // While the job waits at a tool change: the new tool is measured on the
    // tool-length sensor and its difference from the first applied (probeFinished
    // tells how it went); the job then waits on.
    void measureToolInPause() { measureToolFlag.set(1); }
    // Safe from any thread: a real-time byte (feed hold, resume, overrides...) goes
    // out at once, between the bytes of a line if need be, even while the worker is
    // inside a job or a wait. It never counts against the preload room.
    void requestRealtime(char byte);
    // A jogContinuous that runs while the operator holds a key or a button: holdJog
    // just before asking for it, releaseJog at the release, both from any thread.
    // The release sends the jog cancel at once; a jog that is not on the line yet
    // then never starts, and one that went out as the cancel did is cancelled again.
    void holdJog() { jogReleaseFlag.set(0); }
    void releaseJog();

signals:
    // For the traffic list: a line the board sent or the worker's own note, several
    // of them at once, and a command as it went out to the board.
    void trafficLine(QString line);
    void trafficLines(QStringList lines);
    void trafficSent(QString command);
    void sendMsg(QString msg);
    void portIsClosed(bool reopen);
    void portIsOpen(bool sendCode);
    void setProgress(int);
    void resetTimer(bool timeIt);
    // A banner was recognised on the open port: the board answers.
    void boardRecognised();
    void updateCoordinates(Coord3D machineCoord, Coord3D workCoord);
    void setLastState(QString state);
    void setUnitsWork(QString value);
    void setUnitsMachine(QString value);
    void setLivePoint(double x, double y, bool isMM);
    // The file line being sent.
    void setVisCurrLine(int currLine);
    // The last file line the machine has finished, from where it reports the tool.
    void setDoneLine(int doneLine);
    // A running job was held by the operator, or runs again: its clock stands still meanwhile.
    void pauseTimer(bool paused);
    // What the board can do, each time its generation or its settings are learned.
    void boardFeaturesKnown(BoardFeatures features);
    // The board reported an alarm: the line as shown, with its explanation.
    void alarmRaised(QString reason);
    // The limits the board's listing gives its motion (rates, accelerations,
    // junction deviation, planner depth), with its generation's defaults for what it
    // did not list: for the job's time estimate. Sent after every listing.
    void motionSettingsKnown(motion::Settings settings);
    // A file job has ended (however it ended), with what the worker counted.
    void jobFinished(JobResult result);
    // Answer to planStart: the preamble of a start from a line, or why there is none.
    void startPlanned(RestartPlan plan);
    // A running job waits for the operator (an error answer held it, or the file
    // changes tools) until resumeJob, or raiseAbort ends it; jobResumed follows a
    // resume, jobFinished a stop.
    void jobPaused(JobPause pause);
    void jobResumed();
    // A probing routine or a tool measurement has ended (runProbe, measureTool, a
    // job's tool change): what it set, or why it set nothing.
    void probeFinished(ProbeOutcome outcome);
    // With every decoded status report, after the state: feed, speed, overrides,
    // pins, buffers, line number and accessories as far as the board reported them.
    void statusDetails(MachineStatus status);
    // The board was recognised: its firmware and version as one line of text
    // ("Grbl 1.1h (1.1h.20190825)"), for the window's title and About box.
    void boardIdentified(QString description);
    // Answer to listSettings: the board's settings in listing order; empty when the
    // board gave none or did not answer.
    void settingsListed(QList<BoardSetting> settings);
    // Answer to writeSetting: accepted, or why not (the board's error line explained,
    // or the program's reason when nothing reached the board).
    void settingWritten(int number, QString value, bool accepted, QString message);
    // The board's work offsets as it listed them ("$#"): at connecting, after each
    // job, after zeroing, after a typed command that changes them, on
    // readWorkOffsets, and with the G92 offset gone after a reset.
    void workOffsetsRead(WorkOffsets offsets);
    // The active work coordinate system, 0 (G54) to 5 (G59), from the parser state
    // (and G54 after a reset).
    void workSystemKnown(int system);
    // The spindle and coolant as the parser state named them, each time it is read.
    void spindleStateRead(SpindleState state);
    // The units the board reports positions in (setting 13 on 0.8c and later), for
    // the displays and their labels.
    void reportUnitsKnown(bool mm);
    // The board reports in other units than the options use: the window asks the
    // operator before writing setting 13 (writeSetting). Once per connection.
    void reportUnitsDiffer(bool boardInInches);

public slots:
    void openPort(QString commPortStr, QString baudRate);
    void closePort(bool reopen);
    void sendGcode(QString line);
    // The board's settings listing, answered by settingsListed.
    void listSettings();
    // Writes "$number=value" to the board, answered by settingWritten.
    void writeSetting(int number, QString value);
    void sendFile(QString path);
    // A start from a line of the file (startPlanned answers), and the job from that
    // line: the lines before it read, not sent, the preamble first. With a preamble
    // shown to the operator, the job goes only if the board still gives the same.
    // The worker fills the request's heights, rates and pause from its options.
    void planStart(QString path, RestartRequest request);
    void sendFileFrom(QString path, RestartRequest request, QStringList shownPreamble);
    // Keeps the record of the running job in this file (empty: none is kept).
    void keepJobRecord(QString path);
    // A command typed or built by the window, sent once the machine is at rest.
    void sendManualCommand(QString line);
    // One jog step of the given length along an axis, reversed for an inverted axis;
    // a Z step carries the number the window gave it (sliderZCount of its reports).
    void jogStep(char axis, float step, bool inverted, int sliderZCount);
    // Every option the worker uses, as the window's settings give them.
    void setOptions(ControlParams controlParams);
    // The work zero (origin) at the tool's position, written into the active work
    // coordinate system ("G10 L20"), which the board keeps across resets.
    void setWorkZero();
    void sendGrblUnlock();
    // After raiseHalt or raiseSoftReset, queued behind what was asked before it:
    // the halt carried out if nothing did it yet, then requests are taken again
    // (unless another halt was raised since).
    void endHalt(int raised);
    // Back to the work zero at a safe height, when anything moved since it was set.
    void goToWorkZero();
    void zeroAxis(char axis);
    // The spindle clockwise (direction 1, M3), counter-clockwise (-1, M4; a laser's
    // power that follows the feed in laser mode) at the speed given, or stopped (0,
    // M5); then the parser state read, which spindleStateRead tells.
    void setSpindle(int direction, double speed);
    // Flood (M8) and mist (M7) coolant as given, M9 where one goes off; then the
    // parser state read.
    void setCoolant(bool flood, bool mist);
    // Traces the box the job file's cuts cover, in the active work coordinate
    // system at the file's highest Z (or where the tool is, if higher): with
    // laserOn and laser mode, at the file's lowest power (M4) and the jog rate,
    // otherwise at rapid with the spindle as it is.
    void traceFrame(QString path, bool laserOn);
    // Work coordinate systems (workoffsets.cpp).
    // Reads the parser state and "$#", answered by workSystemKnown and workOffsetsRead.
    void readWorkOffsets();
    // Makes a work coordinate system active: 0 (G54) to 5 (G59).
    void selectWorkSystem(int system);
    // Clears the G92 offset ("G92.1").
    void clearG92Offset();
    // One axis of a work coordinate system, 0 (G54) to 5 (G59): its offset made
    // value (machine coordinates, the report units; "G10 L2"), or with here the
    // tool's position made its zero ("G10 L20"). The offsets are read again after.
    void writeWorkOffset(int system, char axis, double value, bool here);
    // Probing (proberoutines.cpp, the routines in probing.cpp), on boards that
    // probe (0.9 on); answered by probeFinished. A stop halts it as any motion.
    void runProbe(ProbeRequest request);
    // The tool in the spindle on the tool-length sensor of the options: the first
    // tool (the one the work zero is set with) or a new one, whose difference from
    // the first goes to the tool length offset.
    void measureTool(bool firstTool);
    // Board commands (boardcommands.cpp).
    // The homing cycle: a long wait on the board, not a failure, while it homes.
    void runHoming();
    // Runs the file in the board's check mode: every line parsed and answered,
    // nothing moved; the summary lists the refused lines. Leaves check mode after.
    void checkFile(QString path);
    // A jog along one axis (direction +1 or -1) at the jog rate that runs until
    // the jog cancel byte: "$J=" on 1.1. Older boards cannot cancel a move, so they
    // take one step of the given length.
    void jogContinuous(char axis, int direction, double stepMm);

private:
    // The tests' seam (tests/support/gcodeprobe.h) runs the worker's steps one by one.
    friend class GCodeProbe;

    // Picks up whatever the board sends while no command runs (status.cpp).
    void timerEvent(QTimerEvent *event) override;

    // Connection and identification (connection.cpp).
    void checkPresence(); // sendGcode with an empty line
    // The wait for the banner after an open or a reset; answers of aborted lines
    // and messages before it do not end it. With report, a board whose banner is
    // late is asked for its status, and the wait ends at its report too, which is
    // put there. With alarmed, an alarm before the banner (a reset while the
    // machine moved) is put there for the caller to tell.
    bool awaitBanner(QString &result, int waitCount, bool closeOnFailure, QString *report = nullptr,
                     bool *alarmed = nullptr);
    // A board that answered the presence check with a status report instead of a
    // banner: a 1.1 board, or any board still running, is taken as it is, named by
    // its "$I", and not reset; false for an older board at rest, which is reset.
    bool takeBoardWithoutBanner(const QString &report);
    bool checkGrblVersion(const QString &text);
    // After a recognised banner: asks a 1.1-protocol board "$I" for its version and
    // receive buffer, then tells the window which board it is (boardIdentified).
    void identifyBoard();
    void announceUnits(bool mm);
    // The device vanished under the open port (unplugged): reported once, the link
    // closed, a running job stopped and the window told. True while that loss
    // stands, until the next open or close; the exchanges then fail quietly.
    bool noticeLostPort();
    // A network link over which the status polls have gone unanswered for the
    // link's silence: the board is cut off (a WiFi link gone without a word).
    bool networkLinkSilent() const;
    // One read from the port, as both waits do it: a piece of received text (a line
    // with its line end, or a part of one longer than a read), nothing yet, a read
    // that failed, or a lost port (already reported by noticeLostPort). With
    // heldOnly, only a line the link holds already, the device not asked.
    enum class PortRead { Received, Nothing, Failed, Lost };
    PortRead readFromPort(QString &received, bool heldOnly = false);
    // The text without the carriage returns and line feeds it ends in.
    QString withoutLineEnd(const QString &received) const;

    // Command exchange (exchange.cpp).
    // How one command is exchanged; the named helpers below fill it in.
    struct Exchange
    {
        int waitCount = -1;        // silence allowed, in units of about 2 s; -1: the options'
        bool preload = false;      // a job line in preload mode: waits for room, not its answer
        bool expectBanner = false; // a reset: the board answers with its banner, not "ok"
        bool quiet = false;        // an automatic query: echo and replies go to the log only
        bool stoppable = false;    // a job line: Stop ends the wait
        int lineNumber = 0;        // file line (0 outside a job)
        // The parser-state query that checks the pairing of answers: its answer is
        // the "ok" after its bracketed line; an answer before that belongs to no line.
        bool pairingCheck = false;
        qint64 dwellMs = 0; // the board dwells this long on the command (G4), idle and silent
        // Work done while the board answers, once the command is out and before its
        // answer is waited for (wait-for-ok only): the job's next line prepared.
        const std::function<void()> *whileAnswered = nullptr;
    };
    // The whole exchange of one command with what surrounds it: the status text
    // cleared, the operator's reset request taken, a banner in the reply recognised.
    bool transmit(const QString &command, const Exchange &how);
    // The same, with the reply lines in result.
    bool transmit(const QString &command, const Exchange &how, QString &result);
    // Writes one command and waits as `how` says; result holds the reply lines.
    bool exchange(const QString &command, QString &result, const Exchange &how);
    // A command with the options' response wait, its replies shown.
    bool sendCommand(const QString &command) { return transmit(command, Exchange()); }
    // An automatic query (units check, settings listing): nothing of it is shown.
    bool sendQuietly(const QString &command);
    // "?" with a line end: answered by a report, then "ok" for the empty line.
    bool sendStatusRequest() { return transmit(QLatin1String(grbl::statusRequest), Exchange()); }
    // One line of a job, in the job's streaming mode; whileAnswered as in Exchange.
    bool sendJobLine(const QString &line, int lineNumber,
                     const std::function<void()> *whileAnswered = nullptr);
    // A command whose reply lines are wanted, in result; with quiet nothing of it
    // is shown.
    bool query(const QString &command, QString &result, int waitCount, bool quiet);

    // The two halves of the wait for the board: in wait-for-ok mode, for the answer
    // to the command just written; in preload mode, for room in the board's buffer
    // for the command queued last. Both end on the board's silence for the wait.
    bool awaitAnswer(QString &result, const QString &command, const Exchange &how, bool unitsQuery);
    // With written, the command is out already and only an outstanding M9 is waited for.
    bool awaitRoom(const Exchange &how, bool written = false);
    // Preload: queues the command and holds it back until the board has room for
    // it; false (the failure reported) when the room never came and it was taken
    // out again unwritten.
    bool queueForRoom(const QByteArray &bytes, bool isReset, const Exchange &how);
    // Preload: waits for the answers to everything still queued (end of a job).
    // Held: an error answer held the job (see holdOnError), which waits for the operator.
    enum class Drain { Done, Silent, Stopped, Interrupted, Held };
    Drain drainQueue(int waitCount);
    // One answer or report read while commands are queued (preload).
    void takeQueuedReply(const QString &received);
    // A line read while no command waits for its answer or for room (a halt, a pause
    // for the operator): an answer to a queued line while lines are queued, else a
    // stray one. True for a status report.
    bool takeLineBesideQueue(const QString &received);
    // A line read while no answer is awaited (idle timer, pauses between polls).
    void takeStrayLine(const QString &received);
    // Before a command goes out to wait for its answer, what the board has sent
    // already is taken: an answer there belongs to no line now outstanding. With
    // heldOnly, only what the link has read already (no call to the system): for a
    // job's lines, where a look at the device before every line would cost more
    // than the line, and an answer too many that arrives later is found by the
    // job's pairing check.
    void takeWaitingLines(bool heldOnly = false);
    // Every so many lines of a job: the board is asked its parser state, and an
    // answer that comes before that reply's is one no line was waiting for (so
    // some line since the last check may have had another's answer). False when
    // the board did not answer. In preload mode the query is queued like a line
    // and its reply taken with the answers; false when it could not go out.
    bool checkAnswerPairing();
    // An "ok" or error with no line waiting for it: reported and counted, never
    // taken for the next line's answer.
    void noteStrayAnswer(const QString &line);
    // A line that is no answer, no report and nothing else the board prints
    // (noise, a garbled or cut line): logged and counted; it keeps no wait alive.
    void noteNoise(const QString &line);
    // Writes bytes, then echoes and logs them: nothing is shown as sent that was not.
    bool writeCommand(const QByteArray &bytes, const QString &echo, const Exchange &how);
    // Writes what writeCommand batched, in one write, then echoes and logs it.
    bool flushWrites();
    void noteWritten(const QByteArray &bytes, const QString &echo, const Exchange &how);

    // Reading the board: the next received line, waiting up to waitMs on the device
    // for it. Meanwhile sends what is due: real-time requests at once and, with
    // poll, a status request at the poll interval.
    PortRead nextLine(QString &received, int waitMs, bool poll = true);
    void sendDueRequests(bool poll);
    void flushRealtime();
    // A real-time byte as the traffic list shows it: "(feed hold)", "(CTRL-X)".
    static QString realtimeEcho(char byte);
    // The silence count: restarted only by an answer to a line waited for and by a
    // well-formed report of a machine that runs, homes or is held. Messages, noise,
    // garbled reports and reports of an idle machine restart nothing, so a lost
    // answer is found within the wait; a dwell the board was sent lengthens it.
    void noteLife() { heardAtMs = platform::nowMs(); }
    bool silentFor(int waitCount) const;
    std::int64_t silenceLeftMs(int waitCount) const;
    // How long the next read may wait: the silence left, but short enough that the
    // wait looks at the stop request and its own end between reads.
    int waitSlice(int waitCount) const;
    int waitCountOrDefault(int waitCount) const;

    void emitLines(const QStringList &lines);
    // One failure shown once: the log, the traffic list and the status text.
    enum class Severity { Warning, Error };
    void reportFailure(const QString &message, Severity severity = Severity::Error);
    // Clears the operator's reset request, remembering in resetRequested that one came.
    void takeResetRequest();
    // An unanswered exchange: logged, and shown unless a request or the caller explains it.
    bool failedWait(const Exchange &how);
    // Received text cut into lines at the board's line ending.
    QStringList splitReceived(const QString &text) const;

    // Status reports (status.cpp).
    void decodeStatusReport(const QString &line);
    // Decodes a report and restarts the silence count when it shows the machine at
    // work (moving, held, homing), or, on boards without a state word, moving.
    void takeStatusReport(const QString &line);
    bool machineAtWork() const;
    // During a job: the done line and the progress follow the reported tool.
    void followTool();
    // Polls until the machine has come to rest (no longer at work); with stoppable,
    // a stop request ends the wait. A halt asked for ends it in any case.
    enum class Rest { AtRest, Stopped, Failed };
    Rest waitForRest(bool stoppable);
    void pollUntilIdle(bool checkUnits);
    // Reads and handles what the board sends for ms, polling its status.
    void pauseReading(int ms);
    // Stop: a feed hold, the wait until the board reports the machine at rest (as
    // long as its deceleration needs, within a cap), then a soft reset, so that the
    // lines in the board's buffer do not run on; then the wait for the board to come
    // back. Homing is reset at once (a hold does not stop it), and a soft reset the
    // operator asked for is only waited for. How it went, for the caller to tell.
    JobResult::Halt haltMachine();
    // After the feed hold: at rest once the board reports it; moving when the
    // deceleration should long have ended and it still moves (or the board says
    // nothing); homing, which a hold does not stop.
    enum class HoldEnd { AtRest, Moving, Homing };
    HoldEnd awaitHoldRest(std::int64_t heldAtMs);
    // The running job is to end: the operator stopped it or asked for a halt, or the
    // board raised an alarm.
    bool jobEnding() const { return abortFlag.isSet() || haltPending() || job.alarmed(); }
    // True while a halt asked for (raiseHalt) has not been carried out.
    bool haltPending() const { return haltFlag.isSet() && !halted; }
    // The halt asked for carried out once and told in the traffic list; true from
    // then until its endHalt: the request under way stops, and those queued before
    // endHalt are dropped.
    bool haltIfAsked();
    // What a halt did, as the traffic list and the job's summary say it.
    static QString haltText(JobResult::Halt halt);

    // Board settings and units (unitsettings.cpp).
    void sendUnitsModal();
    void checkAndFixUnits();
    // A typed "$13=..." the board took: the displays follow the new units.
    void noteSettingWritten(const QString &command);
    // The units the board reports in, after its listing or a write of setting 13;
    // asks the window once a connection when they differ from the options'.
    void takeReportUnits();
    void scanSettingsReply(const QString &result);
    void scanParserState(const QString &line);
    void noteSpindleState(const QStringList &parserState);

    // Manual motion (manualmotion.cpp).
    // The lines of one jog: the move, then the line that puts the parser back as a
    // typed command expects it (empty when the move leaves nothing to undo).
    struct JogLines
    {
        QString move;
        QString restore;
    };
    JogLines jogLines(char axis, double distance, double rate) const;
    bool runJog(const JogLines &lines);
    // A command the operator asked for: sent once the machine is at rest, and
    // done once it is at rest again; refused by the board (or not sent), or ended
    // by a stop, which halts the machine wherever it comes.
    enum class Manual { Done, Refused, Halted };
    Manual runManual(const QString &command);
    // The same, a refusal shown as a bad command.
    Manual manualCommand(const QString &command);
    // Reads the parser state quietly, for spindleStateRead.
    void readSpindleState();
    // A typed command that starts, stops or changes the spindle or the coolant.
    static bool changesSpindle(const QString &command);
    // The current position made 0 on the axes given ("XYZ") in the active system.
    void zeroInActiveSystem(const QString &axes);

    // Work coordinate systems (workoffsets.cpp).
    // Reads the parser state (unless just read) and "$#" quietly, and tells the window.
    void refreshWorkOffsets(bool readParserState = true);
    // The active system named by a parser state reply.
    void noteWorkSystem(const QStringList &parserState);
    // The board has reset: its G92 offset and the choice of system are gone; the
    // traffic list says so where that moved the work zero.
    void noteOffsetsReset();
    // A typed command that changes which offsets are in force or what they hold.
    static bool changesOffsets(const QString &command);
    // Whether a typed block has a word the test wants (the letter upper case);
    // false for a line that is no block.
    static bool blockHasWord(const QString &command, bool (*wanted)(char letter, double value));

    // Probing (proberoutines.cpp).
    // The board's side of a routine: lines run from rest to rest, stopped as the
    // worker's waits are.
    class ProbeLink;
    // The parser's units and the G10 P word of the active system, for a routine.
    ProbeRoutine::Setup probeSetup(bool inches);
    ProbeRoutine::Sensor toolSensor() const;
    ProbeOutcome measureToolWith(ProbeMachine &link, bool inches, bool firstTool);
    // Shown, the offsets read again, and told to the window.
    void finishProbe(const ProbeOutcome &out);
    // Before a job's first line, when the options ask for it: the tool in the
    // spindle measured as the first; false when that failed (the job does not start).
    bool measureFirstToolForJob();
    // A tool measured in a job paused at a tool change (measureToolInPause).
    void measureToolInPause(int lineNumber);

    // Board features and alarms (boardcommands.cpp).
    // Tells the window what the board can do, when that has changed.
    void announceFeatures();
    // An alarm line arrived (in any wait): the window is told why.
    void noteAlarm(const QString &line);

    // File jobs (filestreaming.cpp).
    // The whole job of sendFile and checkFile; checking: the board is in check mode.
    // Where a job's lines start from, for the interpreter that follows them: the
    // board's position, modes and offsets as last reported, in millimetres.
    gcode::Setup jobStart() const;
    // Start from a line (restart.cpp).
    // The board's state as a job starts: its parser's modes, feed, speed and tool
    // ("$G"), its offsets ("$#") and the tool's position, in millimetres; what the
    // board does not tell stays unknown.
    gcode::Setup readBoardSetup();
    // The plan of a start from a line for the board as it is now (used: the state
    // the lines before it were read from).
    RestartPlan planRestart(const QString &path, const RestartRequest &request, gcode::Setup &used);
    // The preamble, each line answered before the next; false when the job ends
    // there (stopped, failed, or a line refused, which stops it before its first
    // line).
    bool sendPreamble(const RestartPlan &plan);

    // From a line after the first (from): planned on the board as it is now, and
    // sent only when the preamble is the one shown to the operator (if one was).
    void runJob(const QString &path, bool checking, const RestartRequest *from = nullptr,
                const QStringList *shownPreamble = nullptr);
    // Sends the file's lines until its end, a stop or a failure; true when a command
    // could not go out (the board fell silent, reset itself or vanished).
    bool streamLines(GCodeLines &in, bool preload);
    // After the last line went out: the queue drained, the machine run out (or
    // stopped), the books closed and the result told.
    void endJob(bool preload, bool failed);
    // Ends the job: the stop request cleared, the window told.
    void finishJob();
    void announceJobResult(const JobResult &r);
    // How far a job got, for its summary; empty for a job that ran whole.
    static QString jobProgressText(const JobResult &r);
    // Where the tool was as the job ended early and what was in the board then;
    // empty when every line sent had run.
    static QString stopPointText(const JobResult &r);

    // One job-file line prepared with the job's memory; showPreparation shows what
    // its preparation has to say, once the line's turn has come.
    PreparedLine prepareJobLine(const QString &fileLine);
    void showPreparation(const PreparedLine &prepared);

    // The mid-job pause (filestreaming.cpp).
    // An error answer to a job line: unless the options say to go on, the machine
    // is held at once and the job loop waits for the operator (or stops) as soon as
    // the wait it is in returns.
    void holdOnError(int lineNumber, const QString &command, const QString &error);
    // The error hold the job loop has come to: with the options' hold, the operator
    // resumes (the machine runs on) or stops; with their stop the job ends. True
    // when the job goes on (also when nothing was held).
    bool settleErrorHold();
    // Tells the window and waits, reading the board, until the operator resumes
    // (true) or a stop, reset, shutdown or a lost port ends the wait.
    bool awaitOperator(const JobPause &pause);
    // A tool change the board cannot make itself: the machine at rest, its spindle
    // and coolant stopped and at the options' tool-change position, the job waits
    // for the operator (JobPause::Reason::ToolChange); on Resume the spindle and
    // coolant start as the file had them. False when the job ends there, failed set
    // where the board failed it rather than a stop.
    bool changeTools(const ToolChange &change, int lineNumber, const QString &fileLine,
                     bool &failed);
    // Preload: drains the queue, waiting for the operator as often as an error
    // answer holds the job; Held when the job is to end there.
    Drain drainUnlessStopped();
    // Preload: the file lines between the points where the job lets the board
    // answer everything written.
    int checkpointInterval() const;

    // The port and the board behind it, as far as the worker knows.
    enum class LinkState {
        Closed,     // no port open
        Open,       // the port is open; no banner recognised on it yet
        Recognised, // a banner was recognised on the open port: status polls go out
        Lost,       // the open port's device vanished; until the next open or close
    };
    // The machine as the last status reports showed it.
    struct ReportedMachine
    {
        QString state; // as the board wrote it, sub-state included: "Idle", "Hold:0"
        Coord3D machine;
        Coord3D work;
        bool moved = false;        // the last report's position differed from the one before
        bool blocksQueued = false; // the last report counted planner blocks in use (0.9's "Buf:")
        // The tool's speed at the last report, mm/min: the reported feed, or the
        // position's change since the position it was measured from (a poll's time
        // or more before) where that is more.
        double speedMmPerMin = 0;
        Coord3D speedFrom;
        std::int64_t speedFromMs = -1;
        int sliderZCount = 0; // the window's number of the latest Z jog carried out
        // What 1.1 status reports carry from one to the next (work offset, overrides).
        StatusMemory memory;
    };
    // Since the work zero was set: the highest work Z the tool has been at, and
    // whether anything was sent that may have moved it.
    struct WorkZeroMemory
    {
        double maxZ = 0;
        bool sentSince = false;
    };
    // The units check found the board's parser or its reports in other units than
    // the options'; the operator has been asked about the reports on this connection.
    struct UnitsMismatch
    {
        bool parser = false;
        bool asked = false;
    };
    // The first tool's touch on the tool-length sensor: machine Z, mm; forgotten
    // with the connection.
    struct ToolLengths
    {
        std::optional<double> referenceMm;
    };
    // The board's work coordinate systems as last read: which is active, and the
    // offsets "$#" listed.
    struct WorkSystems
    {
        std::optional<int> active;
        std::optional<WorkOffsets> offsets;
    };

    // Worker state; everything but the flags is touched on the worker thread only.
    SerialLink port;
    LinkState link = LinkState::Closed;
    AtomicFlag abortFlag;      // stop the running job
    AtomicFlag resetFlag;      // interrupt every wait
    AtomicFlag shutdownFlag;   // the application is closing
    AtomicFlag jogReleaseFlag; // the operator has let go of the held jog
    AtomicFlag haltFlag;       // stop the machine (outside a job), counted
    AtomicFlag softResetFlag;  // the halt is the operator's soft reset, gone out at once
    bool halted = false;       // the raised halt has been carried out
    // A command the operator asked for has gone out, and the machine has not been
    // seen at rest since: a stop then halts it, whatever the last report said.
    bool motionAsked = false;
    bool bannerDue = false;     // a CTRL-X went out and its banner has not been recognised yet
    AtomicFlag resumeFlag;      // the operator resumes the paused job
    AtomicFlag measureToolFlag; // the operator has the new tool measured in the paused job
    ControlParams controlParams;
    BoardFacts facts; // what the board on the port has told of itself
    ReportedMachine reported;
    WorkZeroMemory workZero;
    UnitsMismatch unitsMismatch;
    WorkSystems workSystems;
    ToolLengths toolLengths;
    SpindleState spindleState; // as the parser state named it last
    // The books of the job being streamed (and the preload queue); its counts grow
    // as answers come.
    JobLedger job;
    // The record of the running job on disk, and the last job's for a resume.
    JobRecorder recorder;
    std::int64_t heardAtMs = 0;         // start of the current silence count
    qint64 awaitedDwellMs = 0;          // the dwell of the command whose answer is awaited
    bool cutLineReported = false;       // a cut line has been shown since the port opened
    std::int64_t heardAnythingAtMs = 0; // when the board last sent a line of any kind
    // Since when status polls have gone out with nothing received since; -1: none.
    std::int64_t unansweredPollSinceMs = -1;
    Stopwatch pollClock; // since the last status request
    // Real-time bytes asked for from other threads, not sent yet.
    std::mutex realtimeMutex;
    QByteArray realtimePending;
    struct BatchedWrite
    {
        QByteArray bytes;
        QString echo;
        Exchange how;
    };
    QList<BatchedWrite> writeBatch; // preload lines waiting for the next wait to go out
    // An exchange found the operator's reset (or close) request raised; a job clears
    // it at its start, so that a reset during the job reaches the board without
    // waiting for the machine to run out its buffer first.
    bool resetRequested = false;
};
