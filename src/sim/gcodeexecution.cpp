#include "sim/grblmachine.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace sim {
namespace {

constexpr double mmPerInch = 25.4;

int tenTimes(double code)
{
    return static_cast<int>(std::lround(code * 10));
}

struct Word
{
    char letter;
    double value;
};

// Groups of the G codes the board knows; two of a group in one block clash. The
// non-modal group holds the codes that act for their own block only. Cutter
// compensation off (G40), tool length offset off (G49), exact path (G61) and
// incremental arc centres (G91.1) are accepted and change nothing here.
enum class Group {
    Motion,
    NonModal,
    Plane,
    Units,
    Distance,
    FeedMode,
    CoordSystem,
    CutterComp,
    ToolLength,
    PathMode,
    ArcDistance
};

// G codes by ten times their number (G92.1 is 921).
std::optional<Group> groupOf(double code)
{
    static const std::map<int, Group> groups = {
        {0, Group::Motion},        {10, Group::Motion},       {20, Group::Motion},
        {30, Group::Motion},       {800, Group::Motion},      {40, Group::NonModal},
        {280, Group::NonModal},    {300, Group::NonModal},    {530, Group::NonModal},
        {920, Group::NonModal},    {921, Group::NonModal},    {170, Group::Plane},
        {180, Group::Plane},       {190, Group::Plane},       {200, Group::Units},
        {210, Group::Units},       {400, Group::CutterComp},  {540, Group::CoordSystem},
        {550, Group::CoordSystem}, {560, Group::CoordSystem}, {570, Group::CoordSystem},
        {580, Group::CoordSystem}, {590, Group::CoordSystem}, {900, Group::Distance},
        {910, Group::Distance},    {930, Group::FeedMode},    {940, Group::FeedMode},
        {490, Group::ToolLength},  {610, Group::PathMode},    {911, Group::ArcDistance}};
    const auto it = groups.find(tenTimes(code));
    if (it == groups.end())
        return std::nullopt;
    return it->second;
}

// Strips white space and "(...)" comments, upper-cases; ';' comments where the
// board knows them. Returns false on a ';' the board rejects.
bool normalise(const QByteArray &line, bool semicolonComments, QByteArray &out)
{
    out.clear();
    bool inComment = false;
    for (char c : line) {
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
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return true;
}

} // namespace

bool GrblMachine::runBlock(const QByteArray &rawLine, std::int64_t nowMs, QList<QByteArray> &reply)
{
    QByteArray line;
    if (!normalise(rawLine, generation_->acceptsSemicolonComments(), line)) {
        answer(reply, BoardError::ExpectedCommandLetter);
        return true;
    }
    if (line.isEmpty()) {
        reply << "ok";
        return true;
    }
    if (alarm_) {
        answer(reply, BoardError::AlarmLock);
        return true;
    }

    // Cut the block into words.
    std::vector<Word> words;
    for (int i = 0; i < line.size();) {
        const char letter = line[i];
        if (letter < 'A' || letter > 'Z') {
            answer(reply, BoardError::ExpectedCommandLetter);
            return true;
        }
        int j = i + 1;
        while (j < line.size() && (std::isdigit(static_cast<unsigned char>(line[j])) ||
                                   line[j] == '.' || line[j] == '-' || line[j] == '+'))
            ++j;
        bool ok = false;
        const double value = line.mid(i + 1, j - i - 1).toDouble(&ok);
        if (!ok) {
            answer(reply, BoardError::BadNumberFormat);
            return true;
        }
        words.push_back({letter, value});
        i = j;
    }

    // Sort the words into codes and values, checking what the board checks.
    std::map<Group, double> gCodes;
    std::vector<int> mCodes;
    std::map<char, double> values;
    const QByteArray axisLetters = axes_ > 3 ? QByteArray("XYZC") : QByteArray("XYZ");
    for (const Word &w : words) {
        if (w.letter == 'G') {
            const std::optional<Group> group = groupOf(w.value);
            if (!group) {
                answer(reply, BoardError::UnsupportedCommand);
                return true;
            }
            if (gCodes.count(*group) && generation_->rejectsRepeatedWords()) {
                answer(reply, BoardError::ModalGroupViolation);
                return true;
            }
            gCodes[*group] = w.value;
        } else if (w.letter == 'M') {
            const int m = static_cast<int>(w.value);
            static const std::vector<int> known = {0, 1, 2, 3, 4, 5, 7, 8, 9, 30};
            if (std::find(known.begin(), known.end(), m) == known.end()) {
                answer(reply, BoardError::UnsupportedCommand);
                return true;
            }
            mCodes.push_back(m);
        } else if (axisLetters.contains(w.letter) || QByteArray("FSTPNIJKRL").contains(w.letter)) {
            if (values.count(w.letter) && generation_->rejectsRepeatedWords()) {
                answer(reply, BoardError::WordRepeated);
                return true;
            }
            values[w.letter] = w.value;
        } else {
            answer(reply, BoardError::UnsupportedCommand);
            return true;
        }
    }
    // The block's modal state, applied to a copy until the block is accepted.
    ModalState m = modal_;
    if (gCodes.count(Group::Units))
        m.inches = std::lround(gCodes[Group::Units]) == 20;
    if (gCodes.count(Group::Distance))
        m.relative = std::lround(gCodes[Group::Distance]) == 91;
    if (gCodes.count(Group::Plane))
        m.plane = static_cast<int>(std::lround(gCodes[Group::Plane]));
    if (gCodes.count(Group::FeedMode))
        m.inverseTime = std::lround(gCodes[Group::FeedMode]) == 93;
    if (gCodes.count(Group::CoordSystem))
        m.coordSystem = static_cast<int>(std::lround(gCodes[Group::CoordSystem]));
    if (gCodes.count(Group::Motion))
        m.motion = static_cast<int>(std::lround(gCodes[Group::Motion]));
    const double unit = m.inches ? mmPerInch : 1;
    bool feedDefined = feedDefined_;
    if (values.count('F')) {
        m.feedMmPerMin = values['F'] * unit;
        feedDefined = true;
    }
    if (values.count('S'))
        m.spindleSpeed = values['S'];
    if (values.count('T'))
        m.tool = static_cast<int>(values['T']);
    for (int code : mCodes) {
        if (code == 3 || code == 4 || code == 5)
            m.spindle = code;
        else if (code == 7 || code == 8 || code == 9)
            m.coolant = code;
    }

    bool anyAxis = false;
    for (char a : axisLetters)
        anyAxis = anyAxis || values.count(a);
    const int nonModal = gCodes.count(Group::NonModal) ? tenTimes(gCodes[Group::NonModal]) : -1;
    const bool dwell = nonModal == 40;
    const bool goHome = nonModal == 280 || nonModal == 300;
    const bool machineCoords = nonModal == 530;
    const bool setOffset = nonModal == 920 || nonModal == 921;
    const bool motion = !setOffset && (anyAxis || goHome) && m.motion != 80;

    if (gCodes.count(Group::Motion) && !anyAxis && generation_->motionNeedsAxisWords()) {
        answer(reply, BoardError::InvalidStatement);
        return true;
    }
    if (motion && !goHome && m.motion != 0 && !feedDefined) {
        answer(reply, BoardError::UndefinedFeedRate);
        return true;
    }
    const int blocksNeeded = (motion || dwell ? 1 : 0) + (goHome && anyAxis ? 1 : 0);
    if (blocksNeeded > 0 && planner_.blockCount() + blocksNeeded > generation_->plannerBlocks())
        return false;

    // Accepted: commit.
    modal_ = m;
    feedDefined_ = feedDefined;
    if (setOffset) {
        if (nonModal == 921) {
            std::fill(g92_, g92_ + maxAxes, 0.0);
        } else {
            for (int n = 0; n < axisLetters.size(); ++n)
                if (values.count(axisLetters[n]))
                    g92_[n] = position_[n] - values[axisLetters[n]] * unit;
        }
    }
    if (dwell)
        planner_.addDwell(values.count('P') ? values['P'] * 1000 : 0, nowMs);
    if (motion) {
        double target[maxAxes];
        std::copy(position_, position_ + maxAxes, target);
        for (int n = 0; n < axisLetters.size(); ++n) {
            if (!values.count(axisLetters[n]))
                continue;
            const double v = values[axisLetters[n]] * unit;
            if (machineCoords)
                target[n] = v;
            else
                target[n] = m.relative ? position_[n] + v : v + g92_[n];
        }
        const double rapid = limits_.maxRateMmPerMin;
        const double rate = (m.motion == 0 || goHome) ? rapid : std::min(m.feedMmPerMin, rapid);
        if (goHome && !anyAxis)
            std::fill(target, target + maxAxes, 0.0);
        planner_.addMove(target, rate, nowMs);
        if (goHome && anyAxis) {
            // G28 / G30 pass through the given point, then go to the stored (zero)
            // position.
            const double zero[maxAxes] = {0, 0, 0, 0};
            std::copy(zero, zero + maxAxes, target);
            planner_.addMove(target, rapid, nowMs);
        }
        std::copy(target, target + maxAxes, position_);
    }
    reply << "ok";
    return true;
}

} // namespace sim
