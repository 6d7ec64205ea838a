/*
 * Models what a probing tool can touch, a rectangular workpiece with an optional round hole and a
 * round tool sensor, and reads that setup from text. touches() treats the tool as a flat disc at
 * its tip and tests it against both bodies; firstChange() calls it along a straight move to find
 * where the contact state becomes the wanted one. parseProbeSetup() splits the text into parts and
 * gives each to its own parser, which checks the count and range of its numbers. A parser that
 * fails returns no value and puts a message in error.
 */
#include "sim/probesetup.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sim {
namespace {

// Touching within a nanometre counts: a tool resting on a surface touches it.
constexpr double touchSlackMm = 1e-9;
// The search along a move samples it this finely, then halves the step where
// the input changes until the place is known to far below a step of the motors.
constexpr double sampleStepMm = 0.01;
// Forty halvings of a 0.01 mm step leave about 1e-14 mm.
constexpr int halvings = 40;

struct Point
{
    double x;
    double y;
};

bool inRect(const Workpiece &w, Point q)
{
    // The slack matters for points computed to lie on an edge, which rounding may put just
    // outside.
    return q.x >= w.x - touchSlackMm && q.x <= w.x + w.width + touchSlackMm &&
           q.y >= w.y - touchSlackMm && q.y <= w.y + w.depth + touchSlackMm;
}

// Whether the disc of radius r about p meets the workpiece's outline less its
// hole. The distance from the hole's centre is convex, so its largest value over
// the disc's part inside the rectangle lies at a corner of that part (a rectangle
// corner inside the disc, a crossing of the circle with an edge) or at the
// circle's point furthest from the hole's centre: the disc meets material when
// one of those is in the rectangle and outside the hole.
bool discMeetsMaterial(const Workpiece &w, Point p, double r)
{
    // The gap to the rectangle along each axis, 0 when the centre lies within its span. For a
    // workpiece from x = 10 to 30 and a centre at x = 7, dx is 3, so a disc of radius 2 cannot
    // reach it.
    const double dx = std::max({w.x - p.x, 0.0, p.x - (w.x + w.width)});
    const double dy = std::max({w.y - p.y, 0.0, p.y - (w.y + w.depth)});
    if (std::hypot(dx, dy) > r + touchSlackMm)
        return false;
    // Without a hole, reaching the rectangle is enough.
    if (!w.hole)
        return true;
    const Point h{w.hole->x, w.hole->y};
    const double holeRadius = w.hole->diameter / 2;
    std::vector<Point> candidates;
    // The furthest point lies on the line from the hole's centre through the disc's. When the two
    // centres coincide, every direction is equally far and +x is taken, which also avoids dividing
    // by zero.
    const double away = std::hypot(p.x - h.x, p.y - h.y);
    if (away > 0)
        candidates.push_back({p.x + r * (p.x - h.x) / away, p.y + r * (p.y - h.y) / away});
    else
        candidates.push_back({p.x + r, p.y});
    const double xs[2] = {w.x, w.x + w.width};
    const double ys[2] = {w.y, w.y + w.depth};
    for (double x : xs)
        for (double y : ys)
            if (std::hypot(x - p.x, y - p.y) <= r + touchSlackMm)
                candidates.push_back({x, y});
    for (double x : xs) {
        // Negative when the edge's line passes outside the circle. A crossing beyond the ends of
        // the edge is still added, and inRect() rejects it below.
        const double off = r * r - (x - p.x) * (x - p.x);
        if (off >= 0)
            for (double sign : {-1.0, 1.0})
                candidates.push_back({x, p.y + sign * std::sqrt(off)});
    }
    for (double y : ys) {
        const double off = r * r - (y - p.y) * (y - p.y);
        if (off >= 0)
            for (double sign : {-1.0, 1.0})
                candidates.push_back({p.x + sign * std::sqrt(off), y});
    }
    // Inside a hole 20 mm across, a disc of radius 3 whose centre is 6 mm off the hole's reaches
    // out to 9 mm and stays clear; at 7 mm off it reaches 10 and touches the wall.
    return std::any_of(candidates.begin(), candidates.end(), [&](Point q) {
        return inRect(w, q) && std::hypot(q.x - h.x, q.y - h.y) >= holeRadius - touchSlackMm;
    });
}

// Comma-separated finite numbers; false when a part is not one.
bool numbers(const QString &text, std::vector<double> &out)
{
    // On failure out may hold the numbers read before the bad part, so it is of use only after
    // true. Empty text fails as well, because splitting it yields one empty part.
    out.clear();
    for (const QString &part : text.split(',')) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return false;
        out.push_back(v);
    }
    return true;
}

// The numbers of a part that takes between least and most of them.
bool partNumbers(const QString &what, const QString &form, const QString &text, size_t least,
                 size_t most, std::vector<double> &out, QString &error)
{
    // numbers() has to run first, since it fills the vector whose size is then checked.
    if (!numbers(text, out) || out.size() < least || out.size() > most) {
        error = QStringLiteral("%1: expected %2 (millimetres, separated by commas), not \"%3\"")
                    .arg(what, form, text.trimmed());
        return false;
    }
    return true;
}

} // namespace

bool ProbeSetup::touches(const double *at) const
{
    // at[2] is the height of the tool's mounting point; the tip hangs lengthMm below it.
    const double tipZ = at[2] - tool.lengthMm;
    const double r = tool.diameter / 2;
    const Point p{at[0], at[1]};
    // Two discs meet when their centres are no further apart than the sum of their radii: 8 mm for
    // a 6 mm tool and a 10 mm sensor. Height is checked only against the top, so a tip anywhere
    // below it still counts as touching.
    if (sensor && tipZ <= sensor->top + touchSlackMm &&
        std::hypot(p.x - sensor->x, p.y - sensor->y) <= r + sensor->diameter / 2 + touchSlackMm)
        return true;
    return workpiece && tipZ <= workpiece->top + touchSlackMm &&
           discMeetsMaterial(*workpiece, p, r);
}

std::optional<double> ProbeSetup::firstChange(const double *from, const double *to,
                                              bool closed) const
{
    double length = 0;
    for (int n = 0; n < 3; ++n)
        length += (to[n] - from[n]) * (to[n] - from[n]);
    // Only X, Y and Z count towards the length. The result is a distance in millimetres along the
    // move, not a fraction of it.
    length = std::sqrt(length);
    const auto at = [&](double s) {
        double p[3];
        // A move without length would divide by zero, so it is tested at its starting point.
        for (int n = 0; n < 3; ++n)
            p[n] = length > 0 ? from[n] + (to[n] - from[n]) * s / length : from[n];
        return touches(p);
    };
    // The wanted state may already hold at the start, in which case the move has no distance to
    // cover.
    if (at(0) == closed)
        return 0.0;
    const int samples = static_cast<int>(std::ceil(length / sampleStepMm));
    double before = 0;
    for (int i = 1; i <= samples; ++i) {
        // The last sample is cut to the end of the move: 0.025 mm is sampled at 0.01, 0.02 and
        // 0.025.
        const double s = std::min(length, i * sampleStepMm);
        if (at(s) == closed) {
            // Throughout the halving, lo is a place without the wanted state and hi one with it.
            double lo = before, hi = s;
            for (int k = 0; k < halvings; ++k) {
                const double mid = (lo + hi) / 2;
                (at(mid) == closed ? hi : lo) = mid;
            }
            // Returning hi rather than the middle means touches() gives the wanted state at the
            // distance reported.
            return hi;
        }
        before = s;
    }
    return std::nullopt;
}

std::optional<Workpiece> parseWorkpiece(const QString &text, QString &error)
{
    std::vector<double> v;
    if (!partNumbers(QStringLiteral("workpiece"), QStringLiteral("X,Y,W,D,TOP"), text, 5, 5, v,
                     error))
        return std::nullopt;
    // Only the sizes are restricted; the corner and the top may be negative.
    if (v[2] <= 0 || v[3] <= 0) {
        error = QStringLiteral("workpiece: its width W and depth D must be above 0");
        return std::nullopt;
    }
    Workpiece w;
    w.x = v[0];
    w.y = v[1];
    w.width = v[2];
    w.depth = v[3];
    w.top = v[4];
    return w;
}

std::optional<Hole> parseHole(const QString &text, QString &error)
{
    std::vector<double> v;
    if (!partNumbers(QStringLiteral("hole"), QStringLiteral("X,Y,DIAMETER"), text, 3, 3, v, error))
        return std::nullopt;
    if (v[2] <= 0) {
        error = QStringLiteral("hole: its diameter must be above 0");
        return std::nullopt;
    }
    return Hole{v[0], v[1], v[2]};
}

std::optional<ToolSensor> parseToolSensor(const QString &text, QString &error)
{
    std::vector<double> v;
    if (!partNumbers(QStringLiteral("tool sensor"), QStringLiteral("X,Y,TOP or X,Y,TOP,DIAMETER"),
                     text, 3, 4, v, error))
        return std::nullopt;
    ToolSensor s;
    s.x = v[0];
    s.y = v[1];
    s.top = v[2];
    // Without a fourth number the sensor keeps the diameter ToolSensor starts with.
    if (v.size() == 4) {
        if (v[3] <= 0) {
            error = QStringLiteral("tool sensor: its diameter must be above 0");
            return std::nullopt;
        }
        s.diameter = v[3];
    }
    return s;
}

std::optional<Tool> parseTool(const QString &text, QString &error)
{
    std::vector<double> v;
    if (!partNumbers(QStringLiteral("tool"), QStringLiteral("DIAMETER or DIAMETER,LENGTH"), text, 1,
                     2, v, error))
        return std::nullopt;
    // Zero is allowed here, unlike for the other diameters: the disc test then works on a single
    // point.
    if (v[0] < 0) {
        error = QStringLiteral("tool: its diameter must be 0 (a point) or above");
        return std::nullopt;
    }
    // With no length given, the tip is at the machine position itself.
    return Tool{v[0], v.size() == 2 ? v[1] : 0.0};
}

// Reads parts separated by semicolons, in any order and each at most once, such as "0,0,100,50,0;
// hole 50,25,20; tool 6". The first part that fails ends the reading with its message in error.
std::optional<ProbeSetup> parseProbeSetup(const QString &text, QString &error)
{
    ProbeSetup setup;
    std::optional<Hole> hole;
    bool haveTool = false;
    for (const QString &rawPart : text.split(';')) {
        const QString part = rawPart.trimmed();
        // Empty parts are skipped, so a trailing semicolon is harmless and empty text gives a
        // setup without workpiece or sensor.
        if (part.isEmpty())
            continue;
        // A part that does not begin with a letter is taken as the numbers of a workpiece.
        QString keyword = QStringLiteral("workpiece");
        QString rest = part;
        if (part.at(0).isLetter()) {
            const qsizetype space = part.indexOf(' ');
            // Without a space the index is -1, for which left() returns the whole part. The rest
            // is then empty, and the number check reports what was expected.
            keyword = part.left(space).toLower();
            rest = space < 0 ? QString() : part.mid(space + 1);
        }
        const auto twice = [&] {
            error = QStringLiteral("%1 is given twice").arg(keyword);
            return std::nullopt;
        };
        if (keyword == QLatin1String("workpiece")) {
            if (setup.workpiece)
                return twice();
            // The assignment is also the test: an empty optional means the parser failed and has
            // already set error.
            if (!(setup.workpiece = parseWorkpiece(rest, error)))
                return std::nullopt;
        } else if (keyword == QLatin1String("hole")) {
            if (hole)
                return twice();
            if (!(hole = parseHole(rest, error)))
                return std::nullopt;
        } else if (keyword == QLatin1String("sensor")) {
            if (setup.sensor)
                return twice();
            if (!(setup.sensor = parseToolSensor(rest, error)))
                return std::nullopt;
        } else if (keyword == QLatin1String("tool")) {
            // The tool is held as a plain value with defaults, so a flag has to tell whether one
            // was given.
            if (haveTool)
                return twice();
            const std::optional<Tool> tool = parseTool(rest, error);
            if (!tool)
                return std::nullopt;
            setup.tool = *tool;
            haveTool = true;
        } else {
            error = QStringLiteral("unknown part \"%1\": use workpiece, hole, sensor or tool")
                        .arg(keyword);
            return std::nullopt;
        }
    }
    // The hole is attached only after all parts are read, so it may come before its workpiece in
    // the text.
    if (hole) {
        if (!setup.workpiece) {
            error = QStringLiteral("a hole needs a workpiece to be bored in");
            return std::nullopt;
        }
        setup.workpiece->hole = hole;
    }
    return setup;
}

} // namespace sim
