#include "view/renderitemlist.h"

#include "view/arcitem.h"
#include "view/lineitem.h"
#include "view/pointitem.h"

#include <QFontMetrics>
#include <QObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Share of the widget the toolpath fills in its tighter direction.
constexpr double fillShare = 0.85;
// Half length of the extent marks on the axes, in pixels.
constexpr double tickHalfLength = 6.0;
// Elements an arc adds to a path: moves, the line to its start and up to four
// cubic segments of three elements each.
constexpr qsizetype arcElements = 15;
// Items drawn as one path; see drawItems.
constexpr qsizetype itemsPerPiece = 1000;
} // namespace

RenderItemList::RenderItemList()
{
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setPointSize(10);
}

RenderItemList::~RenderItemList()
{
    clearItems();
}

void RenderItemList::clearItems()
{
    qDeleteAll(items);
    items.clear();
}

void RenderItemList::pushMapping(ItemToBase &item) const
{
    item.setScaling(scale, double(height), offsetX, offsetY);
}

void RenderItemList::build(const QList<PosItem> &list)
{
    clearItems();
    linesAscending = true;
    pathElements = 0;
    if (list.isEmpty())
        return;

    isMM = list.first().isMM;
    items.reserve(list.size());
    double prevX = list.first().x;
    double prevY = list.first().y;
    int prevLine = list.first().lineNum;
    for (const PosItem &p : list) {
        if (p.arc) {
            items.append(
                new ArcItem(prevX, prevY, p.x, p.y, prevX + p.i, prevY + p.j, p.cw, p.lineNum));
            pathElements += arcElements;
        } else {
            items.append(new LineItem(p.x, p.y, p.lineNum));
            ++pathElements;
        }
        if (p.lineNum < prevLine)
            linesAscending = false;
        prevLine = p.lineNum;
        prevX = p.x;
        prevY = p.y;
    }

    // Starting from zero keeps the origin inside the box.
    extents.x = extents.y = extents.i = extents.j = 0;
    for (ItemToBase *item : std::as_const(items))
        extents.expand(item->getExtents());
}

bool RenderItemList::setCurrLine(int n)
{
    currLine = n;
    if (linesAscending) {
        const auto at =
            std::lower_bound(items.cbegin(), items.cend(), n,
                             [](const ItemToBase *item, int line) { return item->lineNum < line; });
        return at != items.cend() && (*at)->lineNum == n;
    }
    for (const ItemToBase *item : std::as_const(items)) {
        if (item->lineNum == n)
            return true;
        if (item->lineNum > n)
            return false;
    }
    return false;
}

void RenderItemList::setLive(const PosItem &point)
{
    livePoint = point;
    syncLiveUnits();
}

void RenderItemList::syncLiveUnits()
{
    if (isMM && !livePoint.isMM)
        livePoint.toMm();
    else if (!isMM && livePoint.isMM)
        livePoint.toInches();
}

void RenderItemList::fit(int w, int h)
{
    PosItem box = extents;
    box.expand(livePoint);

    // A zero extent gives an infinite candidate; the other direction decides.
    const double sx = double(w) / std::fabs(box.i - box.x) * fillShare;
    const double sy = double(h) / std::fabs(box.j - box.y) * fillShare;
    scale = sy > sx ? sx : sy;
    offsetX = (w / 2) - scale * (box.x + box.i) / 2;
    offsetY = (h / 2) - scale * (box.y + box.j) / 2;
    width = w;
    height = h;
}

bool RenderItemList::canDraw() const
{
    return !items.isEmpty() && std::isfinite(scale) && std::isfinite(offsetX) &&
           std::isfinite(offsetY);
}

void RenderItemList::drawItems(QPainter &painter, bool doneOnly)
{
    if (items.isEmpty())
        return;
    // A wide pen strokes a path in time and memory that grow faster than its
    // length, so a long toolpath goes to the painter in pieces, each starting
    // where the last one ended. The pixels are the same but for the join at the
    // seam between two pieces.
    QPainterPath path;
    path.reserve(std::min(pathElements, itemsPerPiece * arcElements) + 1);
    ItemToBase *first = items.first();
    pushMapping(*first);
    first->beginPath(path);
    qsizetype inPiece = 0;
    for (ItemToBase *item : std::as_const(items)) {
        if (doneOnly && currLine < item->lineNum)
            break;
        pushMapping(*item);
        item->addToPath(path);
        if (++inPiece == itemsPerPiece) {
            painter.drawPath(path);
            path.clear();
            path.moveTo(item->screenX(), item->screenY());
            inPiece = 0;
        }
    }
    painter.drawPath(path);
}

void RenderItemList::drawAxes(QPainter &painter)
{
    if (items.isEmpty())
        return;
    const ItemToBase *origin = items.first();
    const double sx0 = origin->screenX();
    const double sy0 = origin->screenY();
    QPainterPath path;
    path.moveTo(sx0, 0);
    path.lineTo(sx0, height - 1);
    path.moveTo(0, sy0);
    path.lineTo(width - 1, sy0);
    painter.drawPath(path);
}

void RenderItemList::drawExtents(QPainter &painter)
{
    if (items.isEmpty())
        return;
    const ItemToBase *origin = items.first();
    const double sx0 = origin->screenX();
    const double sy0 = origin->screenY();
    const double x0 = origin->getX();
    const double y0 = origin->getY();

    // Marks on the X axis at the smallest and largest X, on the Y axis at the
    // smallest and largest Y.
    LineItem ticks[] = {
        LineItem(extents.x, y0, true, tickHalfLength),
        LineItem(extents.i, y0, true, tickHalfLength),
        LineItem(x0, extents.y, false, tickHalfLength),
        LineItem(x0, extents.j, false, tickHalfLength),
    };
    QPainterPath path;
    for (LineItem &tick : ticks) {
        pushMapping(tick);
        tick.addTickToPath(path);
    }
    painter.drawPath(path);

    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int fh = metrics.height();
    const int cw = metrics.averageCharWidth();
    const QString unit = isMM ? QObject::tr(" mm") : QObject::tr(" inches");
    auto number = [](double v) {
        return QString::number(v, 'g', 6);
    };

    const QString top = number(extents.j) + unit + QObject::tr("  (Width-X: ") +
                        number(std::fabs(extents.i - extents.x)) + QObject::tr("  Height-Y: ") +
                        number(std::fabs(extents.j - extents.y)) + QStringLiteral(")");
    double topX = int(sx0 + cw);
    if (metrics.horizontalAdvance(top) + cw > width - sx0)
        topX = cw;
    drawLabel(painter, top, topX, fh * 3 / 4 + 1, cw);

    drawLabel(painter, number(extents.y), sx0 + cw, height - 1 - fh / 4, cw);
    drawLabel(painter, number(extents.x), cw, sy0 - fh / 4, cw);
    const QString right = number(extents.i);
    drawLabel(painter, right, width - metrics.horizontalAdvance(right) - cw, sy0 - fh / 4, cw);
}

void RenderItemList::drawLabel(QPainter &painter, const QString &text, double x, double y, int pad)
{
    const int ix = int(x);
    const int iy = int(y);
    QRect box = painter.fontMetrics().boundingRect(text);
    box.translate(ix, iy);
    box.setRight(box.right() + pad);
    painter.fillRect(box, labelBackground);
    painter.drawText(QPoint(ix, iy), text);
}

void RenderItemList::drawLivePoint(QPainter &painter)
{
    PointItem point(livePoint.x, livePoint.y);
    pushMapping(point);
    painter.drawPoint(QPoint(int(point.screenX()), int(point.screenY())));
}
