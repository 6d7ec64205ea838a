/*
 * Draws a tool path as a side profile. setApproach stores the points and asks for a repaint;
 * paintEvent then flattens X and Y into one distance, scales distance and height separately to
 * fill the widget, and paints the safe height, the moves and the start dot in that order, so the
 * dot lies on top.
 */
#include "window/approachview.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Room for the dot and the line width, which reach past the outermost points.
constexpr int margin = 16;
const QColor moveColour(0x1565c0);
const QColor safeColour(0xef6c00);
const QColor startColour(0xc62828);

} // namespace

ApproachView::ApproachView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(90);
}

void ApproachView::setApproach(const QList<gcode::Point> &points, double safeZ)
{
    points_ = points;
    safeZ_ = safeZ;
    update();
}

QSize ApproachView::sizeHint() const
{
    return {320, 120};
}

void ApproachView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    if (points_.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);

    // Each point's distance along the way over X and Y, and its Z.
    QList<QPointF> side;
    // Points (0, 0, 5), (0, 0, 20), (30, 40, 20), (30, 40, 1) give distances 0, 0, 50, 50, so a
    // purely vertical move is drawn as a vertical line.
    double along = 0;
    for (qsizetype n = 0; n < points_.size(); ++n) {
        if (n > 0)
            along += std::hypot(points_[n][gcode::AxisX] - points_[n - 1][gcode::AxisX],
                                points_[n][gcode::AxisY] - points_[n - 1][gcode::AxisY]);
        side << QPointF(along, points_[n][gcode::AxisZ]);
    }
    // Starting from the safe height keeps its dashed line inside the area even when no point
    // reaches it.
    double lowZ = safeZ_, highZ = safeZ_;
    for (const QPointF &s : side) {
        lowZ = std::min(lowZ, s.y());
        highZ = std::max(highZ, s.y());
    }
    // An approach straight down has no distance, and a level one at the safe height no rise; the
    // floor avoids dividing by zero.
    const double spanX = std::max(along, 1e-6);
    const double spanZ = std::max(highZ - lowZ, 1e-6);
    const QRectF area = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const auto at = [&](const QPointF &s) {
        return QPointF(area.left() + area.width() * s.x() / spanX,
                       area.bottom() - area.height() * (s.y() - lowZ) / spanZ);
    };

    QPen safe(safeColour, 1, Qt::DashLine);
    p.setPen(safe);
    const double safeY = at(QPointF(0, safeZ_)).y();
    p.drawLine(QPointF(area.left(), safeY), QPointF(area.right(), safeY));
    p.drawText(QPointF(area.left() + 4, safeY - 3), tr("safe height"));

    QPainterPath path(at(side.first()));
    for (qsizetype n = 1; n < side.size(); ++n)
        path.lineTo(at(side[n]));
    p.setPen(QPen(moveColour, 2));
    p.drawPath(path);
    const QPointF start = at(side.last());
    p.setBrush(startColour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(start, 4, 4);
    // The dot was filled without an outline; text is drawn with the pen, so it needs one again.
    p.setPen(startColour);
    const QString label = tr("start");
    p.drawText(QPointF(start.x() - 8 - p.fontMetrics().horizontalAdvance(label), start.y() + 4),
               label);
}
