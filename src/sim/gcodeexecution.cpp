#include "sim/grblmachine.h"

#include "common/units.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace sim {
namespace {

// An arc of a block, in the plane of axis0 and axis1.
struct ArcMove
{
    // In the order axis0, axis1: in plane 18 the first value is along Z and the second along X.
    double centreOffset[2]; // the centre minus the start
    int axis0;
    int axis1;
    bool clockwise;
};
// The largest line number the board takes.
constexpr double maxLineNumber = 9999999;
// An offset-mode arc whose end lies this much further from the centre than its
// start is rejected (the larger of 0.5 mm and 0.1 % of the radius beyond 0.005 mm).
constexpr double arcRadiusSlackMm = 0.005;

// Groups of the G codes the board knows; two of a group in one block clash. The
// non-modal group holds the codes that act for their own block only. Cutter
// compensation off (G40) and exact path (G61) are accepted and change nothing.
enum class Group {
    Motion,
    NonModal,
    Plane,
    Units,
    Distance,
    ArcDistance,
    FeedMode,
    CoordSystem,
    CutterComp,
    ToolLength,
    PathMode
};

// G codes by ten times their number (G92.1 is 921).
std::optional<Group> groupOf(int tenths)
{
    static const std::map<int, Group> groups = {
        {0, Group::Motion},        {10, Group::Motion},       {20, Group::Motion},
        {30, Group::Motion},       {382, Group::Motion},      {383, Group::Motion},
        {384, Group::Motion},      {385, Group::Motion},      {800, Group::Motion},
        {40, Group::NonModal},     {100, Group::NonModal},    {280, Group::NonModal},
        {281, Group::NonModal},    {300, Group::NonModal},    {301, Group::NonModal},
        {530, Group::NonModal},    {920, Group::NonModal},    {921, Group::NonModal},
        {170, Group::Plane},       {180, Group::Plane},       {190, Group::Plane},
        {200, Group::Units},       {210, Group::Units},       {900, Group::Distance},
        {910, Group::Distance},    {911, Group::ArcDistance}, {930, Group::FeedMode},
        {940, Group::FeedMode},    {540, Group::CoordSystem}, {550, Group::CoordSystem},
        {560, Group::CoordSystem}, {570, Group::CoordSystem}, {580, Group::CoordSystem},
        {590, Group::CoordSystem}, {400, Group::CutterComp},  {431, Group::ToolLength},
        {490, Group::ToolLength},  {610, Group::PathMode}};
    const auto it = groups.find(tenths);
    if (it == groups.end())
        return std::nullopt;
    return it->second;
}

// Groups of the M codes.
enum class MGroup { Stop, Spindle, Coolant, Override };

MGroup mGroupOf(int code)
{
    // Codes not named here fall into Stop, where runBlock acts on 0, 2 and 30 alone; any other
    // accepted code there changes nothing.
    if (code == 3 || code == 4 || code == 5)
        return MGroup::Spindle;
    if (code == 7 || code == 8 || code == 9)
        return MGroup::Coolant;
    if (code == 56)
        return MGroup::Override;
    return MGroup::Stop;
}

// G numbers whose fractions are commands of their own (G38.x, G43.1, G61.1, G90.1,
// G91.1): an unknown fraction there is an unsupported command, elsewhere a number
// that should have been whole.
bool fractionsAreCommands(int whole)
{
    return whole == 38 || whole == 43 || whole == 61 || whole == 90 || whole == 91;
}

// Strips white space and "(...)" comments, upper-cases; ';' comments where the
// board knows them. Returns false on a ';' the board rejects.
bool normalise(const QByteArray &line, bool semicolonComments, QByteArray &out)
{
    out.clear();
    bool inComment = false;
    for (char c : line) {
        // Tested first, so a ';' inside parentheses is comment text. A "(" that is never closed
        // swallows the rest of the line, and a stray ")" is kept, for cutWords to reject.
        if (inComment) {
            if (c == ')')
                inComment = false;
            continue;
        }
        if (c == '(') {
            inComment = true;
        } else if (c == ';') {
            if (!semicolonComments)
                return false;
            break;
        } else if (c != ' ' && c != '\t') {
            // The cast matters: toupper is undefined for a negative char, which bytes above 127
            // can be.
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return true;
}

struct Word
{
    char letter;
    double value;
};

// Cuts a normalised block into letters and numbers: an optional sign, digits and
// one decimal point.
std::optional<BoardError> cutWords(const QByteArray &line, std::vector<Word> &words)
{
    // "G1X-2.5" becomes G 1 and X -2.5. Exponents are not read: in "X1E3" the number ends at the
    // E, which then starts a word of its own.
    for (int i = 0; i < line.size();) {
        const char letter = line[i];
        if (letter < 'A' || letter > 'Z')
            return BoardError::ExpectedCommandLetter;
        int j = i + 1;
        if (j < line.size() && (line[j] == '-' || line[j] == '+'))
            ++j;
        while (j < line.size() &&
               (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == '.'))
            ++j;
        // The scan above lets through an empty number, a lone sign and "1.2.3"; the conversion is
        // what rejects them.
        bool ok = false;
        const double value = line.mid(i + 1, j - i - 1).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return BoardError::BadNumberFormat;
        words.push_back({letter, value});
        i = j;
    }
    return std::nullopt;
}

// A command number split as the board splits it: whole part and hundredths.
struct CommandNumber
{
    int whole;
    int hundredths;
};

std::optional<CommandNumber> commandNumber(double value, double limit)
{
    if (!(value >= 0 && value < limit))
        return std::nullopt;
    // Rounding is needed because decimal fractions are not exact: 92.1 - 92 is slightly below 0.1,
    // and cutting off would give 9 hundredths instead of 10.
    const double whole = std::trunc(value);
    return CommandNumber{static_cast<int>(whole),
                         static_cast<int>(std::lround((value - whole) * 100))};
}

int axisIndex(char letter)
{
    // C is the fourth axis. On a three-axis machine runBlock turns the letter away before it can
    // reach the arrays.
    switch (letter) {
    case 'X':
        return 0;
    case 'Y':
        return 1;
    case 'Z':
        return 2;
    case 'C':
        return 3;
    default:
        return -1;
    }
}

} // namespace

std::optional<BoardError> GrblMachine::runBlock(const QByteArray &rawLine, bool jog)
{
    const bool strict = generation_->strictParser();
    QByteArray line;
    if (!normalise(rawLine, generation_->acceptsSemicolonComments(), line))
        return BoardError::ExpectedCommandLetter;
    if (line.isEmpty() && !jog)
        return std::nullopt;
    if (alarm_ && !jog)
        return BoardError::AlarmLock;
    if (jogging_ && !jog)
        return BoardError::AlarmLock; // G-code is locked out while a jog runs

    std::vector<Word> words;
    if (const auto error = cutWords(line, words))
        return error;

    // Sort the words into commands and values, checking what the board checks.
    std::map<Group, int> g;
    std::map<MGroup, int> m;
    std::map<char, double> value;
    const QByteArray valueLetters = axes_ > 3 ? "FIJKLNPRSTXYZC" : "FIJKLNPRSTXYZ";
    for (const Word &w : words) {
        if (w.letter == 'G') {
            const std::optional<CommandNumber> n = commandNumber(w.value, 1000);
            if (!n)
                return BoardError::UnsupportedCommand;
            const int tenths = n->whole * 10 + n->hundredths / 10;
            if (n->hundredths % 10 != 0 || n->hundredths >= 100 ||
                !generation_->executesG(tenths)) {
                const bool fraction = n->hundredths != 0;
                if (strict && fraction && !fractionsAreCommands(n->whole) &&
                    generation_->executesG(n->whole * 10))
                    return BoardError::CommandNotInteger;
                return BoardError::UnsupportedCommand;
            }
            const Group group = *groupOf(tenths);
            if (g.count(group) && strict)
                return BoardError::ModalGroupViolation;
            g[group] = tenths;
        } else if (w.letter == 'M') {
            const std::optional<CommandNumber> n = commandNumber(w.value, 1000);
            if (!n || (n->hundredths != 0 && !strict) || !generation_->executesM(n->whole))
                return BoardError::UnsupportedCommand;
            if (n->hundredths != 0)
                return BoardError::CommandNotInteger;
            const MGroup group = mGroupOf(n->whole);
            if (m.count(group) && strict)
                return BoardError::ModalGroupViolation;
            m[group] = n->whole;
        } else if (valueLetters.contains(w.letter)) {
            if (value.count(w.letter) && strict)
                return BoardError::WordRepeated;
            if (w.value < 0 && QByteArray("FNPST").contains(w.letter)) {
                if (strict)
                    return BoardError::NegativeValue;
                if (w.letter == 'P' || w.letter == 'T')
                    return BoardError::InvalidStatement;
            }
            value[w.letter] = w.value;
        } else {
            return BoardError::UnsupportedCommand;
        }
    }

    const auto has = [&](char letter) {
        return value.count(letter) > 0;
    };
    const auto given = [&](Group group) {
        return g.count(group) > 0;
    };
    int axisWords = 0; // bit per axis
    for (const auto &[letter, v] : value) {
        Q_UNUSED(v);
        const int axis = axisIndex(letter);
        if (axis >= 0)
            axisWords |= 1 << axis;
    }

    if (jog) {
        // A jog takes axis words, a feed, units, distance mode and G53, nothing else.
        for (const auto &[group, code] : g)
            if (!(group == Group::Units || group == Group::Distance ||
                  (group == Group::NonModal && code == 530)))
                return BoardError::InvalidJog;
        if (!m.empty())
            return BoardError::InvalidJog;
        for (const auto &[letter, v] : value) {
            Q_UNUSED(v);
            if (axisIndex(letter) < 0 && letter != 'F' && letter != 'N')
                return BoardError::InvalidJog;
        }
        if (!has('F'))
            return BoardError::UndefinedFeedRate;
    }
    if (strict && has('N') && value['N'] > maxLineNumber)
        return BoardError::InvalidLineNumber;
    if (has('T')) {
        const int most = generation_->maxToolNumber();
        if (value['T'] > (most > 0 ? most : 255))
            return most > 0 ? BoardError::ToolNumberTooLarge : BoardError::UnsupportedCommand;
    }

    // The block's modal state, on a copy until the block is accepted.
    ModalState next = modal_;
    if (given(Group::FeedMode))
        next.inverseTime = g[Group::FeedMode] == 930;
    if (given(Group::Units))
        next.inches = g[Group::Units] == 200;
    if (given(Group::Distance))
        next.relative = g[Group::Distance] == 910;
    if (given(Group::Plane))
        next.plane = g[Group::Plane] / 10;
    if (given(Group::CoordSystem))
        next.coordSystem = g[Group::CoordSystem] / 10;
    if (given(Group::Motion))
        next.motion = g[Group::Motion];
    const double unit = next.inches ? units::mmPerInch : 1;

    // Feed: inverse time asks for F in every block that moves; back in units per
    // minute after it, the feed must be given again (0.9 on).
    double inverseTimeFeed = 0;
    if (next.inverseTime) {
        inverseTimeFeed = has('F') ? value['F'] : 0;
    } else if (has('F')) {
        next.feedMmPerMin = value['F'] * unit;
    } else if (strict && modal_.inverseTime) {
        next.feedMmPerMin = 0;
    }
    if (has('S'))
        next.spindleSpeed = value['S'];
    if (has('T'))
        next.tool = static_cast<int>(value['T']);
    if (m.count(MGroup::Spindle))
        next.spindle = m[MGroup::Spindle];
    if (m.count(MGroup::Coolant)) {
        const int code = m[MGroup::Coolant];
        next.mist = code == 7 || (code == 8 && next.mist);
        next.flood = code == 8 || (code == 7 && next.flood);
    }

    const int nonModal = given(Group::NonModal) ? g[Group::NonModal] : -1;
    const bool dwell = nonModal == 40;
    const bool setCoordinates = nonModal == 100;
    const bool goHome = nonModal == 280 || nonModal == 300;
    const bool storeHome = nonModal == 281 || nonModal == 301;
    const bool machineCoords = nonModal == 530;
    const bool setOffset = nonModal == 920;
    const bool clearOffset = nonModal == 921;
    const bool toolOffset = given(Group::ToolLength);

    // Which command the axis words belong to.
    enum class AxisUse { None, NonModal, ToolLength, Motion } axisUse = AxisUse::None;
    if (setCoordinates || goHome || setOffset)
        axisUse = AxisUse::NonModal;
    if (toolOffset && g[Group::ToolLength] == 431) {
        if (axisUse != AxisUse::None && strict)
            return BoardError::AxisCommandConflict;
        axisUse = AxisUse::ToolLength;
    }
    if (given(Group::Motion) && !jog) {
        if (axisUse != AxisUse::None && strict)
            return BoardError::AxisCommandConflict;
        axisUse = AxisUse::Motion;
    }
    if (axisWords && axisUse == AxisUse::None)
        axisUse = AxisUse::Motion;
    if (jog)
        axisUse = axisWords ? AxisUse::Motion : AxisUse::None;
    const int motion = jog ? 10 : next.motion;

    const auto missing = [&](BoardError strictError) {
        return strict ? strictError : BoardError::InvalidStatement;
    };
    std::vector<char> used = {'F', 'N', 'S', 'T'};
    if (m.count(MGroup::Override))
        used.push_back('P'); // M56 P: parking override on or off

    if (dwell) {
        if (!has('P'))
            return missing(BoardError::ValueWordMissing);
        used.push_back('P');
    }
    if (machineCoords && strict && !(motion == 0 || motion == 10))
        return BoardError::G53WithoutLinearMotion;
    int coordTarget = 0; // G10: the coordinate system, 1 to 6
    if (setCoordinates) {
        if (!axisWords && strict)
            return BoardError::NoAxisWords;
        if (!has('P') || !has('L'))
            return missing(BoardError::ValueWordMissing);
        const double p = std::trunc(value['P']);
        const double least = generation_->g10P0IsActiveSystem() ? 0 : 1;
        if (p > 6 || p < least)
            return strict ? BoardError::UnsupportedCoordSystem : BoardError::UnsupportedCommand;
        const double l = value['L'];
        if ((l != 2 && l != 20) || (l == 2 && has('R')))
            return BoardError::UnsupportedCommand;
        coordTarget = p == 0 ? next.coordSystem - 53 : static_cast<int>(p);
        used.insert(used.end(), {'P', 'L'});
    }
    if (setOffset && !axisWords)
        return missing(BoardError::NoAxisWords);
    if (axisUse == AxisUse::ToolLength && axisWords != (1 << 2))
        return BoardError::ToolLengthAxis;
    if (strict && motion == 800 && axisWords)
        return BoardError::AxisWordsUnused;

    // Where the axis words point, in machine millimetres.
    double offset[maxAxes];
    for (int n = 0; n < maxAxes; ++n)
        offset[n] = coordSystems_[next.coordSystem - 54][n] + g92_[n] + toolAxisOffset(n);
    double target[maxAxes];
    std::copy(position_, position_ + maxAxes, target);
    for (const auto &[letter, v] : value) {
        const int n = axisIndex(letter);
        if (n < 0)
            continue;
        if (machineCoords)
            target[n] = v * unit;
        else if (next.relative)
            target[n] = position_[n] + v * unit;
        else
            target[n] = v * unit + offset[n];
    }

    // Motion checks.
    const bool arc = motion == 20 || motion == 30;
    const bool probe = motion >= 382 && motion <= 385;
    std::optional<ArcMove> arcMove;
    double arcCentre[2] = {0, 0};
    const bool moves = axisUse == AxisUse::Motion && motion != 800;
    if (moves && motion != 0) {
        const bool feedMissing = next.inverseTime
                                     ? inverseTimeFeed <= 0
                                     : (jog ? value['F'] <= 0 : next.feedMmPerMin <= 0);
        if (feedMissing && (strict || next.inverseTime))
            return BoardError::UndefinedFeedRate;
    }
    if (moves && !axisWords && (arc || probe) && strict)
        return BoardError::NoAxisWords;
    if (given(Group::Motion) && !axisWords && generation_->motionNeedsAxisWords() && motion != 800)
        return BoardError::InvalidStatement;
    if (moves && arc && axisWords) {
        int axis0 = 0, axis1 = 1;
        if (next.plane == 18) {
            axis0 = 2;
            axis1 = 0;
        } else if (next.plane == 19) {
            axis0 = 1;
            axis1 = 2;
        }
        const char offsetLetter[3] = {'I', 'J', 'K'};
        if (strict && !(axisWords & ((1 << axis0) | (1 << axis1))))
            return BoardError::NoAxisWordsInPlane;
        const double x = target[axis0] - position_[axis0];
        const double y = target[axis1] - position_[axis1];
        if (has('R')) {
            // The centre from the radius: on the perpendicular bisector of the chord,
            // on the side the direction and the radius's sign choose.
            used.push_back('R');
            double r = value['R'] * unit;
            if (x == 0 && y == 0)
                return missing(BoardError::InvalidTarget);
            const double squared = 4 * r * r - x * x - y * y;
            if (squared < 0)
                return missing(BoardError::ArcRadiusError);
            double h = -std::sqrt(squared) / std::hypot(x, y);
            if (motion == 30)
                h = -h;
            if (r < 0)
                h = -h;
            arcCentre[0] = 0.5 * (x - y * h);
            arcCentre[1] = 0.5 * (y + x * h);
        } else {
            const bool in0 = has(offsetLetter[axis0]);
            const bool in1 = has(offsetLetter[axis1]);
            if (!in0 && !in1)
                return missing(BoardError::NoOffsetsInPlane);
            used.insert(used.end(), {'I', 'J', 'K'});
            arcCentre[0] = in0 ? value[offsetLetter[axis0]] * unit : 0;
            arcCentre[1] = in1 ? value[offsetLetter[axis1]] * unit : 0;
            const double startRadius = std::hypot(arcCentre[0], arcCentre[1]);
            const double endRadius = std::hypot(x - arcCentre[0], y - arcCentre[1]);
            const double slack = std::abs(endRadius - startRadius);
            if (strict && slack > arcRadiusSlackMm && (slack > 0.5 || slack > 0.001 * startRadius))
                return BoardError::InvalidTarget;
        }
        arcMove = ArcMove{{arcCentre[0], arcCentre[1]}, axis0, axis1, motion == 20};
    }
    if (moves && probe && std::equal(target, target + maxAxes, position_))
        return BoardError::InvalidTarget;
    if (strict) {
        for (const auto &[letter, v] : value) {
            Q_UNUSED(v);
            if (axisIndex(letter) < 0 && std::find(used.begin(), used.end(), letter) == used.end())
                return BoardError::UnusedWords;
        }
    }

    // Accepted. Every change below happens in the order the board carries them out;
    // what the outside sees (spindle, coolant, offsets in reports, motion) becomes
    // steps of the line, some of which wait for the motion queued before it.
    const bool execute = !checkMode_;
    const bool waitsForOffsets = generation_->offsetChangeWaitsForMotion();
    const bool softLimits = generation_->softLimits(settings_);
    if (jog) {
        // A jog beyond the travel is refused, not an alarm.
        if (softLimits && axisWords && beyondTravel(target))
            return BoardError::TravelExceeded;
        if (axisWords) {
            jogging_ = true;
            lineIsJog_ = true;
            addMove(target, value['F'] * unit, MotionPlanner::Rate::Fixed, MoveSource::Kind::Jog);
            std::copy(target, target + maxAxes, position_);
        }
        return std::nullopt;
    }

    const ModalState before = modal_;
    modal_ = next;
    const bool spindleChanged = next.spindle != before.spindle ||
                                (next.spindle != 5 && next.spindleSpeed != before.spindleSpeed);
    const bool coolantChanged = next.mist != before.mist || next.flood != before.flood;
    if (execute && (spindleChanged || coolantChanged)) {
        // In laser mode a new power in a motion block follows the motion at once.
        const bool laserPower = generation_->laserMode(settings_) && moves && motion != 0 &&
                                next.spindle == before.spindle && !coolantChanged;
        if (!laserPower)
            addStep(Step::Kind::WaitForMotion);
        addStep(Step::Kind::SetOutputs);
        steps_.back().outputs = {next.spindle, next.spindleSpeed, next.mist, next.flood};
    }
    if (dwell && execute) {
        addStep(Step::Kind::WaitForMotion);
        addStep(Step::Kind::Dwell);
        steps_.back().dwellMs = value['P'] * 1000;
        addStep(Step::Kind::WaitForMotion);
    }

    bool offsetsChanged = false;
    if (toolOffset) {
        const double length = g[Group::ToolLength] == 431 ? value['Z'] * unit : 0;
        offsetsChanged = offsetsChanged || length != toolLength_;
        toolLength_ = length;
        modal_.toolLengthOffset = g[Group::ToolLength] == 431;
    }
    if (next.coordSystem != before.coordSystem)
        offsetsChanged = true;
    if (setCoordinates) {
        double *system = coordSystems_[coordTarget - 1];
        for (const auto &[letter, v] : value) {
            const int n = axisIndex(letter);
            if (n < 0)
                continue;
            if (value['L'] == 20)
                system[n] = position_[n] - g92_[n] - toolAxisOffset(n) - v * unit;
            else
                system[n] = v * unit;
        }
        offsetsChanged = true;
    }
    if (storeHome) {
        std::copy(position_, position_ + maxAxes, nonModal == 281 ? g28_ : g30_);
        offsetsChanged = true; // a stored value written: the board waits as for an offset
    }
    if (setOffset) {
        const double *system = coordSystems_[next.coordSystem - 54];
        for (const auto &[letter, v] : value) {
            const int n = axisIndex(letter);
            if (n >= 0)
                g92_[n] = position_[n] - system[n] - toolAxisOffset(n) - v * unit;
        }
        offsetsChanged = true;
    }
    if (clearOffset) {
        std::fill(g92_, g92_ + maxAxes, 0.0);
        offsetsChanged = true;
    }
    if (offsetsChanged) {
        if (execute && waitsForOffsets)
            addStep(Step::Kind::WaitForMotion);
        addStep(Step::Kind::ShowOffsets);
        workOffset(steps_.back().target);
    }

    // Motion. A target beyond the travel with soft limits on stops the machine and
    // raises the alarm instead; check mode checks too.
    const auto softLimit = [&] {
        addStep(Step::Kind::SoftLimit);
        addStep(Step::Kind::WaitForReset);
    };
    if (goHome) {
        const double *stored = nonModal == 280 ? g28_ : g30_;
        double home[maxAxes];
        std::copy(position_, position_ + maxAxes, home);
        for (int n = 0; n < maxAxes; ++n)
            if (!axisWords || (axisWords & (1 << n)))
                home[n] = stored[n];
        if (softLimits && ((axisWords && beyondTravel(target)) || beyondTravel(home))) {
            softLimit();
        } else if (execute) {
            const auto rapid = MotionPlanner::Rate::Rapid;
            if (axisWords)
                addMove(target, 0, rapid, MoveSource::Kind::Rapid);
            addMove(home, 0, rapid, MoveSource::Kind::Rapid);
        }
        std::copy(home, home + maxAxes, position_);
    } else if (moves) {
        double length = 0;
        for (int n = 0; n < maxAxes; ++n)
            length += (target[n] - position_[n]) * (target[n] - position_[n]);
        length = std::sqrt(length);
        std::vector<std::array<double, 4>> points;
        if (arcMove) {
            // Cut into the segments the board moves along, the end point last.
            motion::ArcCut cut(planner_.limits(), position_, target, arcMove->axis0, arcMove->axis1,
                               arcMove->centreOffset, arcMove->clockwise);
            length = cut.lengthMm();
            std::array<double, 4> p;
            while (cut.next(p.data()))
                points.push_back(p);
        } else {
            points.push_back({target[0], target[1], target[2], target[3]});
        }
        // Inverse time: the whole move takes 1/F minutes.
        const double rate = next.inverseTime ? length * inverseTimeFeed : next.feedMmPerMin;
        if (softLimits && std::any_of(points.begin(), points.end(),
                                      [&](const auto &p) { return beyondTravel(p.data()); })) {
            softLimit();
        } else if (execute && probe) {
            addStep(Step::Kind::WaitForMotion);
            addStep(Step::Kind::ProbeStart);
            steps_.back().probe = motion;
            std::copy(target, target + maxAxes, steps_.back().target);
            addMove(target, rate, MotionPlanner::Rate::Fixed, MoveSource::Kind::Probe);
            addStep(Step::Kind::ProbeEnd);
            steps_.back().probe = motion;
        } else if (execute) {
            const bool rapid = motion == 0;
            for (const auto &p : points)
                addMove(p.data(), rate,
                        rapid ? MotionPlanner::Rate::Rapid : MotionPlanner::Rate::Feed,
                        rapid ? MoveSource::Kind::Rapid : MoveSource::Kind::Feed);
        }
        std::copy(target, target + maxAxes, position_);
    }

    // Program flow.
    if (m.count(MGroup::Stop)) {
        const int code = m[MGroup::Stop];
        if (code == 0 && execute) {
            addStep(Step::Kind::WaitForMotion);
            addStep(Step::Kind::Pause);
            addStep(Step::Kind::WaitForResume);
        } else if (code == 2 || code == 30) {
            // Program end: the modes a new program expects, spindle and coolant off.
            modal_.motion = 10;
            modal_.plane = 17;
            modal_.relative = false;
            modal_.inverseTime = false;
            modal_.coordSystem = 54;
            modal_.spindle = 5;
            modal_.mist = modal_.flood = false;
            if (execute) {
                addStep(Step::Kind::WaitForMotion);
                addStep(Step::Kind::SetOutputs);
                steps_.back().outputs = Outputs();
                addStep(Step::Kind::ShowOffsets);
                workOffset(steps_.back().target);
                addStep(Step::Kind::ProgramEnd);
            }
        }
    }
    return std::nullopt;
}

// The probe cycle. It starts from rest (the motion before it has ended): the
// input must not already be in the state the cycle looks for, or the move never
// starts. G38.2/G38.3 look for contact, G38.4/G38.5 for its loss.
bool GrblMachine::startProbe(int code, const double *target, TimeMs nowMs)
{
    syncParserToTool(nowMs);
    const bool toward = code == 382 || code == 383;
    probeSucceeded_ = false;
    if (probeSetup_.touches(position_) == toward) {
        alarm_ = true;
        lineReply_ << generation_->alarmText(BoardAlarm::ProbeInitial);
        return false;
    }
    probeCycle_ = ProbeCycle();
    probeCycle_.active = true;
    std::copy(position_, position_ + maxAxes, probeCycle_.from);
    std::copy(target, target + maxAxes, probeCycle_.to);
    probeCycle_.changeMm = probeSetup_.firstChange(position_, target, toward);
    return true;
}

TimeMs GrblMachine::probeTripAt() const
{
    if (!probeCycle_.active || probeCycle_.tripped || !probeCycle_.changeMm || !planner_.busy())
        return neverMs;
    return planner_.timeAtDistance(*probeCycle_.changeMm);
}

// The input changed: the board keeps the position of the step at which it saw
// the change (the first step at or past it along the move) and slows the motion
// down to a stop at its acceleration, a little beyond.
void GrblMachine::tripProbe(TimeMs atMs)
{
    probeCycle_.tripped = true;
    const ProbeCycle &c = probeCycle_;
    double length = 0;
    for (int n = 0; n < maxAxes; ++n)
        length += (c.to[n] - c.from[n]) * (c.to[n] - c.from[n]);
    length = std::sqrt(length);
    for (int n = 0; n < maxAxes; ++n) {
        const double along = c.to[n] - c.from[n];
        const double at = c.from[n] + (length > 0 ? along * *c.changeMm / length : 0);
        const double perMm = generation_->stepsPerMm(settings_, n);
        if (perMm <= 0) {
            probe_[n] = at;
            continue;
        }
        const double steps = at * perMm;
        constexpr double slack = 1e-6; // a contact on a step is that step
        const double step = along > 0   ? std::ceil(steps - slack)
                            : along < 0 ? std::floor(steps + slack)
                                        : std::round(steps);
        probe_[n] = step / perMm;
    }
    planner_.hold(atMs);
}

// The probe move has ended, or has stopped after the input changed: what is left
// of it is dropped, the parser takes the position where the tool came to rest,
// and the result is printed. Without contact G38.2 and G38.4 raise the alarm and
// keep the last probe position; G38.3 and G38.5 take the end of the move.
bool GrblMachine::finishProbe(int code, TimeMs nowMs)
{
    if (probeCycle_.tripped) {
        if (!planner_.stopped())
            return false;
        planner_.clear(nowMs);
        probeSucceeded_ = true;
    } else if (planner_.busy()) {
        return false;
    }
    syncParserToTool(nowMs);
    if (!probeSucceeded_) {
        if (code == 383 || code == 385) {
            std::copy(position_, position_ + maxAxes, probe_);
        } else {
            alarm_ = true;
            lineReply_ << generation_->alarmText(BoardAlarm::ProbeContact);
        }
    }
    probeCycle_ = ProbeCycle();
    const bool inches = generation_->reportsInches(settings_);
    lineReply_ << generation_->probeLine(probe_, axes_, inches ? 1 / units::mmPerInch : 1,
                                         inches ? 4 : 3, probeSucceeded_);
    return true;
}

// Machine coordinates run from 0 (the homing switches, pulled off) to minus the
// maximum travel on each of X, Y and Z.
bool GrblMachine::beyondTravel(const double *target) const
{
    const HomingSetup h = generation_->homing(settings_);
    for (int n = 0; n < 3; ++n)
        if (target[n] > 0 || target[n] < -h.maxTravelMm[n])
            return true;
    return false;
}

// A target beyond the travel: the motion queued before it (all within the
// travel) is held to a controlled stop, so the position is kept, then the board
// drops it, stops the spindle and coolant, raises the alarm and takes nothing
// more until a reset.
bool GrblMachine::stopForSoftLimit(TimeMs nowMs, QList<QByteArray> &reply)
{
    if (planner_.busy() && !planner_.stopped()) {
        if (!held_) {
            held_ = true;
            planner_.hold(nowMs);
        }
        if (!planner_.stopped())
            return false;
    }
    held_ = false;
    planner_.clear(nowMs);
    syncParserToTool(nowMs);
    outputs_ = Outputs();
    alarm_ = true;
    haltedUntilReset_ = true;
    reply << generation_->alarmText(BoardAlarm::SoftLimit)
          << generation_->message("Reset to continue");
    return true;
}

} // namespace sim
