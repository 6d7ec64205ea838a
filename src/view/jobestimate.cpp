#include "view/jobestimate.h"

#include "common/arcgeometry.h"
#include "common/gcodelines.h"
#include "common/units.h"

#include <QIODevice>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

using motion::axisCount;

// Work coordinate systems G54 to G59.
constexpr int coordSystems = 6;

// The words of one line: a value per letter, and the G codes in tenths (G1 is 10,
// G92.1 is 921).
struct Words
{
    double value[26];
    bool given[26];
    QVarLengthArray<int, 8> gCodes;

    bool has(char letter) const { return given[letter - 'A']; }
    double operator[](char letter) const { return value[letter - 'A']; }
};

// Reads a line as the board does: blanks and "(...)" comments drop out, ";" ends
// the line, letters count in either case, and each letter carries a number. False
// for a line the board would refuse for its form, or one with no words.
bool readWords(QStringView line, Words &w, std::string &text)
{
    text.clear();
    bool inComment = false;
    for (QChar qc : line) {
        const char16_t c = qc.unicode();
        if (inComment) {
            inComment = c != u')';
        } else if (c == u'(') {
            inComment = true;
        } else if (c == u';') {
            break;
        } else if (c > u' ' && c < 0x7f) {
            text += char(c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c);
        }
    }
    if (text.empty())
        return false;
    std::fill(std::begin(w.given), std::end(w.given), false);
    w.gCodes.clear();
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char letter = *p++;
        if (letter < 'A' || letter > 'Z')
            return false;
        const char *numberEnd = p;
        if (numberEnd < end && (*numberEnd == '+' || *numberEnd == '-'))
            ++numberEnd;
        while (numberEnd < end && ((*numberEnd >= '0' && *numberEnd <= '9') || *numberEnd == '.'))
            ++numberEnd;
        // from_chars takes no plus sign.
        const char *from = p < end && *p == '+' ? p + 1 : p;
        double value = 0;
        const auto [stop, error] = std::from_chars(from, numberEnd, value);
        if (error != std::errc() || stop != numberEnd)
            return false;
        p = numberEnd;
        if (letter == 'G') {
            const double tenths = value * 10;
            if (std::fabs(value) < 1000 && std::fabs(tenths - std::round(tenths)) < 1e-6)
                w.gCodes.append(int(std::lround(tenths)));
            continue;
        }
        w.value[letter - 'A'] = value;
        w.given[letter - 'A'] = true;
    }
    return true;
}

// The axis a letter moves: X, Y, Z, and the fourth axis whatever its letter.
int axisOf(char letter)
{
    switch (letter) {
    case 'X':
        return 0;
    case 'Y':
        return 1;
    case 'Z':
        return 2;
    case 'A':
    case 'B':
    case 'C':
        return 3;
    default:
        return -1;
    }
}

constexpr char axisLetters[] = "XYZABC";

// Follows the board's parser through the file and hands its moves to the timeline.
class Interpreter
{
public:
    Interpreter(motion::Timeline &timeline, const motion::Settings &settings)
        : timeline_(timeline)
        , settings_(settings)
        , feedMmPerMin_(settings.defaultFeedMmPerMin)
    {}

    void take(const Words &w, int line);

private:
    struct Modes
    {
        int motion = 0; // 0 to 3 for G0 to G3; -1 after G80
        int plane = 17;
        bool inches = false;
        bool relative = false;
        bool absoluteCentre = false; // G90.1: I, J, K give the centre itself
        bool inverseTime = false;    // G93: F is the move's inverse time in minutes
        int coordSystem = 0;         // G54 is 0
    };

    // Machine position of a work-coordinate value on axis n.
    double machine(const Modes &m, int n, double work) const
    {
        return work + offsets_[m.coordSystem][n] + g92_[n];
    }
    // False when the board refuses the arc.
    bool arc(const Words &w, const Modes &m, double unit, const double target[axisCount],
             double inverseFeed, double feed, int line);

    motion::Timeline &timeline_;
    const motion::Settings &settings_;
    Modes modes_;
    double feedMmPerMin_; // 0 while undefined
    double position_[axisCount] = {0, 0, 0, 0};
    double offsets_[coordSystems][axisCount] = {};
    double g92_[axisCount] = {0, 0, 0, 0};
    double stored_[2][axisCount] = {}; // G28 and G30 positions
};

void Interpreter::take(const Words &w, int line)
{
    Modes m = modes_;
    int nonModal = 0; // the G code of group 0 in tenths, 0 for none
    for (int code : w.gCodes) {
        switch (code) {
        case 0:
        case 10:
        case 20:
        case 30:
            m.motion = code / 10;
            break;
        case 382:
        case 383:
        case 384:
        case 385:
            m.motion = 1; // a probe moves like a feed move (to its end, at most)
            break;
        case 800:
            m.motion = -1;
            break;
        case 170:
        case 180:
        case 190:
            m.plane = code / 10;
            break;
        case 200:
        case 210:
            m.inches = code == 200;
            break;
        case 900:
        case 910:
            m.relative = code == 910;
            break;
        case 901:
        case 911:
            m.absoluteCentre = code == 901;
            break;
        case 930:
        case 940:
            m.inverseTime = code == 930;
            break;
        case 540:
        case 550:
        case 560:
        case 570:
        case 580:
        case 590:
            m.coordSystem = (code - 540) / 10;
            break;
        case 40:
        case 100:
        case 280:
        case 281:
        case 300:
        case 301:
        case 530:
        case 920:
        case 921:
            nonModal = code;
            break;
        default:
            break;
        }
    }
    const double unit = m.inches ? units::mmPerInch : 1;
    double feed = m.inverseTime ? 0 : feedMmPerMin_;
    double inverseFeed = 0;
    if (w.has('F')) {
        if (m.inverseTime)
            inverseFeed = w['F'];
        else
            feed = w['F'] * unit;
    }

    bool anyAxis = false;
    double target[axisCount];
    std::copy(position_, position_ + axisCount, target);
    for (const char *a = axisLetters; *a; ++a) {
        if (!w.has(*a))
            continue;
        anyAxis = true;
        const int n = axisOf(*a);
        const double v = w[*a] * unit;
        target[n] = nonModal == 530 ? v : m.relative ? position_[n] + v : machine(m, n, v);
    }

    // Group 0 codes that take the axis words for themselves.
    if (nonModal == 100 || nonModal == 920 || nonModal == 281 || nonModal == 301) {
        if (nonModal == 100 && w.has('L') && w.has('P')) {
            const int p = int(std::lround(w['P']));
            const int system = p == 0 ? m.coordSystem : p - 1;
            const int l = int(std::lround(w['L']));
            if (system < 0 || system >= coordSystems || (l != 2 && l != 20))
                return;
            for (const char *a = axisLetters; *a; ++a) {
                if (!w.has(*a))
                    continue;
                const int n = axisOf(*a);
                const double v = w[*a] * unit;
                offsets_[system][n] = l == 2 ? v : position_[n] - g92_[n] - v;
            }
        } else if (nonModal == 920) {
            for (const char *a = axisLetters; *a; ++a)
                if (w.has(*a)) {
                    const int n = axisOf(*a);
                    g92_[n] = position_[n] - offsets_[m.coordSystem][n] - w[*a] * unit;
                }
        } else if (nonModal == 281 || nonModal == 301) {
            std::copy(position_, position_ + axisCount, stored_[nonModal == 281 ? 0 : 1]);
        } else {
            return;
        }
        modes_ = m;
        feedMmPerMin_ = m.inverseTime ? feedMmPerMin_ : feed;
        return;
    }
    if (nonModal == 921)
        std::fill(g92_, g92_ + axisCount, 0.0);

    if (nonModal == 40) {
        if (!w.has('P'))
            return; // the board needs the dwell's time
        timeline_.addDwell(w['P'], line);
    }

    if (nonModal == 280 || nonModal == 300) {
        // Through the given point, then to the stored one, both at the rapid rate.
        if (anyAxis)
            timeline_.addMove(target, 0, true, line);
        const double *home = stored_[nonModal == 280 ? 0 : 1];
        timeline_.addMove(home, 0, true, line);
        std::copy(home, home + axisCount, target);
    } else if (anyAxis && m.motion == 0) {
        timeline_.addMove(target, 0, true, line);
    } else if (anyAxis && m.motion == 1) {
        double length = 0;
        for (int n = 0; n < axisCount; ++n)
            length += (target[n] - position_[n]) * (target[n] - position_[n]);
        const double rate = m.inverseTime ? inverseFeed * std::sqrt(length) : feed;
        if (!(rate > 0))
            return; // no feed rate: the board refuses the move
        timeline_.addMove(target, rate, false, line);
    } else if (m.motion == 2 || m.motion == 3) {
        if (anyAxis || w.has('I') || w.has('J') || w.has('K') || w.has('R')) {
            if (!arc(w, m, unit, target, inverseFeed, feed, line))
                return;
        }
    }
    modes_ = m;
    if (!m.inverseTime)
        feedMmPerMin_ = feed;
    std::copy(target, target + axisCount, position_);
}

bool Interpreter::arc(const Words &w, const Modes &m, double unit, const double target[axisCount],
                      double inverseFeed, double feed, int line)
{
    // The plane's two axes, the letters naming them and their centre offsets.
    int a0 = 0, a1 = 1;
    char l0 = 'X', l1 = 'Y', o0 = 'I', o1 = 'J';
    if (m.plane == 18) {
        a0 = 2, a1 = 0, l0 = 'Z', l1 = 'X', o0 = 'K', o1 = 'I';
    } else if (m.plane == 19) {
        a0 = 1, a1 = 2, l0 = 'Y', l1 = 'Z', o0 = 'J', o1 = 'K';
    }
    const bool cw = m.motion == 2;
    if (!w.has(l0) && !w.has(l1))
        return false;
    const double s0 = position_[a0], s1 = position_[a1];
    const double e0 = target[a0], e1 = target[a1];
    double offset[2];
    if (w.has('R')) {
        double c0 = 0, c1 = 0;
        if (centreFromRadius(s0, s1, e0, e1, w['R'] * unit, cw, c0, c1) != RadiusFit::Fits)
            return false;
        offset[0] = c0 - s0;
        offset[1] = c1 - s1;
    } else {
        if (!w.has(o0) && !w.has(o1))
            return false;
        offset[0] = w.has(o0) ? w[o0] * unit : 0;
        offset[1] = w.has(o1) ? w[o1] * unit : 0;
        if (m.absoluteCentre) {
            offset[0] = machine(m, a0, offset[0]) - s0;
            offset[1] = machine(m, a1, offset[1]) - s1;
        }
        if (!endOnCircle(std::hypot(offset[0], offset[1]),
                         std::hypot(e0 - s0 - offset[0], e1 - s1 - offset[1])))
            return false;
    }
    motion::ArcCut cut(settings_, position_, target, a0, a1, offset, cw);
    const double rate = m.inverseTime ? inverseFeed * cut.lengthMm() : feed;
    if (!(rate > 0))
        return false;
    double point[axisCount];
    while (cut.next(point))
        timeline_.addMove(point, rate, false, line);
    return true;
}

} // namespace

void JobEstimate::clear(const QString &error)
{
    doneAt_.clear();
    total_ = 0;
    error_ = error;
}

bool JobEstimate::estimate(const QString &fileName, const motion::Settings &settings)
{
    GCodeLines lines;
    if (!lines.open(fileName)) {
        clear(lines.errorString());
        return false;
    }
    run(lines, settings);
    return true;
}

bool JobEstimate::estimate(QIODevice *device, const motion::Settings &settings)
{
    if (!device || !device->isReadable()) {
        clear(device ? device->errorString() : QStringLiteral("no device"));
        return false;
    }
    GCodeLines lines(device);
    run(lines, settings);
    return true;
}

void JobEstimate::run(GCodeLines &lines, const motion::Settings &settings)
{
    clear(QString());
    motion::Timeline timeline(settings);
    Interpreter interpreter(timeline, settings);
    double lastEnd = 0;
    // The blocks come out in file order: a line without any is done when the
    // block before it is, a line with several when its last one is.
    const auto record = [&] {
        motion::Timeline::Done done;
        while (timeline.take(done)) {
            const std::size_t line = static_cast<std::size_t>(done.tag);
            if (doneAt_.size() < line - 1)
                doneAt_.resize(line - 1, float(lastEnd));
            if (doneAt_.size() < line)
                doneAt_.push_back(float(done.endSeconds));
            else
                doneAt_[line - 1] = float(done.endSeconds);
            lastEnd = done.endSeconds;
        }
    };
    QString raw;
    std::string text;
    Words words;
    while (lines.next(raw)) {
        if (!raw.startsWith(u'$') && readWords(raw, words, text))
            interpreter.take(words, lines.lineNumber());
        record();
    }
    timeline.finish();
    record();
    doneAt_.resize(static_cast<std::size_t>(lines.lineNumber()), float(lastEnd));
    total_ = lastEnd;
}

double JobEstimate::secondsThrough(int line) const
{
    if (line <= 0 || doneAt_.empty())
        return 0;
    if (line >= lineCount())
        return total_;
    return doneAt_[static_cast<std::size_t>(line) - 1];
}
