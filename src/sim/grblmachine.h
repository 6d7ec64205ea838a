#pragma once

#include "sim/executedmove.h"
#include "sim/grblgeneration.h"
#include "sim/motionplanner.h"
#include "sim/probesetup.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

namespace sim {

// The machine behind the simulated board's serial port: settings, G-code parser,
// work offsets, machine states (alarm, hold, door, jog, check, homing, sleep),
// overrides and the motion planner. It runs one received line at a time and acts
// on real-time bytes as they arrive, and says what the board prints for each; the
// serial side (buffers, timing, faults) is GrblBoard's.
//
// Files: grblmachine.cpp (lines, states, reports, reset), gcodeexecution.cpp
// (G-code blocks and jogs), systemcommands.cpp ("$" lines, homing),
// realtimecommands.cpp (hold, resume, door, jog cancel, overrides, coolant).
class GrblMachine
{
public:
    GrblMachine(std::unique_ptr<GrblGeneration> generation, int axes);

    const GrblGeneration &generation() const { return *generation_; }

    // Runs one line (its line end removed) at nowMs and appends what the board
    // prints for it, ending in "ok" or an error. Returns false while the line is
    // not finished: its blocks wait for room in the planner, or it waits for the
    // motion before it to end (a dwell, a probe, homing, a spindle or offset change,
    // a program pause), or the board sleeps. The board then reads nothing more and
    // offers the same line again after the next event (advance() returning true);
    // the reply comes with the call that finishes it.
    bool runLine(const QByteArray &line, TimeMs nowMs, QList<QByteArray> &reply);

    // A real-time byte arriving at nowMs, other than the status request and the
    // reset, which the board handles itself. Returns true when the byte is one of
    // this generation's real-time commands (or a byte 1.1 throws away), so that it
    // never enters the receive buffer. Nothing is printed at once; an alarm comes
    // with the reset it requests.
    bool realtime(char byte, TimeMs nowMs);

    // The machine needs a soft reset: the last line left check mode on 1.1, or the
    // safety door opened during homing. The board carries it out (reset()) as soon
    // as it has printed what came before.
    bool resetRequested() const { return resetRequested_; }

    // What a soft reset prints, and when.
    struct ResetOutput
    {
        QList<QByteArray> beforeBanner; // the alarm, when the reset aborted motion
        // The line being executed (waiting for room, for the motion, for a reset)
        // is answered "ok" after that: the firmware's parser returns from it.
        bool answersLine = false;
        // The banner comes this much later, when an alarm was printed; bytes
        // arriving meanwhile are lost.
        int bannerDelayMs = 0;
    };
    // Soft reset at nowMs: motion stops dead (an alarm when it was moving), the
    // parser returns to its start-up state: G92 and the tool length offset gone,
    // G54 G17 G21 G90 G94 M5 M9; stored offsets stay.
    ResetOutput reset(TimeMs nowMs);
    // The lines printed after every banner: the unlock hint while locked.
    QList<QByteArray> afterBanner() const;

    // Power-on (the reset that opening the port causes on an Arduino): motion and
    // position are gone; settings and stored offsets stay.
    void powerOn();
    // What "$RST=" restores ($, # and * on 1.1) and what a board with blank
    // settings memory starts with: the default settings, zero offsets, no startup
    // lines.
    void restoreDefaults(bool settings, bool offsets, bool startupLines);

    // Carries out everything due by nowMs; true if anything happened that may let
    // a waiting line go on.
    bool advance(TimeMs nowMs);
    // When the next thing happens (a block ends, a hold comes to rest, a resume
    // delay ends); neverMs when nothing will.
    TimeMs nextCompletion() const;

    // The status report line for nowMs, as the board answers "?". receiveBytesUsed
    // is what the serial receive buffer holds, for the reports that show it
    // (negative: not shown).
    QByteArray statusReport(TimeMs nowMs, int receiveBytesUsed = -1);
    StatusSnapshot status(TimeMs nowMs) const;

    // Work in progress: blocks queued, or a line not yet finished (other than one
    // the board holds until a reset after a soft limit).
    bool moving() const { return planner_.busy() || (lineActive_ && !haltedUntilReset_); }

    // What the probe input can touch, and the tool in the spindle.
    void setProbeSetup(const ProbeSetup &setup) { probeSetup_ = setup; }
    // See GrblBoard::Options::blockStartDelayMs.
    void setBlockStartDelayMs(int ms) { planner_.setStartDelayMs(ms); }
    const ProbeSetup &probeSetup() const { return probeSetup_; }
    void setTool(const Tool &tool) { probeSetup_.tool = tool; }

    // The line the board takes next: its number and its text as received, for the
    // motion record.
    void setLineSource(std::int64_t number, const QByteArray &text);
    // The motion record (see ExecutedMove): kept while on, forgotten when turned off.
    void setRecording(bool on);
    const QList<ExecutedMove> &executedMoves() const { return record_; }

private:
    static constexpr int maxAxes = MotionPlanner::maxAxes;

    // What the spindle and coolant actually do, as opposed to what the parser holds.
    struct Outputs
    {
        int spindle = 5; // 3, 4 or 5
        double speed = 0;
        bool mist = false;
        bool flood = false;
    };

    // One piece of the work left of the line being executed, in order.
    struct Step
    {
        enum class Kind {
            WaitForMotion, // until the planner has run empty
            Move,          // a block into the planner, once there is room
            Dwell,         // a pause in the planner
            SetOutputs,    // the spindle and coolant change
            ShowOffsets,   // the work offset in reports changes
            ProbeStart,    // the probe's state before the move, and where it will change
            ProbeEnd,      // the move ended, or stopped after the contact
            SoftLimit,     // a target beyond the travel: stop, then the alarm
            WaitForReset,  // nothing more until a reset
            HomingDone,    // the switches found: machine coordinates start here
            Pause,         // M0: a hold until cycle start
            WaitForResume,
            ProgramEnd, // M2, M30
        };
        Kind kind;
        double target[maxAxes] = {0, 0, 0, 0};
        double rateMmPerMin = 0;
        MotionPlanner::Rate rate = MotionPlanner::Rate::Feed;
        MoveSource::Kind recordAs = MoveSource::Kind::Feed;
        double dwellMs = 0;
        Outputs outputs;
        int probe = 0; // ten times the G code
    };

    void startParser();
    void applySettings();
    void clearLine();
    bool continueLine(TimeMs nowMs, QList<QByteArray> &reply);
    void addStep(Step::Kind kind);
    void addMove(const double *target, double rateMmPerMin, MotionPlanner::Rate rate,
                 MoveSource::Kind recordAs);
    MoveSource source(MoveSource::Kind kind) const;
    // Probing: the check before the move, the contact, the end (gcodeexecution.cpp).
    bool startProbe(int code, const double *target, TimeMs nowMs);
    TimeMs probeTripAt() const;
    void tripProbe(TimeMs atMs);
    bool finishProbe(int code, TimeMs nowMs);
    // Soft limits: whether a target lies beyond the travel the settings give.
    bool beyondTravel(const double *target) const;
    bool stopForSoftLimit(TimeMs nowMs, QList<QByteArray> &reply);
    // The machine's state; sub gets the sub-state of a hold or door.
    MachineState state(int &sub) const;
    MachineState state() const;
    // Work offset of each axis in millimetres: work = machine - offset.
    void workOffset(double *out) const;
    double toolAxisOffset(int axis) const;
    void syncParserToTool(TimeMs nowMs);

    // "$" lines (systemcommands.cpp).
    std::optional<BoardError> runSystemCommand(const QByteArray &line, TimeMs nowMs);
    std::optional<BoardError> writeSetting(const QByteArray &line);
    std::optional<BoardError> startHoming(TimeMs nowMs);
    void finishHoming();
    std::optional<BoardError> toggleCheckMode();
    QList<QByteArray> offsetLines() const;

    // G-code blocks and jogs (gcodeexecution.cpp).
    std::optional<BoardError> runBlock(const QByteArray &line, bool jog);

    // Real-time commands (realtimecommands.cpp).
    void feedHold(TimeMs nowMs);
    void cycleStart(TimeMs nowMs);
    void safetyDoor(TimeMs nowMs);
    void cancelJog(TimeMs nowMs);
    void finishJogCancel(TimeMs nowMs);
    void finishRestore(TimeMs nowMs);
    void changeOverride(int &value, int target, int low, int high, TimeMs nowMs);
    void wake(TimeMs nowMs);

    std::unique_ptr<GrblGeneration> generation_;
    int axes_;
    SettingsMap settings_;
    QList<SettingDefault> settingOrder_;
    QByteArray startupLines_[2];
    MotionPlanner planner_;

    // The parser: modal state, position (machine mm, where the queued motion ends)
    // and offsets. Coordinate systems and stored positions survive a reset.
    ModalState modal_;
    double position_[maxAxes] = {0, 0, 0, 0};
    double coordSystems_[6][maxAxes] = {};
    double g28_[maxAxes] = {0, 0, 0, 0};
    double g30_[maxAxes] = {0, 0, 0, 0};
    double g92_[maxAxes] = {0, 0, 0, 0};
    double toolLength_ = 0; // G43.1, on Z
    double probe_[maxAxes] = {0, 0, 0, 0};
    bool probeSucceeded_ = false;
    ProbeSetup probeSetup_;
    // The probe cycle in progress.
    struct ProbeCycle
    {
        bool active = false;
        double from[maxAxes] = {0, 0, 0, 0};
        double to[maxAxes] = {0, 0, 0, 0};
        std::optional<double> changeMm; // where along the move the input changes
        bool tripped = false;
    };
    ProbeCycle probeCycle_;
    double shownOffset_[maxAxes] = {0, 0, 0, 0}; // the work offset reports show
    // What check mode must not change for good (older boards leave it without a reset).
    struct Stored
    {
        ModalState modal;
        double position[maxAxes];
        double coordSystems[6][maxAxes];
        double g28[maxAxes], g30[maxAxes], g92[maxAxes];
        double toolLength;
    };
    Stored beforeCheck_ = {};

    // The machine's states.
    bool alarm_ = false;
    bool checkMode_ = false;
    bool sleeping_ = false;
    bool homing_ = false;
    bool homed_ = false;
    bool jogging_ = false;        // the queued motion is a jog ("$J=")
    bool jogCancel_ = false;      // a jog cancel is slowing the jog down
    bool held_ = false;           // feed hold or program pause, until cycle start
    bool door_ = false;           // safety door, until cycle start
    bool spindleStopped_ = false; // spindle stop override during a hold
    TimeMs restoreUntil_ = -1;    // resuming: spindle and coolant come back first
    Outputs outputs_;
    int feedOverride_ = 100;
    int rapidOverride_ = 100;
    int spindleOverride_ = 100;
    // Machine coordinates of the middle of each axis's travel: the homing switches
    // sit half the travel either side of it.
    double travelMiddle_[3] = {0, 0, 0};

    // The line being executed.
    bool lineActive_ = false;
    bool lineIsJog_ = false;
    std::deque<Step> steps_;
    QList<QByteArray> lineReply_; // printed before its "ok"
    QList<QByteArray> afterOk_;   // printed after it

    bool wake_ = false; // a waiting line may go on
    TimeMs wakeAtMs_ = 0;
    bool haltedUntilReset_ = false;
    bool resetRequested_ = false;
    std::optional<BoardAlarm> resetAlarm_; // the alarm the requested reset prints

    // The motion record, and where the line being run came from.
    QList<ExecutedMove> record_;
    std::int64_t nextLineNumber_ = 0;
    QByteArray nextLineText_;
    MoveSource lineSource_;

    // Reports until the next one carries the work offset / the overrides (1.1).
    int offsetCountdown_ = 0;
    int overrideCountdown_ = 0;
    double reportedOffset_[maxAxes] = {0, 0, 0, 0};
};

} // namespace sim
