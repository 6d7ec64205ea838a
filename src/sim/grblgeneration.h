#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <memory>

namespace sim {

// Kinds of rejection the simulated board reports; each generation words them.
enum class BoardError {
    BadNumberFormat,
    ExpectedCommandLetter,
    UnsupportedCommand,
    InvalidStatement,
    WordRepeated,
    ModalGroupViolation,
    UndefinedFeedRate,
    AlarmLock,
    SettingDisabled,
    NotIdle,
    LineOverflow, // more characters than the line buffer holds
};

// One of the board's numbered settings with its listing description.
struct SettingDefault
{
    int number;
    QByteArray value;
    QByteArray description;
};

// Setting number to value text, as listed.
using SettingsMap = std::map<int, QByteArray>;

// What a status report shows. Coordinates are in the report's units already.
struct StatusSnapshot
{
    QByteArray state; // "Idle", "Run", "Alarm"
    double machine[4] = {0, 0, 0, 0};
    double work[4] = {0, 0, 0, 0};
    int axes = 3;
    bool inches = false;
    // Reports that carry one position and the offset between them (1.1).
    double offset[4] = {0, 0, 0, 0}; // work coordinate offset: work = machine - offset
    bool withOffset = false;         // this report carries the offset
    bool workPosition = false;       // the one position is the work position
    double feed = 0;                 // current feed rate, report units per minute
    double spindleSpeed = 0;
};

// The parser's modal state as "$G" shows it.
struct ModalState
{
    int motion = 0; // 0, 1, 2, 3 or 80
    int coordSystem = 54;
    int plane = 17;
    bool inches = false;
    bool relative = false;
    bool inverseTime = false;
    int spindle = 5; // 3, 4 or 5
    int coolant = 9; // 7, 8 or 9
    int tool = 0;
    double feedMmPerMin = 0;
    double spindleSpeed = 0;
};

// Speeds the motion model takes from the settings.
struct MotionLimits
{
    double maxRateMmPerMin = 500;
    double accelMmPerSec2 = 10;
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
    virtual QByteArray statusReport(const StatusSnapshot &s) const;
    virtual QList<SettingDefault> defaultSettings() const = 0;
    virtual QByteArray settingLine(const SettingDefault &setting) const;
    virtual QByteArray parserState(const ModalState &m) const = 0;
    virtual QByteArray errorText(BoardError error) const;
    // Printed when a reset stops motion; the board then stays locked until "$X".
    virtual QByteArray abortAlarm() const = 0;
    // Printed after the banner while locked.
    virtual QByteArray unlockHint() const { return {}; }
    virtual QByteArray unlockedNotice() const { return "[Caution: Unlocked]"; }
    // Usable blocks in the motion planner: a motion line waits for its "ok" while full.
    virtual int plannerBlocks() const = 0;
    // The serial receive buffer in bytes (one slot always stays empty), as "[OPT:...]"
    // reports it.
    virtual int receiveBufferBytes() const { return 128; }
    // Characters of one line the parser keeps, spaces and comments not counted; a
    // longer line is answered LineOverflow. 0: the whole line stays in the receive
    // buffer until its end arrives.
    virtual int lineBufferChars() const { return 79; }
    // Two of the same axis or feed word in one block is an error from 0.9 on.
    virtual bool rejectsRepeatedWords() const { return false; }
    // ';' comments arrived with 0.9.
    virtual bool acceptsSemicolonComments() const { return false; }
    // 0.8 rejects a motion word without any axis word ("G1 F3000").
    virtual bool motionNeedsAxisWords() const { return false; }
    // From 0.9 the feed rate starts undefined and G1 without F is rejected.
    virtual bool feedStartsUndefined() const { return false; }
    virtual double startupFeed(const SettingsMap &settings) const = 0;
    virtual MotionLimits limits(const SettingsMap &settings) const = 0;
    // 1.1 throws away bytes above 0x7F that are not its real-time commands.
    virtual bool discardsHighBytes() const { return false; }
    // "$J=" jogs (1.1): a move that leaves the parser's modal state alone.
    virtual bool acceptsJog() const { return false; }
    // The "$I" reply; empty where the release has none modelled.
    virtual QList<QByteArray> buildInfo() const { return {}; }
    // Which position a single-position report shows, from setting 10 (1.1).
    virtual bool reportsWorkPosition(const SettingsMap &) const { return false; }
    // Reports are in inches when setting 13 is not zero (all generations here).
    bool reportsInches(const SettingsMap &settings) const;
};

// The release for a version text ("0.8a", "0.8c", "0.9j", "1.1h"); null when unknown.
std::unique_ptr<GrblGeneration> makeGeneration(const QString &version);

// Versions makeGeneration knows.
QStringList knownGenerations();

} // namespace sim
