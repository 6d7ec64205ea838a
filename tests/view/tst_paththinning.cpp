#include "view/paththinning.h"

#include <QTest>

namespace {

// A path of segments from point to point, each of the given kind; a Gap starts
// the path again.
Toolpath pathOf(const std::vector<std::pair<SegmentKind, PathPoint>> &points)
{
    Toolpath path;
    int line = 0;
    for (const auto &[kind, point] : points) {
        path.points.push_back(point);
        path.kinds.push_back(kind);
        path.lines.push_back(++line);
        path.extents.take(point.x, point.y, point.z);
    }
    return path;
}

// Back and forth along the same line, passes times, in steps of step mm.
Toolpath passes(int count, float length, float step, SegmentKind kind, float z = 0)
{
    std::vector<std::pair<SegmentKind, PathPoint>> points{{SegmentKind::Gap, {0, 0, z}}};
    for (int pass = 0; pass < count; ++pass)
        for (float x = step; x <= length + 1e-3f; x += step)
            points.push_back({kind, {pass % 2 ? length - x : x, 0, z}});
    return pathOf(points);
}

} // namespace

// The segments of a big job kept for drawing.
class TestPathThinning : public QObject
{
    Q_OBJECT

private slots:
    // Going over the same cells again draws nothing new: only the first pass is
    // kept, so the part done when it is cut is the part drawn done.
    void keepsTheFirstThroughEveryCell()
    {
        const Toolpath path = passes(50, 100, 0.5f, SegmentKind::Feed);
        const std::vector<int> kept = paththinning::thin(path, path.extents, 100);
        const int firstPass = 200; // 100 mm in 0.5 mm steps
        QVERIFY(!kept.empty());
        QVERIFY(std::is_sorted(kept.begin(), kept.end()));
        QVERIFY2(kept.back() <= firstPass, qPrintable(QString::number(kept.back())));
        // Every cell of the first pass is still drawn: at least one segment in
        // each of the 100 cells, and no more segments than it has.
        QVERIFY(int(kept.size()) >= 100 && int(kept.size()) <= firstPass);
    }

    // What lies apart, in space or in kind, is kept.
    void keepsWhatLiesApart()
    {
        // Two layers 1 mm apart, one above the other: seen from above they are one,
        // from the side two. Both are kept.
        std::vector<std::pair<SegmentKind, PathPoint>> points{{SegmentKind::Gap, {0, 0, 0}}};
        for (float x = 1; x <= 100; ++x)
            points.push_back({SegmentKind::Feed, {x, 0, 0}});
        points.push_back({SegmentKind::Gap, {0, 0, -20}});
        for (float x = 1; x <= 100; ++x)
            points.push_back({SegmentKind::Feed, {x, 0, -20}});
        // A rapid back over the cut.
        points.push_back({SegmentKind::Rapid, {0, 0, -20}});
        const Toolpath path = pathOf(points);
        const std::vector<int> kept = paththinning::thin(path, path.extents, 100);
        const auto keptWithin = [&kept](int first, int end) {
            return std::count_if(kept.begin(), kept.end(),
                                 [=](int i) { return i >= first && i < end; });
        };
        // Each layer whole, but where a segment lies in cells its neighbour marked.
        QVERIFY(keptWithin(1, 101) >= 98);
        QVERIFY(keptWithin(102, 202) >= 98);
        QVERIFY(std::count(kept.begin(), kept.end(), 202)); // the rapid
    }

    // A region keeps what passes through it, even without an end inside; a small
    // job is kept whole.
    void regionAndSmallJobs()
    {
        const Toolpath path = pathOf({{SegmentKind::Gap, {-50, 5, 0}},
                                      {SegmentKind::Feed, {50, 5, 0}},      // crosses
                                      {SegmentKind::Feed, {50, 40, 0}},     // outside
                                      {SegmentKind::Rapid, {0, 5, 0}},      // ends inside
                                      {SegmentKind::Rapid, {0, 5.1f, 0}}}); // same cell
        PathBox region;
        region.take(-10, 0, -1);
        region.take(10, 10, 1);
        QCOMPARE(paththinning::thin(path, region, 10), (std::vector<int>{1, 3}));
        QCOMPARE(paththinning::thin(path, region, 10, 100), (std::vector<int>{1, 3, 4}));
        QCOMPARE(paththinning::allSegments(path), (std::vector<int>{1, 2, 3, 4}));
    }

    // Thinned on threads that each take a slab of the cells, a dropped segment
    // still lies within a cell of one kept before it, of its kind: a path that
    // crosses every slab many times, with its first passes spread over them.
    void droppedSegmentsLieNearKeptOnes()
    {
        std::vector<std::pair<SegmentKind, PathPoint>> points{{SegmentKind::Gap, {0, 0, 0}}};
        for (int k = 1; k < 20000; ++k) {
            const float t = float(k) * 0.37f;
            points.push_back(
                {k % 7 ? SegmentKind::Feed : SegmentKind::Rapid,
                 {100 * std::abs(std::sin(t * 0.11f)), 50 * std::abs(std::cos(t)), float(k % 3)}});
        }
        const Toolpath path = pathOf(points);
        const std::vector<int> kept = paththinning::thin(path, path.extents, 64);
        const double cell = paththinning::cellSize(path.extents, 64);
        QVERIFY(cell > 0);
        QVERIFY(kept.size() < points.size() - 1);
        QVERIFY(!kept.empty());
        std::vector<bool> keep(points.size(), false);
        for (int i : kept)
            keep[std::size_t(i)] = true;
        int checked = 0;
        for (std::size_t i = 1; i < points.size() && checked < 300; ++i) {
            if (keep[i])
                continue;
            ++checked;
            const PathPoint &p = path.points[i];
            bool near = false;
            for (int j : kept) {
                if (std::size_t(j) >= i)
                    break;
                if (path.kinds[std::size_t(j)] != path.kinds[i])
                    continue;
                const PathPoint &a = path.points[std::size_t(j - 1)];
                const PathPoint &b = path.points[std::size_t(j)];
                // Distance from p to the segment a-b.
                const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
                const double len = dx * dx + dy * dy + dz * dz;
                double t =
                    len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / len : 0;
                t = std::clamp(t, 0.0, 1.0);
                const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y,
                             ez = a.z + t * dz - p.z;
                if (std::sqrt(ex * ex + ey * ey + ez * ez) <= 2 * cell * std::sqrt(3.0)) {
                    near = true;
                    break;
                }
            }
            QVERIFY2(near, qPrintable(QString("segment %1 dropped far from any kept one").arg(i)));
        }
        QVERIFY(checked > 0);
    }

    void cancelStopsEarly()
    {
        // A segment in a cell of its own at every step.
        const Toolpath path = passes(1, 300000, 1, SegmentKind::Feed);
        QVERIFY(paththinning::thin(path, path.extents, 300000).size() >= 299990);
        std::atomic<bool> cancelled{true};
        QVERIFY(paththinning::thin(path, path.extents, 300000, 0, &cancelled).size() < 100000);
    }
};

QTEST_GUILESS_MAIN(TestPathThinning)
#include "tst_paththinning.moc"
