/*
 * Paints the scene in plan view in layers that must go on in order: the path with its background,
 * then the done part, then the approach, picked line and tool. Segments travel between the
 * functions as point indices, where index i stands for the line from point i - 1 to point i, so 0
 * is not a valid one. Positions in the overview are found by binary search, which needs its
 * indices in ascending order. Nothing is kept between calls; each works from the scene and camera
 * it is given.
 */
#include "view/toolpathplot.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>

namespace toolpathplot {
namespace {

// Segments handed to the painter at a time.
constexpr std::size_t batchSize = 4096;
// Length of the axes drawn from the work origin, in pixels.
constexpr double axisPixels = 60;
// Half the size of the tool's cross, in pixels.
constexpr double toolPixels = 7;

// Width 0 gives a cosmetic pen, one pixel wide whatever the painter's scale.
QPen hairline(const QColor &colour, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour);
    pen.setWidth(0);
    pen.setStyle(style);
    return pen;
}

// The top view's map to pixels: a plan seen from above has no part in Z.
QTransform planTransform(const ViewCamera &camera)
{
    // QTransform takes its terms column by column of the matrix, hence m(1, 0) before m(0, 1).
    // Leaving out the bottom row as well means the map holds only for a camera without
    // perspective.
    const QMatrix4x4 m = camera.toScreen();
    return QTransform(m(0, 0), m(1, 0), m(0, 1), m(1, 1), m(0, 3), m(1, 3));
}

// Draws segments by their end points' indices, a batch of lines at a time, each
// in the pen its kind picks, and what lies beyond the travel in its own.
template <typename Indices>
void drawSegments(QPainter &painter, const ToolpathScene &scene, const ViewCamera &camera,
                  const Indices &ends, std::size_t from, std::size_t to, const QPen *only)
{
    const Toolpath &path = *scene.path;
    const QTransform t = planTransform(camera);
    const QPen feedPen = hairline(viewcolours::feed);
    const QPen rapidPen = hairline(viewcolours::rapid, Qt::DashLine);
    const QPen beyondPen = hairline(viewcolours::beyondTravel);
    std::vector<QLineF> feeds, rapids, outside;
    // A non-null only replaces the pen of all three lists. Clearing keeps their memory for the
    // next batch.
    const auto flush = [&](std::vector<QLineF> &lines, const QPen &pen) {
        if (lines.empty())
            return;
        painter.setPen(only ? *only : pen);
        painter.drawLines(lines.data(), int(lines.size()));
        lines.clear();
    };
    // With a single pen for everything there is nothing to mark, so the clipping is left out.
    const bool travel = !only && scene.travelShown;
    for (std::size_t k = from; k < to; ++k) {
        const int i = ends[k];
        const PathPoint &a = path.points[std::size_t(i - 1)];
        const PathPoint &b = path.points[std::size_t(i)];
        const QPointF pa = t.map(QPointF(a.x, a.y));
        const QPointF pb = t.map(QPointF(b.x, b.y));
        std::vector<QLineF> &into =
            path.kinds[std::size_t(i)] == SegmentKind::Rapid ? rapids : feeds;
        const double p[3] = {a.x, a.y, a.z};
        const double q[3] = {b.x, b.y, b.z};
        double t0 = 0;
        double t1 = 1;
        // Without clipping, t0 and t1 stay 0 and 1 and the whole segment goes into its own list.
        // With t0 = 0.25 and t1 = 1, the first quarter goes to outside and the rest to into.
        const bool inside = !travel || scene.travel.clip(p, q, t0, t1);
        if (!inside) {
            outside.emplace_back(pa, pb);
        } else {
            // The part beyond the travel at either end, and the part within it.
            const QPointF from0 = pa + (pb - pa) * t0;
            const QPointF to1 = pa + (pb - pa) * t1;
            if (t0 > 0)
                outside.emplace_back(pa, from0);
            if (t1 < 1)
                outside.emplace_back(to1, pb);
            into.emplace_back(from0, to1);
        }
        // One segment can add three lines, so a batch may end at up to 4098. Flushing outside last
        // puts its lines over the others of the batch.
        if (feeds.size() + rapids.size() + outside.size() >= batchSize) {
            flush(feeds, feedPen);
            flush(rapids, rapidPen);
            flush(outside, beyondPen);
        }
    }
    flush(feeds, feedPen);
    flush(rapids, rapidPen);
    flush(outside, beyondPen);
}

} // namespace

void drawPath(QPainter &painter, const ToolpathScene &scene, const ViewCamera &camera)
{
    const QSize size = camera.viewport();
    painter.fillRect(QRect(QPoint(0, 0), size), viewcolours::background);
    const QTransform t = planTransform(camera);
    if (scene.travelShown) {
        painter.setPen(hairline(viewcolours::travelBox));
        // The map may turn Y over, which would give the rectangle a negative height; normalized()
        // puts its corners in order.
        painter.drawRect(QRectF(t.map(QPointF(scene.travel.min[0], scene.travel.min[1])),
                                t.map(QPointF(scene.travel.max[0], scene.travel.max[1])))
                             .normalized());
    }
    const QPointF origin = t.map(QPointF(0, 0));
    painter.setPen(hairline(viewcolours::axisX));
    painter.drawLine(origin, origin + QPointF(axisPixels, 0));
    painter.setPen(hairline(viewcolours::axisY));
    // Pixel Y grows downward, so the Y axis is drawn by subtracting.
    painter.drawLine(origin, origin - QPointF(0, axisPixels));
    if (!scene.hasPath() || !scene.overview)
        return;
    const std::size_t skipped = std::size_t(skippedInOverview(scene));
    // The coloured segments go first, so the greyed ones lie on top where both cover the same
    // place.
    drawSegments(painter, scene, camera, *scene.overview, skipped, scene.overview->size(), nullptr);
    const QPen greyed = hairline(viewcolours::skipped);
    drawSegments(painter, scene, camera, *scene.overview, 0, skipped, &greyed);
}

namespace {

// Of the overview's segments, those whose end point comes before point.
int segmentsBefore(const ToolpathScene &scene, int point)
{
    if (!scene.overview)
        return 0;
    // With an overview of {1, 4, 7, 9} and point 7 the result is 2: segments 1 and 4 come before
    // it, 7 itself does not.
    return int(std::lower_bound(scene.overview->begin(), scene.overview->end(), point) -
               scene.overview->begin());
}

} // namespace

int doneInOverview(const ToolpathScene &scene)
{
    // A segment is done when its end point is.
    return segmentsBefore(scene, scene.donePoints);
}

int skippedInOverview(const ToolpathScene &scene)
{
    return segmentsBefore(scene, scene.skippedPoints);
}

void drawDone(QPainter &painter, const ToolpathScene &scene, const ViewCamera &camera, int from,
              int to)
{
    // Positions count from the overview's first segment, skipped ones included, so from is raised
    // past them. If that reaches to, nothing is drawn.
    from = std::max(from, skippedInOverview(scene));
    if (!scene.hasPath() || !scene.overview || to <= from)
        return;
    QPen pen(viewcolours::done);
    pen.setWidthF(2);
    drawSegments(painter, scene, camera, *scene.overview, std::size_t(from), std::size_t(to), &pen);
}

void drawOverlay(QPainter &painter, const ToolpathScene &scene, const ViewCamera &camera)
{
    if (scene.approach.size() > 1) {
        QPen pen(viewcolours::approach);
        pen.setWidthF(2);
        painter.setPen(pen);
        QPolygonF line;
        for (const QVector3D &p : scene.approach)
            line << camera.project(p);
        painter.drawPolyline(line);
    }
    if (scene.hasPath() && scene.selectedPoints.second > scene.selectedPoints.first) {
        std::vector<int> ends;
        // Point 0 ends no segment, so a selection of {0, 3} looks at 1 and 2. The indices come
        // from the path itself, not the overview, so segments thinned out there still show.
        for (int i = std::max(1, scene.selectedPoints.first); i < scene.selectedPoints.second; ++i)
            if (scene.path->drawn(i))
                ends.push_back(i);
        QPen pen(viewcolours::selected);
        pen.setWidthF(3);
        drawSegments(painter, scene, camera, ends, 0, ends.size(), &pen);
    }
    if (scene.toolShown) {
        const QPointF at = camera.project(scene.tool);
        QPen pen(viewcolours::tool);
        pen.setWidthF(2);
        painter.setPen(pen);
        painter.drawLine(at - QPointF(toolPixels, 0), at + QPointF(toolPixels, 0));
        painter.drawLine(at - QPointF(0, toolPixels), at + QPointF(0, toolPixels));
        painter.drawEllipse(at, toolPixels / 2, toolPixels / 2);
    }
}

} // namespace toolpathplot
