#include "view/paththinning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>

namespace paththinning {
namespace {

// The most cells one marking map holds: 16 MiB of bits.
constexpr double mostCells = double(1u << 27);
// Segments between two looks at the cancel flag.
constexpr int cancelCheckEvery = 1 << 16;
// Threads a thinning takes at most.
constexpr int mostSlabs = 8;

struct Grid
{
    double origin[3];
    double cell;
    int dims[3];
};

Grid gridFor(const PathBox &region, int cellsAlong)
{
    Grid g{};
    double longest = 0;
    for (int a = 0; a < 3; ++a)
        longest = std::max(longest, region.max[a] - region.min[a]);
    g.cell = longest > 0 ? longest / std::max(1, cellsAlong) : 1.0;
    for (;;) {
        double cells = 1;
        for (int a = 0; a < 3; ++a) {
            g.dims[a] = std::max(1, int(std::ceil((region.max[a] - region.min[a]) / g.cell)));
            cells *= g.dims[a];
        }
        if (cells <= mostCells)
            break;
        g.cell *= std::cbrt(cells / mostCells) * 1.01;
    }
    for (int a = 0; a < 3; ++a)
        g.origin[a] = region.min[a];
    return g;
}

class Marks
{
public:
    explicit Marks(const Grid &grid)
        : grid_(grid)
        , bits_((std::size_t(grid.dims[0]) * std::size_t(grid.dims[1]) * std::size_t(grid.dims[2]) +
                 63) /
                    64,
                0)
    {}

    // Marks the cells from p to q (inside the grid); true when one was new.
    bool mark(const double p[3], const double q[3])
    {
        int cell[3];
        int last[3];
        int step[3];
        double next[3];
        double delta[3];
        int remaining = 0;
        for (int a = 0; a < 3; ++a) {
            const double from = (p[a] - grid_.origin[a]) / grid_.cell;
            const double to = (q[a] - grid_.origin[a]) / grid_.cell;
            cell[a] = clampCell(from, a);
            last[a] = clampCell(to, a);
            step[a] = last[a] > cell[a] ? 1 : -1;
            remaining += std::abs(last[a] - cell[a]);
            const double d = std::fabs(to - from);
            const double within = from - std::floor(from);
            delta[a] = d > 0 ? 1 / d : std::numeric_limits<double>::infinity();
            next[a] = d > 0 ? (step[a] > 0 ? 1 - within : within) / d
                            : std::numeric_limits<double>::infinity();
        }
        bool fresh = set(cell);
        // Each step crosses into the next cell along the axis whose cell boundary
        // comes first, among those not yet at the end point's cell.
        for (; remaining > 0; --remaining) {
            int a = -1;
            for (int k = 0; k < 3; ++k)
                if (cell[k] != last[k] && (a < 0 || next[k] < next[a]))
                    a = k;
            cell[a] += step[a];
            next[a] += delta[a];
            fresh = set(cell) || fresh;
        }
        return fresh;
    }

private:
    int clampCell(double at, int axis) const
    {
        return std::clamp(int(std::floor(at)), 0, grid_.dims[axis] - 1);
    }

    bool set(const int cell[3])
    {
        const std::size_t n =
            (std::size_t(cell[2]) * std::size_t(grid_.dims[1]) + std::size_t(cell[1])) *
                std::size_t(grid_.dims[0]) +
            std::size_t(cell[0]);
        std::uint64_t &word = bits_[n / 64];
        const std::uint64_t bit = std::uint64_t(1) << (n % 64);
        if (word & bit)
            return false;
        word |= bit;
        return true;
    }

    const Grid grid_;
    std::vector<std::uint64_t> bits_;
};

// The part of the segment ending at point i that lies in the box, as its ends a
// and b; false when none does.
bool segmentIn(const Toolpath &path, int i, const PathBox &box, double a[3], double b[3])
{
    const PathPoint &from = path.points[std::size_t(i - 1)];
    const PathPoint &to = path.points[std::size_t(i)];
    const double p[3] = {from.x, from.y, from.z};
    const double q[3] = {to.x, to.y, to.z};
    double t0;
    double t1;
    if (!box.clip(p, q, t0, t1))
        return false;
    for (int k = 0; k < 3; ++k) {
        a[k] = p[k] + t0 * (q[k] - p[k]);
        b[k] = p[k] + t1 * (q[k] - p[k]);
    }
    return true;
}

// Thins the part of the path inside one slab of the grid into kept (a bit per
// point), in file order, with the slab's marks for rapids and feeds.
void thinSlab(const Toolpath &path, const PathBox &box, Marks &rapids, Marks &feeds,
              std::vector<std::uint64_t> &kept, const std::atomic<bool> *cancelled)
{
    for (int i = 1; i < path.pointCount(); ++i) {
        if (cancelled && i % cancelCheckEvery == 0 && cancelled->load(std::memory_order_relaxed))
            return;
        double a[3];
        double b[3];
        if (!path.drawn(i) || !segmentIn(path, i, box, a, b))
            continue;
        Marks &marks = path.kinds[std::size_t(i)] == SegmentKind::Rapid ? rapids : feeds;
        if (marks.mark(a, b))
            kept[std::size_t(i) / 64] |= std::uint64_t(1) << (i % 64);
    }
}

// One slab's share of a thinning: its cells, its box and what it keeps. All of
// its memory is taken before its thread starts.
struct Slab
{
    Slab(const Grid &grid, const PathBox &region, int points)
        : box(region)
        , rapids(grid)
        , feeds(grid)
        , kept(std::size_t(points) / 64 + 1)
    {}

    PathBox box;
    Marks rapids;
    Marks feeds;
    std::vector<std::uint64_t> kept;
};

} // namespace

double cellSize(const PathBox &region, int cellsAlong)
{
    return gridFor(region, cellsAlong).cell;
}

std::vector<int> allSegments(const Toolpath &path)
{
    std::vector<int> ends;
    for (int i = 1; i < path.pointCount(); ++i)
        if (path.drawn(i))
            ends.push_back(i);
    return ends;
}

std::vector<int> thin(const Toolpath &path, const PathBox &region, int cellsAlong, int keepAllBelow,
                      const std::atomic<bool> *cancelled)
{
    std::vector<int> kept;
    if (region.empty)
        return kept;
    if (path.pointCount() <= keepAllBelow) {
        double a[3];
        double b[3];
        for (int i = 1; i < path.pointCount(); ++i)
            if (path.drawn(i) && segmentIn(path, i, region, a, b))
                kept.push_back(i);
        return kept;
    }

    // Each cell's first segment is the same whichever cells are looked at
    // together: slabs of the grid across its longest side are thinned at once,
    // each on a thread of its own, and a segment is kept if any keeps it.
    const Grid grid = gridFor(region, cellsAlong);
    const int axis = grid.dims[0] >= grid.dims[1] ? (grid.dims[0] >= grid.dims[2] ? 0 : 2)
                                                  : (grid.dims[1] >= grid.dims[2] ? 1 : 2);
    const int slabs = std::clamp(int(std::thread::hardware_concurrency()), 1,
                                 std::min(mostSlabs, grid.dims[axis]));
    std::vector<std::unique_ptr<Slab>> parts;
    for (int k = 0; k < slabs; ++k) {
        const int first = grid.dims[axis] * k / slabs;
        const int end = grid.dims[axis] * (k + 1) / slabs;
        Grid slab = grid;
        slab.origin[axis] = grid.origin[axis] + first * grid.cell;
        slab.dims[axis] = end - first;
        PathBox box = region;
        box.min[axis] = k == 0 ? region.min[axis] : slab.origin[axis];
        box.max[axis] = k == slabs - 1 ? region.max[axis] : grid.origin[axis] + end * grid.cell;
        parts.push_back(std::make_unique<Slab>(slab, box, path.pointCount()));
    }
    std::vector<std::thread> threads;
    const auto joinAll = [&threads] {
        for (std::thread &thread : threads)
            thread.join();
    };
    try {
        for (const auto &part : parts)
            threads.emplace_back(thinSlab, std::cref(path), std::cref(part->box),
                                 std::ref(part->rapids), std::ref(part->feeds),
                                 std::ref(part->kept), cancelled);
    } catch (...) {
        // A thread that cannot be had ends the thinning, once those started end.
        joinAll();
        throw;
    }
    joinAll();
    for (std::size_t word = 0; word < parts.front()->kept.size(); ++word) {
        std::uint64_t bits = 0;
        for (const auto &part : parts)
            bits |= part->kept[word];
        for (; bits; bits &= bits - 1)
            kept.push_back(int(word * 64 + std::size_t(__builtin_ctzll(bits))));
    }
    return kept;
}

} // namespace paththinning
