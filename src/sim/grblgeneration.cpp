#include "sim/grblgeneration.h"

#include <QStringList>

namespace sim {
namespace {

QByteArray number(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

QByteArray coordinates(const double *values, int axes, int decimals)
{
    QByteArray out;
    for (int n = 0; n < axes; ++n) {
        if (n > 0)
            out += ',';
        out += number(values[n], decimals);
    }
    return out;
}

double settingValue(const SettingsMap &settings, int n, double fallback)
{
    const auto it = settings.find(n);
    bool ok = false;
    const double value = it == settings.end() ? fallback : it->second.toDouble(&ok);
    return ok ? value : fallback;
}

QByteArray modalWords(const ModalState &m)
{
    QByteArray out = "G" + QByteArray::number(m.motion);
    out += " G" + QByteArray::number(m.coordSystem);
    out += " G" + QByteArray::number(m.plane);
    out += m.inches ? " G20" : " G21";
    out += m.relative ? " G91" : " G90";
    out += m.inverseTime ? " G93" : " G94";
    out += " M0";
    out += " M" + QByteArray::number(m.spindle);
    out += " M" + QByteArray::number(m.coolant);
    out += " T" + QByteArray::number(m.tool);
    return out;
}

// 0.8c: state word in angle brackets, text errors, settings $0..$22.
class Grbl08c : public GrblGeneration
{
public:
    QByteArray version() const override { return "0.8c"; }

    QList<SettingDefault> defaultSettings() const override
    {
        return {{0, "250.000", "x, step/mm"},
                {1, "250.000", "y, step/mm"},
                {2, "250.000", "z, step/mm"},
                {3, "10", "step pulse, usec"},
                {4, "250.000", "default feed, mm/min"},
                {5, "500.000", "default seek, mm/min"},
                {6, "192", "step port invert mask, int:11000000"},
                {7, "25", "step idle delay, msec"},
                {8, "10.000", "acceleration, mm/sec^2"},
                {9, "0.050", "junction deviation, mm"},
                {10, "0.100", "arc, mm/segment"},
                {11, "25", "n-arc correction, int"},
                {12, "3", "n-decimals, int"},
                {13, "0", "report inches, bool"},
                {14, "1", "auto start, bool"},
                {15, "0", "invert step enable, bool"},
                {16, "0", "hard limits, bool"},
                {17, "0", "homing cycle, bool"},
                {18, "0", "homing dir invert mask, int:00000000"},
                {19, "25.000", "homing feed, mm/min"},
                {20, "250.000", "homing seek, mm/min"},
                {21, "100", "homing debounce, msec"},
                {22, "1.000", "homing pull-off, mm"}};
    }

    QByteArray parserState(const ModalState &m) const override
    {
        return "[" + modalWords(m) + " F" + number(m.feedMmPerMin, 3) + "]";
    }

    QByteArray abortAlarm() const override { return "ALARM: Abort during cycle. MPos?"; }
    bool motionNeedsAxisWords() const override { return true; }
    int plannerBlocks() const override { return 17; }
    int lineBufferChars() const override { return 0; }

    double startupFeed(const SettingsMap &settings) const override
    {
        return settingValue(settings, 4, 250);
    }

    MotionLimits limits(const SettingsMap &settings) const override
    {
        return {settingValue(settings, 5, 500), settingValue(settings, 8, 10)};
    }
};

// 0.8a and earlier: settings on "$", status positions in square brackets and no
// state word.
class Grbl08a : public Grbl08c
{
public:
    QByteArray version() const override { return "0.8a"; }
    bool listsSettingsOnDollar() const override { return true; }

    QByteArray statusReport(const StatusSnapshot &s) const override
    {
        const int decimals = s.inches ? 4 : 3;
        return "MPos:[" + coordinates(s.machine, s.axes, decimals) + "],WPos:[" +
               coordinates(s.work, s.axes, decimals) + "]";
    }
};

// 0.9j: stricter parser, per-axis settings from $100, feed rate undefined at start.
class Grbl09j : public GrblGeneration
{
public:
    QByteArray version() const override { return "0.9j"; }

    QList<QByteArray> helpLines() const override
    {
        QList<QByteArray> lines = GrblGeneration::helpLines();
        lines.insert(3, "$I (view build info)");
        return lines;
    }

    QList<SettingDefault> defaultSettings() const override
    {
        return {{0, "10", "step pulse, usec"},
                {1, "25", "step idle delay, msec"},
                {2, "0", "step port invert mask:00000000"},
                {3, "0", "dir port invert mask:00000000"},
                {4, "0", "step enable invert, bool"},
                {5, "0", "limit pins invert, bool"},
                {6, "0", "probe pin invert, bool"},
                {10, "3", "status report mask:00000011"},
                {11, "0.010", "junction deviation, mm"},
                {12, "0.002", "arc tolerance, mm"},
                {13, "0", "report inches, bool"},
                {20, "0", "soft limits, bool"},
                {21, "0", "hard limits, bool"},
                {22, "0", "homing cycle, bool"},
                {23, "0", "homing dir invert mask:00000000"},
                {24, "25.000", "homing feed, mm/min"},
                {25, "500.000", "homing seek, mm/min"},
                {26, "250", "homing debounce, msec"},
                {27, "1.000", "homing pull-off, mm"},
                {100, "250.000", "x, step/mm"},
                {101, "250.000", "y, step/mm"},
                {102, "250.000", "z, step/mm"},
                {110, "500.000", "x max rate, mm/min"},
                {111, "500.000", "y max rate, mm/min"},
                {112, "500.000", "z max rate, mm/min"},
                {120, "10.000", "x accel, mm/sec^2"},
                {121, "10.000", "y accel, mm/sec^2"},
                {122, "10.000", "z accel, mm/sec^2"},
                {130, "200.000", "x max travel, mm"},
                {131, "200.000", "y max travel, mm"},
                {132, "200.000", "z max travel, mm"}};
    }

    QByteArray parserState(const ModalState &m) const override
    {
        return "[" + modalWords(m) + " F" + number(m.feedMmPerMin, 0) + ". S" +
               number(m.spindleSpeed, 0) + ".]";
    }

    QByteArray errorText(BoardError error) const override
    {
        switch (error) {
        case BoardError::UnsupportedCommand:
            return "error: Unsupported command";
        case BoardError::WordRepeated:
            return "error: Word repeated";
        case BoardError::UndefinedFeedRate:
            return "error: Undefined feed rate";
        default:
            return GrblGeneration::errorText(error);
        }
    }

    QByteArray abortAlarm() const override { return "ALARM: Abort during cycle"; }
    QByteArray unlockHint() const override { return "['$H'|'$X' to unlock]"; }
    int plannerBlocks() const override { return 17; }
    bool rejectsRepeatedWords() const override { return true; }
    bool acceptsSemicolonComments() const override { return true; }
    bool feedStartsUndefined() const override { return true; }
    double startupFeed(const SettingsMap &) const override { return 0; }

    MotionLimits limits(const SettingsMap &settings) const override
    {
        return {settingValue(settings, 110, 500), settingValue(settings, 120, 10)};
    }
};

// 1.1h: pipe-separated status with one position and a periodic offset, bare
// settings listing, "[GC:...]" parser state, numbered errors and alarms, jogging.
class Grbl11h : public Grbl09j
{
public:
    QByteArray version() const override { return "1.1h"; }

    QList<QByteArray> helpLines() const override
    {
        return {"[HLP:$$ $# $G $I $N $x=val $Nx=line $J=line $SLP $C $X $H ~ ! ? ctrl-x]"};
    }

    QByteArray statusReport(const StatusSnapshot &s) const override
    {
        const int decimals = s.inches ? 4 : 3;
        QByteArray out = "<" + s.state + (s.workPosition ? "|WPos:" : "|MPos:");
        out += coordinates(s.workPosition ? s.work : s.machine, s.axes, decimals);
        out += "|FS:" + number(s.feed, 0) + "," + number(s.spindleSpeed, 0);
        if (s.withOffset)
            out += "|WCO:" + coordinates(s.offset, s.axes, decimals);
        return out + ">";
    }

    QList<SettingDefault> defaultSettings() const override
    {
        QList<SettingDefault> settings;
        for (SettingDefault s : Grbl09j::defaultSettings()) {
            if (s.number == 10)
                s.value = "1";
            settings << s;
            if (s.number == 27)
                settings << SettingDefault{30, "1000", "spindle max rpm"}
                         << SettingDefault{31, "0", "spindle min rpm"}
                         << SettingDefault{32, "0", "laser mode"};
        }
        return settings;
    }

    QByteArray settingLine(const SettingDefault &setting) const override
    {
        return "$" + QByteArray::number(setting.number) + "=" + setting.value;
    }

    QByteArray parserState(const ModalState &m) const override
    {
        QByteArray words = modalWords(m);
        words.replace(" M0", "");
        return "[GC:" + words + " F" + number(m.feedMmPerMin, 0) + " S" +
               number(m.spindleSpeed, 0) + "]";
    }

    QByteArray errorText(BoardError error) const override
    {
        switch (error) {
        case BoardError::ExpectedCommandLetter:
            return "error:1";
        case BoardError::BadNumberFormat:
            return "error:2";
        case BoardError::InvalidStatement:
            return "error:3";
        case BoardError::SettingDisabled:
            return "error:5";
        case BoardError::AlarmLock:
            return "error:9";
        case BoardError::UnsupportedCommand:
            return "error:20";
        case BoardError::ModalGroupViolation:
            return "error:21";
        case BoardError::UndefinedFeedRate:
            return "error:22";
        case BoardError::WordRepeated:
            return "error:25";
        case BoardError::NotIdle:
            return "error:8";
        case BoardError::LineOverflow:
            return "error:11";
        }
        return "error:3";
    }

    QByteArray abortAlarm() const override { return "ALARM:3"; }
    QByteArray unlockHint() const override { return "[MSG:'$H'|'$X' to unlock]"; }
    QByteArray unlockedNotice() const override { return "[MSG:Caution: Unlocked]"; }
    int plannerBlocks() const override { return 15; }
    bool discardsHighBytes() const override { return true; }
    bool acceptsJog() const override { return true; }
    QList<QByteArray> buildInfo() const override
    {
        return {"[VER:1.1h.20190825:]", "[OPT:V,15,128]"};
    }

    bool reportsWorkPosition(const SettingsMap &settings) const override
    {
        return (static_cast<int>(settingValue(settings, 10, 1)) & 1) == 0;
    }
};

} // namespace

QByteArray GrblGeneration::banner() const
{
    return "Grbl " + version() + " ['$' for help]";
}

QList<QByteArray> GrblGeneration::helpLines() const
{
    return {"$$ (view Grbl settings)",
            "$# (view # parameters)",
            "$G (view parser state)",
            "$N (view startup blocks)",
            "$x=value (save Grbl setting)",
            "$Nx=line (save startup block)",
            "$C (check gcode mode)",
            "$X (kill alarm lock)",
            "$H (run homing cycle)",
            "~ (cycle start)",
            "! (feed hold)",
            "? (current status)",
            "ctrl-x (reset Grbl)"};
}

QByteArray GrblGeneration::statusReport(const StatusSnapshot &s) const
{
    const int decimals = s.inches ? 4 : 3;
    return "<" + s.state + ",MPos:" + coordinates(s.machine, s.axes, decimals) +
           ",WPos:" + coordinates(s.work, s.axes, decimals) + ">";
}

QByteArray GrblGeneration::settingLine(const SettingDefault &setting) const
{
    return "$" + QByteArray::number(setting.number) + "=" + setting.value + " (" +
           setting.description + ")";
}

QByteArray GrblGeneration::errorText(BoardError error) const
{
    switch (error) {
    case BoardError::BadNumberFormat:
        return "error: Bad number format";
    case BoardError::ExpectedCommandLetter:
        return "error: Expected command letter";
    case BoardError::UnsupportedCommand:
        return "error: Unsupported statement";
    case BoardError::ModalGroupViolation:
        return "error: Modal group violation";
    case BoardError::AlarmLock:
        return "error: Alarm lock";
    case BoardError::SettingDisabled:
        return "error: Setting disabled";
    case BoardError::LineOverflow:
        return "error: Line overflow";
    case BoardError::InvalidStatement:
    case BoardError::NotIdle:
    case BoardError::WordRepeated:
    case BoardError::UndefinedFeedRate:
        break;
    }
    return "error: Invalid statement";
}

bool GrblGeneration::reportsInches(const SettingsMap &settings) const
{
    const auto it = settings.find(13);
    return it != settings.end() && it->second.toDouble() != 0;
}

std::unique_ptr<GrblGeneration> makeGeneration(const QString &version)
{
    if (version == QLatin1String("0.8a"))
        return std::make_unique<Grbl08a>();
    if (version == QLatin1String("0.8c"))
        return std::make_unique<Grbl08c>();
    if (version == QLatin1String("0.9j"))
        return std::make_unique<Grbl09j>();
    if (version == QLatin1String("1.1h"))
        return std::make_unique<Grbl11h>();
    return nullptr;
}

QStringList knownGenerations()
{
    return {"0.8a", "0.8c", "0.9j", "1.1h"};
}

} // namespace sim
