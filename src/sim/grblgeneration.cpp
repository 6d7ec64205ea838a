/*
 * Words the replies of several Grbl releases and turns a board's numbered settings into motion,
 * homing and spindle parameters. The releases form a chain of overrides: 0.8a builds on 0.8c, 1.1h
 * on 0.9j, and grblHAL and FluidNC on 1.1h, so a change to one class also reaches those derived
 * from it. makeGeneration picks the class from a version text, and callers then use it through the
 * base interface. The classes have no data members: settings, modal state and status values arrive
 * with each call, so calls need no particular order.
 */
#include "sim/grblgeneration.h"

#include <QStringList>

#include <algorithm>

namespace sim {
namespace {

// Fixed notation keeps trailing zeros and avoids exponents, so 250 with 3 decimals gives
// "250.000". QByteArray::number writes a decimal point whatever the user's locale.
QByteArray number(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

// Joins the first axes values with commas: {1.5, 0, -2} with 3 decimals gives
// "1.500,0.000,-2.000". The array must hold at least that many values; with zero axes the result
// is empty.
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

// Reads a setting's text as a number. The fallback covers both a setting that is not in the map
// and text that does not parse, so callers get a usable value from a partly filled map.
double settingValue(const SettingsMap &settings, int n, double fallback)
{
    const auto it = settings.find(n);
    bool ok = false;
    const double value = it == settings.end() ? fallback : it->second.toDouble(&ok);
    return ok ? value : fallback;
}

// Whole-number reading through settingValue. The clamp comes before the cast because converting a
// double beyond the range of int is undefined: "1e12" gives 1000000000. Fractions are cut towards
// zero, so "2.9" gives 2.
int settingInt(const SettingsMap &settings, int n, int fallback)
{
    return static_cast<int>(std::clamp(settingValue(settings, n, fallback), -1e9, 1e9));
}

// Turns ten times a G number back into its word: 10 gives "G1", 800 gives "G80" and 382 gives
// "G38.2". Without the first branch, whole codes would print as "G1.0".
QByteArray motionWord(int tenths)
{
    if (tenths % 10 == 0)
        return "G" + QByteArray::number(tenths / 10);
    return "G" + QByteArray::number(tenths / 10) + "." + QByteArray::number(tenths % 10);
}

// The modal words up to the tool number, in the order every release prints them.
QByteArray modalWords(const ModalState &m, bool programFlow, bool bothCoolants)
{
    // The first word has no leading space while every later one brings its own, so callers can put
    // a bracket directly before the result and append further words after it.
    QByteArray out = motionWord(m.motion);
    out += " G" + QByteArray::number(m.coordSystem);
    out += " G" + QByteArray::number(m.plane);
    out += m.inches ? " G20" : " G21";
    out += m.relative ? " G91" : " G90";
    out += m.inverseTime ? " G93" : " G94";
    // M0 is a fixed word here, not taken from the modal state; the 0.8c and 0.9j replies ask for
    // it and the 1.1 reply does not.
    if (programFlow)
        out += " M0";
    out += " M" + QByteArray::number(m.spindle);
    // With mist and flood both on, this branch prints " M7 M8". With neither on, the condition
    // fails and the other branch supplies M9.
    if (bothCoolants && (m.mist || m.flood)) {
        if (m.mist)
            out += " M7";
        if (m.flood)
            out += " M8";
    } else {
        // Only one coolant word fits here, so flood hides mist when both are on.
        out += m.flood ? " M8" : m.mist ? " M7" : " M9";
    }
    out += " T" + QByteArray::number(m.tool);
    return out;
}

// Codes are held as ten times their number so that G28.1 (281) and G92.1 (921) can be compared as
// integers. The later releases add to this list through their executesG and do not replace it.
const QList<int> &gCodes08()
{
    static const QList<int> codes = {0,   10,  20,  30,  40,  100, 170, 180, 190, 200,
                                     210, 280, 281, 300, 301, 530, 540, 550, 560, 570,
                                     580, 590, 800, 900, 910, 920, 921, 930, 940};
    return codes;
}

// 0.8c: state word in angle brackets, text errors, settings $0..$22.
class Grbl08c : public GrblGeneration
{
public:
    QByteArray version() const override { return "0.8c"; }

    // The values are text, exactly as the listing prints them. The numeric fallbacks in limits,
    // homing, startupFeed and stepsPerMm below repeat these defaults, so a changed default must be
    // changed there as well.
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

    // A default modal state gives "[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0.000]". No spindle speed
    // is printed.
    QByteArray parserState(const ModalState &m) const override
    {
        return "[" + modalWords(m, true, false) + " F" + number(m.feedMmPerMin, 3) + "]";
    }

    bool motionNeedsAxisWords() const override { return true; }
    int plannerBlocks() const override { return 17; }
    int stepPulseSetting() const override { return 3; }
    // Settings 0 to 2 are the steps of x, y and z, so the axis index doubles as the setting
    // number. Axis 3 has no setting of its own and reads setting 0.
    double stepsPerMm(const SettingsMap &settings, int axis) const override
    {
        return settingValue(settings, axis < 3 ? axis : 0, 250);
    }

    double startupFeed(const SettingsMap &settings) const override
    {
        return settingValue(settings, 4, 250);
    }

    // One seek rate and one acceleration for the motion as a whole; arcs cut into
    // segments of a fixed length.
    motion::Settings limits(const SettingsMap &settings) const override
    {
        // Every axis slot gets the same rate and acceleration, and perAxisLimits tells the planner
        // that they apply to the whole motion. The arc segment length is filled in because
        // arcByTolerance is false.
        motion::Settings l;
        std::fill(std::begin(l.maxRateMmPerMin), std::end(l.maxRateMmPerMin),
                  settingValue(settings, 5, 500));
        std::fill(std::begin(l.accelMmPerSec2), std::end(l.accelMmPerSec2),
                  settingValue(settings, 8, 10));
        l.junctionDeviationMm = settingValue(settings, 9, 0.05);
        l.perAxisLimits = false;
        l.arcByTolerance = false;
        l.arcSegmentMm = settingValue(settings, 10, 0.1);
        l.plannerBlocks = plannerBlocks();
        return l;
    }

    // Reads settings 17 to 22. There is no travel setting in this release's list, so maxTravelMm
    // keeps the defaults of HomingSetup.
    HomingSetup homing(const SettingsMap &settings) const override
    {
        HomingSetup h;
        h.enabled = settingInt(settings, 17, 0) != 0;
        h.directionMask = settingInt(settings, 18, 0);
        h.feedMmPerMin = settingValue(settings, 19, 25);
        h.seekMmPerMin = settingValue(settings, 20, 250);
        h.debounceMs = settingInt(settings, 21, 100);
        h.pullOffMm = settingValue(settings, 22, 1);
        h.zeroAtPullOff = true;
        return h;
    }

    // Sub-state 1 is a hold still slowing down and reads "Hold"; any other value reads "Queue". A
    // door state is worded the same way, and the rest comes from the base.
    QByteArray stateText(MachineState state, int sub) const override
    {
        // Once a hold has stopped the motion, the queued blocks wait for a cycle start.
        if (state == MachineState::Hold || state == MachineState::Door)
            return sub == 1 ? "Hold" : "Queue";
        return GrblGeneration::stateText(state, sub);
    }
};

// 0.8a and earlier: settings on "$", status positions in square brackets and no
// state word.
class Grbl08a : public Grbl08c
{
public:
    QByteArray version() const override { return "0.8a"; }
    bool listsSettingsOnDollar() const override { return true; }

    // Only the two positions are printed, so s.state and s.reportMask have no effect. The
    // settings, parser state and errors are those of 0.8c.
    QByteArray statusReport(const StatusSnapshot &s) const override
    {
        // Inches get a fourth decimal because the unit is larger: 0.0001 inch is 0.00254 mm, close
        // to the 0.001 mm of the metric form. The snapshot is already in report units, so nothing
        // is converted here.
        const int decimals = s.inches ? 4 : 3;
        return "MPos:[" + coordinates(s.machine, s.axes, decimals) + "],WPos:[" +
               coordinates(s.work, s.axes, decimals) + "]";
    }
};

// 0.9j: stricter parser, probing, per-axis settings from $100, feed rate
// undefined at start, numbered parser errors printed as "Invalid gcode ID".
class Grbl09j : public GrblGeneration
{
public:
    QByteArray version() const override { return "0.9j"; }

    QList<QByteArray> helpLines() const override
    {
        QList<QByteArray> lines = GrblGeneration::helpLines();
        // Index 3 places the line between "$G" and "$N" in the base list. If lines are added to or
        // removed from the start of that list, this index has to move with them.
        lines.insert(3, "$I (view build info)");
        return lines;
    }

    // The axis settings are spaced by tens from 100: steps, maximum rate, acceleration and travel,
    // each with x, y and z at offsets 0 to 2. The getters below compute setting numbers from that
    // layout and repeat these values as fallbacks. 1.1h and FluidNC build their own lists from
    // this one.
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

    // Setting 10 picks the fields: machine position, work position, planner
    // blocks in use, receive bytes in use.
    QByteArray statusReport(const StatusSnapshot &s) const override
    {
        const int decimals = s.inches ? 4 : 3;
        QByteArray out = "<" + s.state;
        // Each bit adds its field independently and the order of the fields is fixed. The default
        // mask 3 is 1 + 2, which gives both positions; 15 would add the planner and receive buffer
        // use.
        if (s.reportMask & 1)
            out += ",MPos:" + coordinates(s.machine, s.axes, decimals);
        if (s.reportMask & 2)
            out += ",WPos:" + coordinates(s.work, s.axes, decimals);
        if (s.reportMask & 4)
            out += ",Buf:" + QByteArray::number(s.plannerBlocksUsed);
        // The count is negative where it is unknown, and the field is then left out even if the
        // mask asks for it.
        if ((s.reportMask & 8) && s.receiveBytesUsed >= 0)
            out += ",RX:" + QByteArray::number(s.receiveBytesUsed);
        return out + ">";
    }

    // The points after F and S are literal text following numbers rounded to no decimals, so a
    // feed of 250 and a stopped spindle end the line with "F250. S0.]".
    QByteArray parserState(const ModalState &m) const override
    {
        return "[" + modalWords(m, true, false) + " F" + number(m.feedMmPerMin, 0) + ". S" +
               number(m.spindleSpeed, 0) + ".]";
    }

    // Extends the base list, so the tool length and the probe result follow G92. The probe line
    // goes through the virtual probeLine, which keeps "$#" and the report after a probe cycle in
    // the same wording.
    QList<QByteArray> offsetLines(const StoredOffsets &o, int axes, double scale,
                                  int decimals) const override
    {
        QList<QByteArray> lines = GrblGeneration::offsetLines(o, axes, scale, decimals);
        lines << "[TLO:" + number(o.toolLength * scale, decimals) + "]"
              << probeLine(o.probe, axes, scale, decimals, o.probeSucceeded);
        return lines;
    }

    QByteArray probeLine(const double *mm, int axes, double scale, int decimals,
                         bool succeeded) const override
    {
        // All four values are scaled whatever the axis count, so mm must point to four doubles,
        // and axes may not exceed 4 or coordinates would read past this array.
        double probe[4];
        for (int n = 0; n < 4; ++n)
            probe[n] = mm[n] * scale;
        return "[PRB:" + coordinates(probe, axes, decimals) + ":" + (succeeded ? "1" : "0") + "]";
    }

    // Texts that differ from 0.8 are chosen first, then the numbered codes, then the base wording.
    // ModalGroupViolation (21) lies below the numbered range and so reaches the base text.
    QByteArray errorText(BoardError error) const override
    {
        const int code = static_cast<int>(error);
        switch (error) {
        case BoardError::UnsupportedCommand:
            return "error: Unsupported command";
        case BoardError::UndefinedFeedRate:
            return "error: Undefined feed rate";
        case BoardError::NegativeValue:
            return "error: Value < 0";
        case BoardError::InvalidJog:
            return "error: Invalid jog command";
        default:
            break;
        }
        // The parser's later codes had no text of their own.
        if (code >= static_cast<int>(BoardError::CommandNotInteger))
            return "error: Invalid gcode ID:" + QByteArray::number(code);
        return GrblGeneration::errorText(error);
    }

    // Both probe alarms share one text. The default covers all the homing alarms, so any alarm
    // added to the enum would also read as a homing failure until it gets a case.
    QByteArray alarmText(BoardAlarm alarm) const override
    {
        switch (alarm) {
        case BoardAlarm::HardLimit:
            return "ALARM: Hard limit";
        case BoardAlarm::SoftLimit:
            return "ALARM: Soft limit";
        case BoardAlarm::AbortCycle:
            return "ALARM: Abort during cycle";
        case BoardAlarm::ProbeInitial:
        case BoardAlarm::ProbeContact:
            return "ALARM: Probe fail";
        default:
            return "ALARM: Homing fail";
        }
    }

    QList<QByteArray> buildInfo(int) const override { return {"[0.9j.20160726:]"}; }
    int plannerBlocks() const override { return 17; }
    // This switch and the ones after it also hold for 1.1h, grblHAL and FluidNC, which inherit
    // them unless they override them.
    bool strictParser() const override { return true; }
    bool acceptsSemicolonComments() const override { return true; }
    bool locksUntilHomed() const override { return true; }
    bool systemCommandsNeedIdle() const override { return true; }
    int reportMask(const SettingsMap &settings) const override
    {
        return settingInt(settings, 10, 3);
    }
    bool softLimits(const SettingsMap &settings) const override
    {
        return settingInt(settings, 20, 0) != 0;
    }
    // Axis 1 reads setting 101; axis 3 falls back to x and reads setting 100.
    double stepsPerMm(const SettingsMap &settings, int axis) const override
    {
        return settingValue(settings, 100 + (axis < 3 ? axis : 0), 250);
    }
    double startupFeed(const SettingsMap &) const override { return 0; }

    // Adds the four G38 probe moves (382 to 385), G40, G43.1, G49 and G61 to the 0.8 codes.
    bool executesG(int tenths) const override
    {
        static const QList<int> added = {382, 383, 384, 385, 400, 431, 490, 610};
        return GrblGeneration::executesG(tenths) || added.contains(tenths);
    }

    // Each axis's share of the motion is held to that axis's rate and acceleration;
    // a fourth axis takes the first axis's values. Arcs are cut to a tolerance, and
    // a corner is taken at the acceleration of the block after it.
    motion::Settings limits(const SettingsMap &settings) const override
    {
        motion::Settings l;
        for (int n = 0; n < 4; ++n) {
            // The fourth slot repeats x, so for n = 3 the rate comes from setting 110 and the
            // acceleration from 120.
            const int axis = n < 3 ? n : 0;
            l.maxRateMmPerMin[n] = settingValue(settings, 110 + axis, 500);
            l.accelMmPerSec2[n] = settingValue(settings, 120 + axis, 10);
        }
        l.junctionDeviationMm = settingValue(settings, 11, 0.01);
        l.perAxisLimits = true;
        l.arcByTolerance = true;
        l.arcToleranceMm = settingValue(settings, 12, 0.002);
        l.junctionAlongTurn = false;
        // The call is virtual: 1.1h and its descendants use this method too and get their own
        // planner depth, such as 35 on grblHAL.
        l.plannerBlocks = plannerBlocks();
        return l;
    }

    // zeroAtPullOff is left false, so machine zero is at the switch. Settings 130 to 132 supply
    // the travel for three axes, the size of maxTravelMm.
    HomingSetup homing(const SettingsMap &settings) const override
    {
        HomingSetup h;
        h.enabled = settingInt(settings, 22, 0) != 0;
        h.directionMask = settingInt(settings, 23, 0);
        h.feedMmPerMin = settingValue(settings, 24, 25);
        h.seekMmPerMin = settingValue(settings, 25, 500);
        h.debounceMs = settingInt(settings, 26, 250);
        h.pullOffMm = settingValue(settings, 27, 1);
        for (int n = 0; n < 3; ++n)
            h.maxTravelMm[n] = settingValue(settings, 130 + n, 200);
        return h;
    }
};

// 1.1h: pipe-separated status with one position and a periodic offset, bare
// settings listing, "[GC:...]" parser state, numbered errors and alarms, jogging,
// real-time overrides, sleep.
class Grbl11h : public Grbl09j
{
public:
    QByteArray version() const override { return "1.1h"; }

    QList<QByteArray> helpLines() const override
    {
        return {"[HLP:$$ $# $G $I $N $x=val $Nx=line $J=line $SLP $C $X $H ~ ! ? ctrl-x]"};
    }

    // Fields are separated by "|" and come in a fixed order. An idle metric report without
    // optional fields is "<Idle|MPos:0.000,0.000,0.000|FS:0,0>". The withOffset and withOverrides
    // flags decide which reports carry the occasional fields, so the caller sets their rhythm.
    QByteArray statusReport(const StatusSnapshot &s) const override
    {
        const int decimals = s.inches ? 4 : 3;
        QByteArray out = "<" + s.state + (s.workPosition ? "|WPos:" : "|MPos:");
        out += coordinates(s.workPosition ? s.work : s.machine, s.axes, decimals);
        // Bit 2 means buffer use here, whereas in 0.9 the same bit selects the work position. The
        // figures are free space, not space in use, and a negative receive count drops the whole
        // field.
        if ((s.reportMask & 2) && s.receiveBytesFree >= 0)
            out += "|Bf:" + QByteArray::number(s.plannerBlocksFree) + "," +
                   QByteArray::number(s.receiveBytesFree);
        out += "|FS:" + number(s.feed, s.inches ? 1 : 0) + "," + number(s.spindleSpeed, 0);
        if (s.probeClosed)
            out += "|Pn:P";
        // Descendant firmwares insert their own fields at this point, before the offset and
        // overrides. An override must bring its leading "|" itself.
        out += extraFields(s);
        if (s.withOffset)
            out += "|WCO:" + coordinates(s.offset, s.axes, decimals);
        if (s.withOverrides) {
            out += "|Ov:" + QByteArray::number(s.feedOverride) + "," +
                   QByteArray::number(s.rapidOverride) + "," +
                   QByteArray::number(s.spindleOverride);
            // Accessories are shown only inside a report that carries overrides, and a missing
            // "A:" there means that none is running.
            if (!s.accessories.isEmpty())
                out += "|A:" + s.accessories;
        }
        return out + ">";
    }

    // Unlike the earlier releases, the sub-state is printed as a number: a hold with sub 0 reads
    // "Hold:0".
    QByteArray stateText(MachineState state, int sub) const override
    {
        if (state == MachineState::Hold)
            return "Hold:" + QByteArray::number(sub);
        if (state == MachineState::Door)
            return "Door:" + QByteArray::number(sub);
        return GrblGeneration::stateText(state, sub);
    }

    QList<SettingDefault> defaultSettings() const override
    {
        QList<SettingDefault> settings;
        // The loop works on copies, so setting 10 can be changed from "3" to "1" without touching
        // the 0.9 list. The spindle and laser settings go in right after 27 so that the listing
        // stays in numeric order; if 27 were dropped from the 0.9 list, they would vanish too.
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

    // The description is dropped, which gives "$10=1" where the base would add the text in
    // parentheses.
    QByteArray settingLine(const SettingDefault &setting) const override
    {
        return "$" + QByteArray::number(setting.number) + "=" + setting.value;
    }

    // Leaves out M0 and can show both coolants: the default state reads "[GC:G0 G54 G17 G21 G90
    // G94 M5 M9 T0 F0 S0]".
    QByteArray parserState(const ModalState &m) const override
    {
        return "[GC:" + modalWords(m, false, true) + " F" + number(m.feedMmPerMin, 0) + " S" +
               number(m.spindleSpeed, 0) + "]";
    }

    // The value of the enumerator is what goes out on the wire, so renumbering BoardError changes
    // the replies: AlarmLock gives "error:9".
    QByteArray errorText(BoardError error) const override
    {
        return "error:" + QByteArray::number(static_cast<int>(error));
    }

    bool overflowRestartsLine() const override { return false; }

    QByteArray alarmText(BoardAlarm alarm) const override
    {
        return "ALARM:" + QByteArray::number(static_cast<int>(alarm));
    }

    QByteArray message(const QByteArray &text) const override { return "[MSG:" + text + "]"; }
    // Besides the reports, this depth reaches the motion settings, because the inherited limits
    // calls plannerBlocks.
    int plannerBlocks() const override { return 15; }
    int maxToolNumber() const override { return 255; }
    bool discardsHighBytes() const override { return true; }
    bool acceptsJog() const override { return true; }
    bool sleeps() const override { return true; }
    bool restoresDefaults() const override { return true; }
    bool holdsWhenIdle() const override { return true; }
    bool checkModeExitResets() const override { return true; }
    bool offsetChangeWaitsForMotion() const override { return true; }
    bool reportsProgramEnd() const override { return true; }
    bool programEndResetsOverrides() const override { return true; }
    BoardAlarm homingResetAlarm() const override { return BoardAlarm::HomingReset; }
    int alarmRebootMs() const override { return 600; }
    bool g10P0IsActiveSystem() const override { return true; }
    bool softLimitsNeedHoming() const override { return true; }
    double maxStepRateHz() const override { return 30000; }

    QList<QByteArray> buildInfo(int) const override
    {
        // The 15 and 128 are written out here and match plannerBlocks and receiveBufferBytes; a
        // change to either has to be repeated in this text.
        return {"[VER:1.1h.20190825:]", "[OPT:V,15,128]"};
    }

    // Bit 1 of setting 10 chooses the machine position, so an even value selects the work
    // position. A missing setting counts as 1 and gives the machine position.
    bool reportsWorkPosition(const SettingsMap &settings) const override
    {
        return (settingInt(settings, 10, 1) & 1) == 0;
    }

    double runningSpindleSpeed(double speed, const SettingsMap &settings) const override
    {
        const double most = settingValue(settings, 30, 1000);
        const double least = settingValue(settings, 31, 0);
        // With the default settings, 1200 is cut to 1000. The maximum is tested first, and the
        // result stays defined even when the user sets a minimum above the maximum, a case
        // std::clamp does not allow.
        return speed >= most ? most : std::max(speed, least);
    }

    bool laserMode(const SettingsMap &settings) const override
    {
        return settingInt(settings, 32, 0) != 0;
    }

    // Adds G91.1 (911) to what 0.9 accepts.
    bool executesG(int tenths) const override
    {
        return Grbl09j::executesG(tenths) || tenths == 911;
    }

    // As 0.9, but a corner is taken at the acceleration the axes allow along the
    // change of direction.
    motion::Settings limits(const SettingsMap &settings) const override
    {
        // Starts from the 0.9 values and changes a single field, so any new setting read there
        // applies here as well.
        motion::Settings l = Grbl09j::limits(settings);
        l.junctionAlongTurn = true;
        return l;
    }

    // Adds M7 and M56 to the base codes.
    bool executesM(int code) const override
    {
        return Grbl09j::executesM(code) || code == 7 || code == 56;
    }

protected:
    // Fields a descendant firmware adds to the report.
    virtual QByteArray extraFields(const StatusSnapshot &) const { return {}; }
};

// grblHAL: the 1.1 protocol on 32-bit boards, with a deeper planner, a 1024-byte
// receive buffer and fields of its own in the status report.
class GrblHal : public Grbl11h
{
public:
    QByteArray version() const override { return "1.1f"; }
    QByteArray banner() const override { return "GrblHAL 1.1f ['$' or '$HELP' for help]"; }
    int plannerBlocks() const override { return 35; }
    int receiveBufferBytes() const override { return 1024; }
    // A 256-byte line buffer (FluidNC's size too): the 32-bit firmwares take lines
    // far longer than the 80 bytes of the AVR boards.
    int lineBufferChars() const override { return 255; }
    double maxStepRateHz() const override { return 0; } // 32-bit boards step far faster

    // The tool length offset mode follows the feed rate mode.
    QByteArray parserState(const ModalState &m) const override
    {
        QByteArray state = Grbl11h::parserState(m);
        // The search text is four characters long, so adding 4 gives the position just behind it.
        // modalWords prints exactly one of the two words, so the search finds its match, and the
        // line reads "... G94 G49 M5 ...".
        const qsizetype at = state.indexOf(m.inverseTime ? " G93" : " G94") + 4;
        return state.insert(at, m.toolLengthOffset ? " G43.1" : " G49");
    }

    // The option line takes its numbers from the methods above, giving "[OPT:VNMSL,35,1024,3]" for
    // three axes, so it follows any change to them.
    QList<QByteArray> buildInfo(int axes) const override
    {
        return {"[VER:1.1f.20230610:]",
                "[OPT:VNMSL," + QByteArray::number(plannerBlocks()) + "," +
                    QByteArray::number(receiveBufferBytes()) + "," + QByteArray::number(axes) + "]",
                "[FIRMWARE:grblHAL]"};
    }

protected:
    // Whether the machine has been homed since it started.
    QByteArray extraFields(const StatusSnapshot &s) const override
    {
        // Printed in every report, homed or not, through the hook in the 1.1 status report.
        return s.homed ? "|H:1" : "|H:0";
    }
};

// FluidNC: the 1.1 protocol on ESP32 boards. Its configuration lives in a file,
// so "$$" lists only the few settings kept as numbers; its native USB port does
// not reset it when the port opens.
class FluidNc : public Grbl11h
{
public:
    QByteArray version() const override { return "3.7"; }
    QByteArray banner() const override { return "Grbl 3.7 [FluidNC 3.7.10 (wifi) '$' for help]"; }
    bool resetsOnOpen() const override { return false; }
    double maxStepRateHz() const override { return 0; }
    int lineBufferChars() const override { return 255; } // a 256-byte line buffer

    QList<SettingDefault> defaultSettings() const override
    {
        // Filters the 1.1 list and so keeps its order and values. With a settings map that holds
        // only these entries, the inherited getters use their fallbacks for the rest, for example
        // 250 steps per mm and a maximum rate of 500.
        static const QList<int> kept = {10, 13, 20, 21, 22, 30, 31, 32};
        QList<SettingDefault> settings;
        for (const SettingDefault &s : Grbl11h::defaultSettings())
            if (kept.contains(s.number))
                settings << s;
        return settings;
    }

    QList<QByteArray> buildInfo(int) const override
    {
        return {"[VER:3.7 FluidNC v3.7.10:]", "[OPT:PHS]"};
    }
};

} // namespace

// Joins the text with the virtual version, for example "Grbl 1.1h ['$' for help]". grblHAL and
// FluidNC replace the whole line.
QByteArray GrblGeneration::banner() const
{
    return "Grbl " + version() + " ['$' for help]";
}

// 0.9j inserts a line into this list by index, so the order matters beyond the printout.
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

// Used by 0.8c as it stands. Both positions are printed whatever s.reportMask says.
QByteArray GrblGeneration::statusReport(const StatusSnapshot &s) const
{
    const int decimals = s.inches ? 4 : 3;
    return "<" + s.state + ",MPos:" + coordinates(s.machine, s.axes, decimals) +
           ",WPos:" + coordinates(s.work, s.axes, decimals) + ">";
}

// The sub-state is ignored here; releases that show it override this and pass the remaining states
// back.
QByteArray GrblGeneration::stateText(MachineState state, int) const
{
    switch (state) {
    case MachineState::Idle:
        return "Idle";
    case MachineState::Run:
        return "Run";
    case MachineState::Hold:
        return "Hold";
    case MachineState::Jog:
        return "Jog";
    case MachineState::Alarm:
        return "Alarm";
    case MachineState::Door:
        return "Door";
    case MachineState::Check:
        return "Check";
    case MachineState::Home:
        return "Home";
    case MachineState::Sleep:
        return "Sleep";
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets
    // compilers warn when a new state is added without a case.
    return "Idle";
}

QByteArray GrblGeneration::settingLine(const SettingDefault &setting) const
{
    return "$" + QByteArray::number(setting.number) + "=" + setting.value + " (" +
           setting.description + ")";
}

// Prints G54 to G59, then G28, G30 and G92. Stored values are millimetres: 25.4 with a scale of
// 1/25.4 and 4 decimals prints as 1.0000.
QList<QByteArray> GrblGeneration::offsetLines(const StoredOffsets &o, int axes, double scale,
                                              int decimals) const
{
    const auto line = [&](const QByteArray &name, const double *mm) {
        // Each stored position must have four values, since all four are scaled even when fewer
        // axes are printed.
        double v[4];
        for (int n = 0; n < 4; ++n)
            v[n] = mm[n] * scale;
        return "[" + name + ":" + coordinates(v, axes, decimals) + "]";
    };
    QList<QByteArray> lines;
    // n runs over the six coordinate systems, so 4 + n forms the last digit: n = 0 gives G54 and n
    // = 5 gives G59.
    for (int n = 0; n < 6; ++n)
        lines << line("G5" + QByteArray::number(4 + n), o.coordSystems[n]);
    lines << line("G28", o.g28) << line("G30", o.g30) << line("G92", o.g92);
    return lines;
}

// An empty reply stands for a release without probing, and the base offsetLines does not ask for
// it.
QByteArray GrblGeneration::probeLine(const double *, int, double, int, bool) const
{
    return {};
}

// Several errors share a text here because these releases tell fewer faults apart:
// UndefinedFeedRate, for one, ends at "Invalid statement".
QByteArray GrblGeneration::errorText(BoardError error) const
{
    switch (error) {
    case BoardError::ExpectedCommandLetter:
        return "error: Expected command letter";
    case BoardError::BadNumberFormat:
        return "error: Bad number format";
    case BoardError::NegativeValue:
        return "error: Value < 0";
    case BoardError::SettingDisabled:
        return "error: Setting disabled";
    case BoardError::StepPulseTooShort:
        return "error: Value < 3 usec";
    case BoardError::SettingsReadFail:
        return "error: EEPROM read fail. Using defaults";
    case BoardError::NotIdle:
        return "error: Not idle";
    case BoardError::AlarmLock:
        return "error: Alarm lock";
    case BoardError::LineOverflow:
        return "error: Line overflow";
    case BoardError::UnsupportedCommand:
    case BoardError::ToolNumberTooLarge:
        return "error: Unsupported statement";
    case BoardError::ModalGroupViolation:
        return "error: Modal group violation";
    default:
        break;
    }
    // 0.8 names every other fault of a block an invalid statement.
    return "error: Invalid statement";
}

// Every alarm other than the hard limit is worded as an abort, the homing and probe alarms
// included.
QByteArray GrblGeneration::alarmText(BoardAlarm alarm) const
{
    return alarm == BoardAlarm::HardLimit ? "ALARM: Hard limit. MPos?"
                                          : "ALARM: Abort during cycle. MPos?";
}

bool GrblGeneration::executesG(int tenths) const
{
    return gCodes08().contains(tenths);
}

// Plain M numbers, not multiplied by ten as the G codes are.
bool GrblGeneration::executesM(int code) const
{
    static const QList<int> codes = {0, 1, 2, 30, 3, 4, 5, 8, 9};
    return codes.contains(code);
}

bool GrblGeneration::reportsInches(const SettingsMap &settings) const
{
    const auto it = settings.find(13);
    return it != settings.end() && it->second.toDouble() != 0;
}

// The match is exact and case-sensitive, so "1.1H" yields null and callers must test for it. The
// keys are not always what version returns: "grblhal" makes a class whose version is "1.1f". The
// caller owns the result.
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
    if (version == QLatin1String("grblhal"))
        return std::make_unique<GrblHal>();
    if (version == QLatin1String("fluidnc"))
        return std::make_unique<FluidNc>();
    return nullptr;
}

// Keep this list in step with the comparisons in makeGeneration, since nothing ties the two
// together.
QStringList knownGenerations()
{
    return {"0.8a", "0.8c", "0.9j", "1.1h", "grblhal", "fluidnc"};
}

} // namespace sim
