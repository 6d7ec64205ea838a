#include "view/toolpathplot.h"

#include "common/arcgeometry.h"

#include <QFontMetrics>
#include <QLineF>
#include <QObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Share of the widget the toolpath fills in its tighter direction.
constexpr double fillShare = 0.85;
// Half length of the extent marks on the axes, in pixels.
constexpr double tickHalfLength = 6.0;
// Largest gap, in pixels, between an arc and the chords it is drawn with.
constexpr double chordTolerance = 0.25;
// Most chords one arc is drawn with.
constexpr int mostChords = 4096;
// Segments handed to the painter at a time.
constexpr std::size_t segmentBatch = 4096;

int chordsFor(double radiusPixels, double sweep)
{
    if (radiusPixels <= chordTolerance)
        return 1;
    const double step = 2 * std::acos(1 - chordTolerance / radiusPixels);
    const double chords = std::ceil(std::fabs(sweep) / step);
    return chords >= mostChords ? mostChords : std::max(1, int(chords));
}
} // namespace

bool ToolpathPlot::Mapping::operator==(const Mapping &other) const
{
    return scale == other.scale && offsetX == other.offsetX && offsetY == other.offsetY &&
           width == other.width && height == other.height;
}

ToolpathPlot::ToolpathPlot()
{
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setPointSize(10);
}

void ToolpathPlot::setRecords(const QList<PosItem> &list)
{
    items = list;
    linesAscending = true;
    if (items.isEmpty())
        return;

    mm = items.constFirst().isMM;
    syncLiveUnits();
    // Starting from zero keeps the origin inside the box.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    const PosItem *data = items.constData();
    for (qsizetype k = 0; k < items.size(); ++k) {
        const PosItem &p = data[k];
        if (p.arc && k > 0) {
            const PosItem &from = data[k - 1];
            const ArcGeometry arc =
                arcFrom(from.x, from.y, p.x, p.y, from.x + p.i, from.y + p.j, p.cw);
            const PlaneBox b = arcBox(arc, from.x, from.y, p.x, p.y);
            minX = std::min(minX, b.minU);
            minY = std::min(minY, b.minV);
            maxX = std::max(maxX, b.maxU);
            maxY = std::max(maxY, b.maxV);
        } else {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        if (k > 0 && p.lineNum < data[k - 1].lineNum)
            linesAscending = false;
    }
    box = PosItem();
    box.x = minX;
    box.y = minY;
    box.i = maxX;
    box.j = maxY;
}

int ToolpathPlot::doneCount(int n) const
{
    if (linesAscending) {
        const auto at =
            std::upper_bound(items.cbegin(), items.cend(), n,
                             [](int line, const PosItem &p) { return line < p.lineNum; });
        return int(at - items.cbegin());
    }
    const auto at =
        std::find_if(items.cbegin(), items.cend(), [n](const PosItem &p) { return p.lineNum > n; });
    return int(at - items.cbegin());
}

void ToolpathPlot::setLive(const PosItem &point)
{
    live = point;
    syncLiveUnits();
}

void ToolpathPlot::syncLiveUnits()
{
    if (mm && !live.isMM)
        live.toMm();
    else if (!mm && live.isMM)
        live.toInches();
}

void ToolpathPlot::fit(int w, int h)
{
    PosItem fitted = box;
    fitted.expand(live);

    // A zero extent gives an infinite candidate; the other direction decides.
    const double sx = double(w) / std::fabs(fitted.i - fitted.x) * fillShare;
    const double sy = double(h) / std::fabs(fitted.j - fitted.y) * fillShare;
    map.scale = sy > sx ? sx : sy;
    map.offsetX = (w / 2) - map.scale * (fitted.x + fitted.i) / 2;
    map.offsetY = (h / 2) - map.scale * (fitted.y + fitted.j) / 2;
    map.width = w;
    map.height = h;
}

bool ToolpathPlot::canDraw() const
{
    return !items.isEmpty() && std::isfinite(map.scale) && std::isfinite(map.offsetX) &&
           std::isfinite(map.offsetY);
}

QPointF ToolpathPlot::toScreen(double x, double y) const
{
    return QPointF(toScreenX(x), toScreenY(y));
}

void ToolpathPlot::drawMoves(QPainter &painter, int from, int to) const
{
    from = std::max(from, 1);
    to = std::min(to, int(items.size()));
    if (from >= to)
        return;

    // Separate segments, handed over in batches: a hairline draws fast, and a
    // wide pen never has to join one move to the next.
    std::vector<QLineF> batch;
    batch.reserve(segmentBatch);
    auto add = [&](const QPointF &a, const QPointF &b) {
        if (a == b)
            return;
        batch.emplace_back(a, b);
        if (batch.size() == segmentBatch) {
            painter.drawLines(batch.data(), int(batch.size()));
            batch.clear();
        }
    };

    const PosItem *data = items.constData();
    for (int k = from; k < to; ++k) {
        const PosItem &start = data[k - 1];
        const PosItem &end = data[k];
        QPointF at = toScreen(start.x, start.y);
        if (end.arc) {
            const ArcGeometry arc =
                arcFrom(start.x, start.y, end.x, end.y, start.x + end.i, start.y + end.j, end.cw);
            const int chords = chordsFor(arc.radius * map.scale, arc.sweep);
            for (int c = 1; c < chords; ++c) {
                const double angle = arc.startAngle + arc.sweep * c / chords;
                const QPointF next = toScreen(arc.uAt(angle), arc.vAt(angle));
                add(at, next);
                at = next;
            }
        }
        add(at, toScreen(end.x, end.y));
    }
    if (!batch.empty())
        painter.drawLines(batch.data(), int(batch.size()));
}

void ToolpathPlot::drawAxes(QPainter &painter) const
{
    if (items.isEmpty())
        return;
    const PosItem &origin = items.constFirst();
    const double sx0 = toScreenX(origin.x);
    const double sy0 = toScreenY(origin.y);
    QPainterPath path;
    path.moveTo(sx0, 0);
    path.lineTo(sx0, map.height - 1);
    path.moveTo(0, sy0);
    path.lineTo(map.width - 1, sy0);
    painter.drawPath(path);
}

void ToolpathPlot::drawExtents(QPainter &painter) const
{
    if (items.isEmpty())
        return;
    const PosItem &origin = items.constFirst();
    const double sx0 = toScreenX(origin.x);
    const double sy0 = toScreenY(origin.y);

    // Marks on the X axis at the smallest and largest X, on the Y axis at the
    // smallest and largest Y.
    QPainterPath path;
    for (double x : {box.x, box.i}) {
        path.moveTo(toScreenX(x), sy0 + tickHalfLength);
        path.lineTo(toScreenX(x), sy0 - tickHalfLength);
    }
    for (double y : {box.y, box.j}) {
        path.moveTo(sx0 + tickHalfLength, toScreenY(y));
        path.lineTo(sx0 - tickHalfLength, toScreenY(y));
    }
    painter.drawPath(path);

    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int fh = metrics.height();
    const int cw = metrics.averageCharWidth();
    const QString unit = mm ? QObject::tr(" mm") : QObject::tr(" inches");
    auto number = [](double v) {
        return QString::number(v, 'g', 6);
    };

    const QString top = number(box.j) + unit + QObject::tr("  (Width-X: ") +
                        number(std::fabs(box.i - box.x)) + QObject::tr("  Height-Y: ") +
                        number(std::fabs(box.j - box.y)) + QStringLiteral(")");
    double topX = int(sx0 + cw);
    if (metrics.horizontalAdvance(top) + cw > map.width - sx0)
        topX = cw;
    drawLabel(painter, top, topX, fh * 3 / 4 + 1, cw);

    drawLabel(painter, number(box.y), sx0 + cw, map.height - 1 - fh / 4, cw);
    drawLabel(painter, number(box.x), cw, sy0 - fh / 4, cw);
    const QString right = number(box.i);
    drawLabel(painter, right, map.width - metrics.horizontalAdvance(right) - cw, sy0 - fh / 4, cw);
}

void ToolpathPlot::drawLabel(QPainter &painter, const QString &text, double x, double y,
                             int pad) const
{
    const int ix = int(x);
    const int iy = int(y);
    QRect labelBox = painter.fontMetrics().boundingRect(text);
    labelBox.translate(ix, iy);
    labelBox.setRight(labelBox.right() + pad);
    painter.fillRect(labelBox, labelBackground);
    painter.drawText(QPoint(ix, iy), text);
}

void ToolpathPlot::drawLivePoint(QPainter &painter) const
{
    painter.drawPoint(QPoint(int(toScreenX(live.x)), int(toScreenY(live.y))));
}
