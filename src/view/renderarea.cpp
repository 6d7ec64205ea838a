/*
 * Shows the toolpath by stacking two cached images and the live dot, so that reports during a job
 * cost little. Setters hand new data to the plot and either mark the layers stale or start the
 * repaint timer; the drawing itself waits for paintEvent(). There the plot is fitted first,
 * because both the layers and the dot depend on its mapping.
 */
#include "view/renderarea.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>

namespace {
// Shortest time between two repaints for line and position reports: about 30
// frames a second.
constexpr int repaintIntervalMs = 33;

// Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
QPen hairline(const QColor &colour)
{
    QPen pen(colour);
    pen.setWidth(0);
    return pen;
}
} // namespace

RenderArea::RenderArea(QWidget *parent)
    : QWidget(parent)
    , pathPen(hairline(Qt::blue))
    , axesPen(hairline(QColor(193, 97, 0)))
    , donePen(QBrush(QColor(60, 196, 70)), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
    , livePen(QBrush(Qt::red), 6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
    , extentsPen(hairline(QColor(151, 111, 26)))
{
    // The dot is a single drawn point, so the cap gives it its shape: round here, where a square
    // cap would paint a square.
    livePen.setCapStyle(Qt::RoundCap);

    // The plot sits on the colour of its label boxes.
    QPalette shade = palette();
    shade.setColor(QPalette::Window, labelBackground);
    setPalette(shade);
    setAutoFillBackground(true);

    repaintTimer.setSingleShot(true);
    repaintTimer.setInterval(repaintIntervalMs);
    connect(&repaintTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void RenderArea::setItems(QList<PosItem> items)
{
    plot.setRecords(items);
    doneRecords = plot.doneCount(0);
    layersStale = true;
    update();
}

void RenderArea::setLivePoint(double x, double y, bool isMM)
{
    // Compared as reported, in the report's own unit; the plot converts only its own copy.
    if (x == livePoint.x && y == livePoint.y && isMM == livePoint.isMM)
        return;
    livePoint.setPoint(x, y, isMM);
    plot.setLive(livePoint);
    scheduleRepaint();
}

void RenderArea::setVisCurrLine(int line)
{
    const int done = plot.doneCount(line);
    if (done == doneRecords)
        return;
    doneRecords = done;
    scheduleRepaint();
}

void RenderArea::scheduleRepaint()
{
    // A running timer is left alone: restarting it would let a steady stream of reports put the
    // repaint off for good.
    if (!repaintTimer.isActive())
        repaintTimer.start();
}

void RenderArea::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        layersStale = true;
    QWidget::changeEvent(event);
}

void RenderArea::drawPathLayer(qreal ratio)
{
    // Sized in device pixels but painted in widget coordinates: 400 x 300 at a ratio of 1.5 gives
    // a 600 x 450 image.
    pathLayer = QImage(size() * ratio, QImage::Format_RGB32);
    pathLayer.setDevicePixelRatio(ratio);
    // Labels take the widget's resolution, as they would painted on the widget.
    pathLayer.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    pathLayer.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    {
        QPainter painter(&pathLayer);
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        painter.setPen(pathPen);
        plot.drawMoves(painter, 0, int(plot.records().size()));
        painter.setPen(axesPen);
        plot.drawAxes(painter);
        painter.setPen(extentsPen);
        plot.drawExtents(painter);
    }
    // The copy shares its pixels until the sent part is first painted on it, which leaves
    // pathLayer bare for a later restart.
    jobLayer = pathLayer;
    doneInLayer = 0;
    layerMapping = plot.mapping();
    layerRatio = ratio;
    layersStale = false;
}

void RenderArea::paintEvent(QPaintEvent *)
{
    if (plot.records().isEmpty())
        return;
    // Fitted on every paint because the live point counts too: a tool outside the toolpath's box
    // changes the mapping, and with it both layers.
    plot.fit(width(), height());
    if (!plot.canDraw())
        return;

    const qreal ratio = devicePixelRatioF();
    if (layersStale || plot.mapping() != layerMapping || ratio != layerRatio)
        drawPathLayer(ratio);

    // Lines only move forward during a job; a new job or a jump back starts the
    // sent part again from the bare path.
    if (doneRecords < doneInLayer) {
        jobLayer = pathLayer;
        doneInLayer = 0;
    }
    if (doneRecords > doneInLayer) {
        QPainter layer(&jobLayer);
        layer.setPen(donePen);
        // With 10 records in the layer and 14 done, this draws the moves ending at records 10 to
        // 13, counted from 0.
        plot.drawMoves(layer, doneInLayer, doneRecords);
        doneInLayer = doneRecords;
    }

    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), jobLayer);
    painter.setPen(livePen);
    plot.drawLivePoint(painter);
}
