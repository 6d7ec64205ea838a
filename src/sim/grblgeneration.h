#pragma once

#include "sim/motionplanner.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <memory>

namespace sim {

// Kinds of rejection the simulated board reports, numbered as Grbl 1.1 reports
// them ("error:N"); each generation words them.
enum class BoardError {
    ExpectedCommandLetter = 1,
    BadNumberFormat = 2,
    InvalidStatement = 3,
    NegativeValue = 4,
    SettingDisabled = 5,
    StepPulseTooShort = 6,
    SettingsReadFail = 7, // printed at power-on when the settings memory is blank
    NotIdle = 8,
    AlarmLock = 9,
    HomingNotEnabled = 10, // soft limits need homing (1.1)
    LineOverflow = 11,
    StepRateTooHigh = 12, // steps per mm times the maximum rate beyond 30 kHz (1.1)
    TravelExceeded = 15,  // a jog beyond the travel with soft limits on (1.1)
    InvalidJog = 16,
    UnsupportedCommand = 20,
    ModalGroupViolation = 21,
    UndefinedFeedRate = 22,
    CommandNotInteger = 23,   // a G or M number with a fraction it does not have
    AxisCommandConflict = 24, // two commands in one block that both use the axis words
    WordRepeated = 25,
    NoAxisWords = 26, // the command needs axis words and has none
    InvalidLineNumber = 27,
    ValueWordMissing = 28, // a P, L or other value the command needs is absent
    UnsupportedCoordSystem = 29,
    G53WithoutLinearMotion = 30,
    AxisWordsUnused = 31,    // axis words with nothing to use them (G80 active)
    NoAxisWordsInPlane = 32, // an arc without an end point in its plane
    InvalidTarget = 33,      // an arc or probe to where it starts, or a centre off the arc
    ArcRadiusError = 34,     // an R too small to reach the end point
    NoOffsetsInPlane = 35,   // an arc without R and without I/J/K in its plane
    UnusedWords = 36,        // value words no command in the block uses
    ToolLengthAxis = 37,     // G43.1 with other axis words than Z
    ToolNumberTooLarge = 38,
};

// Alarms, numbered as Grbl 1.1 reports them ("ALARM:N").
enum class BoardAlarm {
    HardLimit = 1,
    SoftLimit = 2,
    AbortCycle = 3,   // reset while moving: the position may be lost
    ProbeInitial = 4, // the probe was not in the state the cycle starts from
    ProbeContact = 5, // the probe move ended without contact
    HomingReset = 6,
    HomingDoor = 7,
    HomingPullOff = 8,
    HomingNoSwitch = 9,
};

// The machine's state as a status report names it.
enum class MachineState { Idle, Run, Hold, Jog, Alarm, Door, Check, Home, Sleep };

// One of the board's numbered settings with its listing description.
struct SettingDefault
{
    int number;
    QByteArray value;
    QByteArray description;
};

// Setting number to value text, as listed.
using SettingsMap = std::map<int, QByteArray>;

// What a status report shows. Coordinates and rates are in the report's units.
struct StatusSnapshot
{
    QByteArray state; // as this generation names it: "Idle", "Run", "Hold:0", "Queue"
    double machine[4] = {0, 0, 0, 0};
    double work[4] = {0, 0, 0, 0};
    int axes = 3;
    bool inches = false;
    int reportMask = 0; // setting 10: which fields the report carries
    // Reports that carry one position and the offset between them (1.1).
    double offset[4] = {0, 0, 0, 0}; // work coordinate offset: work = machine - offset
    bool withOffset = false;         // this report carries the offset
    bool workPosition = false;       // the one position is the work position
    double feed = 0;                 // the rate the tool moves at now, report units per minute
    double spindleSpeed = 0;         // as running, override applied
    bool probeClosed = false;        // the probe input (1.1 shows it in "Pn:")
    // Overrides in percent, and the accessories running ("S" or "C", "F", "M").
    int feedOverride = 100;
    int rapidOverride = 100;
    int spindleOverride = 100;
    bool withOverrides = false; // this report carries them
    QByteArray accessories;
    // Buffer use; negative where unknown.
    int plannerBlocksUsed = 0;
    int plannerBlocksFree = 0;
    int receiveBytesUsed = -1;
    int receiveBytesFree = -1;
    bool homed = false;
};

// The parser's modal state as "$G" shows it.
struct ModalState
{
    int motion = 0; // ten times the code: 0, 10, 20, 30, 382 ... 385 or 800
    int coordSystem = 54;
    int plane = 17;
    bool inches = false;
    bool relative = false;
    bool inverseTime = false;
    int spindle = 5;    // 3, 4 or 5
    bool mist = false;  // M7
    bool flood = false; // M8
    int tool = 0;
    double feedMmPerMin = 0;
    double spindleSpeed = 0;
    bool toolLengthOffset = false; // G43.1 in force (else G49)
};

// The homing cycle as the settings describe it.
struct HomingSetup
{
    bool enabled = false;
    double seekMmPerMin = 500; // looking for the switch
    double feedMmPerMin = 25;  // locating it precisely
    double pullOffMm = 1;
    int debounceMs = 250;
    int directionMask = 0; // bit set: the axis homes towards its negative end
    double maxTravelMm[3] = {200, 200, 200};
    // 0.8 puts machine zero at the pulled-off point; later releases put the
    // switch at zero, so the tool rests at minus the pull-off.
    bool zeroAtPullOff = false;
};

// The values "$#" lists, in millimetres.
struct StoredOffsets
{
    const double (*coordSystems)[4]; // G54 ... G59
    const double *g28;
    const double *g30;
    const double *g92;
    double toolLength;
    const double *probe;
    bool probeSucceeded;
};

// The texts and habits of one Grbl release: banner, status format, settings
// listing, parser state, error wording and parsing rules. The board model is the
// same for every release; only what differs between them lives here.
class GrblGeneration
{
public:
    virtual ~GrblGeneration() = default;

    virtual QByteArray version() const = 0;
    // The line printed after every reset.
    virtual QByteArray banner() const;
    // Older boards list their settings on "$"; newer ones on "$$" and print help on "$".
    virtual bool listsSettingsOnDollar() const { return false; }
    virtual QList<QByteArray> helpLines() const;

    // --- Reports ---
    virtual QByteArray statusReport(const StatusSnapshot &s) const;
    // The state word of a report; sub is the sub-state 1.1 adds (Hold:0/1, Door:0-3).
    virtual QByteArray stateText(MachineState state, int sub) const;
    virtual QList<SettingDefault> defaultSettings() const = 0;
    virtual QByteArray settingLine(const SettingDefault &setting) const;
    virtual QByteArray parserState(const ModalState &m) const = 0;
    // The "$#" lines, in the report's units (scale converts from millimetres).
    virtual QList<QByteArray> offsetLines(const StoredOffsets &o, int axes, double scale,
                                          int decimals) const;
    // The probe result line ("[PRB:x,y,z:0]"), printed after a probe cycle and by "$#".
    virtual QByteArray probeLine(const double *mm, int axes, double scale, int decimals,
                                 bool succeeded) const;
    virtual QByteArray errorText(BoardError error) const;
    virtual QByteArray alarmText(BoardAlarm alarm) const;
    // A feedback message: "[MSG:text]" on 1.1, "[text]" before.
    virtual QByteArray message(const QByteArray &text) const { return "[" + text + "]"; }
    // Printed after the banner while locked.
    QByteArray unlockHint() const { return message("'$H'|'$X' to unlock"); }
    QByteArray unlockedNotice() const { return message("Caution: Unlocked"); }
    // The "$I" reply; empty where the release has none.
    virtual QList<QByteArray> buildInfo(int axes) const
    {
        Q_UNUSED(axes);
        return {};
    }
    // A report of "Pgm End" when a program ends (M2, M30).
    virtual bool reportsProgramEnd() const { return false; }
    // The overrides go back to 100 % when a program ends, for the next one (1.1).
    virtual bool programEndResetsOverrides() const { return false; }

    // --- The line and its parser ---

    // Usable blocks in the motion planner: a motion line waits for its "ok" while full.
    virtual int plannerBlocks() const = 0;
    // The serial receive buffer in bytes (one slot always stays empty), as "[OPT:...]"
    // reports it.
    virtual int receiveBufferBytes() const { return 128; }
    // Characters of one line the parser keeps, spaces and comments not counted: an
    // 80-byte line buffer with its last byte kept free; a longer line is answered
    // LineOverflow.
    virtual int lineBufferChars() const { return 79; }
    // 0.8 and 0.9 answer the overflow the moment the line buffer is full, lose that
    // byte and start a new line with what follows, so a long line's tail runs as a
    // line of its own; 1.1 refuses the whole line at its end.
    virtual bool overflowRestartsLine() const { return true; }
    // An Arduino board restarts when the port opens (DTR); boards with a native USB
    // port keep running and print no banner until asked.
    virtual bool resetsOnOpen() const { return true; }
    // From 0.9 the parser rejects what it cannot use: repeated words, unused words,
    // a command number with a fraction, negative values, words without a command.
    virtual bool strictParser() const { return false; }
    // ';' comments arrived with 0.9.
    virtual bool acceptsSemicolonComments() const { return false; }
    // 0.8 rejects a motion word without any axis word ("G1 F3000").
    virtual bool motionNeedsAxisWords() const { return false; }
    // The G codes (ten times their number: G38.2 is 382) and M codes executed.
    virtual bool executesG(int tenths) const;
    virtual bool executesM(int code) const;
    // The largest T word, or 0 where the release keeps the tool in a byte without
    // checking it (the simulated board then rejects values above 255 as unsupported).
    virtual int maxToolNumber() const { return 0; }

    // --- Settings ---
    // The feed rate after a reset: 0.8's default feed setting; none (0) from 0.9
    // on, where a feed move before the first F is rejected.
    virtual double startupFeed(const SettingsMap &settings) const = 0;
    // What the settings allow the motion, the cutting of arcs included.
    virtual motion::Settings limits(const SettingsMap &settings) const = 0;
    virtual HomingSetup homing(const SettingsMap &settings) const = 0;
    // Which position a single-position report shows, from setting 10 (1.1).
    virtual bool reportsWorkPosition(const SettingsMap &) const { return false; }
    // The fields of a status report, from setting 10 (0.9 on).
    virtual int reportMask(const SettingsMap &) const { return 3; }
    // Reports are in inches when setting 13 is not zero (all generations here).
    bool reportsInches(const SettingsMap &settings) const;
    // The spindle speed the board runs at for the programmed speed, its override
    // applied: 1.1 holds it within the speeds settings 30 and 31 give.
    virtual double runningSpindleSpeed(double speed, const SettingsMap &) const { return speed; }
    // Setting 32 (1.1): spindle speed changes in motion blocks need no stop.
    virtual bool laserMode(const SettingsMap &) const { return false; }
    // The setting of the shortest step pulse, which may not be below 3 µs.
    virtual int stepPulseSetting() const { return 0; }

    // --- Real-time behaviour and system commands ---

    // 1.1 throws away bytes above 0x7F that are not its real-time commands, and
    // takes overrides, safety door, jog cancel and coolant toggles as real-time bytes.
    virtual bool discardsHighBytes() const { return false; }
    // "$J=" jogs (1.1): a move that leaves the parser's modal state alone.
    virtual bool acceptsJog() const { return false; }
    // "$SLP" (1.1).
    virtual bool sleeps() const { return false; }
    // "$RST=" (1.1).
    virtual bool restoresDefaults() const { return false; }
    // A feed hold with nothing moving still enters the hold (1.1); older boards
    // ignore it.
    virtual bool holdsWhenIdle() const { return false; }
    // Leaving check mode resets the board (1.1).
    virtual bool checkModeExitResets() const { return false; }
    // Changing a work offset waits for the motion queued before it (1.1).
    virtual bool offsetChangeWaitsForMotion() const { return false; }
    // With homing enabled the board starts locked until homed or unlocked (0.9 on).
    virtual bool locksUntilHomed() const { return false; }
    // The alarm of a reset during homing: 1.1 names it a homing failure, older
    // releases an abort like any other.
    virtual BoardAlarm homingResetAlarm() const { return BoardAlarm::AbortCycle; }
    // After the alarm of a reset that aborted motion, the banner comes this much
    // later (1.1); meanwhile the board takes nothing.
    virtual int alarmRebootMs() const { return 0; }
    // G10 P0 writes the active coordinate system (1.1); older releases want P1-P6.
    virtual bool g10P0IsActiveSystem() const { return false; }
    // Soft limits (setting 20, 0.9 on): a target beyond the travel is an alarm.
    virtual bool softLimits(const SettingsMap &) const { return false; }
    // They can be turned on only with homing enabled (1.1).
    virtual bool softLimitsNeedHoming() const { return false; }
    // The most steps a second an axis may be set to need at its maximum rate; 0
    // where the release does not check.
    virtual double maxStepRateHz() const { return 0; }
    // Steps per millimetre of an axis (a fourth axis takes the first's).
    virtual double stepsPerMm(const SettingsMap &settings, int axis) const = 0;
    // Settings, "$#", "$H" and the like only while idle or in an alarm (0.9 on).
    virtual bool systemCommandsNeedIdle() const { return false; }
};

// The release for a version text ("0.8a", "0.8c", "0.9j", "1.1h", "grblhal",
// "fluidnc"); null when unknown.
std::unique_ptr<GrblGeneration> makeGeneration(const QString &version);

// Versions makeGeneration knows.
QStringList knownGenerations();

} // namespace sim
