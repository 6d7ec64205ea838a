/*
 * Works out which program lines the machine has finished by matching reported positions against
 * the path of the commands sent. commandSent keeps the modal state and appends a segment per
 * command, each starting where the one before ended; positionReported looks for the tool on those
 * segments and drops the ones it has passed. lineAnswered matters only at rest, when the answered
 * lines count as done. Lengths are held in millimetres, and start must come first, since it sets
 * the scale, the modal state and the starting point.
 */
#include "link/tooltracker.h"

#include "common/units.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// How far a reported position may lie from the path and still be on it: the
// report's three decimals, and arcs that the board cuts into short chords.
constexpr double toleranceMm = 0.02;

// The letter is in upper case; the value is NaN when no readable number follows, and commandSent
// skips such words.
struct Word
{
    QChar letter;
    double value;
};

// The words of a command as the board reads them; comments and spaces dropped.
std::vector<Word> wordsOf(const QString &command)
{
    std::vector<Word> words;
    const qsizetype n = command.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = command.at(i).toUpper();
        if (c == u'(') {
            const qsizetype end = command.indexOf(u')', i);
            // An unclosed bracket drops the rest of the command.
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == u';')
            break;
        if (!c.isLetter()) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        // Spaces inside a number are taken in and removed below, so "X1 0" reads as X10, while "G1
        // X5" still splits at the X.
        while (j < n && (command.at(j).isDigit() || command.at(j) == u'.' ||
                         command.at(j) == u'-' || command.at(j) == u'+' || command.at(j) == u' '))
            ++j;
        QString number = command.mid(i + 1, j - i - 1);
        number.remove(u' ');
        bool ok = false;
        const double value = number.toDouble(&ok);
        words.push_back({c, ok ? value : std::numeric_limits<double>::quiet_NaN()});
        i = j;
    }
    return words;
}

// Tenfold code as a whole number, so that codes with a decimal compare exactly: G38.2 becomes 382
// and G17 becomes 170. Rounding absorbs the binary error of values such as 38.2.
int code(double value)
{
    return int(std::lround(value * 10));
}

double distance(const double *a, const double *b)
{
    double sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(sum);
}

} // namespace

void ToolTracker::start(double x, double y, double z, bool reportsInches)
{
    pending_.clear();
    reportScale_ = reportsInches ? units::mmPerInch : 1;
    position_[0] = x * reportScale_;
    position_[1] = y * reportScale_;
    position_[2] = z * reportScale_;
    positionKnown_ = true;
    absolute_ = true;
    // Until a G20 or G21 comes, commands are read in the same units as the reports.
    inches_ = reportsInches;
    motion_ = 0;
    plane_ = 17;
    finished_ = 0;
    lastAnswered_ = 0;
}

void ToolTracker::commandSent(const QString &command, int lineNumber)
{
    Segment s;
    s.line = lineNumber;
    std::copy(position_, position_ + 3, s.from);
    if (command.trimmed().startsWith(u'$')) {
        // Board commands ("$H", "$J=...") move in ways the line does not say.
        s.known = false;
        // Later segments stay unmatched until an absolute move names all three axes.
        positionKnown_ = false;
        pending_.push_back(s);
        return;
    }

    bool axis[3] = {false, false, false};
    double value[3] = {0, 0, 0};
    double offset[3] = {0, 0, 0};
    double radius = 0;
    bool arcWords = false;
    bool unknownTarget = false;
    for (const Word &w : wordsOf(command)) {
        const char letter = char(w.letter.unicode());
        if (std::isnan(w.value))
            continue;
        if (letter == 'G') {
            const int g = code(w.value);
            if (g >= 0 && g <= 30 && g % 10 == 0)
                motion_ = g / 10;
            else if (g == 170 || g == 180 || g == 190)
                plane_ = g / 10;
            else if (g == 200 || g == 210)
                inches_ = g == 200;
            else if (g == 900 || g == 910)
                absolute_ = g == 900;
            else if (g == 800)
                motion_ = -1;
            else if (g == 280 || g == 300 || g == 530 || g == 920 || g == 921 || g == 100 ||
                     (g >= 382 && g <= 385))
                unknownTarget = true; // homing, probing, machine frame, offsets changed
        } else if (letter >= 'X' && letter <= 'Z') {
            axis[letter - 'X'] = true;
            value[letter - 'X'] = w.value;
        } else if (letter >= 'I' && letter <= 'K') {
            offset[letter - 'I'] = w.value;
            arcWords = true;
        } else if (letter == 'R') {
            radius = w.value;
            arcWords = true;
        }
    }

    // Applied only after all words are read, so a G20 or G21 also governs axis words written
    // before it on the same line.
    const double unit = inches_ ? units::mmPerInch : 1;
    const bool moves = axis[0] || axis[1] || axis[2];
    if (unknownTarget) {
        s.known = false;
        positionKnown_ = false;
    } else if (moves && motion_ >= 0) {
        for (int k = 0; k < 3; ++k)
            if (axis[k])
                position_[k] = absolute_ ? value[k] * unit : position_[k] + value[k] * unit;
        // Taken before the position becomes known again: this move's end is certain but its start
        // is not, so only the next segment can be matched.
        s.known = positionKnown_;
        // Absolute words for every axis tell where the tool is again.
        if (absolute_ && axis[0] && axis[1] && axis[2])
            positionKnown_ = true;
    } else {
        // A command without motion becomes a segment of zero length at the current position.
        s.known = positionKnown_;
    }
    std::copy(position_, position_ + 3, s.to);

    if (s.known && (motion_ == 2 || motion_ == 3) && moves && arcWords) {
        // The arc's plane: the two axes it turns in.
        const int a = plane_ == 18 ? 2 : plane_ == 19 ? 1 : 0;
        const int b = plane_ == 18 ? 0 : plane_ == 19 ? 2 : 1;
        const double chord = std::hypot(s.to[a] - s.from[a], s.to[b] - s.from[b]);
        double r = std::fabs(radius) * unit;
        bool longWay = radius < 0;
        if (radius == 0) {
            const double ca = s.from[a] + offset[a] * unit;
            const double cb = s.from[b] + offset[b] * unit;
            r = std::hypot(offset[a], offset[b]) * unit;
            const double start = std::atan2(s.from[b] - cb, s.from[a] - ca);
            const double end = std::atan2(s.to[b] - cb, s.to[a] - ca);
            double sweep = end - start; // counter-clockwise
            if (motion_ == 2)
                sweep = -sweep;
            // atan2 differences can be negative or zero. A G3 from 170 to -170 degrees gives -340,
            // which becomes 20; equal start and end become a full turn.
            while (sweep <= 0)
                sweep += 2 * units::pi;
            longWay = sweep > units::pi || chord < 1e-9;
        }
        // Segments are matched as straight chords, so slack is how far the arc bulges from its
        // chord. A quarter circle of radius 10 has a chord of 14.14, half is 7.07 and slack 2.93;
        // a full circle gets 20. The max() keeps the root real when the radius is slightly too
        // short for the chord.
        const double half = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
        s.slack = longWay ? r + half : r - half;
    }
    pending_.push_back(s);
}

void ToolTracker::lineAnswered(int lineNumber)
{
    lastAnswered_ = std::max(lastAnswered_, lineNumber);
}

// Projects p onto the segment and returns how far along it lies, from 0 to 1, or -1 when it is too
// far off. From (0,0,0) to (10,0,0), the point (4,0.01,0) gives 0.4. A segment with hardly any
// length skips the division and gives 0.
double ToolTracker::along(const Segment &s, const double *p, double tolerance)
{
    double d[3];
    double length2 = 0;
    for (int k = 0; k < 3; ++k) {
        d[k] = s.to[k] - s.from[k];
        length2 += d[k] * d[k];
    }
    double t = 0;
    if (length2 > 1e-12) {
        double dot = 0;
        for (int k = 0; k < 3; ++k)
            dot += (p[k] - s.from[k]) * d[k];
        t = std::clamp(dot / length2, 0.0, 1.0);
    }
    double closest[3];
    for (int k = 0; k < 3; ++k)
        closest[k] = s.from[k] + t * d[k];
    return distance(p, closest) <= tolerance + s.slack ? t : -1;
}

int ToolTracker::positionReported(double x, double y, double z, bool machineIdle)
{
    if (machineIdle) {
        // At rest: every line the board has taken is done.
        finished_ = std::max(finished_, lastAnswered_);
        while (!pending_.empty() && pending_.front().line <= finished_)
            pending_.pop_front();
        return finished_;
    }
    const double p[3] = {x * reportScale_, y * reportScale_, z * reportScale_};
    // The oldest matching segment wins, so at a corner shared by two moves the earlier one is
    // kept. Without a match the result stays as it was.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Segment &s = pending_[i];
        if (!s.known)
            continue;
        const double t = along(s, p, toleranceMm);
        // The tool does not run backwards within a segment. On an out-and-back path, 0.5 after 0.8
        // rules out the way out and lets the return move match.
        if (t < 0 || (s.seenAt >= 0 && t + 1e-9 < s.seenAt))
            continue;
        s.seenAt = t;
        finished_ = std::max(finished_, s.line - 1);
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(i));
        break;
    }
    return finished_;
}
