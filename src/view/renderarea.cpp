#include "view/renderarea.h"

#include <QPainter>
#include <QPalette>

namespace {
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
    livePen.setCapStyle(Qt::RoundCap);

    // The plot sits on the colour of its label boxes.
    QPalette shade = palette();
    shade.setColor(QPalette::Window, labelBackground);
    setPalette(shade);
    setAutoFillBackground(true);
}

void RenderArea::setItems(QList<PosItem> items)
{
    posItems = std::move(items);
    itemList.setCurrLine(0);
    itemList.build(posItems);
    itemList.syncLiveUnits();
    update();
}

void RenderArea::setLivePoint(double x, double y, bool isMM)
{
    livePoint.setPoint(x, y, isMM);
    itemList.setLive(livePoint);
    update();
}

void RenderArea::setVisCurrLine(int currLine)
{
    if (itemList.setCurrLine(currLine))
        update();
}

void RenderArea::paintEvent(QPaintEvent *)
{
    if (posItems.isEmpty())
        return;
    itemList.fit(width(), height());
    if (!itemList.canDraw())
        return;

    QPainter painter(this);
    painter.setPen(pathPen);
    itemList.drawItems(painter, false);
    painter.setPen(axesPen);
    itemList.drawAxes(painter);
    painter.setPen(extentsPen);
    itemList.drawExtents(painter);
    painter.setPen(donePen);
    itemList.drawItems(painter, true);
    painter.setPen(livePen);
    itemList.drawLivePoint(painter);
}
