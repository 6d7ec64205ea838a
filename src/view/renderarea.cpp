#include "view/renderarea.h"

RenderArea::RenderArea(QWidget *parent)
    : QWidget(parent)
{}

void RenderArea::setItems(QList<PosItem> items)
{
    Q_UNUSED(items);
}

void RenderArea::setLivePoint(double x, double y, bool isMM)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    Q_UNUSED(isMM);
}

void RenderArea::setVisCurrLine(int currLine)
{
    Q_UNUSED(currLine);
}
